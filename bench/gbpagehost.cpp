// mossbell-bench-pagehost: serves one applied-trials page of about 1 MB in GB2312 on loopback,
// written by the demo service's own page template and encoder and sent by its HTTP server, for
// the page-fetch benchmark. Prints "PageUrl=ADDRESS" and a blank line once it listens; ends when
// its standard input closes.

#include "gbcodec.h"
#include "httpserver.h"
#include "pagefixtures.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const auto body = GbCodec::toGb2312(PageFixtures::appliedPage(1024 * 1024));
    if (!body) {
        std::fputs("mossbell-bench-pagehost: the page does not fit GB2312\n", stderr);
        return 2;
    }
    HttpServer server([&body](const HttpRequest &) {
        HttpResponse response;
        response.contentType = "text/html; charset=gb2312";
        response.body = *body;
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
    std::printf("PageUrl=http://127.0.0.1:%u/try/item/my_try_item.htm?&type=2&area=1&page=1\n"
                "PageBytes=%lld\n\n",
                unsigned(server.port()), static_cast<long long>(body->size()));
    std::fflush(stdout);
    return app.exec();
}
