#include "batchdriver.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ShownPage::Kind)
Q_DECLARE_METATYPE(std::optional<SubmitVerdict>)
Q_DECLARE_METATYPE(std::optional<TrialOutcome>)
Q_DECLARE_METATYPE(BatchDriver::Phase)
Q_DECLARE_METATYPE(std::optional<TrialOutcome::Cause>)

namespace {

using Cause = TrialOutcome::Cause;
using Kind = ShownPage::Kind;

ShownPage page(Kind kind, const QString &trialId = u"10001"_s, const QString &detail = {})
{
    return {kind, trialId, detail};
}

ShownPage trialPage(const QString &trialId)
{
    return page(Kind::Trial, trialId);
}

using Outcomes = QList<std::pair<QString, TrialOutcome>>;
using Phase = BatchDriver::Phase;
using Phases = QList<Phase>;

// The trial page's body before the submit, and after it with a reply of the service.
const QString bodyBefore = u"<p>价值 :100</p><p class=result></p>"_s;
QString bodyWithReply(const QString &reply)
{
    return u"<p>价值 :100</p><p class=result>"_s + reply + u"</p>"_s;
}

// Walks `batch` through one step as the window would, on trials "1" and "2":
//   press         批量申请 with both ticked (resume: a new login after a stop)
//   tick          the timer's tick: opens the next trial, or ends the batch after the last
//   trial         the opened trial's own page, complete: the submit is clicked
//   login, other, failed, loading   that kind of page where the opened trial should be
//   reply:unchanged, reply:message, reply:refused, reply:limit, reply:login   after the submit
//   user, left, close              the user stops it, takes the browser, closes the window
void step(BatchDriver &batch, const QString &what)
{
    const auto stopFor = [&batch](const BatchDecision &decision) {
        if (decision.stop)
            batch.stop(decision.outcome->cause, decision.outcome->detail);
    };
    const QString opened = batch.openedTrial();
    if (what == u"press") {
        batch.start({u"1"_s, u"2"_s}, {});
    } else if (what == u"resume") {
        batch.resumeAfterLogin({});
    } else if (what == u"tick") {
        const std::optional<BatchDriver::Tick> tick = batch.beginTick();
        QVERIFY(tick);
        batch.endTick();
        if (tick->open.isEmpty())
            batch.finish();
        else
            batch.opened(tick->open);
    } else if (what == u"trial") {
        QVERIFY(batch.settle(trialPage(opened), SubmitVerdict::Submit).submit);
        batch.submitted(bodyBefore, u"a"_s);
    } else if (what == u"login" || what == u"other" || what == u"failed" || what == u"loading") {
        const Kind kind = what == u"login" ? Kind::Login
            : what == u"other"             ? Kind::Other
            : what == u"failed"            ? Kind::LoadFailed
                                           : Kind::Loading;
        stopFor(batch.settle(page(kind, opened), std::nullopt));
    } else if (what.startsWith(u"reply:")) {
        const QString reply = what.sliced(6);
        if (reply == u"login") {
            stopFor(batch.settleSubmitted(page(Kind::Login, {}), {}).second);
        } else {
            const QString text = reply == u"message" ? u"申请成功，请等待审核"_s
                : reply == u"refused"                ? u"申请失败：名额已满"_s
                : reply == u"limit"                  ? u"今天申请的次数已经达到上限"_s
                                                     : QString();
            stopFor(batch.settleSubmitted(trialPage(opened), bodyWithReply(text)).second);
        }
    } else if (what == u"user") {
        batch.stop(Cause::StoppedByUser);
    } else if (what == u"left") {
        batch.stop(Cause::LeftByUser);
    } else if (what == u"close") {
        batch.stop(Cause::WindowClosed);
    } else {
        QFAIL(qPrintable(u"no such step: "_s + what));
    }
}

} // namespace

class TestBatchDriver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decision_data();
    void decision();
    void submittedDecision_data();
    void submittedDecision();
    void phases_data();
    void phases();
    void userStopLeavesTheOpenedTrialUnsent_data();
    void userStopLeavesTheOpenedTrialUnsent();
    void tickUnderWayHoldsTheNext();
    void timeLeftCountsSettledTrials();
    void walksTheTickedTrials();
    void leavesOutTrialsSentBefore();
    void stopLeavesTheRestUnreached();
    void failedLoadsStopOnlyInARow_data();
    void failedLoadsStopOnlyInARow();
    void startAgainForgetsTheStop();
};

void TestBatchDriver::decision_data()
{
    QTest::addColumn<ShownPage>("shown");
    QTest::addColumn<std::optional<SubmitVerdict>>("verdict");
    QTest::addColumn<int>("failuresBefore");
    QTest::addColumn<bool>("submit");
    QTest::addColumn<std::optional<TrialOutcome>>("outcome");
    QTest::addColumn<bool>("stop");

    const auto notSent = [](Cause cause, const QString &detail = {}) {
        return std::optional(TrialOutcome::notSent(cause, detail));
    };
    const std::optional<SubmitVerdict> noVerdict;
    const std::optional<TrialOutcome> none;

    QTest::newRow("own page, complete")
        << trialPage(u"10001"_s) << std::optional(SubmitVerdict::Submit) << 0 << true << none
        << false;
    QTest::newRow("own page, answer missing")
        << trialPage(u"10001"_s) << std::optional(SubmitVerdict::AwaitAnswer) << 0 << false
        << notSent(Cause::NoAnswer) << false;
    QTest::newRow("own page, question without its field")
        << trialPage(u"10001"_s) << std::optional(SubmitVerdict::NoAnswerField) << 0 << false
        << notSent(Cause::NoAnswerField) << false;
    QTest::newRow("own page, no submitting link")
        << trialPage(u"10001"_s) << std::optional(SubmitVerdict::NoSubmitLink) << 0 << false
        << notSent(Cause::NoSubmitLink) << false;
    QTest::newRow("own page shown again from the history")
        << trialPage(u"10001"_s) << std::optional(SubmitVerdict::Revisited) << 0 << false
        << notSent(Cause::NotShownAnew) << false;
    QTest::newRow("own page, sent before")
        << trialPage(u"10001"_s) << std::optional(SubmitVerdict::AlreadySubmitted) << 0 << false
        << none << false;
    QTest::newRow("own page says the daily limit")
        << trialPage(u"10001"_s) << std::optional(SubmitVerdict::DailyLimit) << 0 << false
        << std::optional(TrialOutcome::notReached(Cause::DailyLimit)) << true;
    QTest::newRow("another trial's page")
        << trialPage(u"10002"_s) << std::optional(SubmitVerdict::Submit) << 0 << false
        << notSent(Cause::NotShownAnew) << false;
    QTest::newRow("trial page without the facts") << trialPage(u"10001"_s) << noVerdict << 0
                                                  << false << notSent(Cause::NotShownAnew) << false;
    QTest::newRow("login page") << page(Kind::Login, {}) << noVerdict << 0 << false
                                << notSent(Cause::LoginEnded) << true;
    QTest::newRow("verification page")
        << page(Kind::Other, u"10001"_s, u"访问受限"_s) << noVerdict << 0 << false
        << notSent(Cause::OtherPage, u"访问受限"_s) << true;
    QTest::newRow("first failed load")
        << page(Kind::LoadFailed, u"10001"_s, u"HTTP 500"_s) << noVerdict << 0 << false
        << notSent(Cause::LoadFailed, u"HTTP 500"_s) << false;
    QTest::newRow("second failed load in a row")
        << page(Kind::LoadFailed, u"10001"_s, u"HTTP 502"_s) << noVerdict << 1 << false
        << notSent(Cause::LoadFailed, u"HTTP 502"_s) << true;
    QTest::newRow("still loading")
        << page(Kind::Loading) << noVerdict << 1 << false << notSent(Cause::StillLoading) << false;
}

void TestBatchDriver::decision()
{
    QFETCH(ShownPage, shown);
    QFETCH(std::optional<SubmitVerdict>, verdict);
    QFETCH(int, failuresBefore);
    QFETCH(bool, submit);
    QFETCH(std::optional<TrialOutcome>, outcome);
    QFETCH(bool, stop);

    const BatchDecision decision = decideOpenedTrial(u"10001"_s, shown, verdict, failuresBefore);
    QCOMPARE(decision.submit, submit);
    QCOMPARE(decision.outcome, outcome);
    QCOMPARE(decision.stop, stop);
}

void TestBatchDriver::submittedDecision_data()
{
    QTest::addColumn<TrialOutcome>("outcome"); // read from the page after the submit
    QTest::addColumn<int>("failuresBefore");
    QTest::addColumn<bool>("stop");

    QTest::newRow("sent") << TrialOutcome::submitted(u"a"_s) << 0 << false;
    QTest::newRow("sent with a reply")
        << TrialOutcome::submitted(u"a"_s, u"申请成功"_s) << 0 << false;
    QTest::newRow("refused in so many words: that trial alone")
        << TrialOutcome::refused(Cause::Refused, u"申请失败"_s) << 0 << false;
    QTest::newRow("daily limit in the reply")
        << TrialOutcome::refused(Cause::DailyLimit, u"今天申请的次数已经达到上限"_s) << 0 << true;
    QTest::newRow("login page") << TrialOutcome::notSent(Cause::LoginEnded) << 0 << true;
    QTest::newRow("page of the service's own")
        << TrialOutcome::notSent(Cause::OtherPage, u"访问受限"_s) << 0 << true;
    QTest::newRow("first failed load") << TrialOutcome::notSent(Cause::LoadFailed) << 0 << false;
    QTest::newRow("second failed load in a row")
        << TrialOutcome::notSent(Cause::LoadFailed) << 1 << true;
    QTest::newRow("still loading") << TrialOutcome::notSent(Cause::StillLoading) << 0 << false;
}

void TestBatchDriver::submittedDecision()
{
    QFETCH(TrialOutcome, outcome);
    QFETCH(int, failuresBefore);
    QFETCH(bool, stop);

    const BatchDecision decision = decideSubmittedTrial(outcome, failuresBefore);
    QVERIFY(!decision.submit);
    QCOMPARE(decision.outcome, std::optional(outcome));
    QCOMPARE(decision.stop, stop);
}

void TestBatchDriver::phases_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<Phases>("phases"); // after each step
    QTest::addColumn<std::optional<Cause>>("stopCause");
    QTest::addColumn<bool>("waitsForLogin");

    const std::optional<Cause> none;
    QTest::newRow("never pressed") << QStringList {} << Phases {} << none << false;
    QTest::newRow("both sent, then the end")
        << QStringList {u"press"_s, u"tick"_s,  u"trial"_s,         u"reply:unchanged"_s,
                        u"tick"_s,  u"trial"_s, u"reply:message"_s, u"tick"_s}
        << Phases {Phase::Started, Phase::Opened,    Phase::Submitted, Phase::Settled,
                   Phase::Opened,  Phase::Submitted, Phase::Settled,   Phase::Finished}
        << none << false;
    QTest::newRow("login page at the opened trial")
        << QStringList {u"press"_s, u"tick"_s, u"login"_s}
        << Phases {Phase::Started, Phase::Opened, Phase::Stopped}
        << std::optional(Cause::LoginEnded) << true;
    QTest::newRow("page of the service's own at the opened trial")
        << QStringList {u"press"_s, u"tick"_s, u"other"_s}
        << Phases {Phase::Started, Phase::Opened, Phase::Stopped} << std::optional(Cause::OtherPage)
        << false;
    QTest::newRow("one failed load goes on")
        << QStringList {u"press"_s, u"tick"_s, u"failed"_s, u"tick"_s}
        << Phases {Phase::Started, Phase::Opened, Phase::Settled, Phase::Opened} << none << false;
    QTest::newRow("still loading goes on")
        << QStringList {u"press"_s, u"tick"_s, u"loading"_s}
        << Phases {Phase::Started, Phase::Opened, Phase::Settled} << none << false;
    QTest::newRow("submit answered by the login page")
        << QStringList {u"press"_s, u"tick"_s, u"trial"_s, u"reply:login"_s}
        << Phases {Phase::Started, Phase::Opened, Phase::Submitted, Phase::Stopped}
        << std::optional(Cause::LoginEnded) << true;
    QTest::newRow("submit refused: the batch goes on")
        << QStringList {u"press"_s, u"tick"_s, u"trial"_s, u"reply:refused"_s, u"tick"_s}
        << Phases {Phase::Started, Phase::Opened, Phase::Submitted, Phase::Settled, Phase::Opened}
        << none << false;
    QTest::newRow("submit answered with the daily limit")
        << QStringList {u"press"_s, u"tick"_s, u"trial"_s, u"reply:limit"_s}
        << Phases {Phase::Started, Phase::Opened, Phase::Submitted, Phase::Stopped}
        << std::optional(Cause::DailyLimit) << false;
    QTest::newRow("stopped by the user") << QStringList {u"press"_s, u"tick"_s, u"user"_s}
                                         << Phases {Phase::Started, Phase::Opened, Phase::Stopped}
                                         << std::optional(Cause::StoppedByUser) << false;
    QTest::newRow("the user took the browser")
        << QStringList {u"press"_s, u"tick"_s, u"left"_s}
        << Phases {Phase::Started, Phase::Opened, Phase::Stopped}
        << std::optional(Cause::LeftByUser) << false;
    QTest::newRow("closed before the first tick")
        << QStringList {u"press"_s, u"close"_s} << Phases {Phase::Started, Phase::Stopped}
        << std::optional(Cause::WindowClosed) << false;
    QTest::newRow("pressed again after the user's stop")
        << QStringList {u"press"_s, u"tick"_s, u"user"_s, u"press"_s}
        << Phases {Phase::Started, Phase::Opened, Phase::Stopped, Phase::Started} << none << false;
    QTest::newRow("pressed again after the service's stop")
        << QStringList {u"press"_s, u"tick"_s, u"other"_s, u"press"_s}
        << Phases {Phase::Started, Phase::Opened, Phase::Stopped, Phase::Started} << none << false;
    QTest::newRow("a new login resumes a stop for the login, once")
        << QStringList {u"press"_s, u"tick"_s,  u"login"_s, u"resume"_s,
                        u"tick"_s,  u"login"_s, u"resume"_s}
        << Phases {Phase::Started, Phase::Opened,  Phase::Stopped, Phase::Started,
                   Phase::Opened,  Phase::Stopped, Phase::Started}
        << none << false;
    QTest::newRow("a new login resumes no other stop")
        << QStringList {u"press"_s, u"tick"_s, u"user"_s, u"resume"_s}
        << Phases {Phase::Started, Phase::Opened, Phase::Stopped, Phase::Stopped}
        << std::optional(Cause::StoppedByUser) << false;
    QTest::newRow("a new login after the end resumes nothing")
        << QStringList {u"press"_s,           u"tick"_s, u"trial"_s,
                        u"reply:unchanged"_s, u"tick"_s, u"trial"_s,
                        u"reply:unchanged"_s, u"tick"_s, u"resume"_s}
        << Phases {Phase::Started, Phase::Opened,   Phase::Submitted,
                   Phase::Settled, Phase::Opened,   Phase::Submitted,
                   Phase::Settled, Phase::Finished, Phase::Finished}
        << none << false;
}

void TestBatchDriver::phases()
{
    QFETCH(QStringList, steps);
    QFETCH(Phases, phases);
    QFETCH(std::optional<Cause>, stopCause);
    QFETCH(bool, waitsForLogin);

    BatchDriver batch;
    QCOMPARE(batch.phase(), Phase::Idle);
    QVERIFY(!batch.running());
    for (int i = 0; i < steps.size(); ++i) {
        step(batch, steps[i]);
        QCOMPARE(batch.phase(), phases[i]);
        const bool running = phases[i] != Phase::Stopped && phases[i] != Phase::Finished;
        QCOMPARE(batch.running(), running);
        // No tick begins once the batch has stopped or ended.
        if (!running)
            QVERIFY(!batch.beginTick());
    }
    QCOMPARE(batch.stopCause(), stopCause);
    QCOMPARE(batch.waitsForLogin(), waitsForLogin);
}

void TestBatchDriver::userStopLeavesTheOpenedTrialUnsent_data()
{
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<Outcomes>("outcomes");

    const auto rows = [](Cause cause) {
        return Outcomes {{u"1"_s, TrialOutcome::notSent(cause)},
                         {u"2"_s, TrialOutcome::notReached(cause)}};
    };
    QTest::newRow("stopped by the user") << Cause::StoppedByUser << rows(Cause::StoppedByUser);
    QTest::newRow("another page opened") << Cause::LeftByUser << rows(Cause::LeftByUser);
    QTest::newRow("window closed") << Cause::WindowClosed << rows(Cause::WindowClosed);
    QTest::newRow("the service's daily limit")
        << Cause::DailyLimit
        << Outcomes {{u"1"_s, TrialOutcome::notReached(Cause::DailyLimit)},
                     {u"2"_s, TrialOutcome::notReached(Cause::DailyLimit)}};
}

void TestBatchDriver::userStopLeavesTheOpenedTrialUnsent()
{
    QFETCH(Cause, cause);
    QFETCH(Outcomes, outcomes);

    BatchDriver batch;
    step(batch, u"press"_s);
    step(batch, u"tick"_s);
    QCOMPARE(batch.stop(cause), outcomes);
    QCOMPARE(batch.openedTrial(), QString());
}

void TestBatchDriver::tickUnderWayHoldsTheNext()
{
    BatchDriver batch;
    QVERIFY(!batch.beginTick()); // not pressed
    batch.start({u"1"_s, u"2"_s}, {});
    const std::optional<BatchDriver::Tick> first = batch.beginTick();
    QVERIFY(first);
    // The timer's next period comes during the tick's wait: no second tick begins.
    QVERIFY(!batch.beginTick());
    QVERIFY(batch.isCurrent(*first));
    // Pressed again during the wait: the tick under way is no longer current.
    batch.start({u"1"_s, u"2"_s}, {});
    QVERIFY(!batch.isCurrent(*first));
    batch.endTick();
    const std::optional<BatchDriver::Tick> again = batch.beginTick();
    QVERIFY(again);
    QCOMPARE(again->open, u"1"_s);
    batch.stop(Cause::StoppedByUser);
    QVERIFY(!batch.isCurrent(*again));
}

void TestBatchDriver::timeLeftCountsSettledTrials()
{
    qint64 now = 0;
    BatchDriver batch([&now] { return now; });
    batch.start({u"1"_s, u"2"_s, u"3"_s, u"4"_s}, {});
    now = 9000; // the press and the first period are no trial's time
    batch.beginTick();
    batch.endTick();
    batch.opened(u"1"_s);
    QCOMPARE(batch.timeLeftMs(), std::nullopt);
    now = 13000;
    batch.settle(page(Kind::LoadFailed, u"1"_s), std::nullopt);
    batch.opened(u"2"_s);
    now = 19000;
    QVERIFY(batch.settle(trialPage(u"2"_s), SubmitVerdict::Submit).submit);
    batch.submitted(bodyBefore, {});
    batch.settleSubmitted(trialPage(u"2"_s), bodyBefore);
    // Two trials in 10 s since the first was opened: 5 s each for the two left.
    QCOMPARE(batch.timeLeftMs(), std::optional<qint64>(10000));
}

void TestBatchDriver::walksTheTickedTrials()
{
    BatchDriver batch;
    batch.start({u"1"_s, u"2"_s}, {});
    QCOMPARE(batch.BatchCount(), 2);
    // The first tick has nothing of its own to settle.
    std::optional<BatchDriver::Tick> tick = batch.beginTick();
    QCOMPARE(tick->settle, QString());
    QCOMPARE(tick->open, u"1"_s);
    batch.endTick();
    batch.opened(tick->open);
    QVERIFY(batch.openedByBatch(u"1"_s));
    tick = batch.beginTick();
    QCOMPARE(tick->settle, u"1"_s);
    QCOMPARE(tick->open, u"2"_s);
    QVERIFY(batch.settle(trialPage(u"1"_s), SubmitVerdict::Submit).submit);
    // Submitted: the trial stays open until its reply has been read.
    QCOMPARE(batch.openedTrial(), u"1"_s);
    batch.submitted(bodyBefore, {});
    const auto [id, decision] = batch.settleSubmitted(trialPage(u"1"_s), bodyBefore);
    QCOMPARE(id, u"1"_s);
    QCOMPARE(decision.outcome, std::optional(TrialOutcome::submitted({})));
    QCOMPARE(batch.openedTrial(), QString());
    batch.endTick();
    batch.opened(tick->open);
    // The final tick settles the last trial and opens nothing.
    tick = batch.beginTick();
    QCOMPARE(tick->settle, u"2"_s);
    QCOMPARE(tick->open, QString());
    QCOMPARE(batch.BatchIndex(), 3);
    QVERIFY(batch.running());
}

void TestBatchDriver::leavesOutTrialsSentBefore()
{
    BatchDriver batch;
    batch.start({u"1"_s, u"2"_s, u"3"_s}, {u"2"_s, u"9"_s});
    QCOMPARE(batch.BatchIds(), QStringList({u"1"_s, u"3"_s}));
}

void TestBatchDriver::stopLeavesTheRestUnreached()
{
    BatchDriver batch;
    batch.start({u"1"_s, u"2"_s, u"3"_s, u"4"_s}, {});
    batch.opened(u"1"_s);
    QVERIFY(batch.settle(trialPage(u"1"_s), SubmitVerdict::Submit).submit);
    batch.submitted(bodyBefore, {});
    batch.settleSubmitted(trialPage(u"1"_s), bodyBefore);
    batch.opened(u"2"_s);
    const BatchDecision decision = batch.settle(page(Kind::Login, {}), std::nullopt);
    QVERIFY(decision.stop);
    const Outcomes unreached = batch.stop(Cause::LoginEnded);
    QCOMPARE(batch.phase(), Phase::Stopped);
    const TrialOutcome outcome = TrialOutcome::notReached(Cause::LoginEnded);
    QCOMPARE(unreached, Outcomes({{u"3"_s, outcome}, {u"4"_s, outcome}}));
}

void TestBatchDriver::failedLoadsStopOnlyInARow_data()
{
    QTest::addColumn<QList<Kind>>("pages"); // what each trial's page was, in order
    QTest::addColumn<int>("stoppedAt"); // 1-based; 0: never

    QTest::newRow("one failure") << QList<Kind> {Kind::LoadFailed, Kind::Trial} << 0;
    QTest::newRow("two in a row") << QList<Kind> {Kind::Trial, Kind::LoadFailed, Kind::LoadFailed}
                                  << 3;
    QTest::newRow("a good page between")
        << QList<Kind> {Kind::LoadFailed, Kind::Trial, Kind::LoadFailed, Kind::Trial} << 0;
    QTest::newRow("a slow page is no good page")
        << QList<Kind> {Kind::LoadFailed, Kind::Loading, Kind::LoadFailed} << 3;
}

void TestBatchDriver::failedLoadsStopOnlyInARow()
{
    QFETCH(QList<Kind>, pages);
    QFETCH(int, stoppedAt);

    BatchDriver batch;
    QStringList ids;
    for (int i = 1; i <= pages.size(); ++i)
        ids.append(QString::number(i));
    batch.start(ids, {});
    int stopped = 0;
    for (int i = 0; i < pages.size() && stopped == 0; ++i) {
        const QString id = ids[i];
        batch.opened(id);
        const std::optional<SubmitVerdict> verdict
            = pages[i] == Kind::Trial ? std::optional(SubmitVerdict::Submit) : std::nullopt;
        const BatchDecision decision = batch.settle(page(pages[i], id, u"HTTP 503"_s), verdict);
        if (decision.submit) {
            batch.submitted(bodyBefore, {});
            batch.settleSubmitted(trialPage(id), bodyBefore);
        }
        if (decision.stop)
            stopped = i + 1;
    }
    QCOMPARE(stopped, stoppedAt);
}

void TestBatchDriver::startAgainForgetsTheStop()
{
    BatchDriver batch;
    batch.start({u"1"_s, u"2"_s}, {});
    const std::optional<BatchDriver::Tick> first = batch.beginTick();
    batch.endTick();
    batch.opened(u"1"_s);
    batch.stop(Cause::OtherPage, u"访问受限"_s);
    batch.start({u"1"_s, u"2"_s}, {});
    QVERIFY(batch.running());
    QCOMPARE(batch.stopCause(), std::nullopt);
    QVERIFY(!batch.isCurrent(*first));
    QCOMPARE(batch.BatchIndex(), 0);
    QCOMPARE(batch.beginTick()->open, u"1"_s);
}

QTEST_APPLESS_MAIN(TestBatchDriver)
#include "tst_batchdriver.moc"
