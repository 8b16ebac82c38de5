// A long run at fast timing: a collection of more than 3000 offers over 62 list pages, then a
// batch of 300 ticked trials, on the real window with real browsers against the demo service.
// Every offer is listed once and in order, every ticked trial is applied for once, and the memory
// kept over the last pages of the collection is within a fifth of what was kept over the first.

#include "appliedpagerules.h"
#include "enginetestmain.h"
#include "processmemory.h"
#include "reliabilitysteps.h"
#include "triallistview.h"
#include "webenginebrowser.h"
#include "windowwatch.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int Pages = 62;
constexpr int OffersPerPage = 54;
constexpr int BatchSize = 300;
// The longest a step of this long run may take before the test gives up.
constexpr int LongPatience = 10 * 60 * 1000;

// A collection tick reads the list page that the tick before asked for (about 0.5 s from the
// request to a fresh snapshot here); a batch tick clicks the links of the trial page that the
// tick before opened (about 0.3 s to load a trial page and write its answer). The periods leave
// room for a busy machine; the test measures both loads and reports them.
constexpr Timing SoakTiming {
    .appliedScanMs = 100, .categoryPageMs = 1500, .batchStepMs = 900, .batchPauseMs = 50};

// The collection's memory is compared over this many list pages at its start and at its end.
constexpr int ComparedPages = 10;

double growth(const ProcessMemory &from, const ProcessMemory &to)
{
    return double(to.privateKb - from.privateKb) / double(from.privateKb);
}

// The least private memory seen over a stretch of the run. A renderer holds the garbage of the
// pages it has shown until its collector runs, so one reading lands anywhere on a saw tooth that
// is tens of megabytes high; the low points are what the program really keeps.
struct LowWater
{
    ProcessMemory least;

    void take(const ProcessMemory &memory)
    {
        if (least.processes == 0 || memory.privateKb < least.privateKb)
            least = memory;
    }
};

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void longCollectionListsEveryOfferOnce();
    void longBatchAppliesForEachTickedTrialOnce();

private:
    std::unique_ptr<RunningService> m_service;
    std::unique_ptr<ServiceQuery> m_query;
    std::unique_ptr<LiveWindow> m_window;
    std::unique_ptr<WindowWatch> m_watch;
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

    // Logged in and scanned first, so that the trials applied for before stay out of the list.
    LiveWindow &window = *m_window;
    QVERIFY(window.logIn(u"soak"_s, u"demo"_s));
    QTRY_COMPARE_WITH_TIMEOUT(window.caption(), LoggedInCaption, Patience);
    QTRY_VERIFY_WITH_TIMEOUT(!window.timer(1)->isActive(), Patience);
    QCOMPARE(appliedIdCount(window.form().scan().AppliedIds()), m_query->seededApplied().size());
}

void TestSoak::cleanupTestCase()
{
    m_watch.reset();
    m_window.reset();
    m_service.reset();
}

void TestSoak::longCollectionListsEveryOfferOnce()
{
    LiveWindow &window = *m_window;
    const QStringList expected
        = m_query->expectedCollectionFromListPages(BeautyCategory, Pages, m_query->seededApplied());
    QVERIFY2(expected.size() >= 3000, qPrintable(QString::number(expected.size())));

    // Memory over the first pages once the first is listed, and over the last pages.
    LowWater firstPages;
    LowWater lastPages;
    QTimer memoryWatch;
    memoryWatch.setInterval(250);
    connect(&memoryWatch, &QTimer::timeout, &memoryWatch, [&] {
        const int page = window.form().collection().CategoryPage();
        if (window.state().TrialCount == 0)
            return;
        if (page <= ComparedPages)
            firstPages.take(ProcessMemory::ofThisProgram());
        else if (page > Pages - ComparedPages)
            lastPages.take(ProcessMemory::ofThisProgram());
    });

    window.click(u"Label2"_s);
    QVERIFY(window.inFront(u"Frame2"_s));
    // The batch panel's first showing starts the notice page and its renderer process; memory is
    // watched once that page is there, so that both measures count the same processes.
    QVERIFY(window.waitForDocument(4, u"/tb.asp"_s, Patience));
    QElapsedTimer clock;
    clock.start();
    memoryWatch.start();
    window.click(BeautyButton);
    QVERIFY(window.timer(2)->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!window.timer(2)->isActive(), LongPatience);
    memoryWatch.stop();
    const ProcessMemory atEnd = ProcessMemory::ofThisProgram();
    lastPages.take(atEnd);
    qInfo("collected %d offers over %d page requests in %lld ms", window.state().TrialCount,
          window.form().collection().CategoryPage(), clock.elapsed());
    qInfo("least memory over the first %d pages: %s", ComparedPages,
          qPrintable(firstPages.least.toString()));
    qInfo("least memory over the last %d pages: %s (%+.1f %% private)", ComparedPages,
          qPrintable(lastPages.least.toString()),
          100.0 * growth(firstPages.least, lastPages.least));
    qInfo("memory at the end of the collection: %s", qPrintable(atEnd.toString()));

    // The page with the ended offer is the last one asked for.
    QCOMPARE(window.form().collection().CategoryPage(), Pages);
    QCOMPARE(window.columnTexts(1), expected);
    QCOMPARE(listProblems(window), QString());
    QVERIFY(firstPages.least.privateKb > 0);
    QCOMPARE(lastPages.least.processes, firstPages.least.processes);
    QVERIFY2(growth(firstPages.least, lastPages.least) <= 0.20,
             qPrintable(lastPages.least.toString()));
    QVERIFY2(m_watch->problems().isEmpty(), qPrintable(m_watch->problems()));
}

void TestSoak::longBatchAppliesForEachTickedTrialOnce()
{
    LiveWindow &window = *m_window;
    QVERIFY(window.list()->topLevelItemCount() >= 3000);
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

    // How long each trial page takes from its request to its complete document. The window's
    // own tick handler runs first and requests the page at its end; this one runs right after.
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
    QVERIFY(window.timer(3)->isActive());
    QCOMPARE(window.batch().BatchIds(), ticked);
    QTRY_VERIFY_WITH_TIMEOUT(!window.timer(3)->isActive(), LongPatience);
    // The tick that stops the timer still submits the last trial.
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
    qInfo("memory after the batch: %s", qPrintable(ProcessMemory::ofThisProgram().toString()));
}

MOSSBELL_ENGINE_TEST_MAIN(TestSoak)
#include "tst_soak.moc"
