// The collection as a user lives it, on the real window with real browsers against the demo
// service: log in through the login form, wait for the applied-trials scan, collect a category.

#include "e2esteps.h"
#include "enginetestmain.h"
#include "triallistview.h"

#include <QElapsedTimer>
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
    QTRY_COMPARE_WITH_TIMEOUT(window.status(), scanLine(service.settings(), applied.size()),
                              Patience);
    QVERIFY(!window.timer(1)->isActive());
    qInfo("logged in and scanned after %lld ms", clock.elapsed());

    window.click(u"Label2"_s);
    QVERIFY(window.inFront(u"Frame2"_s));
    clock.restart();
    window.click(BeautyButton);
    QCOMPARE(window.status(), u"正在采集[淘宝试用][美容护肤]栏目信息中,请稍等......."_s);
    QVERIFY(window.timer(2)->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!window.timer(2)->isActive(), Patience);
    qInfo("collected %d offers in %lld ms", window.list()->topLevelItemCount(), clock.elapsed());
    QCOMPARE(window.status(), service.settings().CreditsLine());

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

MOSSBELL_ENGINE_TEST_MAIN(TestE2eCollection)
#include "tst_e2ecollection.moc"
