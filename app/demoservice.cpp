/*
 * Runs the demo service as a child process: start launches it, gathers its standard output up to
 * the blank line and passes that text to Settings::fromIni, and the destructor ends the same
 * process.
 */
#include "demoservice.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {

constexpr int StartTimeLimitMs = 15000;

} // namespace

DemoService::DemoService()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

DemoService::~DemoService()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // A service that ends within 3 seconds of terminate is not killed. The last wait lets QProcess
    // collect a killed one before m_process is destroyed.
    if (!m_process.waitForFinished(3000))
        m_process.kill();
    m_process.waitForFinished(1000);
}

std::optional<Settings> DemoService::start(QString *error)
{
    const QString program = QCoreApplication::applicationDirPath() + u"/mossbell-demo-service"_qs;
    m_process.start(program, {u"--port"_qs, u"0"_qs});
    if (!m_process.waitForStarted()) {
        *error = u"cannot start the demo service %1: %2"_qs.arg(program, m_process.errorString());
        return std::nullopt;
    }

    // The settings end with a blank line.
    QByteArray ini;
    // One deadline covers the whole loop, so a wait gets what is left of the 15 seconds, however
    // many pieces the output comes in.
    const QDeadlineTimer deadline(StartTimeLimitMs);
    while (!ini.endsWith("\n\n") && !ini.endsWith("\r\n\r\n")) {
        if (!m_process.canReadLine()
            && !m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            *error = u"the demo service did not print its settings"_qs;
            return std::nullopt;
        }
        while (m_process.canReadLine())
            ini += m_process.readLine();
    }
    return Settings::fromIni(QString::fromUtf8(ini), u"demo service"_qs, error);
}
