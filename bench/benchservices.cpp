/*
 * Starts a service the first time a benchmark asks for it and keeps it in a file-level pointer, so
 * that later calls share one process. Both demo services log into one temporary folder, which is
 * likewise made on first use. After shutDown has emptied the pointers, a further call would start
 * afresh.
 */
#include "benchservices.h"

#include "childprocess.h"

#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<QTemporaryDir> folder;
std::unique_ptr<ServiceProcess> demo;
std::unique_ptr<ServiceProcess> collect;
std::unique_ptr<ServiceProcess> host;

// A service started for the benchmarks; one that does not start is left not ready, and the
// benchmark that needs it says so.
std::unique_ptr<ServiceProcess> started(const QString &program, const QStringList &arguments)
{
    auto service = std::make_unique<ServiceProcess>();
    QString error;
    // A failed start is reported here once and not tried again: the accessor's pointer is then
    // set, so it hands out the same unready service until shutDown.
    if (!service->start(ChildProcess::siblingProgram(program), arguments, &error))
        qWarning("%s", qPrintable(error));
    return service;
}

const QTemporaryDir &workFolder()
{
    if (!folder)
        folder = std::make_unique<QTemporaryDir>();
    return *folder;
}

} // namespace

namespace BenchServices {

QString demoLogPath()
{
    return workFolder().filePath(u"service.jsonl"_s);
}

ServiceProcess &demoService()
{
    if (!demo)
        demo = started(
            u"mossbell-demo-service"_s,
            {u"--log"_s, demoLogPath(), u"--pages"_s, u"2"_s, u"--offers-per-page"_s, u"56"_s});
    return *demo;
}

QString collectLogPath()
{
    return workFolder().filePath(u"collect.jsonl"_s);
}

ServiceProcess &collectService()
{
    if (!collect)
        collect = started(u"mossbell-demo-service"_s,
                          {u"--log"_s, collectLogPath(), u"--pages"_s,
                           QString::number(CollectPages), u"--offers-per-page"_s, u"56"_s});
    return *collect;
}

ServiceProcess &pageHost()
{
    if (!host)
        host = started(u"mossbell-bench-pagehost"_s, {});
    return *host;
}

void shutDown()
{
    // The folder goes last, because removing it deletes the logs that the two demo services were
    // told to write.
    demo.reset();
    collect.reset();
    host.reset();
    folder.reset();
}

} // namespace BenchServices
