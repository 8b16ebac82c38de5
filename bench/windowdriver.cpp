#include "windowdriver.h"

#include "browser.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString Password = u"demo"_s;
// How often a wait looks whether what it waits for has come about.
constexpr int LookMs = 20;

} // namespace

WindowDriver::WindowDriver(const Settings &settings, QString user)
    : m_settings(settings)
    , m_user(std::move(user))
    , m_window(settings)
{
    form().show();
}

bool WindowDriver::waitUntil(const std::function<bool()> &done, int patienceMs)
{
    if (done())
        return true;
    // The window's events run in an event loop that sleeps while none is pending; `done` is looked
    // at now and then. A loop of our own around processEvents with a time limit would keep a core
    // busy: that call returns as soon as nothing is pending, and the driver's process used a whole
    // core through a collection that way.
    const QDeadlineTimer deadline(patienceMs);
    QEventLoop loop;
    QTimer look;
    look.setInterval(LookMs);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    look.start();
    loop.exec();
    return done();
}

std::optional<Settings> WindowDriver::settingsFromArguments(const QStringList &arguments,
                                                            const char *program)
{
    QString error;
    const qsizetype at = arguments.indexOf(u"--settings"_s);
    auto settings = Settings::fromFile(arguments.value(at + 1), &error);
    if (!settings)
        std::fprintf(stderr, "%s: %s\n", program, qUtf8Printable(error));
    return settings;
}

int WindowDriver::fail(const char *step)
{
    std::printf("failed %s\n", step);
    std::fflush(stdout);
    return FailedStep;
}

void WindowDriver::say(const QString &line)
{
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

QTimer *WindowDriver::timer(const QString &name) const
{
    return control<QTimer>(name);
}

bool WindowDriver::holds(int number, const QString &addressPart) const
{
    const Browser *browser = form().browser(number);
    return browser->document() && browser->locationUrl().contains(addressPart);
}

void WindowDriver::clickLabel(const QString &name) const
{
    QLabel *label = control<QLabel>(name);
    const QPointF centre = label->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, label->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, label->mapToGlobal(centre),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &press);
    QApplication::sendEvent(label, &release);
}

bool WindowDriver::logIn()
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

bool WindowDriver::waitForAppliedScan()
{
    return waitUntil(
        [this] { return control<QLabel>(u"Label1"_s)->text().contains(u"扫描到申请试用"_s); });
}
