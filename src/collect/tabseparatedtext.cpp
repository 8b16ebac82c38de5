#include "tabseparatedtext.h"

namespace {

bool breaksColumnsOrLines(QChar c)
{
    switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029':
        return true;
    default:
        return false;
    }
}

void appendCell(QString &text, const QString &cell)
{
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell[i];
        if (!breaksColumnsOrLines(c)) {
            text += c;
            continue;
        }
        // CR LF is one line break: one blank for both.
        if (c == u'\r' && i + 1 < cell.size() && cell[i + 1] == u'\n')
            ++i;
        text += u' ';
    }
}

} // namespace

QString tabSeparatedText(const QList<QStringList> &lines)
{
    QString text;
    for (const QStringList &line : lines) {
        for (qsizetype column = 0; column < line.size(); ++column) {
            if (column > 0)
                text += u'\t';
            appendCell(text, line[column]);
        }
        text += u'\n';
    }
    return text;
}
