// The service says no in the middle of a batch: its session ends (the trial addresses lead to the
// login page), or it asks for a verification code at the trial's address. Nothing is clicked on
// those pages, the batch stops, the rows say why, and after a new login the same ticks send the
// trials that did not go out, each once.

#include "e2esteps.h"
#include "enginetestmain.h"
#include "outcomemarks.h"
#include "triallistview.h"
#include "webenginebrowser.h"

#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Room for a trial page and its shop page between two batch ticks.
constexpr Timing FastTiming {
    .appliedScanMs = 100, .categoryPageMs = 1500, .batchStepMs = 2500, .batchPauseMs = 400};
constexpr int TickedTrials = 4;

// The page events of the service for clicks on its login and verification pages.
QStringList refusalPageClicks(const RunningService &service)
{
    QStringList clicks;
    for (const QJsonObject &event : service.events(u"page"_s)) {
        const QString path = event.value(u"path"_s).toString();
        if (path.contains(u"/login/click.gif") || path.contains(u"/try/verify/click.gif"))
            clicks.append(path);
    }
    return clicks;
}

// A run against a service with one fault: logged in, the first category collected, its first
// rows ticked and the batch run until it stopped.
struct StoppedBatch
{
    explicit StoppedBatch(const QString &fault)
        : service({u"--fault"_s, fault})
        , query(serviceOrigin(service))
        , window(service.settings(), FastTiming)
    { }

    // Check QTest::currentTestFailed() afterwards.
    void run()
    {
        QVERIFY(service.ready());
        logInAndCollect(window, query);
        if (QTest::currentTestFailed())
            return;
        ids = window.columnTexts(1).first(TickedTrials);
        for (int row = 0; row < TickedTrials; ++row)
            window.clickCheckBox(row);
        window.click(u"Command19"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!window.timer(3)->isActive(), Patience);
    }

    RunningService service;
    ServiceQuery query;
    LiveWindow window;
    QStringList ids; // the ticked trials, in display order
};

} // namespace

class TestE2eRefusals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loginEndsMidBatchThenTheBatchFinishes();
    void verificationPageStopsTheBatch();
};

void TestE2eRefusals::loginEndsMidBatchThenTheBatchFinishes()
{
    StoppedBatch batch(u"sessionend:2"_s);
    batch.run();
    if (QTest::currentTestFailed())
        return;
    const RunningService &service = batch.service;
    ServiceQuery &query = batch.query;
    LiveWindow &window = batch.window;
    const QStringList &ids = batch.ids;
    QVERIFY(window.waitForDocument(1, window.settings().LoginHost));
    QCOMPARE(service.events(u"session-end"_s).size(), 1);

    // Two went out; the third trial's address led to the login page, where nothing was clicked,
    // and the fourth was never opened.
    QVERIFY(openTrialCentreAsMark(window, service));
    QCOMPARE(appliedTrials(service), ids.first(2));
    QCOMPARE(refusalPageClicks(service), QStringList());
    QVERIFY(!servedSince(service, 0, u"/try/item.htm?id="_s + ids.at(3)));
    const TrialOutcome ended = TrialOutcome::notSent(TrialOutcome::Cause::LoginEnded);
    const TrialOutcome unreached = TrialOutcome::notReached(TrialOutcome::Cause::LoginEnded);
    QCOMPARE(outcomeOf(window, ids.at(2)), std::optional(ended));
    QCOMPARE(outcomeOf(window, ids.at(3)), std::optional(unreached));
    QCOMPARE(rowOutcomeText(window, ids.at(2)), OutcomeMarks::description(ended));
    QCOMPARE(rowOutcomeText(window, ids.at(3)), OutcomeMarks::description(unreached));
    QCOMPARE(window.status(), OutcomeMarks::batchStopped(TrialOutcome::Cause::LoginEnded, {}));

    // A new login, then the same ticks: exactly the two that did not go out, each once.
    window.browser(1)->navigate(u"http://"_s + window.settings().LoginHost);
    QVERIFY(window.logIn(u"e2e"_s, u"demo"_s));
    QVERIFY(window.waitForDocument(1, window.settings().PersonalHost));
    window.click(u"Command19"_s);
    QCOMPARE(window.status(), window.settings().CreditsLine());
    QTRY_VERIFY_WITH_TIMEOUT(!window.timer(3)->isActive(), Patience);
    QVERIFY(openTrialCentreAsMark(window, service));
    QCOMPARE(appliedTrials(service), ids);
    verifyRightAnswers(service, query);
    QCOMPARE(refusalPageClicks(service), QStringList());
    for (const QString &id : ids)
        QCOMPARE(rowOutcomeText(window, id), submittedRowText(rightAnswer(query, id)));
}

void TestE2eRefusals::verificationPageStopsTheBatch()
{
    StoppedBatch batch(u"verify:1"_s);
    batch.run();
    if (QTest::currentTestFailed())
        return;
    const RunningService &service = batch.service;
    LiveWindow &window = batch.window;
    const QStringList &ids = batch.ids;
    QVERIFY(window.waitForDocument(1, u"/item.htm?id="_s + ids.at(1)));
    QVERIFY(openTrialCentreAsMark(window, service));

    // The first went out; the second trial's address showed the verification page: no click
    // there, and nothing opened after it.
    QCOMPARE(appliedTrials(service), ids.first(1));
    QCOMPARE(refusalPageClicks(service), QStringList());
    QVERIFY(!servedSince(service, 0, u"/try/item.htm?id="_s + ids.at(2)));
    const QString title = u"访问受限"_s;
    const TrialOutcome shown = TrialOutcome::notSent(TrialOutcome::Cause::OtherPage, title);
    QCOMPARE(outcomeOf(window, ids.at(1)), std::optional(shown));
    QCOMPARE(rowOutcomeText(window, ids.at(1)), OutcomeMarks::description(shown));
    QVERIFY(rowOutcomeText(window, ids.at(1)).contains(title));
    for (int row = 2; row < TickedTrials; ++row)
        QCOMPARE(outcomeOf(window, ids.at(row)),
                 std::optional(TrialOutcome::notReached(TrialOutcome::Cause::OtherPage, title)));
    QCOMPARE(window.status(), OutcomeMarks::batchStopped(TrialOutcome::Cause::OtherPage, title));
}

MOSSBELL_ENGINE_TEST_MAIN(TestE2eRefusals)
#include "tst_e2erefusals.moc"
