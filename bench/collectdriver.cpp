// mossbell-bench-collect: Mossbell's window, wired as the program wires it, driven through its own
// controls through a long collection, for the collect_page_cpu benchmark:
//   mossbell-bench-collect --settings INI --user NAME --pages COUNT
// logs NAME in through the login form (password "demo"), waits for the applied-trials scan and
// clicks the first category's button. The collection runs at the window's own period. Once the
// window has read the category's first list page (and asked for the second), it prints "ready" and
// the address of the category's list pages up to their number; once it has read COUNT pages more,
// "done". Then it runs until it is ended.
// A step that does not come about within its patience, or a collection that ends before, ends the
// program with "failed STEP" and exit code 3.

#include "settings.h"
#include "windowdriver.h"

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

class Driver : public WindowDriver
{
public:
    Driver(const Settings &settings, QString user, int pages)
        : WindowDriver(settings, std::move(user))
        , m_pages(pages)
    { }

    int run()
    {
        if (!logIn())
            return fail("login");
        if (!waitForAppliedScan())
            return fail("scan");
        control<QPushButton>(u"Command8"_s)->click();
        // The collection asks for the next page on the tick that reads a page, so page N has been
        // read once page N + 1 is the one asked for.
        if (!waitUntilRead(1))
            return fail("first page");
        say(u"ready "_s + form().collection().CategoryUrl());
        if (!waitUntilRead(1 + m_pages))
            return fail("pages");
        say(u"done"_s);
        return QApplication::exec();
    }

private:
    // Whether the window has read page `page` of the category while its collection still runs.
    // Pages are read on the collection timer's ticks only, so the wait looks after each tick and
    // sleeps between them: the driver adds no CPU time of its own to the window's while the
    // benchmark counts.
    bool waitUntilRead(int page)
    {
        QTimer *collection = timer(u"Timer2"_s);
        const auto read = [&] { return form().collection().CategoryPage() > page; };
        if (!read() && collection->isActive()) {
            QEventLoop loop;
            // Connected after the window's own handler, so it runs after the tick's work.
            QObject::connect(collection, &QTimer::timeout, &loop, [&] {
                if (read() || !collection->isActive())
                    loop.quit();
            });
            // Each page comes at the window's period; a page the service is slow with ends the
            // collection after a few periods, and so the wait.
            QTimer::singleShot(Patience + page * collection->interval(), &loop, &QEventLoop::quit);
            loop.exec();
        }
        return read() && collection->isActive();
    }

    const int m_pages;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const qsizetype settingsAt = arguments.indexOf(u"--settings"_s);
    const qsizetype userAt = arguments.indexOf(u"--user"_s);
    const qsizetype pagesAt = arguments.indexOf(u"--pages"_s);
    const int pages = pagesAt < 1 ? 0 : arguments.value(pagesAt + 1).toInt();
    if (arguments.size() != 7 || settingsAt < 1 || userAt < 1 || pages < 1) {
        std::fputs("usage: mossbell-bench-collect --settings INI --user NAME --pages COUNT\n",
                   stderr);
        return 2;
    }
    const auto settings = WindowDriver::settingsFromArguments(arguments, "mossbell-bench-collect");
    if (!settings)
        return 2;
    Driver driver(*settings, arguments.at(userAt + 1), pages);
    return driver.run();
}
