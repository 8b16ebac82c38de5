/*
 * Builds one text line from an event and its fields and passes it to the sink. Without a sink,
 * write() returns before any formatting is done. Values are tested first, and only those that
 * would blur the key=value form are quoted and escaped.
 */
#include "journal.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// An empty value is quoted too, so it shows as key="".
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
    QString text = u"\""_s;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'"':
            text += u"\\\""_s;
            break;
        case u'\\':
            text += u"\\\\"_s;
            break;
        case u'\n':
            text += u"\\n"_s;
            break;
        case u'\r':
            text += u"\\r"_s;
            break;
        case u'\t':
            text += u"\\t"_s;
            break;
        default:
            if (c.category() == QChar::Other_Control)
                text += u"\\u%1"_s.arg(c.unicode(), 4, 16, QChar(u'0'));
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
        // The line is an argument, not the format, so a percent sign in it prints unchanged.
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
    QString text = u"mossbell: "_s + event;
    for (const Field &field : fields) {
        // Event names and keys go in unquoted, so callers must keep blanks and "=" out of them.
        text += u' ' + field.key + u'=';
        text += needsQuotes(field.value) ? quoted(field.value) : field.value;
    }
    return text;
}
