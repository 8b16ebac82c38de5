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
#include "documentsnapshot.h"
#include "settings.h"
#include "triallistview.h"
#include "wiredwindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int Patience = 60000;
constexpr int FailedStep = 3;
const QString Password = u"demo"_s;

bool waitUntil(const std::function<bool()> &done, int patienceMs = Patience)
{
    const QDeadlineTimer deadline(patienceMs);
    while (!done() && !deadline.hasExpired())
        QEventLoop().processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

int fail(const char *step)
{
    std::printf("failed %s\n", step);
    std::fflush(stdout);
    return FailedStep;
}

QString origin(const Settings &settings)
{
    const QString host = settings.TrialHost;
    return u"http://"_s + host.left(host.indexOf(u'/'));
}

class Driver
{
public:
    Driver(const Settings &settings, QString user)
        : m_settings(settings)
        , m_user(std::move(user))
        , m_window(settings)
    {
        form().show();
    }

    int run()
    {
        if (!logIn())
            return fail("login");
        if (!waitUntil([this] {
                return control<QLabel>(u"Label1"_s)->text().contains(u"扫描到申请试用"_s);
            }))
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
                return holds(1, m_settings.TrialHost + trialAddress)
                    && holds(2, m_settings.ItemHost) && holds(4, m_settings.PublisherSite)
                    && !timer(u"Timer3"_s)->isActive();
            }))
            return fail("batch");
        QString line = u"ready"_s;
        for (int number = 1; number <= 4; ++number)
            line += u' ' + form().browser(number)->locationUrl();
        std::printf("%s\n", qUtf8Printable(line));
        std::fflush(stdout);
        return QApplication::exec();
    }

private:
    Form1 &form() const { return m_window.form(); }

    template<typename T> T *control(const QString &name) const
    {
        T *found = form().findChild<T *>(name);
        if (!found)
            qFatal("mossbell-bench-fourpages: no control %s", qPrintable(name));
        return found;
    }

    QTimer *timer(const QString &name) const { return control<QTimer>(name); }

    // Whether the browser holds a document whose address contains `addressPart`.
    bool holds(int number, const QString &addressPart) const
    {
        const Browser *browser = form().browser(number);
        return browser->document() && browser->locationUrl().contains(addressPart);
    }

    void clickLabel(const QString &name) const
    {
        QLabel *label = control<QLabel>(name);
        const QPointF centre = label->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, label->mapToGlobal(centre),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, label->mapToGlobal(centre),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &press);
        QApplication::sendEvent(label, &release);
    }

    // Fills in the login form shown in WebBrowser1 and submits it; true once the login mark is in
    // the caption.
    bool logIn()
    {
        if (!waitUntil([this] { return holds(1, m_settings.LoginHost); }))
            return false;
        auto *page = static_cast<QWebEngineView *>(form().browser(1)->view())->page();
        page->runJavaScript(u"(function (user, password) {"
                            "  var form = document.getElementById('J_StaticForm');"
                            "  form.TPL_username.value = user;"
                            "  form.TPL_password.value = password;"
                            "  form.submit();"
                            "})('%1', '%2')"_s.arg(m_user, Password));
        return waitUntil([this] { return form().windowTitle().contains(u"[已登录]"_s); });
    }

    // Whether the demo service says that the trial asks a question (answered from its shop page).
    // Asked with the window's own page fetch, so that the driver adds no network stack of its own.
    bool isQuestionTrial(const QString &id)
    {
        const QString trial = m_window.fetcher().FetchPage(
            origin(m_settings) + u"/demo/trial?id="_s + id, u"utf-8"_s);
        return QJsonDocument::fromJson(trial.toUtf8()).object().value(u"kind"_s).toString()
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

    const Settings m_settings;
    const QString m_user;
    WiredWindow m_window;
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
    QString error;
    const auto settings = Settings::fromFile(arguments.at(settingsAt + 1), &error);
    if (!settings) {
        std::fprintf(stderr, "mossbell-bench-fourpages: %s\n", qUtf8Printable(error));
        return 2;
    }
    Driver driver(*settings, arguments.at(userAt + 1));
    return driver.run();
}
