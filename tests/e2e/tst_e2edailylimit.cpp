// The service's daily limit ends a batch: the trial page that shows the limit stops the batch
// timer, and no trial after it is applied for.

#include "e2esteps.h"
#include "enginetestmain.h"
#include "triallistview.h"
#include "webenginebrowser.h"

#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// As in the application test: room for a trial page and its shop page between two batch ticks.
constexpr Timing FastTiming {
    .appliedScanMs = 100, .categoryPageMs = 1500, .batchStepMs = 2500, .batchPauseMs = 400};
constexpr int DailyLimit = 2;

} // namespace

class TestE2eDailyLimit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dailyLimitStopsALongerBatch();
};

void TestE2eDailyLimit::dailyLimitStopsALongerBatch()
{
    RunningService service({u"--daily-limit"_s, QString::number(DailyLimit)});
    QVERIFY(service.ready());
    ServiceQuery query(serviceOrigin(service));
    LiveWindow window(service.settings(), FastTiming);
    logInAndCollect(window, query);
    if (QTest::currentTestFailed())
        return;

    const QStringList ids = window.columnTexts(1);
    QVERIFY(ids.size() >= 4);
    for (int row = 0; row < 4; ++row) {
        window.clickCheckBox(row);
        QVERIFY(window.isTicked(row));
    }
    window.click(u"Command19"_s);
    QVERIFY(window.batch().running());
    QTRY_VERIFY_WITH_TIMEOUT(!window.batch().running(), Patience);

    // Stopped by the third trial's page, which shows the limit.
    QCOMPARE(window.batch().BatchIndex(), DailyLimit + 1);
    QVERIFY(window.waitForDocument(1, u"/item.htm?id="_s + ids.at(DailyLimit)));
    QVERIFY(
        window.browser(1)->document()->bodyInnerHtml().contains(u"今天申请的次数已经达到上限"_s));
    QCOMPARE(service.events(u"limit"_s).size(), 1);

    // Leaving the page marks the end: nothing was clicked on it, nor on any later trial.
    QVERIFY(openTrialCentreAsMark(window, service));
    QCOMPARE(appliedTrials(service), ids.first(DailyLimit));
    for (const QJsonObject &event : service.events(u"apply"_s))
        QVERIFY(event.value(u"accepted"_s).toBool());
    QVERIFY(!window.batch().running());

    // The window's record: the trials before the limit sent, the rest not reached.
    for (int row = 0; row < 4; ++row) {
        const std::optional<TrialOutcome> outcome = outcomeOf(window, ids.at(row));
        QVERIFY2(outcome, qPrintable(ids.at(row)));
        QCOMPARE(outcome->kind,
                 row < DailyLimit ? TrialOutcome::Kind::Submitted : TrialOutcome::Kind::NotReached);
        // The list shows the same to the user.
        QCOMPARE(rowOutcomeText(window, ids.at(row)),
                 row < DailyLimit ? submittedRowText(rightAnswer(query, ids.at(row)))
                                  : u"未申请：今天申请的次数已经达到上限"_s);
    }
}

MOSSBELL_ENGINE_TEST_MAIN(TestE2eDailyLimit)
#include "tst_e2edailylimit.moc"
