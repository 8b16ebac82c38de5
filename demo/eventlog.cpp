/*
 * Writes each event as one compact JSON line and flushes it; events are dropped while no file is
 * open.
 */
#include "eventlog.h"

#include <QJsonDocument>

bool EventLog::open(const QString &path)
{
    m_file.setFileName(path);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
}

void EventLog::write(const QJsonObject &event)
{
    if (!m_file.isOpen())
        return;
    m_file.write(QJsonDocument(event).toJson(QJsonDocument::Compact) + '\n');
    m_file.flush();
}
