#include "processbenchmarks.h"

#include "benchservices.h"
#include "childprocess.h"
#include "htmlpages.h"
#include "idlewait.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int LaunchPatience = 30000;
// After the login page has loaded, the process tree is left this long before its memory is read,
// so that both programs are measured at rest.
constexpr int SettleMs = 1000;
constexpr int LaunchRepetitions = 5;
constexpr int IdleRepetitions = 3;

// Which of the login page's requests the service log records from `offset` on.
struct LoginPageProgress
{
    bool requested = false; // the page itself was served
    bool loaded = false; // the page reported its view from its load event
};

LoginPageProgress loginPageProgress(const QString &logPath, qint64 offset)
{
    LoginPageProgress progress;
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly) || !log.seek(offset))
        return progress;
    const QString pageView = QString::fromLatin1(HtmlPages::loginPageViewPath);
    for (const QByteArray &line : log.readAll().split('\n')) {
        const QJsonObject event = QJsonDocument::fromJson(line).object();
        if (event.value(u"event"_qs).toString() != u"page"
            || event.value(u"method"_qs).toString() != u"GET"
            || event.value(u"status"_qs).toInt() != 200)
            continue;
        const QString path = event.value(u"path"_qs).toString();
        progress.requested |= path == u"/login";
        progress.loaded |= path.startsWith(pageView);
    }
    return progress;
}

// Launches `program` with `arguments` in a fresh home folder and waits until the login page has
// loaded, which the page itself reports to the service from its load event. Records the time
// from the launch to then, the time to the service's serving the page itself (request_ms), and
// the PSS of the program's process tree SettleMs after the load.
void launchToLoginPage(benchmark::State &state, const QString &program,
                       const QStringList &arguments)
{
    ServiceProcess &service = BenchServices::demoService();
    if (!service.ready()) {
        state.SkipWithError("the demo service did not start");
        return;
    }
    const QString logPath = BenchServices::demoLogPath();
    double pssMiB = 0;
    double requestMs = 0;
    for (auto _ : state) {
        const QTemporaryDir home;
        const QString homePath = home.path();
        const qint64 offset = QFile(logPath).size();
        const auto start = Clock::now();
        const pid_t pid = ChildProcess::spawn(program, arguments, -1,
                                              {u"HOME="_qs + homePath,
                                               u"XDG_CONFIG_HOME="_qs + homePath + u"/config"_qs,
                                               u"XDG_CACHE_HOME="_qs + homePath + u"/cache"_qs,
                                               u"XDG_DATA_HOME="_qs + homePath + u"/data"_qs},
                                              -1, true);
        if (pid <= 0) {
            state.SkipWithError("the program did not start");
            return;
        }
        const QDeadlineTimer patience(LaunchPatience);
        LoginPageProgress progress;
        std::chrono::duration<double> elapsed {};
        for (;;) {
            progress = loginPageProgress(logPath, offset);
            elapsed = Clock::now() - start;
            if (progress.requested && requestMs == 0)
                requestMs = elapsed.count() * 1e3;
            if (progress.loaded || patience.hasExpired())
                break;
            QThread::usleep(500);
        }
        QThread::msleep(SettleMs);
        pssMiB = double(ChildProcess::pssKiB(ChildProcess::processTree(pid))) / 1024.0;
        ChildProcess::endTree(pid);
        if (!progress.loaded) {
            state.SkipWithError("the login page did not load");
            return;
        }
        state.SetIterationTime(elapsed.count());
    }
    state.counters["pss_mib"] = pssMiB;
    state.counters["request_ms"] = requestMs;
}

QString settingsFile()
{
    static const QString path = [] {
        const QString file = BenchServices::demoLogPath() + u".ini"_qs;
        QFile ini(file);
        if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
            ini.write(BenchServices::demoService().settingsIni());
        return file;
    }();
    return path;
}

void startMossbell(benchmark::State &state)
{
    launchToLoginPage(state, ChildProcess::siblingProgram(u"mossbell"_qs),
                      {u"--settings"_qs, settingsFile()});
}

void startMinimalBrowser(benchmark::State &state)
{
    const ServiceProcess &service = BenchServices::demoService();
    launchToLoginPage(state, ChildProcess::siblingProgram(u"mossbell-bench-minimal"_qs),
                      {u"http://"_qs + service.setting(u"LoginHost"_qs)});
}

// The wait runs in a program of its own, so that nothing of this one (the browser engine's
// threads above all) runs meanwhile.
void idleWait(benchmark::State &state)
{
    double cpuMs = 0;
    double wallMs = 0;
    for (auto _ : state) {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t pid = ChildProcess::spawn(ChildProcess::siblingProgram(u"mossbell-bench"_qs),
                                              {u"--idle-wait-child"_qs}, pipe[1]);
        ::close(pipe[1]);
        QByteArray output;
        char buffer[256];
        ssize_t got = 0;
        while ((got = ::read(pipe[0], buffer, sizeof buffer)) > 0)
            output.append(buffer, got);
        ::close(pipe[0]);
        if (pid <= 0 || ChildProcess::wait(pid) != 0) {
            state.SkipWithError("the idle wait did not run");
            return;
        }
        const QList<QByteArray> fields = output.trimmed().split(' ');
        cpuMs = fields.value(0).toDouble();
        wallMs = fields.value(1).toDouble();
        state.SetIterationTime(wallMs / 1e3);
    }
    state.counters["cpu_ms"] = cpuMs;
    state.counters["wall_ms"] = wallMs;
}

} // namespace

void registerProcessBenchmarks()
{
    using benchmark::kMillisecond;
    benchmark::RegisterBenchmark("startup_to_login_page/ours", startMossbell)
        ->Unit(kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(LaunchRepetitions);
    benchmark::RegisterBenchmark("startup_to_login_page/baseline", startMinimalBrowser)
        ->Unit(kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(LaunchRepetitions);
    benchmark::RegisterBenchmark("idle_wait_cpu", idleWait)
        ->Unit(kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(IdleRepetitions);
}
