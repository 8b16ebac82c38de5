// mossbell-demo-service: the trial-centre service played on loopback, for `mossbell --demo` and
// for the end-to-end tests.

#include "demooptions.h"
#include "demoservice.h"
#include "eventlog.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop, so the log is closed and the port released in order.
void quitOnSignals(QCoreApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

// A parent that talks to us through a pipe on standard input ends us by closing it. A terminal
// or /dev/null on standard input is left alone.
void quitWhenStdinCloses(QCoreApplication &app)
{
    struct stat info = {};
    if (::fstat(STDIN_FILENO, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)))
        return;
    auto *notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            notifier->setEnabled(false);
            QCoreApplication::quit();
        }
    });
}

} // namespace

int main(int argc, char *argv[])
{
    // Started as a child of Mossbell, never outlive it, even when it is killed.
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent)
        return 0;

    QCoreApplication app(argc, argv);
    const auto parsed = DemoOptions::parse(app.arguments().mid(1));
    if (const QString *error = std::get_if<QString>(&parsed)) {
        std::fprintf(stderr, "mossbell-demo-service: %s\n", error->toLocal8Bit().constData());
        return 2;
    }
    const DemoOptions &options = std::get<DemoOptions>(parsed);

    EventLog log;
    if (!options.logFile.isEmpty() && !log.open(options.logFile)) {
        std::fprintf(stderr, "mossbell-demo-service: cannot write the log file %s\n",
                     options.logFile.toLocal8Bit().constData());
        return 2;
    }

    quitOnSignals(app);
    quitWhenStdinCloses(app);

    DemoService service(options, &log);
    if (const QString problem = service.faultProblem(); !problem.isEmpty()) {
        std::fprintf(stderr, "mossbell-demo-service: %s\n", problem.toLocal8Bit().constData());
        return 2;
    }
    if (!service.listen()) {
        std::fprintf(stderr, "mossbell-demo-service: %s\n",
                     service.errorString().toLocal8Bit().constData());
        return 2;
    }
    const QByteArray ini = service.settingsIni().toUtf8();
    std::fwrite(ini.constData(), 1, size_t(ini.size()), stdout);
    std::fflush(stdout);
    return app.exec();
}
