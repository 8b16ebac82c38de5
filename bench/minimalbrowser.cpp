// mossbell-bench-minimal: the baseline of the process benchmarks, a program with plain
// QWebEngineViews on the default profile.
//   mossbell-bench-minimal ADDRESS
// shows one view that loads ADDRESS.
//   mossbell-bench-minimal --log-in LOGIN_ADDRESS USER PASSWORD ADDRESS...
// posts the login form (TPL_username, TPL_password) to LOGIN_ADDRESS in the first view, then shows
// one view per ADDRESS in a grid, each loading its address, and prints "ready" once all have
// loaded.
//   mossbell-bench-minimal --list-pages PERIOD_MS LOGIN_ADDRESS USER PASSWORD ADDRESS...
// posts the login form to LOGIN_ADDRESS in one view, then loads the first ADDRESS in it, and every
// PERIOD_MS the next one, as a collection moves through a category's list pages (without reading
// them). It prints "ready" when it asks for the second address and "done" one period after it has
// asked for the last.

#include <QApplication>
#include <QGridLayout>
#include <QTimer>
#include <QUrl>
#include <QWebEngineHttpRequest>
#include <QWebEngineView>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

int usage()
{
    std::fputs("usage: mossbell-bench-minimal ADDRESS\n"
               "       mossbell-bench-minimal --log-in LOGIN_ADDRESS USER PASSWORD ADDRESS...\n"
               "       mossbell-bench-minimal --list-pages PERIOD_MS LOGIN_ADDRESS USER PASSWORD "
               "ADDRESS...\n",
               stderr);
    return 2;
}

void say(const char *line)
{
    std::puts(line);
    std::fflush(stdout);
}

void postLogin(QWebEngineView &view, const QUrl &address, const QString &user,
               const QString &password)
{
    view.load(QWebEngineHttpRequest::postRequest(
        address, {{u"TPL_username"_s, user}, {u"TPL_password"_s, password}}));
}

// The --list-pages mode: one view, the size of Mossbell's list browser, moved through `addresses`
// at `periodMs`.
int showListPages(int periodMs, const QUrl &loginAddress, const QString &user,
                  const QString &password, const QStringList &addresses)
{
    QWebEngineView view;
    view.resize(529, 353); // WebBrowser3's size in Mossbell's window
    QTimer pace;
    pace.setInterval(periodMs);
    qsizetype next = 1;
    QObject::connect(&pace, &QTimer::timeout, &view, [&] {
        if (next == 1)
            say("ready");
        if (next == addresses.size()) {
            pace.stop();
            say("done");
            return;
        }
        view.load(QUrl(addresses.at(next++)));
    });
    // The login's answer sets the session cookie that the list pages then send.
    QObject::connect(
        &view, &QWebEngineView::loadFinished, &view,
        [&] {
            view.load(QUrl(addresses.constFirst()));
            pace.start();
        },
        Qt::SingleShotConnection);
    postLogin(view, loginAddress, user, password);
    view.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.size() == 1) {
        QWebEngineView view;
        view.load(QUrl(arguments.constFirst()));
        view.show();
        return QApplication::exec();
    }
    if (arguments.size() >= 7 && arguments.constFirst() == u"--list-pages") {
        const int periodMs = arguments.at(1).toInt();
        if (periodMs <= 0)
            return usage();
        return showListPages(periodMs, QUrl(arguments.at(2)), arguments.at(3), arguments.at(4),
                             arguments.mid(5));
    }
    if (arguments.size() < 5 || arguments.constFirst() != u"--log-in")
        return usage();
    const QUrl loginAddress(arguments.at(1));
    const QStringList addresses = arguments.mid(4);

    QWidget window;
    window.resize(821, 596); // the size of Mossbell's window
    auto *grid = new QGridLayout(&window);
    std::vector<QWebEngineView *> views;
    for (qsizetype k = 0; k < addresses.size(); ++k) {
        views.push_back(new QWebEngineView(&window));
        grid->addWidget(views.back(), int(k / 2), int(k % 2));
    }
    // The login's answer sets the session cookie that every view's page then sends.
    qsizetype loaded = 0;
    QObject::connect(
        views.front(), &QWebEngineView::loadFinished, &app,
        [&] {
            for (qsizetype k = 0; k < addresses.size(); ++k) {
                QWebEngineView *view = views[std::size_t(k)];
                QObject::connect(view, &QWebEngineView::loadFinished, &app, [&] {
                    if (++loaded == addresses.size())
                        say("ready");
                });
                view->load(QUrl(addresses.at(k)));
            }
        },
        Qt::SingleShotConnection);
    postLogin(*views.front(), loginAddress, arguments.at(2), arguments.at(3));
    window.show();
    return QApplication::exec();
}
