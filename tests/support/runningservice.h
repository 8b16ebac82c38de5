#pragma once

#include "settings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

// The demo service started as a program, with its own log file, for tests that talk to it.

inline QString servicePath()
{
    return qEnvironmentVariable("MOSSBELL_BUILD_DIR") + u"/mossbell-demo-service"_qs;
}

// One running service with its own log file.
class RunningService
{
public:
    explicit RunningService(const QStringList &arguments = {})
    {
        m_process.setProgram(servicePath());
        m_process.setArguments(QStringList {u"--log"_qs, logPath()} + arguments);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return;
        while (!m_ini.endsWith("\n\n") && m_process.waitForReadyRead(10000))
            m_ini += m_process.readAllStandardOutput();
        QString error;
        if (const auto settings = Settings::fromIni(QString::fromUtf8(m_ini), u"demo"_qs, &error))
            m_settings = *settings;
    }

    ~RunningService()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }

    bool ready() const { return m_ini.endsWith("\n\n") && m_settings.TrialHost.contains(u':'); }
    const QByteArray &ini() const { return m_ini; }
    const Settings &settings() const { return m_settings; }
    QString address(const QString &host, const QString &rest = {}) const
    {
        return u"http://"_qs + host + rest;
    }

    QString logPath() const { return m_dir.filePath(u"service.jsonl"_qs); }

    QList<QJsonObject> events(const QString &kind) const
    {
        QFile file(logPath());
        QList<QJsonObject> found;
        if (!file.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QJsonObject event = QJsonDocument::fromJson(line).object();
            if (!line.isEmpty() && event.value(u"event"_qs).toString() == kind)
                found.append(event);
        }
        return found;
    }

    QProcess &process() { return m_process; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_ini;
    Settings m_settings;
};
