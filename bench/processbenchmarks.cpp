#include "processbenchmarks.h"

#include "benchservices.h"
#include "catalog.h"
#include "childprocess.h"
#include "htmlpages.h"
#include "idlewait.h"
#include "processmemory.h"
#include "processtree.h"
#include "timing.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int LaunchPatience = 30000;
// After the login page has loaded, the process tree is left this long before its memory is read,
// so that both programs are measured at rest.
constexpr int SettleMs = 1000;
constexpr int LaunchRepetitions = 5;
constexpr int IdleRepetitions = 3;
constexpr int FourPagesRepetitions = 3;
// A page that changes 20 times a second costs its renderer a different amount of CPU time from one
// launch to the next (a fifth either way), so the ticking page is measured more often.
constexpr int TickingRepetitions = 5;
// How long a program has to bring its four pages (log-in, scan, collection and one batch step at
// the window's own periods take some 20 s).
constexpr int FourPagesPatience = 120000;
// How long the CPU time of a program showing the ticking page is counted.
constexpr int TickingMs = 20000;
// A long collection is counted over this many list pages after the first, one page per period of
// the window's collection timer (the product's own), which the baseline keeps as well.
constexpr int CollectPagesCounted = 12;
constexpr int CollectPeriodMs = Timing {}.categoryPageMs;
static_assert(CollectPagesCounted + 2 <= BenchServices::CollectPages,
              "the counted pages come before the category's last, which ends the collection");
// Launches take some 50 s each (log-in, scan and 14 periods of 3 s); their CPU time varies from
// launch to launch as the ticking page's does.
constexpr int CollectRepetitions = 5;

// The PSS of a launched program's process tree and how it divides among the processes: the
// program's own (the window and the engine's browser process are one process), the engine's
// helpers that it started (zygotes), and the renderers that those forked, largest first.
struct TreeMemory
{
    double totalMiB = 0;
    double programMiB = 0;
    double helpersMiB = 0;
    QList<double> renderersMiB;
};

TreeMemory treeMemory(pid_t root)
{
    const ProcessMemory memory = ProcessMemory::of(ProcessTree::from(root));
    TreeMemory tree;
    tree.totalMiB = double(memory.pssKb) / 1024.0;
    for (const ProcessMemory::Process &process : memory.each) {
        const double mib = double(process.pssKb) / 1024.0;
        // A renderer forked by a zygote still shows the zygote's command line, so they are told
        // apart by their place in the tree.
        if (process.pid == root)
            tree.programMiB += mib;
        else if (ProcessTree::parentOf(process.pid) == root)
            tree.helpersMiB += mib;
        else
            tree.renderersMiB.append(mib);
    }
    std::sort(tree.renderersMiB.begin(), tree.renderersMiB.end(), std::greater<>());
    return tree;
}

// The tree's PSS (the figure) and its parts, as counters of the benchmark's report.
void countMemory(benchmark::State &state, const TreeMemory &memory)
{
    state.counters["pss_mib"] = memory.totalMiB;
    state.counters["program_mib"] = memory.programMiB;
    state.counters["helpers_mib"] = memory.helpersMiB;
    for (qsizetype i = 0; i < memory.renderersMiB.size(); ++i)
        state.counters["renderer" + std::to_string(i + 1) + "_mib"] = memory.renderersMiB.at(i);
}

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
        if (event.value(u"event"_s).toString() != u"page"
            || event.value(u"method"_s).toString() != u"GET"
            || event.value(u"status"_s).toInt() != 200)
            continue;
        const QString path = event.value(u"path"_s).toString();
        progress.requested |= path == u"/login";
        progress.loaded |= path.startsWith(pageView);
    }
    return progress;
}

// The environment of a program started in the fresh home folder `homePath`.
QStringList freshHome(const QString &homePath)
{
    return {u"HOME="_s + homePath, u"XDG_CONFIG_HOME="_s + homePath + u"/config"_s,
            u"XDG_CACHE_HOME="_s + homePath + u"/cache"_s,
            u"XDG_DATA_HOME="_s + homePath + u"/data"_s};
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
    TreeMemory memory;
    double requestMs = 0;
    for (auto _ : state) {
        const QTemporaryDir home;
        const QString homePath = home.path();
        const qint64 offset = QFile(logPath).size();
        const auto start = Clock::now();
        const pid_t pid
            = ChildProcess::spawn(program, arguments, -1, freshHome(homePath), -1, true);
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
        memory = treeMemory(pid);
        ChildProcess::endTree(pid);
        if (!progress.loaded) {
            state.SkipWithError("the login page did not load");
            return;
        }
        state.SetIterationTime(elapsed.count());
    }
    countMemory(state, memory);
    state.counters["request_ms"] = requestMs;
}

QString settingsFile()
{
    static const QString path = [] {
        const QString file = BenchServices::demoLogPath() + u".ini"_s;
        QFile ini(file);
        if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
            ini.write(BenchServices::demoService().settingsIni());
        return file;
    }();
    return path;
}

void startMossbell(benchmark::State &state)
{
    launchToLoginPage(state, ChildProcess::siblingProgram(u"mossbell"_s),
                      {u"--settings"_s, settingsFile()});
}

void startMinimalBrowser(benchmark::State &state)
{
    const ServiceProcess &service = BenchServices::demoService();
    launchToLoginPage(state, ChildProcess::siblingProgram(u"mossbell-bench-minimal"_s),
                      {u"http://"_s + service.setting(u"LoginHost"_s)});
}

// A program launched with its standard output to a pipe, whose reading end is `output`; `pid` is 0
// or less when it could not be started.
struct LaunchedProgram
{
    pid_t pid = 0;
    int output = -1;
};

// Launches `program` with `arguments` in the home folder `home`, its standard output to a pipe;
// nullopt (with the benchmark skipped) when there is no pipe.
std::optional<LaunchedProgram> launchWithOutputPipe(benchmark::State &state, const QString &program,
                                                    const QStringList &arguments,
                                                    const QTemporaryDir &home)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        state.SkipWithError("no pipe");
        return std::nullopt;
    }
    const pid_t pid
        = ChildProcess::spawn(program, arguments, pipe[1], freshHome(home.path()), -1, true);
    ::close(pipe[1]);
    return LaunchedProgram {pid, pipe[0]};
}

// Launches `program` with `arguments` in a fresh home folder, standard output to a pipe, and waits
// for it to print a line that begins with "ready"; then leaves it SettleMs and records the PSS of
// its process tree. The words of the ready line after "ready", or nullopt (with the benchmark
// skipped) when the line did not come.
std::optional<QStringList> launchUntilReady(benchmark::State &state, const QString &program,
                                            const QStringList &arguments, TreeMemory *memory)
{
    const QTemporaryDir home;
    const std::optional<LaunchedProgram> launched
        = launchWithOutputPipe(state, program, arguments, home);
    if (!launched)
        return std::nullopt;
    const pid_t pid = launched->pid;
    const QByteArray line = ChildProcess::readLine(launched->output, FourPagesPatience);
    ::close(launched->output);
    if (pid <= 0 || !line.startsWith("ready")) {
        if (pid > 0)
            ChildProcess::endTree(pid);
        state.SkipWithError(line.isEmpty() ? "the program did not get ready" : line.constData());
        return std::nullopt;
    }
    QThread::msleep(SettleMs);
    *memory = treeMemory(pid);
    ChildProcess::endTree(pid);
    return QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts).mid(1);
}

// A fresh demo user for every launch: each batch applies, and the service counts a daily limit
// per user.
QString nextUser()
{
    static int users = 0;
    return u"bench%1"_s.arg(++users);
}

// The addresses of the four pages that Mossbell's browsers held in its last launch.
QStringList fourPageAddresses;

void fourPagesMossbell(benchmark::State &state)
{
    TreeMemory memory;
    for (auto _ : state) {
        const auto start = Clock::now();
        const auto addresses
            = launchUntilReady(state, ChildProcess::siblingProgram(u"mossbell-bench-fourpages"_s),
                               {u"--settings"_s, settingsFile(), u"--user"_s, nextUser()}, &memory);
        if (!addresses)
            return;
        fourPageAddresses = *addresses;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    countMemory(state, memory);
}

void fourPagesMinimal(benchmark::State &state)
{
    TreeMemory memory;
    if (fourPageAddresses.size() != 4) {
        // The pages are those that Mossbell holds: a first launch of it, not measured, tells them.
        const auto addresses
            = launchUntilReady(state, ChildProcess::siblingProgram(u"mossbell-bench-fourpages"_s),
                               {u"--settings"_s, settingsFile(), u"--user"_s, nextUser()}, &memory);
        if (!addresses)
            return;
        fourPageAddresses = *addresses;
    }
    const QString loginAddress
        = u"http://"_s + BenchServices::demoService().setting(u"LoginHost"_s);
    for (auto _ : state) {
        const QStringList arguments
            = QStringList {u"--log-in"_s, loginAddress, nextUser(), u"demo"_s} + fourPageAddresses;
        const auto start = Clock::now();
        if (!launchUntilReady(state, ChildProcess::siblingProgram(u"mossbell-bench-minimal"_s),
                              arguments, &memory))
            return;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    countMemory(state, memory);
}

QString collectSettingsFile()
{
    static const QString path = [] {
        const QString file = BenchServices::collectLogPath() + u".ini"_s;
        QFile ini(file);
        if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
            ini.write(BenchServices::collectService().settingsIni());
        return file;
    }();
    return path;
}

// The address of the first category's list pages up to the page number, as the window asks for
// them.
QString collectPagePrefix()
{
    return u"http://"_s + BenchServices::collectService().setting(u"TrialHost"_s)
        + u"/list.htm?&catid=40#!/search/?o_cat_id="_s
        + QString::number(Catalog::categoryIds().constFirst()) + u"&page="_s;
}

// Launches `program` with `arguments` in a fresh home folder, standard output to a pipe, and counts
// the CPU time (ms) of its whole process tree from its line "ready" to its line "done"; nullopt
// (with the benchmark skipped) when either line does not come. The words of the ready line after
// "ready" go to `readyWords`.
std::optional<double> cpuFromReadyToDone(benchmark::State &state, const QString &program,
                                         const QStringList &arguments, QStringList *readyWords)
{
    const QTemporaryDir home;
    const std::optional<LaunchedProgram> launched
        = launchWithOutputPipe(state, program, arguments, home);
    if (!launched)
        return std::nullopt;
    const pid_t pid = launched->pid;
    const QByteArray ready = ChildProcess::readLine(launched->output, FourPagesPatience);
    const QHash<qint64, double> before = ProcessTree::cpuMs(ProcessTree::from(pid));
    const QByteArray done = ready.startsWith("ready")
        ? ChildProcess::readLine(launched->output,
                                 CollectPagesCounted * CollectPeriodMs + LaunchPatience)
        : QByteArray();
    const QHash<qint64, double> after = ProcessTree::cpuMs(ProcessTree::from(pid));
    ::close(launched->output);
    if (pid > 0)
        ChildProcess::endTree(pid);
    if (pid <= 0 || done != "done") {
        const QByteArray &said = ready.startsWith("ready") ? done : ready;
        state.SkipWithError(said.isEmpty() ? "the program did not get through its pages"
                                           : said.constData());
        return std::nullopt;
    }
    *readyWords = QString::fromUtf8(ready).split(u' ', Qt::SkipEmptyParts).mid(1);
    // A process started meanwhile counts from nothing.
    double cpuMs = 0;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        cpuMs += it.value() - before.value(it.key(), 0);
    return cpuMs;
}

void collectMossbell(benchmark::State &state)
{
    if (!BenchServices::collectService().ready()) {
        state.SkipWithError("the demo service did not start");
        return;
    }
    double cpuMsPerPage = 0;
    for (auto _ : state) {
        QStringList ready;
        const std::optional<double> cpuMs
            = cpuFromReadyToDone(state, ChildProcess::siblingProgram(u"mossbell-bench-collect"_s),
                                 {u"--settings"_s, collectSettingsFile(), u"--user"_s, nextUser(),
                                  u"--pages"_s, QString::number(CollectPagesCounted)},
                                 &ready);
        if (!cpuMs)
            return;
        // The baseline loads the pages it is told; they must be those the window asked for.
        if (ready.value(0) != collectPagePrefix()) {
            state.SkipWithError("the window asked for other list pages than the baseline's");
            return;
        }
        cpuMsPerPage = *cpuMs / CollectPagesCounted;
        state.SetIterationTime(cpuMsPerPage / 1e3);
    }
    state.counters["cpu_ms"] = cpuMsPerPage;
}

void collectMinimal(benchmark::State &state)
{
    const ServiceProcess &service = BenchServices::collectService();
    if (!service.ready()) {
        state.SkipWithError("the demo service did not start");
        return;
    }
    // The first page and the counted ones, as the window asks for them.
    QStringList pages;
    for (int page = 1; page <= 1 + CollectPagesCounted; ++page)
        pages.append(collectPagePrefix() + QString::number(page) + u"&tab=0"_s);
    double cpuMsPerPage = 0;
    for (auto _ : state) {
        QStringList ready;
        const std::optional<double> cpuMs = cpuFromReadyToDone(
            state, ChildProcess::siblingProgram(u"mossbell-bench-minimal"_s),
            QStringList {u"--list-pages"_s, QString::number(CollectPeriodMs),
                         u"http://"_s + service.setting(u"LoginHost"_s), nextUser(), u"demo"_s}
                + pages,
            &ready);
        if (!cpuMs)
            return;
        cpuMsPerPage = *cpuMs / CollectPagesCounted;
        state.SetIterationTime(cpuMsPerPage / 1e3);
    }
    state.counters["cpu_ms"] = cpuMsPerPage;
}

// How many times the ticking page has reported its load to its host.
int tickingLoads()
{
    const QUrl address(BenchServices::pageHost().setting(u"TickingLoads"_s));
    QTcpSocket socket;
    socket.connectToHost(address.host(), quint16(address.port()));
    if (!socket.waitForConnected(5000))
        return -1;
    socket.write("GET " + address.path().toUtf8() + " HTTP/1.1\r\nHost: "
                 + address.authority().toUtf8() + "\r\nConnection: close\r\n\r\n");
    QByteArray reply;
    while (socket.waitForReadyRead(5000))
        reply += socket.readAll();
    reply += socket.readAll();
    const qsizetype body = reply.indexOf("\r\n\r\n");
    return body < 0 ? -1 : reply.mid(body + 4).trimmed().toInt();
}

// The settings of the demo service with the login address on the ticking page, so that Mossbell
// shows that page in WebBrowser1 from its start.
QString tickingSettingsFile()
{
    static const QString path = [] {
        const QString file = BenchServices::demoLogPath() + u".ticking.ini"_s;
        QString ini = QString::fromUtf8(BenchServices::demoService().settingsIni());
        const QString login = BenchServices::demoService().setting(u"LoginHost"_s);
        ini.replace(u"LoginHost="_s + login,
                    u"LoginHost="_s + BenchServices::pageHost().setting(u"TickingHost"_s));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(ini.toUtf8());
        return file;
    }();
    return path;
}

// Launches `program` and, once the ticking page has loaded and SettleMs passed, counts the CPU
// time of its whole process tree over TickingMs.
void tickingPage(benchmark::State &state, const QString &program, const QStringList &arguments)
{
    if (!BenchServices::pageHost().ready() || !BenchServices::demoService().ready()) {
        state.SkipWithError("the page host or the demo service did not start");
        return;
    }
    double cpuMs = 0;
    for (auto _ : state) {
        const QTemporaryDir home;
        const int loadsBefore = tickingLoads();
        const pid_t pid
            = ChildProcess::spawn(program, arguments, -1, freshHome(home.path()), -1, true);
        const QDeadlineTimer patience(LaunchPatience);
        while (tickingLoads() <= loadsBefore && !patience.hasExpired())
            QThread::msleep(20);
        if (pid <= 0 || patience.hasExpired()) {
            if (pid > 0)
                ChildProcess::endTree(pid);
            state.SkipWithError("the ticking page did not load");
            return;
        }
        QThread::msleep(SettleMs);
        const QHash<qint64, double> before = ProcessTree::cpuMs(ProcessTree::from(pid));
        QThread::msleep(TickingMs);
        const QHash<qint64, double> after = ProcessTree::cpuMs(ProcessTree::from(pid));
        ChildProcess::endTree(pid);
        // A process started meanwhile counts from nothing.
        cpuMs = 0;
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            cpuMs += it.value() - before.value(it.key(), 0);
        state.SetIterationTime(cpuMs / 1e3);
    }
    state.counters["cpu_ms"] = cpuMs;
}

void tickingMossbell(benchmark::State &state)
{
    tickingPage(state, ChildProcess::siblingProgram(u"mossbell"_s),
                {u"--settings"_s, tickingSettingsFile()});
}

void tickingMinimal(benchmark::State &state)
{
    tickingPage(state, ChildProcess::siblingProgram(u"mossbell-bench-minimal"_s),
                {u"http://"_s + BenchServices::pageHost().setting(u"TickingHost"_s)});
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
        const pid_t pid = ChildProcess::spawn(ChildProcess::siblingProgram(u"mossbell-bench"_s),
                                              {u"--idle-wait-child"_s}, pipe[1]);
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
    benchmark::RegisterBenchmark("memory_four_pages/ours", fourPagesMossbell)
        ->Unit(kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(FourPagesRepetitions);
    benchmark::RegisterBenchmark("memory_four_pages/baseline", fourPagesMinimal)
        ->Unit(kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(FourPagesRepetitions);
    benchmark::RegisterBenchmark("ticking_page_cpu/ours", tickingMossbell)
        ->Unit(kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(TickingRepetitions);
    benchmark::RegisterBenchmark("ticking_page_cpu/baseline", tickingMinimal)
        ->Unit(kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(TickingRepetitions);
    benchmark::RegisterBenchmark("collect_page_cpu/ours", collectMossbell)
        ->Unit(kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(CollectRepetitions);
    benchmark::RegisterBenchmark("collect_page_cpu/baseline", collectMinimal)
        ->Unit(kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(CollectRepetitions);
    benchmark::RegisterBenchmark("idle_wait_cpu", idleWait)
        ->Unit(kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(IdleRepetitions);
}
