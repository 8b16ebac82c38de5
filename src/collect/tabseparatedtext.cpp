#include "tabseparatedtext.h"

#include "asciidigit.h"

namespace {

using Text::leadingAsciiDigits;

// What a spreadsheet reads as plain text: the mark put before a cell that it would run otherwise.
constexpr QChar TextMark = u'\'';

bool startsFormula(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@';
}

// "-" then digits, with "." and more digits after them or not, as NumberText writes a negative.
bool isNegativeNumber(QStringView cell)
{
    if (!cell.startsWith(u'-'))
        return false;
    const QStringView integer = cell.sliced(1);
    const qsizetype integerDigits = leadingAsciiDigits(integer);
    if (integerDigits == 0)
        return false;
    const QStringView rest = integer.sliced(integerDigits);
    if (rest.isEmpty())
        return true;
    if (!rest.startsWith(u'.'))
        return false;
    const QStringView fraction = rest.sliced(1);
    const qsizetype fractionDigits = leadingAsciiDigits(fraction);
    return fractionDigits > 0 && fractionDigits == fraction.size();
}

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
    if (!cell.isEmpty() && startsFormula(cell.front()) && !isNegativeNumber(cell))
        text += TextMark;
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
