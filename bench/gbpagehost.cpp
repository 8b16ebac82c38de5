// mossbell-bench-pagehost: serves, on loopback, the pages of the benchmarks that the demo service
// does not have, written with the service's own page templates and encoder and sent by its HTTP
// server:
// - an applied-trials page of about 1 MB in GB2312, for the page-fetch benchmark (every address
//   not named below);
// - /ticking: a 300 KB trial page whose countdown changes a text node every 50 ms; its load event
//   requests /ticking/pv.gif, and /ticking/loads answers how many such requests came so far.
// Prints "PageUrl=ADDRESS", "TickingHost=HOST/PATH", "TickingLoads=ADDRESS" and a blank line once
// it listens; ends when its standard input closes.

#include "gbcodec.h"
#include "htmlpages.h"
#include "httpserver.h"
#include "pagefixtures.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const auto body = GbCodec::toGb2312(PageFixtures::appliedPage(1024 * 1024));
    if (!body) {
        std::fputs("mossbell-bench-pagehost: the page does not fit GB2312\n", stderr);
        return 2;
    }
    const QByteArray tickingPage
        = PageFixtures::tickingPage(300 * 1024, 50, u"/ticking/pv.gif"_s).toUtf8();
    int tickingLoads = 0;
    HttpServer server([&](const HttpRequest &request) {
        HttpResponse response;
        if (request.path == "/ticking") {
            response.body = tickingPage;
        } else if (request.path == "/ticking/pv.gif") {
            ++tickingLoads;
            response.contentType = "image/gif";
            response.body = HtmlPages::pixelImage();
        } else if (request.path == "/ticking/loads") {
            response.contentType = "text/plain";
            response.body = QByteArray::number(tickingLoads);
        } else {
            response.contentType = "text/html; charset=gb2312";
            response.body = *body;
        }
        return response;
    });
    if (!server.listen(0)) {
        std::fprintf(stderr, "mossbell-bench-pagehost: %s\n", qUtf8Printable(server.errorString()));
        return 2;
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    const unsigned port = server.port();
    std::printf("PageUrl=http://127.0.0.1:%u/try/item/my_try_item.htm?&type=2&area=1&page=1\n"
                "PageBytes=%lld\n"
                "TickingHost=127.0.0.1:%u/ticking\n"
                "TickingLoads=http://127.0.0.1:%u/ticking/loads\n\n",
                port, static_cast<long long>(body->size()), port, port);
    std::fflush(stdout);
    return app.exec();
}
