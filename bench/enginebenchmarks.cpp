/*
 * Times two browser jobs, reading a loaded list page and fetching a large GB2312 page, each beside
 * a plainer baseline. The jobs that need a browser share one Engine, created by whichever
 * benchmark needs it first and kept until shutDownEngineBenchmarks. Its calls answer through
 * callbacks, so an iteration starts the clock, issues the call, runs the event loop in waitFor
 * until the callback has set a flag, and reports the elapsed time itself. The pages come from the
 * loopback services of BenchServices, and a benchmark whose page is not available is skipped with
 * an error.
 */
#include "enginebenchmarks.h"

#include "benchservices.h"
#include "browserprofile.h"
#include "childprocess.h"
#include "cookiebridge.h"
#include "documentsnapshot.h"
#include "pagefetcher.h"
#include "webenginebrowser.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

// In milliseconds, and for one waitFor call, not for a whole benchmark.
constexpr int Patience = 20000;

// The browser of the benchmarks, on the program's own profile, showing the list page.
struct Engine
{
    // Declared first, so that it is built before the cookies, fetcher and browser that depend on
    // it and destroyed after them.
    BrowserProfile profile;
    CookieBridge cookies {profile.cookieStore()};
    PageFetcher fetcher {&cookies};
    std::unique_ptr<WebEngineBrowser> browser = std::make_unique<WebEngineBrowser>(&profile);
    // Set once the offers have appeared; from then on both snapshot benchmarks reuse the page
    // without loading it again.
    bool listPageShown = false;

    // A WebEngine page must be gone before its profile is, so the browser is ended here, before
    // any member is destroyed.
    ~Engine() { browser.reset(); }

    // The cast is unchecked: it relies on view() returning a QWebEngineView.
    QWebEnginePage *page() const { return static_cast<QWebEngineView *>(browser->view())->page(); }
};

// Left to static destruction, this would outlive the application object in main, so
// shutDownEngineBenchmarks resets it earlier.
std::unique_ptr<Engine> engine;

// Runs the event loop until `done` holds or the patience runs out.
template<typename Condition> bool waitFor(Condition done)
{
    const QDeadlineTimer deadline(Patience);
    while (!done() && !deadline.hasExpired())
        QEventLoop().processEvents(QEventLoop::WaitForMoreEvents, 20);
    // Asked once more after the loop, so a condition that came true during the last pass counts
    // even if the deadline has passed by then.
    return done();
}

// Makes the asynchronous runJavaScript look synchronous by running the event loop until the
// callback has come. Without an answer in time the result is an invalid QVariant, which toInt()
// turns into 0.
QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool answered = false;
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        answered = true;
    });
    waitFor([&] { return answered; });
    return result;
}

// The list page of the first category with its 56 offers written by its script.
bool showListPage()
{
    if (!engine)
        engine = std::make_unique<Engine>();
    if (engine->listPageShown)
        return true;
    const ServiceProcess &service = BenchServices::demoService();
    if (!service.ready())
        return false;
    engine->browser->navigate(u"http://"_s + service.setting(u"TrialHost"_s)
                              + u"/list.htm?&catid=40#!/search/?o_cat_id=58&page=1&tab=0"_s);
    // The offers are written by the page's script, so the end of loading would be too early a
    // sign; the offers themselves are counted. With 55 of them the wait goes on, with 56 it ends.
    // While there is no document yet, the && keeps the script from being run. After a timeout the
    // flag stays false, and the next caller navigates again.
    engine->listPageShown = waitFor([] {
        return engine->browser->document()
            && evaluate(engine->page(), u"document.querySelectorAll('.J_Offer').length"_s).toInt()
            == 56;
    });
    return engine->listPageShown;
}

// The read script is a function of whether the body's text is wanted too: the browser reads a
// page's snapshot without it.
const QString &documentReadScript()
{
    // Read from the resources once. The appended "(false)" turns the function expression into a
    // call that leaves out the body's text. If the resource cannot be opened the text is empty,
    // and snapshotListPage skips itself.
    static const QString text = [] {
        QFile file(u":/mossbell/browser/scripts/documentread.js"_s);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) + u"(false)"_s
                                              : QString();
    }();
    return text;
}

// The browser's own read of the document: its read script in the program's script world, the
// snapshot made of the answer, and the page text the list-page rules read.
void snapshotListPage(benchmark::State &state)
{
    if (!showListPage() || documentReadScript().isEmpty()) {
        state.SkipWithError("the list page did not show");
        return;
    }
    qsizetype textSize = 0;
    for (auto _ : state) {
        bool held = false;
        // The clock covers the script, the transfer of its answer and the work done in the
        // callback, since `held` is set only after the snapshot and its page text have been made.
        const auto start = Clock::now();
        engine->page()->runJavaScript(
            documentReadScript(), QWebEngineScript::ApplicationWorld, [&](const QVariant &result) {
                const QVariantList parts = result.toList();
                if (parts.size() != 2)
                    return;
                const DocumentSnapshot snapshot
                    = DocumentSnapshot::fromHtml(parts.at(0).toString(), parts.at(1).toString());
                const QString pageText = snapshot.pageText();
                textSize = pageText.size();
                held = true;
            });
        waitFor([&] { return held; });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["page_text_chars"] = double(textSize);
}

// Asks the same loaded page for its bare outerHTML and builds nothing from it. The clock is placed
// as in snapshotListPage, so the ratio shows what the structured read and the snapshot cost beyond
// plain serialisation.
void snapshotListPageBaseline(benchmark::State &state)
{
    if (!showListPage()) {
        state.SkipWithError("the list page did not show");
        return;
    }
    qsizetype htmlSize = 0;
    for (auto _ : state) {
        bool held = false;
        const auto start = Clock::now();
        engine->page()->runJavaScript(u"document.documentElement.outerHTML"_s,
                                      [&](const QVariant &result) {
                                          htmlSize = result.toString().size();
                                          held = true;
                                      });
        waitFor([&] { return held; });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["html_chars"] = double(htmlSize);
}

// Empty when the host is not ready, which both fetch benchmarks take as the reason to skip.
QString pageUrl()
{
    const ServiceProcess &host = BenchServices::pageHost();
    return host.ready() ? host.setting(u"PageUrl"_s) : QString();
}

void fetchPage(benchmark::State &state)
{
    const QString url = pageUrl();
    if (url.isEmpty()) {
        state.SkipWithError("the page host did not start");
        return;
    }
    // Created ahead of the loop, so that starting the browser is not part of the measured time.
    if (!engine)
        engine = std::make_unique<Engine>();
    qsizetype chars = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        // An optional rather than a bare string, so that an empty page still counts as an answer
        // and ends the wait.
        std::optional<QString> page;
        engine->fetcher.FetchPage(url, u"gb2312"_s, engine->browser.get(),
                                  [&page](const QString &text) { page = text; });
        if (!waitFor([&page] { return page.has_value(); })) {
            // SkipWithError does not leave the loop by itself, hence the return.
            state.SkipWithError("the page did not come");
            return;
        }
        chars = page->size();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["page_chars"] = double(chars);
}

// curl fetching the page into iconv, which writes it as UTF-8; from starting both programs to
// both having ended.
void fetchPageBaseline(benchmark::State &state)
{
    const QString url = pageUrl();
    if (url.isEmpty()) {
        state.SkipWithError("the page host did not start");
        return;
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        int pipe[2];
        // O_CLOEXEC keeps the children from inheriting stray pipe ends. If iconv held a copy of
        // the write end, it would never see the end of its input and the wait for it would not
        // return.
        if (::pipe2(pipe, O_CLOEXEC) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        // Once curl has its end, this process closes its own copy, for the same reason: iconv's
        // input ends only when the last writer is gone.
        const pid_t curl = ChildProcess::spawn(u"curl"_s, {u"-s"_s, url}, pipe[1]);
        ::close(pipe[1]);
        // GB18030 is a superset of GB2312, so it decodes the page. The -1 sends the converted text
        // to /dev/null.
        const pid_t iconv = ChildProcess::spawn(
            u"iconv"_s, {u"-f"_s, u"GB18030"_s, u"-t"_s, u"UTF-8"_s}, -1, {}, pipe[0]);
        ::close(pipe[0]);
        // A program that could not be started gets -1 and so fails the check below. Both children
        // are waited for before either status is judged, so neither stays behind as a zombie.
        const int curlStatus = curl > 0 ? ChildProcess::wait(curl) : -1;
        const int iconvStatus = iconv > 0 ? ChildProcess::wait(iconv) : -1;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (curlStatus != 0 || iconvStatus != 0) {
            state.SkipWithError("curl or iconv failed");
            return;
        }
    }
}

} // namespace

void registerEngineBenchmarks()
{
    using benchmark::kMillisecond;
    // All four use manual time, so the figures are those given to SetIterationTime. For the curl
    // baseline that matters most, as its work happens in other processes and would hardly show in
    // this one's CPU time.
    benchmark::RegisterBenchmark("snapshot_list_page/ours", snapshotListPage)
        ->Unit(kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("snapshot_list_page/baseline", snapshotListPageBaseline)
        ->Unit(kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("fetch_1mb_gb2312/ours", fetchPage)
        ->Unit(kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("fetch_1mb_gb2312/baseline", fetchPageBaseline)
        ->Unit(kMillisecond)
        ->UseManualTime();
}

void shutDownEngineBenchmarks()
{
    // The browser goes before the services whose pages it shows. If no benchmark created an
    // engine, the reset does nothing.
    engine.reset();
    BenchServices::shutDown();
}
