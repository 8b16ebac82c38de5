// mossbell-bench-minimal: the baseline of the process benchmarks, a program with plain
// QWebEngineViews on the default profile.
//   mossbell-bench-minimal ADDRESS
// shows one view that loads ADDRESS.
//   mossbell-bench-minimal --log-in LOGIN_ADDRESS USER PASSWORD ADDRESS...
// posts the login form (TPL_username, TPL_password) to LOGIN_ADDRESS in the first view, then shows
// one view per ADDRESS in a grid, each loading its address, and prints "ready" once all have
// loaded.

#include <QApplication>
#include <QGridLayout>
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
               "       mossbell-bench-minimal --log-in LOGIN_ADDRESS USER PASSWORD ADDRESS...\n",
               stderr);
    return 2;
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
                    if (++loaded == addresses.size()) {
                        std::puts("ready");
                        std::fflush(stdout);
                    }
                });
                view->load(QUrl(addresses.at(k)));
            }
        },
        Qt::SingleShotConnection);
    views.front()->load(QWebEngineHttpRequest::postRequest(
        loginAddress,
        {{u"TPL_username"_s, arguments.at(2)}, {u"TPL_password"_s, arguments.at(3)}}));
    window.show();
    return QApplication::exec();
}
