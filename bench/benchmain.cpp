// mossbell-bench: every benchmark of Mossbell against its baseline in one run (see
// docs/benchmarks.md). Google Benchmark's own options apply; in addition
//   --bench-json FILE     writes the figures to FILE
//   --idle-wait-child     (internal) measures one idle wait and prints "cpu_ms wall_ms"
//   --process-benchmarks FILE
//                         (internal) runs only the benchmarks of whole programs and writes their
//                         medians to FILE
//
// The benchmarks of whole programs run first, in a second mossbell-bench that starts no browser
// engine: the engine of this one (the engine benchmarks') would map the same libraries and so
// lessen the measured programs' proportional memory. Then this one runs the rest.

#include "benchservices.h"
#include "childprocess.h"
#include "enginebenchmarks.h"
#include "figures.h"
#include "idlewait.h"
#include "medianreporter.h"
#include "processbenchmarks.h"
#include "rulebenchmarks.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Takes "--NAME VALUE" out of the arguments; the value, or nullptr when absent.
const char *takeOption(std::vector<char *> &arguments, const char *name, bool hasValue)
{
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (std::strcmp(arguments[i], name) != 0)
            continue;
        const char *value = name;
        std::size_t taken = 1;
        if (hasValue) {
            if (i + 1 >= arguments.size())
                return nullptr;
            value = arguments[i + 1];
            taken = 2;
        }
        arguments.erase(arguments.begin() + std::ptrdiff_t(i),
                        arguments.begin() + std::ptrdiff_t(i + taken));
        return value;
    }
    return nullptr;
}

bool writeJson(const QString &path, const QJsonObject &json)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(QJsonDocument(json).toJson()) > 0;
}

// Runs the benchmarks registered so far with the given (Google Benchmark) arguments; their medians.
std::optional<RunMedians> runBenchmarks(std::vector<char *> arguments)
{
    int benchArgc = int(arguments.size());
    benchmark::Initialize(&benchArgc, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(benchArgc, arguments.data()))
        return std::nullopt;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.medians();
}

// Runs the benchmarks of whole programs in a mossbell-bench of their own; their medians.
std::optional<RunMedians> runProcessBenchmarks(const std::vector<char *> &arguments)
{
    const QTemporaryDir folder;
    const QString mediansPath = folder.filePath(u"medians.json"_s);
    QStringList childArguments {u"--process-benchmarks"_s, mediansPath};
    for (std::size_t i = 1; i < arguments.size(); ++i)
        childArguments.append(QString::fromLocal8Bit(arguments[i]));
    std::fflush(stdout);
    const pid_t pid = ChildProcess::spawn(ChildProcess::siblingProgram(u"mossbell-bench"_s),
                                          childArguments, STDOUT_FILENO);
    if (pid <= 0)
        return std::nullopt;
    if (const int status = ChildProcess::wait(pid); status != 0) {
        std::fprintf(stderr, "mossbell-bench: the benchmarks of whole programs %s\n",
                     qPrintable(ChildProcess::describeEnd(status)));
        return std::nullopt;
    }
    QFile medians(mediansPath);
    if (!medians.open(QIODevice::ReadOnly))
        return std::nullopt;
    return mediansFromJson(QJsonDocument::fromJson(medians.readAll()).object());
}

} // namespace

int main(int argc, char *argv[])
{
    std::vector<char *> arguments(argv, argv + argc);
    const bool idleWaitChild = takeOption(arguments, "--idle-wait-child", false);
    const char *jsonPath = takeOption(arguments, "--bench-json", true);
    const char *processMediansPath = takeOption(arguments, "--process-benchmarks", true);

    int qtArgc = 1;
    if (processMediansPath) {
        // Its report shares the output of the run; each line goes out as it is written, so that
        // what it measured stays readable should it end early.
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        QCoreApplication app(qtArgc, argv);
        registerProcessBenchmarks();
        const std::optional<RunMedians> medians = runBenchmarks(arguments);
        BenchServices::shutDown();
        if (!medians)
            return 2;
        return writeJson(QString::fromLocal8Bit(processMediansPath), mediansJson(*medians)) ? 0 : 2;
    }

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(qtArgc, argv);
    if (idleWaitChild)
        return runIdleWaitChild();

    std::optional<RunMedians> medians = runProcessBenchmarks(arguments);
    if (!medians) {
        std::fputs("mossbell-bench: the benchmarks of whole programs did not run\n", stderr);
        return 2;
    }
    registerRuleBenchmarks();
    registerEngineBenchmarks();
    const std::optional<RunMedians> inProcess = runBenchmarks(arguments);
    shutDownEngineBenchmarks();
    if (!inProcess)
        return 2;
    addMedians(*medians, *inProcess);

    const QList<FigureResult> results = evaluate(*medians);
    std::puts("");
    bool allMet = true;
    for (const FigureResult &result : results) {
        std::puts(qUtf8Printable(summaryLine(result)));
        allMet = allMet && result.met();
    }
    if (jsonPath && !writeJson(QString::fromLocal8Bit(jsonPath), resultsJson(results))) {
        std::fprintf(stderr, "mossbell-bench: cannot write %s\n", jsonPath);
        return 2;
    }
    return allMet ? 0 : 1;
}
