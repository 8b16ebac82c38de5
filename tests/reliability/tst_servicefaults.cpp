// The service misbehaving, end to end: the real window on real browsers against the demo service
// started with one of its fault modes. Whatever the service does, the window neither ends nor
// shows a dialog, stays answerable while a fetch waits, gives up a fetch at its time limit, ends
// its scan and its collection, and keeps the entries it has collected: none lost, none twice.

#include "clickprobe.h"
#include "enginetestmain.h"
#include "reliabilitysteps.h"
#include "scancount.h"
#include "triallistview.h"
#include "webenginebrowser.h"
#include "windowwatch.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

// A short fetch limit, so that a fetch that never completes costs the test two seconds a time.
constexpr auto FetchLimit = 2000ms;

// A collection tick waits while the page asked for shows no offers, and three such ticks end the
// collection; three ticks of 1.5 s leave a page time to show its offers, also when every reply is
// 300 ms late.
Timing fastTiming()
{
    return {.appliedScanMs = 100, .categoryPageMs = 1500, .batchStepMs = 2500, .batchPauseMs = 400};
}

// What a fetch of the first applied-trials page brings back under a fault.
enum class Fetched {
    AppliedPage, // the page with its trial links
    ErrorPage, // the body of an error reply
    LoginPage, // the login form
    Nothing, // the empty text
};

// The applied-trials pages below the trial host, and the path the service logs for them.
const QString AppliedPage = u"/item/my_try_item.htm"_s;
const QString AppliedPath = u"/try/item/my_try_item.htm"_s;

// How often the service was asked for an applied-trials page.
qsizetype appliedRequests(const RunningService &service)
{
    qsizetype count = 0;
    for (const QJsonObject &event : service.events(u"page"_s))
        count += event.value(u"path"_s).toString().startsWith(AppliedPath) ? 1 : 0;
    return count;
}

} // namespace

Q_DECLARE_METATYPE(Fetched)

class TestServiceFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void appliedPageFaults_data();
    void appliedPageFaults();
    void listPageFaults_data();
    void listPageFaults();

private:
    // A service without faults and with the same seed: it serves the same trials and pages as
    // the faulty one, and answers the test's questions without the faulty one's delays.
    std::unique_ptr<RunningService> m_reference;
    std::unique_ptr<ServiceQuery> m_query;
    QStringList m_seededApplied;
    // The first category's collection by a window that knows no applied trials yet.
    QStringList m_beautyCollection;
};

void TestServiceFaults::initTestCase()
{
    m_reference = std::make_unique<RunningService>();
    QVERIFY(m_reference->ready());
    m_query = std::make_unique<ServiceQuery>(serviceOrigin(*m_reference));
    m_seededApplied = m_query->seededApplied();
    QVERIFY(!m_seededApplied.isEmpty());
    m_beautyCollection = m_query->expectedCollection(BeautyCategory, {});
    QVERIFY(m_beautyCollection.size() > 40);
}

void TestServiceFaults::cleanupTestCase()
{
    m_query.reset();
    m_reference.reset();
}

void TestServiceFaults::appliedPageFaults_data()
{
    QTest::addColumn<QString>("fault");
    // Whether the list pages load in time for the fast collection: every reply is late under a
    // slow fault.
    QTest::addColumn<bool>("collects");
    QTest::addColumn<Fetched>("fetched");
    // Whether a fetch of an applied-trials page waits until its time limit.
    QTest::addColumn<bool>("fetchWaitsToLimit");
    // Whether the applied-trials scan reads the applied trials; when it does not, it tries pages 1
    // and 2 three times each and ends, having found none.
    QTest::addColumn<bool>("scanFinds");

    QTest::newRow("slow replies") << u"slow:300"_s << true << Fetched::AppliedPage << false << true;
    QTest::newRow("replies slower than the fetch limit")
        << u"slow:2500"_s << false << Fetched::Nothing << true << false;
    QTest::newRow("error status") << u"status:503"_s << true << Fetched::ErrorPage << false
                                  << false;
    QTest::newRow("connection reset") << u"reset"_s << true << Fetched::Nothing << false << false;
    QTest::newRow("reply that never completes")
        << u"hang"_s << true << Fetched::Nothing << true << false;
    QTest::newRow("bytes that are not GB2312")
        << u"badbytes"_s << true << Fetched::AppliedPage << false << true;
    QTest::newRow("login page instead")
        << u"loginpage"_s << true << Fetched::LoginPage << false << false;
}

void TestServiceFaults::appliedPageFaults()
{
    QFETCH(QString, fault);
    QFETCH(bool, collects);
    QFETCH(Fetched, fetched);
    QFETCH(bool, fetchWaitsToLimit);
    QFETCH(bool, scanFinds);

    RunningService service({u"--fault"_s, fault});
    QVERIFY(service.ready());
    LiveWindow window(service.settings(), fastTiming(), FetchLimit);
    WindowWatch watch(window);

    // A category collected before the login: the faulty pages come after it.
    if (collects) {
        window.click(u"Label2"_s);
        QVERIFY(window.inFront(u"Frame2"_s));
        window.click(BeautyButton);
        QVERIFY(window.timer(2)->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!window.timer(2)->isActive(), Patience);
        QCOMPARE(window.columnTexts(1), m_beautyCollection);
        QCOMPARE(listProblems(window), QString());
        window.click(u"Label3"_s);
        QVERIFY(window.inFront(u"Frame1"_s));
    }
    const ListContents collected = ListContents::of(window);

    // The login starts the applied-trials scan on the faulty pages. While one of its fetches
    // waits, a click on the panel arrow must still bring the batch panel forward, before the
    // fetch is over.
    const auto fetching = [&window] {
        return window.form().scanMachine().phase() == AppliedScanMachine::Phase::Fetching;
    };
    bool fetchingAtEffect = false;
    ClickProbe arrow(window.control(u"Label2"_s), fetching, [&] {
        fetchingAtEffect = fetching();
        return window.inFront(u"Frame2"_s);
    });
    QVERIFY(window.logIn(u"reliability"_s, u"demo"_s));
    QTRY_COMPARE_WITH_TIMEOUT(window.caption(), LoggedInCaption, Patience);
    // Whatever the pages bring, the scan ends as its last page ends it, with the count it found;
    // pages it could not read after all their tries are named.
    QTRY_VERIFY_WITH_TIMEOUT(!window.timer(1)->isActive(), Patience);
    QCOMPARE(
        window.status(),
        window.settings().CreditsLine()
            + (scanFinds ? scanPiece(*m_query) : u" [扫描到申请试用: 0个，第 1、2 页未能读取]"_s));
    if (!scanFinds) {
        QCOMPARE(window.form().scan().AppliedIds(), QString());
        QVERIFY2(appliedRequests(service) >= 6,
                 qPrintable(QString::number(appliedRequests(service))));
    }
    if (fetchWaitsToLimit || fault.startsWith(u"slow")) {
        QTRY_VERIFY_WITH_TIMEOUT(arrow.answered(), Patience);
        qInfo("a click during a waiting fetch took effect after %lld ms", arrow.latencyMs());
        // A fetch that waits to its limit waits two seconds: the click is answered within them.
        // One of the 300 ms late replies may well end first on a loaded machine; the click is
        // then only answered.
        if (fetchWaitsToLimit) {
            QVERIFY(fetchingAtEffect);
            QVERIFY(arrow.answeredWhileBusy());
        }
    }

    // One fetch of the first applied-trials page through the window's fetch control, timed alone:
    // the scan has ended, so no fetch of its own runs beside this one.
    const QString firstPage
        = u"http://"_s + window.settings().TrialHost + AppliedPage + u"?&type=2&area=1&page=1"_s;
    window.control<QLineEdit>(u"Text4"_s)->setText(firstPage);
    auto *shown = window.control<QPlainTextEdit>(u"RichTextBox1"_s);
    const QString asked = u"(asked)"_s;
    shown->setPlainText(asked);
    QElapsedTimer clock;
    clock.start();
    window.click(u"Command18"_s);
    // A fetch that never completes ends by its limit: the test's patience is only the bound of a
    // test that went wrong, while the empty text below tells the limit's end from the reply's.
    QTRY_VERIFY_WITH_TIMEOUT(shown->toPlainText() != asked, Patience);
    const qint64 fetchMs = clock.elapsed();
    const QString text = shown->toPlainText();
    qInfo("the fetch took %lld ms and brought %lld characters", fetchMs, qlonglong(text.size()));
    switch (fetched) {
    case Fetched::AppliedPage:
        // The newest applied trial heads the first page.
        QVERIFY(text.contains(m_seededApplied.constFirst()));
        break;
    case Fetched::ErrorPage:
        QVERIFY(text.contains(u"service unavailable"_s));
        break;
    case Fetched::LoginPage:
        QVERIFY(text.contains(u"TPL_password"_s));
        break;
    case Fetched::Nothing:
        QCOMPARE(text, QString());
        if (fetchWaitsToLimit)
            QVERIFY2(fetchMs >= FetchLimit.count() - 50, qPrintable(QString::number(fetchMs)));
        break;
    }

    // The faulty page opened in the main browser: one that arrives is loaded again, one that
    // does not arrive in time is left for the trial centre.
    const qsizetype before = appliedRequests(service);
    window.click(u"Label3"_s);
    window.click(u"Command5"_s);
    QTRY_VERIFY_WITH_TIMEOUT(appliedRequests(service) > before, Patience);
    if (fetchWaitsToLimit) {
        window.click(u"Command4"_s);
        QTRY_VERIFY_WITH_TIMEOUT(window.browser(1)->document()
                                     && window.browser(1)->locationUrl()
                                         == u"http://"_s + window.settings().TrialHost,
                                 Patience);
    } else {
        QVERIFY(window.waitForDocument(1, AppliedPage, Patience));
        window.click(u"Command3"_s);
        QTRY_VERIFY_WITH_TIMEOUT(appliedRequests(service) > before + 1, Patience);
        QVERIFY(window.waitForDocument(1, AppliedPage, Patience));
    }

    QVERIFY(ListContents::of(window) == collected);
    QCOMPARE(listProblems(window), QString());
    QVERIFY2(watch.problems().isEmpty(), qPrintable(watch.problems()));
}

void TestServiceFaults::listPageFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("recognised");
    // A 20 MB list page takes about 3 s to load on an idle machine, and several times that under
    // load: the ticks while it loads count no miss, however many they are. Each later page moves
    // within that document, which is read once with the offers before (the page's fetch of its
    // offers still on its way) and again with its own, about 1.2 s each here: those readings are
    // misses, and three ticks of 6 s leave them room at several times that.
    QTest::addColumn<int>("categoryPageMs");

    QTest::newRow("20 MB list page") << u"huge"_s << true << 6000;
    QTest::newRow("pages without markers") << u"nomarkers"_s << false << 1500;
}

void TestServiceFaults::listPageFaults()
{
    QFETCH(QString, fault);
    QFETCH(bool, recognised);
    QFETCH(int, categoryPageMs);

    RunningService service({u"--fault"_s, fault});
    QVERIFY(service.ready());
    Timing timing = fastTiming();
    timing.categoryPageMs = categoryPageMs;
    LiveWindow window(service.settings(), timing, FetchLimit);
    WindowWatch watch(window);

    // The longest time the event loop went without running a 10 ms timer during the collection.
    QTimer heartbeat;
    heartbeat.setInterval(10);
    heartbeat.setTimerType(Qt::PreciseTimer);
    QElapsedTimer sinceBeat;
    qint64 longestGapMs = 0;
    connect(&heartbeat, &QTimer::timeout, &heartbeat,
            [&] { longestGapMs = qMax(longestGapMs, sinceBeat.restart()); });

    window.click(u"Label2"_s);
    QVERIFY(window.inFront(u"Frame2"_s));
    sinceBeat.start();
    heartbeat.start();
    window.click(BeautyButton);
    QVERIFY(window.timer(2)->isActive());
    // The collection ends at the page with an ended offer, or, on pages where it can never see
    // one, after three ticks on which the page shows no offers; either way as it always ends.
    QTRY_VERIFY_WITH_TIMEOUT(!window.timer(2)->isActive(), 3 * Patience);
    heartbeat.stop();
    const QStringList listed = window.columnTexts(1);
    qInfo("collected %lld of %lld offers over %d page requests; the event loop's longest gap: "
          "%lld ms",
          qlonglong(listed.size()), qlonglong(m_beautyCollection.size()),
          window.form().collection().CategoryPage(), longestGapMs);
    QCOMPARE(window.status(), window.settings().CreditsLine());
    QCOMPARE(listProblems(window), QString());
    // A slow page makes the collection slower, not shorter: every page is waited for.
    QCOMPARE(listed, recognised ? m_beautyCollection : QStringList());

    // Once the collection is over, pages loaded again add nothing.
    const ListContents collected = ListContents::of(window);
    window.click(u"Label3"_s);
    window.click(u"Command4"_s);
    QVERIFY(window.waitForDocument(1, window.settings().TrialHost, Patience));
    window.click(u"Command3"_s);
    QVERIFY(window.waitForDocument(1, window.settings().TrialHost, Patience));
    QVERIFY(ListContents::of(window) == collected);
    QVERIFY2(watch.problems().isEmpty(), qPrintable(watch.problems()));
}

MOSSBELL_ENGINE_TEST_MAIN(TestServiceFaults)
#include "tst_servicefaults.moc"
