#pragma once

#include "serviceprocess.h"
#include "settings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// The demo service started as a program, with its own log file, for tests that talk to it.

inline QString servicePath()
{
    return qEnvironmentVariable("MOSSBELL_BUILD_DIR") + u"/mossbell-demo-service"_s;
}

// One running service with its own log file.
class RunningService
{
public:
    // A failed start or an ini that can't be read leaves m_settings at its defaults; the error
    // text stays local, and ready() tells a test how it went.
    explicit RunningService(const QStringList &arguments = {})
    {
        QString error;
        if (!m_service.start(servicePath(), QStringList {u"--log"_s, logPath()} + arguments,
                             &error))
            return;
        const QString ini = QString::fromUtf8(m_service.settingsIni());
        if (const auto settings = Settings::fromIni(ini, u"demo"_s, &error))
            m_settings = *settings;
    }

    bool ready() const { return m_service.ready() && m_settings.TrialHost.contains(u':'); }
    const QByteArray &ini() const { return m_service.settingsIni(); }
    const Settings &settings() const { return m_settings; }
    // An address of the service, with the scheme it serves.
    QString address(const QString &host, const QString &rest = {}) const
    {
        return m_settings.address(host, rest);
    }

    QString logPath() const { return m_dir.filePath(u"service.jsonl"_s); }

    QList<QJsonObject> events(const QString &kind) const
    {
        QFile file(logPath());
        QList<QJsonObject> found;
        if (!file.open(QIODevice::ReadOnly))
            return found;
        // The piece after the last line break is empty, and a line that is not whole JSON parses
        // to an empty object, so neither matches a kind.
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QJsonObject event = QJsonDocument::fromJson(line).object();
            if (!line.isEmpty() && event.value(u"event"_s).toString() == kind)
                found.append(event);
        }
        return found;
    }

    QProcess &process() { return m_service.process(); }

private:
    // Declared before the service, so it is destroyed after it: the log's directory outlives the
    // process that writes there.
    QTemporaryDir m_dir;
    ServiceProcess m_service;
    Settings m_settings;
};
