// mossbell-bench: every benchmark of Mossbell against its baseline in one run (see
// docs/benchmarks.md). Google Benchmark's own options apply; in addition
//   --bench-json FILE     writes the figures to FILE
//   --idle-wait-child     (internal) measures one idle wait and prints "cpu_ms wall_ms"

#include "enginebenchmarks.h"
#include "figures.h"
#include "idlewait.h"
#include "medianreporter.h"
#include "processbenchmarks.h"
#include "rulebenchmarks.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <vector>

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

bool writeResults(const QString &path, const QList<FigureResult> &results)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(QJsonDocument(resultsJson(results)).toJson()) > 0;
}

} // namespace

int main(int argc, char *argv[])
{
    std::vector<char *> arguments(argv, argv + argc);
    const bool idleWaitChild = takeOption(arguments, "--idle-wait-child", false);
    const char *jsonPath = takeOption(arguments, "--bench-json", true);

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    if (idleWaitChild)
        return runIdleWaitChild();

    int benchArgc = int(arguments.size());
    benchmark::Initialize(&benchArgc, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(benchArgc, arguments.data()))
        return 2;

    registerRuleBenchmarks();
    registerEngineBenchmarks();
    registerProcessBenchmarks();

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    shutDownEngineBenchmarks();

    const QList<FigureResult> results = evaluate(reporter.medians());
    std::puts("");
    bool allMet = true;
    for (const FigureResult &result : results) {
        std::puts(qUtf8Printable(summaryLine(result)));
        allMet = allMet && result.met();
    }
    if (jsonPath && !writeResults(QString::fromLocal8Bit(jsonPath), results)) {
        std::fprintf(stderr, "mossbell-bench: cannot write %s\n", jsonPath);
        return 2;
    }
    return allMet ? 0 : 1;
}
