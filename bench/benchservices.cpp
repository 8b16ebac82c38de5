#include "benchservices.h"

#include <QTemporaryDir>

#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> folder;
std::unique_ptr<ServiceProcess> demo;
std::unique_ptr<ServiceProcess> host;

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
    return workFolder().filePath(u"service.jsonl"_qs);
}

ServiceProcess &demoService()
{
    if (!demo)
        demo = std::make_unique<ServiceProcess>(
            ChildProcess::siblingProgram(u"mossbell-demo-service"_qs),
            QStringList {u"--log"_qs, demoLogPath(), u"--pages"_qs, u"2"_qs,
                         u"--offers-per-page"_qs, u"56"_qs});
    return *demo;
}

ServiceProcess &pageHost()
{
    if (!host)
        host = std::make_unique<ServiceProcess>(
            ChildProcess::siblingProgram(u"mossbell-bench-pagehost"_qs), QStringList {});
    return *host;
}

void shutDown()
{
    demo.reset();
    host.reset();
    folder.reset();
}

} // namespace BenchServices
