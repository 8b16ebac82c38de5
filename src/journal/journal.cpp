#include "journal.h"

#include <cstdio>

namespace {

bool needsQuotes(const QString &value)
{
    if (value.isEmpty())
        return true;
    for (const QChar c : value) {
        if (c.isSpace() || c == u'"' || c == u'=' || c == u'\\'
            || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

QString quoted(const QString &value)
{
    QString text = u"\""_qs;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'"':
            text += u"\\\""_qs;
            break;
        case u'\\':
            text += u"\\\\"_qs;
            break;
        case u'\n':
            text += u"\\n"_qs;
            break;
        case u'\r':
            text += u"\\r"_qs;
            break;
        case u'\t':
            text += u"\\t"_qs;
            break;
        default:
            if (c.category() == QChar::Other_Control)
                text += u"\\u%1"_qs.arg(c.unicode(), 4, 16, QChar(u'0'));
            else
                text += c;
        }
    }
    return text + u'"';
}

} // namespace

Journal::Journal(Sink sink)
    : m_sink(std::move(sink))
{ }

Journal Journal::standardError()
{
    return Journal([](const QString &line) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(line));
        std::fflush(stderr);
    });
}

void Journal::write(const QString &event, const QList<Field> &fields) const
{
    if (m_sink)
        m_sink(line(event, fields));
}

QString Journal::line(const QString &event, const QList<Field> &fields)
{
    QString text = u"mossbell: "_qs + event;
    for (const Field &field : fields) {
        text += u' ' + field.key + u'=';
        text += needsQuotes(field.value) ? quoted(field.value) : field.value;
    }
    return text;
}
