#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// A service program run as a child process that prints its settings (an INI text ending with a
// blank line) on standard output once it listens: the demo service for `mossbell --demo`, the
// tests and the benchmarks, and the benchmarks' page host. The service ends with this object.
class ServiceProcess
{
public:
    ServiceProcess() = default;
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess &) = delete;
    ServiceProcess &operator=(const ServiceProcess &) = delete;

    // Starts `program` with `arguments` and waits until it has printed its settings, at most
    // `timeLimitMs`. On failure returns false and sets `error`.
    bool start(const QString &program, const QStringList &arguments, QString *error,
               int timeLimitMs = 15000);

    bool ready() const { return m_ready; }
    // The settings as printed, blank line included; what came so far when the start failed.
    const QByteArray &settingsIni() const { return m_ini; }
    // The value of `key` in the settings.
    QString setting(const QString &key) const;

    // For callers that set the channels before the start, or end the service themselves.
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_ini;
    bool m_ready = false;
};
