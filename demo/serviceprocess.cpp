/*
 * Runs a service as a child process and collects its output until a blank line ends the settings,
 * from which single values can then be read. The child is ended with the object.
 */
#include "serviceprocess.h"

#include <QDeadlineTimer>

using namespace Qt::StringLiterals;

ServiceProcess::~ServiceProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The child gets 5 seconds to end by itself before it is killed. The last wait lets QProcess
    // collect a killed child, so destruction can block for about 7 seconds.
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(2000);
}

bool ServiceProcess::start(const QString &program, const QStringList &arguments, QString *error,
                           int timeLimitMs)
{
    m_process.start(program, arguments);
    if (!m_process.waitForStarted()) {
        *error = u"cannot start %1: %2"_s.arg(program, m_process.errorString());
        return false;
    }

    // Line by line, so that nothing the service writes after its settings is taken with them.
    const QDeadlineTimer deadline(timeLimitMs);
    while (!m_ini.endsWith("\n\n") && !m_ini.endsWith("\r\n\r\n")) {
        // Each wait gets only what is left of the one time limit.
        if (!m_process.canReadLine()
            && !m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            *error = u"%1 did not print its settings"_s.arg(program);
            return false;
        }
        while (m_process.canReadLine() && !m_ini.endsWith("\n\n") && !m_ini.endsWith("\r\n\r\n"))
            m_ini += m_process.readLine();
    }
    m_ready = true;
    return true;
}

QString ServiceProcess::setting(const QString &key) const
{
    for (const QByteArray &line : m_ini.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.startsWith(key + u'='))
            return text.mid(key.size() + 1);
    }
    return {};
}
