// mossbell-bench-fourpages: Mossbell's window, wired as the program wires it, driven through its
// own controls until every browser holds a page, as during a batch, for the memory_four_pages
// benchmark:
//   mossbell-bench-fourpages --settings INI --user NAME
// logs NAME in through the login form (password "demo"), waits for the applied-trials scan,
// brings the batch panel to the front (the notice loads in WebBrowser4), collects the first
// category (a list page stays in WebBrowser3), ticks the first question trial of the list and
// runs the batch on it (its trial page in WebBrowser1, its shop page in WebBrowser2). Then it
// prints "ready" and the four browsers' addresses, one line, and runs until it is ended.
// A step that does not come about within its patience ends the program with "failed STEP" and
// exit code 3.

#include "browser.h"
#include "settings.h"
#include "triallistview.h"
#include "windowdriver.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QString origin(const Settings &settings)
{
    const QString host = settings.TrialHost;
    return u"http://"_s + host.left(host.indexOf(u'/'));
}

class Driver : public WindowDriver
{
public:
    using WindowDriver::WindowDriver;

    int run()
    {
        if (!logIn())
            return fail("login");
        if (!waitForAppliedScan())
            return fail("scan");
        clickLabel(u"Label2"_s);
        control<QPushButton>(u"Command8"_s)->click();
        if (!waitUntil([this] { return !timer(u"Timer2"_s)->isActive(); }))
            return fail("collection");
        const QString trial = firstQuestionTrial();
        if (trial.isEmpty())
            return fail("question trial");
        control<QPushButton>(u"Command19"_s)->click();
        const QString trialAddress = u"/item.htm?id="_s + trial;
        if (!waitUntil([&] {
                return holds(1, settings().TrialHost + trialAddress)
                    && holds(2, settings().ItemHost) && holds(4, settings().PublisherSite)
                    && !timer(u"Timer3"_s)->isActive();
            }))
            return fail("batch");
        QString line = u"ready"_s;
        for (int number = 1; number <= 4; ++number)
            line += u' ' + form().browser(number)->locationUrl();
        say(line);
        return QApplication::exec();
    }

private:
    // Whether the demo service says that the trial asks a question (answered from its shop page).
    // Asked with the window's own page fetch, so that the driver adds no network stack of its own.
    bool isQuestionTrial(const QString &id)
    {
        QObject receiver;
        std::optional<QString> trial;
        window().fetcher().FetchPage(origin(settings()) + u"/demo/trial?id="_s + id, u"utf-8"_s,
                                     &receiver, [&trial](const QString &text) { trial = text; });
        if (!waitUntil([&trial] { return trial.has_value(); }))
            return false;
        return QJsonDocument::fromJson(trial->toUtf8()).object().value(u"kind"_s).toString()
            == u"question";
    }

    // Ticks the first trial of the list that asks a question; its id, or empty.
    QString firstQuestionTrial()
    {
        TrialListView *list = control<TrialListView>(u"ListView1"_s);
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            QTreeWidgetItem *item = list->topLevelItem(row);
            if (isQuestionTrial(item->text(1))) {
                item->setCheckState(0, Qt::Checked);
                return item->text(1);
            }
        }
        return {};
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const qsizetype settingsAt = arguments.indexOf(u"--settings"_s);
    const qsizetype userAt = arguments.indexOf(u"--user"_s);
    if (arguments.size() != 5 || settingsAt < 1 || userAt < 1) {
        std::fputs("usage: mossbell-bench-fourpages --settings INI --user NAME\n", stderr);
        return 2;
    }
    const auto settings
        = WindowDriver::settingsFromArguments(arguments, "mossbell-bench-fourpages");
    if (!settings)
        return 2;
    Driver driver(*settings, arguments.at(userAt + 1));
    return driver.run();
}
