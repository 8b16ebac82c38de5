// A long run at fast timing: two collections of more than 1000 offers over 24 list pages each,
// then a batch of 100 ticked trials, on the real window with real browsers against the demo
// service. Every offer is listed once and in order, and every ticked trial is applied for once.
//
// The memory check looks for leaks, not for what rows or style sheets cost: the second collection
// does the same work as the first (a category of the same size on the same pages, the list emptied
// and filled again with as many rows), so the least the whole program keeps over its last pages
// may exceed the first collection's by little, and what is left is what the program or its pages
// keep per page read (besides the first collection's ids among those listed in the run, which the
// window keeps by design). What a process keeps is its private dirty memory (see ProcessMemory),
// read after its garbage is collected. Besides, no renderer ever holds more than a ceiling of
// private memory, and the window's own process grows by at most a few kilobytes per listed row.
//
// Leaks are judged by repetition, so the run need not be long to tell them: a leak grows with
// each page or row, and the second collection repeats the first. The whole program's figure alone
// would need thousands of rows to tell a leak of the emptied list's rows from the renderers' ups
// and downs, so the window's own process is judged besides: the second collection's rows take the
// memory that the first collection's gave back, so the window ends the second collection about
// where it ended the first; rows that were never freed keep all that they took besides.

#include "appliedpagerules.h"
#include "enginetestmain.h"
#include "processmemory.h"
#include "reliabilitysteps.h"
#include "triallistview.h"
#include "webenginebrowser.h"
#include "windowwatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QMap>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <functional>
#include <malloc.h>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int Pages = 24;
constexpr int OffersPerPage = 54;
constexpr int BatchSize = 100;
// The longest a step of this long run may take before the test gives up.
constexpr int LongPatience = 10 * 60 * 1000;

// The collection asks for one list page a tick and reads it once it is there (about 0.5 s from
// the request to a fresh snapshot here, and ticks while it loads are no misses); the batch opens
// the next trial a period after the one before is settled, and that period is also how long a
// trial page may take to load and get its answer (about 0.3 s here, the slowest page complete
// 0.1 s after its request in a whole gate's run; twice that with another process busy on one of
// the two cores, and the period leaves room for twice that again). The test
// measures both loads and reports them. The collection runs at a third of the program's 3 s period.
constexpr Timing SoakTiming {.appliedScanMs = 100,
                             .categoryPageMs = 1000,
                             .batchStepMs = 800,
                             .batchPauseMs = 250,
                             .replyWaitMs = 300};

// The collection's memory is compared over this many list pages at its start and at its end.
constexpr int ComparedPages = 8;
// The second collection: a category as long as the first, since the window does not list again a
// trial that it listed earlier in the run, and a second collection of the first category would
// list nothing and leave the first collection's rows freed, hiding what the window keeps.
constexpr int SecondCategory = 100; // o_cat_id of "服装/配饰", the second category button
const QString SecondButton = u"Command9"_s;
// What the second collection may keep beyond the first, of the whole program's private dirty
// memory.
constexpr double MostKeptBySecondCollection = 0.05;
// The most private memory a renderer may hold at any reading. It holds for every engine process:
// the others (zygotes, utilities) are far smaller, and a renderer forked from a zygote still
// carries the zygote's command line, so /proc does not tell them apart.
constexpr qint64 RendererCeilingKb = 150 * 1024;
// The most the window's own process may grow per row listed over a collection, in private dirty
// memory (a row holds its cells' texts and its item).
constexpr double MostWindowKbPerRow = 6.0;
// What the window's own process may keep at the end of the second collection beyond the first,
// as a share of what the first collection's rows took in it: a leak of the emptied list keeps
// them all, on top of the second list's own. The allocator's ups and downs, trimmed as they are,
// reached 0.81 of it in one run of the whole gate (340 kB of 422 kB), so the bound is the leak's.
constexpr double MostKeptOfTheFirstRows = 1.0;

double growth(const ProcessMemory &from, const ProcessMemory &to)
{
    return double(to.privateDirtyKb - from.privateDirtyKb) / double(from.privateDirtyKb);
}

// A renderer holds the garbage of the pages it has shown until its collector runs, so a plain
// reading lands anywhere on a saw tooth tens of megabytes high, and where the collector happens to
// run decides the least of ten. So the compared readings are taken after each page has had its
// renderer collect all of its garbage at once (the engine's gc(), which the soak's engine is given
// by QTWEBENGINE_CHROMIUM_FLAGS, see CMakeLists.txt), once per list page read.
const QString CollectGarbage
    = u"typeof gc === 'function' ? (gc(), performance.memory.usedJSHeapSize) : -1"_s;
// How long a reading waits after the last page has collected, for the memory that the collection
// freed to go back to the system.
constexpr int SettleMs = 200;

// The least private dirty memory read over a stretch of the run, of the whole program and of the
// window's own process alone, with the rows listed at the window's low point.
struct LowWater
{
    ProcessMemory least;
    qint64 windowKb = 0;
    int windowRows = 0;

    void take(const ProcessMemory &memory, int rows)
    {
        if (least.processes == 0 || memory.privateDirtyKb < least.privateDirtyKb)
            least = memory;
        // The window's process comes first.
        const qint64 window = memory.each.value(0).privateDirtyKb;
        if (windowKb == 0 || window < windowKb) {
            windowKb = window;
            windowRows = rows;
        }
    }
};

// The memory of one collection over its first and over its last pages.
struct CollectionMemory
{
    LowWater firstPages;
    LowWater lastPages;

    // How much the window's process grew per row listed between its two low points.
    double windowKbPerRow() const
    {
        return double(lastPages.windowKb - firstPages.windowKb)
            / double(lastPages.windowRows - firstPages.windowRows);
    }
};

QString megabytes(qint64 kb)
{
    return QString::number(double(kb) / 1024.0, 'f', 1) + u" MB"_s;
}

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void longCollectionListsEveryOfferOnce();
    void secondCollectionKeepsNoMoreThanTheFirst();
    void longBatchAppliesForEachTickedTrialOnce();

private:
    // Reads the memory of every process for the peaks.
    void sample();
    // Has the renderer of each started page collect its garbage, then reads the memory of the whole
    // program and hands it to `use`.
    void readAfterCollecting(const std::function<void(const ProcessMemory &)> &use);
    // After a collection tick, a reading for the collection under way.
    void readCollection();
    void collect(const QString &button, int category, CollectionMemory &memory);
    // What a process is: "window" for this one, "renderer of WebBrowserN" for the render process
    // of the window's pages, "engine helper" for the rest.
    QString roleOf(qint64 pid) const;
    // Each process of `memory` with its role and its private memory.
    QString perProcess(const ProcessMemory &memory) const;
    // The engine processes that held more than the ceiling at a reading, with their peaks; empty
    // when none did.
    QString renderersOverCeiling() const;

    std::unique_ptr<RunningService> m_service;
    std::unique_ptr<ServiceQuery> m_query;
    std::unique_ptr<LiveWindow> m_window;
    std::unique_ptr<WindowWatch> m_watch;
    // Reads the memory from the first collection to the end of the batch.
    QTimer m_sampler;
    CollectionMemory *m_collection = nullptr; // the collection under way
    CollectionMemory m_first;
    CollectionMemory m_second;
    struct Peak
    {
        QString role;
        qint64 privateKb = 0;
    };
    QMap<qint64, Peak> m_peaks; // the highest reading of each process
    bool m_reading = false; // a reading after collecting is under way
    bool m_garbageNotCollected = false; // a page had no gc() to call
    QString m_lastHeaps; // each page's script heap after the last collecting
    QElapsedTimer m_readingClock; // since the last reading began
    int m_ticksUnread = 0; // collection ticks that came while a reading was under way
};

void TestSoak::initTestCase()
{
    m_service = std::make_unique<RunningService>(QStringList {
        u"--pages"_s, QString::number(Pages), u"--offers-per-page"_s,
        QString::number(OffersPerPage), u"--daily-limit"_s, QString::number(BatchSize + 100)});
    QVERIFY(m_service->ready());
    m_query = std::make_unique<ServiceQuery>(serviceOrigin(*m_service));
    m_window = std::make_unique<LiveWindow>(m_service->settings(), SoakTiming);
    m_watch = std::make_unique<WindowWatch>(*m_window);
    m_sampler.setInterval(250);
    connect(&m_sampler, &QTimer::timeout, this, &TestSoak::sample);
    // Connected after the window's own handler: runs once the tick has read its page.
    connect(m_window->timer(2), &QTimer::timeout, this, &TestSoak::readCollection);

    // Logged in and scanned first, so that the trials applied for before stay out of the list.
    LiveWindow &window = *m_window;
    QVERIFY(window.logIn(u"soak"_s, u"demo"_s));
    QTRY_COMPARE_WITH_TIMEOUT(window.caption(), LoggedInCaption, Patience);
    QTRY_VERIFY_WITH_TIMEOUT(!window.timer(1)->isActive(), Patience);
    QCOMPARE(appliedIdCount(window.form().scan().AppliedIds()), m_query->seededApplied().size());
}

void TestSoak::cleanupTestCase()
{
    m_sampler.stop();
    m_watch.reset();
    m_window.reset();
    m_service.reset();
}

void TestSoak::sample()
{
    const ProcessMemory memory = ProcessMemory::ofThisProgram();
    for (const ProcessMemory::Process &process : memory.each) {
        Peak &peak = m_peaks[process.pid];
        peak.privateKb = qMax(peak.privateKb, process.privateKb);
        // A page's renderer is only known while the page is started; a role once known stays.
        const QString role = roleOf(process.pid);
        if (peak.role.isEmpty() || role.startsWith(u"renderer"_s))
            peak.role = role;
    }
}

void TestSoak::readAfterCollecting(const std::function<void(const ProcessMemory &)> &use)
{
    m_reading = true;
    m_readingClock.start();
    struct Answers
    {
        int awaited = 0;
        QStringList heaps;
    };
    const auto answers = std::make_shared<Answers>();
    const auto read = [this, answers, use] {
        QTimer::singleShot(SettleMs, this, [this, answers, use] {
            m_reading = false;
            m_lastHeaps = answers->heaps.join(u", "_s);
            // The window's process is this one. Its allocator keeps the pages that the rows
            // removed at a category click freed until it hands them out again; given back, as the
            // renderers' garbage is, the reading is what the window holds.
            malloc_trim(0);
            use(ProcessMemory::ofThisProgram());
        });
    };
    for (int number = 1; number <= 4; ++number) {
        QWebEnginePage *page = m_window->page(number);
        if (page->renderProcessPid() == 0)
            continue; // a page not started has no renderer of its own
        ++answers->awaited;
        page->runJavaScript(CollectGarbage, QWebEngineScript::ApplicationWorld,
                            [this, answers, read, number](const QVariant &heap) {
                                // No answer (invalid) comes when the page moved on meanwhile.
                                if (heap.isValid() && heap.toLongLong() < 0)
                                    m_garbageNotCollected = true;
                                answers->heaps.append(u"WebBrowser%1 %2"_s.arg(number).arg(
                                    megabytes(heap.toLongLong() / 1024)));
                                if (--answers->awaited == 0)
                                    read();
                            });
    }
    if (answers->awaited == 0)
        read();
}

void TestSoak::readCollection()
{
    if (!m_collection || m_window->state().TrialCount == 0)
        return;
    if (m_reading) {
        ++m_ticksUnread;
        return;
    }
    readAfterCollecting([this](const ProcessMemory &memory) {
        if (!m_collection)
            return;
        const int page = m_window->form().collection().CategoryPage();
        const int rows = m_window->state().TrialCount;
        // What the window's allocator has handed out and not had back, against its own figure.
        const struct mallinfo2 allocated = mallinfo2();
        qInfo("page %d, %d rows, read in %lld ms: %s; %s; window's allocations %s; script heaps %s",
              page, rows, m_readingClock.elapsed(), qPrintable(megabytes(memory.privateDirtyKb)),
              qPrintable(perProcess(memory)),
              qPrintable(megabytes(qint64(allocated.uordblks + allocated.hblkhd) / 1024)),
              qPrintable(m_lastHeaps));
        if (page <= ComparedPages)
            m_collection->firstPages.take(memory, rows);
        else if (page > Pages - ComparedPages)
            m_collection->lastPages.take(memory, rows);
    });
}

QString TestSoak::roleOf(qint64 pid) const
{
    if (pid == QCoreApplication::applicationPid())
        return u"window"_s;
    QStringList browsers;
    for (int number = 1; number <= 4; ++number) {
        if (m_window->page(number)->renderProcessPid() == pid)
            browsers.append(u"WebBrowser%1"_s.arg(number));
    }
    return browsers.isEmpty() ? u"engine helper"_s : u"renderer of "_s + browsers.join(u" and "_s);
}

QString TestSoak::perProcess(const ProcessMemory &memory) const
{
    QStringList processes;
    for (const ProcessMemory::Process &process : memory.each)
        processes.append(u"%1 %2 %3 (dirty %4)"_s.arg(
            roleOf(process.pid), QString::number(process.pid), megabytes(process.privateKb),
            megabytes(process.privateDirtyKb)));
    return processes.join(u"; "_s);
}

QString TestSoak::renderersOverCeiling() const
{
    QStringList over;
    for (auto it = m_peaks.cbegin(); it != m_peaks.cend(); ++it) {
        if (it->role != u"window"_s && it->privateKb > RendererCeilingKb)
            over.append(u"%1 %2 at %3"_s.arg(it->role, QString::number(it.key()),
                                             megabytes(it->privateKb)));
    }
    return over.join(u", "_s);
}

void TestSoak::collect(const QString &button, int category, CollectionMemory &memory)
{
    LiveWindow &window = *m_window;
    const QStringList expected
        = m_query->expectedCollectionFromListPages(category, Pages, m_query->seededApplied());
    QVERIFY2(expected.size() >= 1000, qPrintable(QString::number(expected.size())));

    QElapsedTimer clock;
    clock.start();
    window.click(button);
    // The click has emptied the list and begun the category; the memory is read from here on.
    m_collection = &memory;
    QCOMPARE(window.form().collection().CategoryId(), category);
    QVERIFY(window.timer(2)->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!window.timer(2)->isActive(), LongPatience);
    m_collection = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(!m_reading, Patience);
    ProcessMemory atEnd;
    readAfterCollecting([&atEnd](const ProcessMemory &memory) { atEnd = memory; });
    QTRY_VERIFY_WITH_TIMEOUT(!m_reading, Patience);
    memory.lastPages.take(atEnd, window.state().TrialCount);
    QVERIFY2(!m_garbageNotCollected, "the engine has no gc(): QTWEBENGINE_CHROMIUM_FLAGS not set");
    qInfo("category %d: collected %d offers over %d page requests in %lld ms (period %d ms); %d "
          "ticks came while a reading was under way",
          category, window.state().TrialCount, window.form().collection().CategoryPage(),
          clock.elapsed(), SoakTiming.categoryPageMs, std::exchange(m_ticksUnread, 0));
    qInfo("least memory over the first %d pages: %s", ComparedPages,
          qPrintable(memory.firstPages.least.toString()));
    qInfo("  %s", qPrintable(perProcess(memory.firstPages.least)));
    qInfo("least memory over the last %d pages: %s (%+.1f %% private dirty)", ComparedPages,
          qPrintable(memory.lastPages.least.toString()),
          100.0 * growth(memory.firstPages.least, memory.lastPages.least));
    qInfo("  %s", qPrintable(perProcess(memory.lastPages.least)));
    qInfo("the window's process at its least: %s with %d rows, then %s with %d rows: %.2f kB a "
          "row",
          qPrintable(megabytes(memory.firstPages.windowKb)), memory.firstPages.windowRows,
          qPrintable(megabytes(memory.lastPages.windowKb)), memory.lastPages.windowRows,
          memory.windowKbPerRow());
    qInfo("memory at the end of the collection: %s", qPrintable(atEnd.toString()));

    // The page with the ended offer is the last one asked for.
    QCOMPARE(window.form().collection().CategoryPage(), Pages);
    QCOMPARE(window.columnTexts(1), expected);
    QCOMPARE(listProblems(window), QString());
    QVERIFY(memory.firstPages.least.privateDirtyKb > 0);
    QCOMPARE(memory.lastPages.least.processes, memory.firstPages.least.processes);
    QVERIFY(memory.lastPages.windowRows > memory.firstPages.windowRows);
    QVERIFY2(memory.windowKbPerRow() <= MostWindowKbPerRow,
             qPrintable(QString::number(memory.windowKbPerRow(), 'f', 2)));
    QCOMPARE(renderersOverCeiling(), QString());
    QVERIFY2(m_watch->problems().isEmpty(), qPrintable(m_watch->problems()));
}

void TestSoak::longCollectionListsEveryOfferOnce()
{
    LiveWindow &window = *m_window;
    window.click(u"Label2"_s);
    QVERIFY(window.inFront(u"Frame2"_s));
    // The batch panel's first showing starts the notice page and its renderer process; memory is
    // watched once that page is there, so that every measure counts the same processes.
    QVERIFY(window.waitForDocument(4, u"/tb.asp"_s, Patience));
    m_sampler.start();
    collect(BeautyButton, BeautyCategory, m_first);
}

void TestSoak::secondCollectionKeepsNoMoreThanTheFirst()
{
    QVERIFY(m_first.lastPages.least.privateDirtyKb > 0);
    collect(SecondButton, SecondCategory, m_second);
    if (QTest::currentTestFailed())
        return;
    const double kept = growth(m_first.lastPages.least, m_second.lastPages.least);
    qInfo("least memory over the last %d pages, second collection against the first: %s against "
          "%s (%+.1f %% private dirty)",
          ComparedPages, qPrintable(megabytes(m_second.lastPages.least.privateDirtyKb)),
          qPrintable(megabytes(m_first.lastPages.least.privateDirtyKb)), 100.0 * kept);
    QCOMPARE(m_second.lastPages.least.processes, m_first.lastPages.least.processes);
    QVERIFY2(kept <= MostKeptBySecondCollection,
             qPrintable(perProcess(m_first.lastPages.least) + u" | "_s
                        + perProcess(m_second.lastPages.least)));
    // What the first collection's rows took in the window's process, and what the window keeps at
    // the end of the second collection beyond the first's end.
    const double firstRowsKb = m_first.windowKbPerRow() * m_first.lastPages.windowRows;
    const double keptKb = double(m_second.lastPages.windowKb - m_first.lastPages.windowKb);
    qInfo("the window's process keeps %.0f kB beyond the first collection, whose %d rows took %.0f "
          "kB in it",
          keptKb, m_first.lastPages.windowRows, firstRowsKb);
    QVERIFY(firstRowsKb > 0);
    QVERIFY2(keptKb <= MostKeptOfTheFirstRows * firstRowsKb, qPrintable(QString::number(keptKb)));
}

void TestSoak::longBatchAppliesForEachTickedTrialOnce()
{
    LiveWindow &window = *m_window;
    QVERIFY(window.list()->topLevelItemCount() >= 1000);
    // Report trials, which take their answer from their own page: a question trial's answer comes
    // from the shop's page in a second browser, which needs a longer period per trial.
    QStringList ticked;
    for (int row = 0; ticked.size() < BatchSize && row < window.list()->topLevelItemCount();
         ++row) {
        const QString id = window.columnTexts(1).at(row);
        if (m_query->trial(id).value(u"kind"_s).toString() != u"report")
            continue;
        window.clickCheckBox(row);
        QVERIFY2(window.isTicked(row), qPrintable(QString::number(row)));
        ticked.append(id);
    }
    QCOMPARE(ticked.size(), BatchSize);

    // How long each trial page takes from its request to its complete document. The batch's own
    // pace handler runs first and requests the page; this one runs right after.
    QElapsedTimer sinceRequest;
    QString requested;
    qint64 slowestPageMs = 0;
    connect(window.timer(3), &QTimer::timeout, this, [&] {
        const int index = window.batch().BatchIndex();
        requested = index <= BatchSize ? window.batch().BatchIds().value(index - 1) : QString();
        sinceRequest.start();
    });
    connect(window.browser(1), &Browser::documentComplete, this, [&] {
        if (!requested.isEmpty()
            && window.browser(1)->locationUrl().endsWith(u"/item.htm?id="_s + requested)) {
            slowestPageMs = qMax(slowestPageMs, sinceRequest.elapsed());
            requested.clear();
        }
    });

    const qsizetype before = m_service->events(u"apply"_s).size();
    QElapsedTimer clock;
    clock.start();
    window.click(u"Command19"_s);
    QVERIFY(window.batch().running());
    QCOMPARE(window.batch().BatchIds(), ticked);
    QTRY_VERIFY_WITH_TIMEOUT(!window.batch().running(), LongPatience);
    // The batch ends once the last trial's reply has been read.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->events(u"apply"_s).size(), before + BatchSize, Patience);
    qInfo("applied for %d trials in %lld ms; the slowest trial page was complete %lld ms after "
          "its request (period %d ms)",
          BatchSize, clock.elapsed(), slowestPageMs, SoakTiming.batchStepMs);

    const QList<QJsonObject> applications = m_service->events(u"apply"_s).mid(before);
    QStringList appliedFor;
    for (const QJsonObject &event : applications) {
        const QString id = event.value(u"trial"_s).toString();
        appliedFor.append(id);
        QVERIFY2(event.value(u"accepted"_s).toBool(),
                 qPrintable(id + u" "_s + event.value(u"reason"_s).toString()));
    }
    QCOMPARE(appliedFor, ticked);
    QCOMPARE(window.batch().BatchIndex(), BatchSize + 1);
    QVERIFY2(m_watch->problems().isEmpty(), qPrintable(m_watch->problems()));
    const ProcessMemory afterBatch = ProcessMemory::ofThisProgram();
    qInfo("memory after the batch: %s", qPrintable(afterBatch.toString()));
    qInfo("  %s", qPrintable(perProcess(afterBatch)));

    m_sampler.stop();
    QStringList peaks;
    for (auto it = m_peaks.cbegin(); it != m_peaks.cend(); ++it)
        peaks.append(
            u"%1 %2 %3"_s.arg(it->role, QString::number(it.key()), megabytes(it->privateKb)));
    qInfo("the highest reading of each process over the run: %s", qPrintable(peaks.join(u"; "_s)));
    QCOMPARE(renderersOverCeiling(), QString());
}

MOSSBELL_ENGINE_TEST_MAIN(TestSoak)
#include "tst_soak.moc"
