#pragma once

#include <QList>
#include <QString>

#include <functional>

// What the program decided, one line per decision, for a user who asks to see it (--verbose):
// "mossbell: " + an event name + " key=value" fields, in a form that stays the same from release
// to release so that it can be searched. A value with blanks, quotes, "=" or control characters
// is written in double quotes, with backslash escapes.
//
// Silent unless it is given a sink. It is never given a cookie, a password or any form value other
// than a trial's answer.
class Journal
{
public:
    using Sink = std::function<void(const QString &line)>;

    struct Field
    {
        QString key;
        QString value;
    };

    Journal() = default;
    explicit Journal(Sink sink);

    // A journal that writes each line to standard error.
    static Journal standardError();

    void write(const QString &event, const QList<Field> &fields = {}) const;

    // The line written for an event.
    static QString line(const QString &event, const QList<Field> &fields);

private:
    Sink m_sink;
};
