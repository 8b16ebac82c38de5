// The collection as a user lives it, on the real window with real browsers against the demo
// service: log in through the login form, wait for the applied-trials scan, collect a category.

#include "demooptions.h"
#include "e2esteps.h"
#include "enginetestmain.h"
#include "trialcategories.h"
#include "triallistview.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Fast periods. A collection tick asks for the next list page only once the page asked for
// before shows its offers, so a late page only slows the collection; but three ticks that find no
// offers end it. A page takes about 0.5 s here from the request to a snapshot with its offers, so
// three ticks of 1.5 s leave a busy machine plenty of room.
constexpr Timing FastTiming {
    .appliedScanMs = 100, .categoryPageMs = 1500, .batchStepMs = 400, .batchPauseMs = 100};

} // namespace

class TestE2eCollection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void logInScanAndCollectCategory();
    void everyCategoryWhileOneAnswersLate();
};

void TestE2eCollection::logInScanAndCollectCategory()
{
    RunningService service;
    QVERIFY(service.ready());
    ServiceQuery query(serviceOrigin(service));
    const QStringList applied = query.seededApplied();
    QVERIFY(!applied.isEmpty());
    const QStringList expected = expectedCollection(query, BeautyCategory);
    QVERIFY(expected.size() > 40);
    // The category lists a trial the user applied for before, which must stay out of the list.
    const QStringList firstPage = query.categoryPages(BeautyCategory).value(0);
    QVERIFY(std::any_of(firstPage.cbegin(), firstPage.cend(),
                        [&](const QString &id) { return applied.contains(id); }));

    QElapsedTimer clock;
    clock.start();
    LiveWindow window(service.settings(), FastTiming);
    QVERIFY(window.logIn(u"e2e"_s, u"demo"_s));
    QTRY_COMPARE_WITH_TIMEOUT(window.caption(), LoggedInCaption, Patience);
    QCOMPARE(service.events(u"login"_s).size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(window.status(), scanLine(service.settings(), query), Patience);
    QVERIFY(!window.timer(1)->isActive());
    qInfo("logged in and scanned after %lld ms", clock.elapsed());

    window.click(u"Label2"_s);
    QVERIFY(window.inFront(u"Frame2"_s));
    clock.restart();
    window.click(BeautyButton);
    QCOMPARE(window.status(),
             u"正在采集[淘宝试用][美容护肤]栏目信息中,请稍等......."_s + scanPiece(query));
    QVERIFY(window.timer(2)->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!window.timer(2)->isActive(), Patience);
    qInfo("collected %d offers in %lld ms", window.list()->topLevelItemCount(), clock.elapsed());
    QCOMPARE(window.status(), scanLine(service.settings(), query));

    // Exactly the running offers that pass, each once, in page order, numbered from 1.
    QCOMPARE(window.columnTexts(1), expected);
    QStringList numbers;
    for (int n = 1; n <= expected.size(); ++n)
        numbers.append(QString::number(n));
    QCOMPARE(window.columnTexts(0), numbers);
    QCOMPARE(window.state().TrialCount, expected.size());
    for (const QString &id : window.columnTexts(1))
        QVERIFY2(!applied.contains(id), qPrintable(id));
}

// A service whose list pages show every reply they get, also one that comes after the page has
// moved on, and whose pages of one category answer long after the window gave up on them. That
// category ends for want of its page; the late page, wherever it lands, costs the categories
// after it none of theirs: the list holds exactly what the service's other categories list.
void TestE2eCollection::everyCategoryWhileOneAnswersLate()
{
    // In the middle of the buttons, so that categories are read both before and after it.
    constexpr int LateCategory = 58;
    RunningService service({u"--pages"_s, u"2"_s, u"--offers-per-page"_s, u"30"_s, u"--fault"_s,
                            u"latelist:%1"_s.arg(LateCategory)});
    QVERIFY(service.ready());
    ServiceQuery query(serviceOrigin(service));
    QStringList expected;
    for (const TrialCategory &category : TrialCategories::all()) {
        if (category.oCatId == LateCategory)
            continue;
        const int pages = int(query.categoryPages(category.oCatId).size());
        for (const QString &id :
             query.expectedCollectionFromListPages(category.oCatId, pages, {})) {
            if (!expected.contains(id))
                expected.append(id);
        }
    }
    QVERIFY(expected.size() > 100);

    QStringList journal;
    LiveWindow window(service.settings(), FastTiming, PageFetcher::defaultTimeLimit,
                      Journal([&journal](const QString &line) { journal.append(line); }));
    window.click(u"Label2"_s);
    QVERIFY(window.inFront(u"Frame2"_s));
    QElapsedTimer clock;
    clock.start();
    window.list()->tickMenu()->findChild<QAction *>(u"collectAll"_s)->trigger();
    QVERIFY(window.timer(2)->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!window.timer(2)->isActive(), 4 * Patience);
    qInfo("collected %d offers in %lld ms", window.list()->topLevelItemCount(), clock.elapsed());
    // The late page came while later categories were read.
    QVERIFY2(clock.elapsed() > DemoOptions::lateListMs,
             qPrintable(QString::number(clock.elapsed())));

    QCOMPARE(window.columnTexts(1), expected);
    QStringList ends;
    for (const QString &line : journal.filter(u"mossbell: collection-end "_s))
        ends.append(line.section(u' ', 2, 2) + u' ' + line.section(u' ', 5, 5));
    QStringList expectedEnds;
    for (const TrialCategory &category : TrialCategories::all()) {
        expectedEnds.append(
            u"category=%1 reason=%2"_s.arg(category.oCatId)
                .arg(category.oCatId == LateCategory ? u"page-missing"_s : u"ended"_s));
    }
    QCOMPARE(ends, expectedEnds);
    QCOMPARE(window.status(), service.settings().CreditsLine());
}

MOSSBELL_ENGINE_TEST_MAIN(TestE2eCollection)
#include "tst_e2ecollection.moc"
