#pragma once

#include <QFile>
#include <QJsonObject>
#include <QString>

// What the service saw, one JSON object per line, written through at once so that a reader
// (a test, or a person with tail -f) sees each event as soon as it happened.
class EventLog
{
public:
    EventLog() = default;

    // Starts a new log in `path`; false when the file cannot be written.
    bool open(const QString &path);

    void write(const QJsonObject &event);

private:
    QFile m_file;
};
