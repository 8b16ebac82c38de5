/*
 * Walks a BatchDriver through scripted moves, with pages and replies built in memory, and checks
 * its phase, outcomes and stop cause. A trial goes through openNext(), settle(), submitted() and
 * settleSubmitted() in that order, and lateReply() may still correct its outcome until the next
 * openNext(). step() and runWithReplies() wrap this order, so that data rows can be plain lists of
 * words. Two tests call decideOpenedTrial() and decideSubmittedTrial() directly, without a driver.
 */
#include "batchdriver.h"

#include <QTest>

using namespace Qt::StringLiterals;

// These types travel through the data tables as QTest columns, which hold their values by meta
// type. The macro specializes a template of Qt's, so it has to stand at global scope, outside the
// namespace below.
Q_DECLARE_METATYPE(ShownPage::Kind)
Q_DECLARE_METATYPE(std::optional<SubmitVerdict>)
Q_DECLARE_METATYPE(std::optional<TrialOutcome>)
Q_DECLARE_METATYPE(BatchDriver::Phase)
Q_DECLARE_METATYPE(std::optional<TrialOutcome::Cause>)
Q_DECLARE_METATYPE(PaceRange)

namespace {

using Cause = TrialOutcome::Cause;
using Kind = ShownPage::Kind;

// Fills the kind, trial id and detail in the order of the struct's members. The default id 10001
// is the trial that decision() asks about; rows for a page that belongs to no trial pass {} to
// leave the id empty.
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

// The trial page's reply to the submit: `text` shown in the page (none: nothing changed).
PageReply replyShowing(const QString &text)
{
    // The text goes into the first of the reply's two lists; readsTheReply_data() fills the second
    // one directly. An empty text gives a default reply and not a list that holds one empty
    // string, since a reply with nothing in it means an unchanged page.
    return text.isEmpty() ? PageReply {} : PageReply {{text}, {}};
}

// Walks `batch` through one step as BatchRunner would, on trials "1" and "2":
//   press         批量申请 with both ticked
//   resume        a waiting batch goes on (a new login, or its trial's page shown again)
//   giveway       a new batch or an emptied list replaces it
//   pace          the pace has run: the next trial opens, or the batch ends after the last
//   first         the first pass is clicked on the opened trial's page
//   trial         the opened trial's own page, complete: the submit is clicked
//   login, other, failed, loading   that kind of page where the opened trial should be
//   reply:unchanged, reply:message, reply:refused, reply:limit, reply:login, reply:failed
//                 the page after the submit
//   user, left, close              the user stops it, takes the browser, closes the window
void step(BatchDriver &batch, const QString &what)
{
    // Read once before any branch acts, so that the pages built below name the trial that was open
    // when the step began.
    const QString opened = batch.openedTrial();
    if (what == u"press") {
        batch.start({u"1"_s, u"2"_s}, {});
    } else if (what == u"resume") {
        batch.resume({});
    } else if (what == u"giveway") {
        batch.giveWay();
    } else if (what == u"pace") {
        batch.openNext();
    } else if (what == u"first") {
        batch.firstPassClicked();
    } else if (what == u"trial") {
        // The driver has to ask for the submit before submitted() may record it. The answer "a"
        // comes back in the expected outcomes, for example as submittedUnread("a") when the batch
        // is stopped before the reply is read.
        QVERIFY(batch.settle(trialPage(opened), SubmitVerdict::Submit).submit);
        batch.submitted(u"a"_s);
    } else if (what == u"login" || what == u"other" || what == u"failed" || what == u"loading") {
        const Kind kind = what == u"login" ? Kind::Login
            : what == u"other"             ? Kind::Other
            : what == u"failed"            ? Kind::LoadFailed
                                           : Kind::Loading;
        // There is no verdict because no trial page was there to judge, and none of these four
        // kinds may lead to a submit.
        QVERIFY(!batch.settle(page(kind, opened), std::nullopt).submit);
    } else if (what == u"reply:login") {
        batch.settleSubmitted(page(Kind::Login, {}), {});
    } else if (what == u"reply:failed") {
        batch.settleSubmitted(page(Kind::LoadFailed, opened, u"HTTP 502"_s), {});
    } else if (what.startsWith(u"reply:")) {
        // Dropping the six characters of "reply:" turns "reply:limit" into "limit". The login and
        // failed replies have to be caught by the branches above, because they share this prefix.
        // "unchanged" matches none of the words and ends as an empty text, which replyShowing()
        // turns into an empty reply.
        const QString reply = what.sliced(6);
        const QString text = reply == u"message" ? u"申请成功，请等待审核"_s
            : reply == u"refused"                ? u"申请失败：名额已满"_s
            : reply == u"limit"                  ? u"今天申请的次数已经达到上限"_s
                                                 : QString();
        batch.settleSubmitted(trialPage(opened), replyShowing(text));
    } else if (what == u"user") {
        batch.stop(Cause::StoppedByUser);
    } else if (what == u"left") {
        batch.stop(Cause::LeftByUser);
    } else if (what == u"close") {
        batch.stop(Cause::WindowClosed);
    } else {
        // QFAIL and QVERIFY return from step() alone. The calling test runs on with its next
        // statement, already marked as failed.
        QFAIL(qPrintable(u"no such step: "_s + what));
    }
}

} // namespace

// A slot whose name has a partner ending in _data runs once for each row that the partner adds;
// the others run once. The class has no members, and a test that needs a driver builds its own, so
// no test depends on the order of the slots.
class TestBatchDriver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decision_data();
    void decision();
    void submittedDecision_data();
    void submittedDecision();
    void readsTheReply_data();
    void readsTheReply();
    void resultPageIsTheReply_data();
    void resultPageIsTheReply();
    void lateReplyLandsOnItsRow_data();
    void lateReplyLandsOnItsRow();
    void limitAfterTheSubmitIsItsReply_data();
    void limitAfterTheSubmitIsItsReply();
    void phases_data();
    void phases();
    void stopWhereTheWorkStands_data();
    void stopWhereTheWorkStands();
    void waitingBatchGoesOnFromWhereItStopped_data();
    void waitingBatchGoesOnFromWhereItStopped();
    void giveWayKeepsASubmitSent();
    void timeLeftCountsSettledTrials();
    void busyRepliesSlowTheBatch_data();
    void busyRepliesSlowTheBatch();
    void slowdownOutlivesAStopNotTheEnd_data();
    void slowdownOutlivesAStopNotTheEnd();
    void busyTrialsQueuedGiveWay();
    void walksTheTickedTrials();
    void leavesOutTrialsSentBefore();
    void serviceStopLeavesTheRestUnreached();
    void failedLoadsStopOnlyInARow_data();
    void failedLoadsStopOnlyInARow();
    void startAgainForgetsTheStop();
};

// Rows for decideOpenedTrial(), which judges the page shown for trial 10001. An outcome of none
// means that there is nothing to record yet: either the submit is to be clicked, or the trial was
// sent before. The batch stops for the daily limit, the login page, a page of the service's own
// and the second failed load in a row; the other rows cost at most this one trial.
void TestBatchDriver::decision_data()
{
    QTest::addColumn<ShownPage>("shown");
    QTest::addColumn<std::optional<SubmitVerdict>>("verdict");
    QTest::addColumn<int>("failuresBefore");
    QTest::addColumn<bool>("submit");
    QTest::addColumn<std::optional<TrialOutcome>>("outcome");
    QTest::addColumn<bool>("stop");

    // QTest checks that a streamed value has exactly the type of its column, so the outcome is
    // wrapped in std::optional here.
    const auto notSent = [](Cause cause, const QString &detail = {}) {
        return std::optional(TrialOutcome::notSent(cause, detail));
    };
    // A bare std::nullopt would have a type of its own and not match the column, hence these typed
    // empty values.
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
    // The limit leaves the trial as notReached, while the other unsent trials here are notSent.
    // stopWhereTheWorkStands_data() expects the same when a stop for the daily limit meets an
    // opened trial.
    QTest::newRow("own page says the daily limit")
        << trialPage(u"10001"_s) << std::optional(SubmitVerdict::DailyLimit) << 0 << false
        << std::optional(TrialOutcome::notReached(Cause::DailyLimit)) << true;
    // The verdict says Submit, but it belongs to the page of 10002 while 10001 was opened. The
    // mismatch of the ids outweighs the verdict, or the submit would go out for the wrong trial.
    QTest::newRow("another trial's page")
        << trialPage(u"10002"_s) << std::optional(SubmitVerdict::Submit) << 0 << false
        << notSent(Cause::NotShownAnew) << false;
    // The id is right but no verdict came with the page. A missing verdict must not pass for
    // permission to submit.
    QTest::newRow("trial page without the facts") << trialPage(u"10001"_s) << noVerdict << 0
                                                  << false << notSent(Cause::NotShownAnew) << false;
    QTest::newRow("login page") << page(Kind::Login, {}) << noVerdict << 0 << false
                                << notSent(Cause::LoginEnded) << true;
    QTest::newRow("verification page")
        << page(Kind::Other, u"10001"_s, u"访问受限"_s) << noVerdict << 0 << false
        << notSent(Cause::OtherPage, u"访问受限"_s) << true;
    // With no failure before it, this one costs only its own trial. In the next row one failure
    // came before, which makes 1 + 1 = 2 in a row, and the batch stops.
    QTest::newRow("first failed load")
        << page(Kind::LoadFailed, u"10001"_s, u"HTTP 500"_s) << noVerdict << 0 << false
        << notSent(Cause::LoadFailed, u"HTTP 500"_s) << false;
    QTest::newRow("second failed load in a row")
        << page(Kind::LoadFailed, u"10001"_s, u"HTTP 502"_s) << noVerdict << 1 << false
        << notSent(Cause::LoadFailed, u"HTTP 502"_s) << true;
    // One failure came before, yet a slow page is not taken as the second, so the batch goes on.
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

// Rows for decideSubmittedTrial(), where the stop depends on both the outcome and the kind of page
// that followed. The daily limit stops the batch even on a trial page, and the login page stops it
// even after a reply of success.
void TestBatchDriver::submittedDecision_data()
{
    QTest::addColumn<TrialOutcome>("outcome"); // read from the page after the submit
    QTest::addColumn<Kind>("after"); // that page's kind
    QTest::addColumn<int>("failuresBefore");
    QTest::addColumn<bool>("stop");

    const QString answer = u"a"_s;
    QTest::newRow("sent") << TrialOutcome::submitted(answer) << Kind::Trial << 0 << false;
    QTest::newRow("sent with a reply")
        << TrialOutcome::submitted(answer, u"申请成功"_s) << Kind::Trial << 0 << false;
    QTest::newRow("applied before: that trial alone")
        << TrialOutcome::appliedBefore(u"您已经申请过该试用"_s) << Kind::Trial << 0 << false;
    QTest::newRow("refused in so many words: that trial alone")
        << TrialOutcome::refused(Cause::Refused, u"申请失败"_s) << Kind::Trial << 0 << false;
    QTest::newRow("daily limit in the reply")
        << TrialOutcome::refused(Cause::DailyLimit, u"今天申请的次数已经达到上限"_s) << Kind::Trial
        << 0 << true;
    QTest::newRow("login page: not taken")
        << TrialOutcome::sessionEnded() << Kind::Login << 0 << true;
    // Sent before the session ended; the batch waits for a new login all the same.
    QTest::newRow("a reply of success, then the login page")
        << TrialOutcome::submitted(answer, u"申请成功"_s) << Kind::Login << 0 << true;
    // The submit went out but its result can't be read, so the outcome keeps the answer together
    // with the reason. The stop comes from the kind of page.
    QTest::newRow("page of the service's own")
        << TrialOutcome::submittedUnreadable(answer, Cause::OtherPage, u"访问受限"_s) << Kind::Other
        << 0 << true;
    // Failed loads after a submit share one count with trial pages that failed to load: with 0
    // before, the batch goes on, and with 1 before, as in the next row, it stops.
    QTest::newRow("first failed load")
        << TrialOutcome::submittedUnreadable(answer, Cause::LoadFailed) << Kind::LoadFailed << 0
        << false;
    // The trial page before this one failed to load (see failedLoadsStopOnlyInARow).
    QTest::newRow("failed load after a failed trial page")
        << TrialOutcome::submittedUnreadable(answer, Cause::LoadFailed) << Kind::LoadFailed << 1
        << true;
    QTest::newRow("still loading") << TrialOutcome::submittedUnreadable(answer, Cause::StillLoading)
                                   << Kind::Loading << 0 << false;
}

void TestBatchDriver::submittedDecision()
{
    QFETCH(TrialOutcome, outcome);
    QFETCH(Kind, after);
    QFETCH(int, failuresBefore);
    QFETCH(bool, stop);

    // Only the kind of the page matters here, so it keeps the default id. The outcome has to come
    // back unchanged, with no second submit asked for.
    const BatchDecision decision = decideSubmittedTrial(outcome, page(after), failuresBefore);
    QVERIFY(!decision.submit);
    QCOMPARE(decision.outcome, std::optional(outcome));
    QCOMPARE(decision.stop, stop);
}

// Each row is looked at twice: "awaited" is what replyAwaited() says while the wait runs, and
// "outcome" and "phase" are what settleSubmitted() makes of the same reply when the wait is over.
// PacingReplyOpen means that a later text may still change the outcome, while Pacing means that it
// was read for sure.
void TestBatchDriver::readsTheReply_data()
{
    QTest::addColumn<PageReply>("reply"); // what the trial page showed after the submit
    QTest::addColumn<bool>("awaited"); // while the wait for it has not run out
    QTest::addColumn<TrialOutcome>("outcome"); // once it has, or the reply settles it
    QTest::addColumn<Phase>("phase"); // then

    // A reply that says nothing for sure may still come while the pace runs.
    QTest::newRow("nothing: sent")
        << PageReply {} << true << TrialOutcome::submitted(u"a"_s) << Phase::PacingReplyOpen;
    // A running clock changes the page's text without being a reply. The row expects the same as
    // an empty reply does, and the clock's text must not turn up in the outcome.
    QTest::newRow("a clock's change alone: sent, with no reply")
        << PageReply {{u"3小时 5分 08秒"_s}, {}} << true << TrialOutcome::submitted(u"a"_s)
        << Phase::PacingReplyOpen;
    // Known words of success end the wait at once and close the trial, so lateReply() has nothing
    // left to read for it.
    QTest::newRow("success: sent, with the reply")
        << PageReply {{u"申请成功，请等待审核"_s}, {}} << false
        << TrialOutcome::submitted(u"a"_s, u"申请成功，请等待审核"_s) << Phase::Pacing;
    // Text of unknown meaning in the second list counts as a refusal, but not for sure: the phase
    // stays open for a correction until the next trial opens.
    QTest::newRow("a refusal in unknown words: refused, and never tried again")
        << PageReply {{}, {u"该试用仅限新用户申请"_s}} << true
        << TrialOutcome::refused(Cause::Refused, u"该试用仅限新用户申请"_s)
        << Phase::PacingReplyOpen;
    // The two columns part here. The wait still runs its full time, but once it is over the known
    // words settle the trial, so the phase is Pacing and not PacingReplyOpen.
    QTest::newRow("a refusal in words of the tables: refused for sure")
        << PageReply {{}, {u"很抱歉，该试用名额已满"_s}} << true
        << TrialOutcome::refused(Cause::Refused, u"很抱歉，该试用名额已满"_s) << Phase::Pacing;
    // The 1 counts the busy replies to this trial so far, and true says that it was queued again.
    // busyRepliesSlowTheBatch_data() takes them on to 3 and false.
    QTest::newRow("asked to wait: busy, tried again at the end")
        << PageReply {{}, {u"活动太火爆了，请稍后再试"_s}} << false
        << TrialOutcome::busy(u"活动太火爆了，请稍后再试"_s, 1, true) << Phase::Pacing;
    QTest::newRow("applied before: its own outcome")
        << PageReply {{u"您已经申请过该试用"_s}, {}} << false
        << TrialOutcome::appliedBefore(u"您已经申请过该试用"_s) << Phase::Pacing;
    // The submit went out before the limit showed, so the trial is refused and not notReached. No
    // other row here ends outside the two pacing phases.
    QTest::newRow("the daily limit: the batch stops")
        << PageReply {{u"今天申请的次数已经达到上限"_s}, {}} << false
        << TrialOutcome::refused(Cause::DailyLimit, u"今天申请的次数已经达到上限"_s)
        << Phase::Stopped;
}

void TestBatchDriver::readsTheReply()
{
    QFETCH(PageReply, reply);
    QFETCH(bool, awaited);
    QFETCH(TrialOutcome, outcome);
    QFETCH(Phase, phase);

    BatchDriver batch;
    batch.start({u"1"_s, u"2"_s}, {});
    batch.openNext();
    QVERIFY(batch.settle(trialPage(u"1"_s), SubmitVerdict::Submit).submit);
    batch.submitted(u"a"_s);
    // Asked before settleSubmitted(), which reads the same reply and closes the trial.
    QCOMPARE(batch.replyAwaited(trialPage(u"1"_s), reply), awaited);
    const BatchDriver::Step read = batch.settleSubmitted(trialPage(u"1"_s), reply);
    // Only the first outcome is compared, since a reply that stops the batch can bring outcomes
    // for the trials left as well. On an empty list value(0) gives a default pair, so a missing
    // outcome fails the comparison and does not crash the test.
    QCOMPARE(read.outcomes.value(0), std::pair(u"1"_s, outcome));
    QCOMPARE(batch.phase(), phase);
}

// The page a submit led to is its reply: a result page that says what became of it lets the
// batch go on, while a page that says nothing the rules know stops it as a page of the service's
// own would; either way the trial went out and is not taken up again.
void TestBatchDriver::resultPageIsTheReply_data()
{
    QTest::addColumn<QString>("text"); // of the result page
    QTest::addColumn<TrialOutcome>("outcome");
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<bool>("secondResumes"); // trial "2" is taken up again by itself

    // Every row's text begins with this header line. The expected outcomes leave it out, so the
    // rows also check that just the line with the result is taken from the page, without its
    // header or the link text 返回试用 after it.
    const QString chrome = u"淘宝网首页 我的淘宝\n"_s;
    QTest::newRow("accepted: the batch goes on")
        << chrome + u"申请结果：申请成功，请等待审核\n返回试用"_s
        << TrialOutcome::submitted(u"a"_s, u"申请结果：申请成功，请等待审核"_s) << Phase::Pacing
        << false;
    QTest::newRow("refused: the batch goes on")
        << chrome + u"申请结果：申请失败：该试用仅限新用户申请。"_s
        << TrialOutcome::refused(Cause::Refused, u"申请结果：申请失败：该试用仅限新用户申请。"_s)
        << Phase::Pacing << false;
    // No line could be read as a result, so the detail is the page's title 申请结果 and not its text.
    // Trial 2 was not opened yet and is marked to be taken up again, while trial 1 went out and is
    // not.
    QTest::newRow("nothing the rules know: a page of the service's own, the trial sent")
        << chrome + u"页面正在维护，给您带来不便"_s
        << TrialOutcome::submittedUnreadable(u"a"_s, Cause::OtherPage, u"申请结果"_s)
        << Phase::AwaitingPage << true;
    // This text holds both 申请 and 成功, the words of an acceptance, in a sentence about a
    // verification code. It must not be read as one.
    QTest::newRow("a verification page: the batch waits, the trial sent")
        << chrome + u"请输入验证码，验证成功后继续申请"_s
        << TrialOutcome::submittedUnreadable(u"a"_s, Cause::OtherPage, u"申请结果"_s)
        << Phase::AwaitingPage << true;
    // The limit outweighs the kind of page: the batch is Stopped and not AwaitingPage, so trial 2
    // is not taken up again by itself.
    QTest::newRow("the daily limit: the batch stops")
        << chrome + u"今天申请的次数已经达到上限，请明天再来。"_s
        << TrialOutcome::refused(Cause::DailyLimit, u"今天申请的次数已经达到上限，请明天再来。"_s)
        << Phase::Stopped << false;
}

void TestBatchDriver::resultPageIsTheReply()
{
    QFETCH(QString, text);
    QFETCH(TrialOutcome, outcome);
    QFETCH(Phase, phase);
    QFETCH(bool, secondResumes);

    BatchDriver batch;
    batch.start({u"1"_s, u"2"_s}, {});
    batch.openNext();
    QVERIFY(batch.settle(trialPage(u"1"_s), SubmitVerdict::Submit).submit);
    batch.submitted(u"a"_s);
    // The two lists of texts stay empty; what there is to read lies in resultPage, whose title is
    // also the detail of the page shown.
    PageReply reply;
    reply.resultPage
        = PageReply::ResultPage {u"http://try.test/apply_result.htm?id=1"_s, u"申请结果"_s, text};
    const ShownPage shown = page(Kind::Other, {}, u"申请结果"_s);
    QVERIFY(!batch.replyAwaited(shown, reply));
    const BatchDriver::Step read = batch.settleSubmitted(shown, reply);
    QCOMPARE(read.outcomes.value(0), std::pair(u"1"_s, outcome));
    QVERIFY(!read.outcomes.value(0).second.maySendAgain());
    QCOMPARE(batch.phase(), phase);
    // In the rows that go on pacing there is no second outcome. value(1) then gives a default one,
    // which doesn't resume.
    QCOMPARE(read.outcomes.value(1).second.resumes, secondResumes);
    // A page that came while the result page was still loading is read as it comes too.
    QVERIFY(!batch.replyAwaited(page(Kind::Loading), reply));
}

// A reply that comes after its wait, before the next trial opens, still lands on its row, with
// the meaning it would have had in time: the login page, a page of the service's own and the daily
// limit stop the batch there, and a word to wait queues the trial again. Once the next trial
// opens, nothing more is read of the one before.
void TestBatchDriver::lateReplyLandsOnItsRow_data()
{
    QTest::addColumn<PageReply>("atTheBound"); // what the page had replied when the wait ended
    QTest::addColumn<TrialOutcome>("read"); // then
    QTest::addColumn<Phase>("readPhase"); // then
    QTest::addColumn<ShownPage>("laterPage"); // what the main browser shows afterwards
    QTest::addColumn<PageReply>("later"); // and the reply it holds by then
    QTest::addColumn<Outcomes>("late"); // the outcomes that land late
    QTest::addColumn<Phase>("phase"); // the batch's phase after them

    const QString answer = u"a"_s;
    const ShownPage own = trialPage(u"1"_s);
    // The first of these two refusals is in words the rules know, the second is not. That alone
    // decides whether the phase after it is Pacing or PacingReplyOpen.
    const QString endedTrial = u"该试用已结束。"_s;
    const QString newUsersOnly = u"该试用仅限新用户申请"_s;
    const QString viewers = u"已有 1,209 人浏览"_s;
    const QString limit = u"今天申请的次数已经达到上限"_s;
    const TrialOutcome silent = TrialOutcome::submitted(answer);
    // Its title equals the detail of the page shown in the verification row, and both late
    // outcomes there carry that text as their detail.
    PageReply verification;
    verification.resultPage = PageReply::ResultPage {u"http://try.test/check.htm"_s, u"安全验证"_s,
                                                     u"请输入验证码，验证成功后继续申请"_s};

    QTest::newRow("a refusal in words of the tables after a silent wait: read for sure")
        << PageReply {} << silent << Phase::PacingReplyOpen << own << replyShowing(endedTrial)
        << Outcomes {{u"1"_s, TrialOutcome::refused(Cause::Refused, endedTrial)}} << Phase::Pacing;
    QTest::newRow("a refusal in words of no table: it may still prove a line of the page's own")
        << PageReply {} << silent << Phase::PacingReplyOpen << own << replyShowing(newUsersOnly)
        << Outcomes {{u"1"_s, TrialOutcome::refused(Cause::Refused, newUsersOnly)}}
        << Phase::PacingReplyOpen;
    QTest::newRow("an acceptance after a silent wait")
        << PageReply {} << silent << Phase::PacingReplyOpen << own << replyShowing(u"申请成功"_s)
        << Outcomes {{u"1"_s, TrialOutcome::submitted(answer, u"申请成功"_s)}} << Phase::Pacing;
    // When the wait ended, the line about 1,209 viewers passed for a refusal in unknown words. It
    // is gone at the later look, so the outcome returns to plainly sent: a late reading can take a
    // refusal back as well as add one.
    QTest::newRow("a news line that left the reply when it turned again")
        << replyShowing(viewers) << TrialOutcome::refused(Cause::Refused, viewers)
        << Phase::PacingReplyOpen << own << PageReply {} << Outcomes {{u"1"_s, silent}}
        << Phase::PacingReplyOpen;
    // An unchanged reading brings an empty list and not the same outcome once more.
    QTest::newRow("nothing more") << PageReply {} << silent << Phase::PacingReplyOpen << own
                                  << PageReply {} << Outcomes {} << Phase::PacingReplyOpen;
    // The first reading was sure and left the phase at Pacing, so the refusal that shows later is
    // ignored.
    QTest::newRow("a reply read for sure is not read again")
        << replyShowing(u"申请成功"_s) << TrialOutcome::submitted(answer, u"申请成功"_s)
        << Phase::Pacing << own << replyShowing(endedTrial) << Outcomes {} << Phase::Pacing;
    // Trial 1 went out and was refused; trial 2 was not opened and is notReached. Neither is
    // marked as resuming, because this stop is no wait.
    QTest::newRow("the daily limit, late: the batch stops there")
        << PageReply {} << silent << Phase::PacingReplyOpen << own << replyShowing(limit)
        << Outcomes {{u"1"_s, TrialOutcome::refused(Cause::DailyLimit, limit)},
                     {u"2"_s, TrialOutcome::notReached(Cause::DailyLimit)}}
        << Phase::Stopped;
    // The session had ended: the service took nothing, and the trial goes out first after the
    // new login.
    QTest::newRow("the login page, late: the batch waits for a login, that trial first")
        << PageReply {} << silent << Phase::PacingReplyOpen << page(Kind::Login, {}) << PageReply {}
        << Outcomes {{u"1"_s, TrialOutcome::sessionEnded().resuming()},
                     {u"2"_s, TrialOutcome::notReached(Cause::LoginEnded).resuming()}}
        << Phase::AwaitingLogin;
    // The reply's text decides about trial 1 and the page decides about the batch. Trial 1 is
    // therefore sent and not repeated, unlike in the row before, while trial 2 waits for the
    // login.
    QTest::newRow("a reply of success, then the login page, late: sent, and the batch waits")
        << PageReply {} << silent << Phase::PacingReplyOpen << page(Kind::Login, {})
        << replyShowing(u"申请成功"_s)
        << Outcomes {{u"1"_s, TrialOutcome::submitted(answer, u"申请成功"_s)},
                     {u"2"_s, TrialOutcome::notReached(Cause::LoginEnded).resuming()}}
        << Phase::AwaitingLogin;
    QTest::newRow("a verification page, late: the batch waits for the trial's page")
        << PageReply {} << silent << Phase::PacingReplyOpen << page(Kind::Other, {}, u"安全验证"_s)
        << verification
        << Outcomes {{u"1"_s,
                      TrialOutcome::submittedUnreadable(answer, Cause::OtherPage, u"安全验证"_s)},
                     {u"2"_s, TrialOutcome::notReached(Cause::OtherPage, u"安全验证"_s).resuming()}}
        << Phase::AwaitingPage;
    // A late word to wait counts like one in time: one busy reply, queued again. The test then
    // finds trial 1 twice in the list.
    QTest::newRow("a word to wait, late: queued again")
        << PageReply {} << silent << Phase::PacingReplyOpen << own
        << replyShowing(u"操作过于频繁，请稍后再试"_s)
        << Outcomes {{u"1"_s, TrialOutcome::busy(u"操作过于频繁，请稍后再试"_s, 1, true)}}
        << Phase::Pacing;
}

void TestBatchDriver::lateReplyLandsOnItsRow()
{
    QFETCH(PageReply, atTheBound);
    QFETCH(TrialOutcome, read);
    QFETCH(Phase, readPhase);
    QFETCH(ShownPage, laterPage);
    QFETCH(PageReply, later);
    QFETCH(Outcomes, late);
    QFETCH(Phase, phase);

    BatchDriver batch;
    batch.start({u"1"_s, u"2"_s}, {});
    batch.openNext();
    QVERIFY(batch.settle(trialPage(u"1"_s), SubmitVerdict::Submit).submit);
    batch.submitted(u"a"_s);
    QCOMPARE(batch.settleSubmitted(trialPage(u"1"_s), atTheBound).outcomes.value(0).second, read);
    QCOMPARE(batch.phase(), readPhase);
    // The driver may look for a late reply in just this one phase; after a sure reading it has to
    // say no.
    QCOMPARE(batch.awaitsLateReply(), readPhase == Phase::PacingReplyOpen);
    QVERIFY(batch.running());
    const BatchDriver::Step landed = batch.lateReply(laterPage, later);
    QVERIFY(!landed.submit);
    QCOMPARE(landed.outcomes, late);
    QCOMPARE(batch.phase(), phase);

    if (!batch.running()) {
        // A late stop is a stop: no further trial is opened or submitted.
        QCOMPARE(batch.openNext(), std::nullopt);
        return;
    }
    // A trial asked to wait is tried again at the end.
    const bool queuedAgain = !late.isEmpty() && late.constFirst().second.cause == Cause::Busy;
    // BatchIds() keeps the trials already dealt with. It reads 1, 2 as a rule and 1, 2, 1 when the
    // busy trial was put at the end, which gives the count of 2.
    QCOMPARE(batch.BatchIds().count(u"1"_s), queuedAgain ? 2 : 1);
    QCOMPARE(batch.openNext(), std::optional(u"2"_s));
    QVERIFY(!batch.awaitsLateReply());
    QCOMPARE(batch.lateReply(trialPage(u"1"_s), replyShowing(u"申请成功，请等待审核"_s)).outcomes,
             Outcomes {});
}

// A page that shows the daily limit after the submit, before its reply was read for sure, is the
// reply: the trial went out and the service did not take it.
void TestBatchDriver::limitAfterTheSubmitIsItsReply_data()
{
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("its reply awaited") << QStringList {u"press"_s, u"pace"_s, u"trial"_s};
    // The reply was settled as sent, and the phase is PacingReplyOpen when the limit shows. The
    // outcome must still be corrected to refused, just as if the reply were awaited.
    QTest::newRow("its reply may still come while the pace runs")
        << QStringList {u"press"_s, u"pace"_s, u"trial"_s, u"reply:unchanged"_s};
}

void TestBatchDriver::limitAfterTheSubmitIsItsReply()
{
    QFETCH(QStringList, steps);

    BatchDriver batch;
    for (const QString &what : std::as_const(steps))
        step(batch, what);
    // The limit is reported here without the words of a reply, so the detail of the refusal is
    // empty. Trial 2 was not opened and gets notReached with the same cause.
    const Outcomes outcomes = batch.limitShown();
    QCOMPARE(outcomes,
             (Outcomes {{u"1"_s, TrialOutcome::refused(Cause::DailyLimit, {})},
                        {u"2"_s, TrialOutcome::notReached(Cause::DailyLimit)}}));
    QVERIFY(!outcomes.first().second.maySendAgain());
    QCOMPARE(batch.phase(), Phase::Stopped);
    QCOMPARE(batch.stopCause(), std::optional(Cause::DailyLimit));
}

void TestBatchDriver::phases_data()
{
    QTest::addColumn<QStringList>("steps");
    // One phase per step: the test reads phases[i] for each index of the steps, so both lists have
    // to be equally long.
    QTest::addColumn<Phases>("phases"); // after each step
    QTest::addColumn<std::optional<Cause>>("stopCause");

    const std::optional<Cause> none;
    QTest::newRow("never pressed") << QStringList {} << Phases {} << none;
    // The batch stays in Pacing after the last reply. Only the next "pace" finds no trial left and
    // turns it to Finished. The "first" step leads to Pausing, between the first pass and the
    // submit.
    QTest::newRow("both sent, then the end")
        << QStringList {u"press"_s,           u"pace"_s, u"first"_s, u"trial"_s,
                        u"reply:unchanged"_s, u"pace"_s, u"first"_s, u"trial"_s,
                        u"reply:message"_s,   u"pace"_s}
        << Phases {Phase::Pacing,          Phase::Opened,  Phase::Pausing, Phase::Submitted,
                   Phase::PacingReplyOpen, Phase::Opened,  Phase::Pausing, Phase::Submitted,
                   Phase::Pacing,          Phase::Finished}
        << none;
    // Pausing is optional: the submit may follow straight from Opened, with no "first" between
    // them.
    QTest::newRow("submitted without a pause: its own page was complete at the limit")
        << QStringList {u"press"_s, u"pace"_s, u"trial"_s}
        << Phases {Phase::Pacing, Phase::Opened, Phase::Submitted} << none;
    // A wait has a stop cause too, although the batch is not over. The row further down that
    // resumes twice shows that going on clears the cause again.
    QTest::newRow("login page at the opened trial: waits for a new login")
        << QStringList {u"press"_s, u"pace"_s, u"login"_s}
        << Phases {Phase::Pacing, Phase::Opened, Phase::AwaitingLogin}
        << std::optional(Cause::LoginEnded);
    QTest::newRow("page of the service's own after the first pass: waits for the trial's page")
        << QStringList {u"press"_s, u"pace"_s, u"first"_s, u"other"_s}
        << Phases {Phase::Pacing, Phase::Opened, Phase::Pausing, Phase::AwaitingPage}
        << std::optional(Cause::OtherPage);
    QTest::newRow("one failed load goes on")
        << QStringList {u"press"_s, u"pace"_s, u"failed"_s, u"pace"_s}
        << Phases {Phase::Pacing, Phase::Opened, Phase::Pacing, Phase::Opened} << none;
    QTest::newRow("still loading goes on")
        << QStringList {u"press"_s, u"pace"_s, u"loading"_s}
        << Phases {Phase::Pacing, Phase::Opened, Phase::Pacing} << none;
    QTest::newRow("submit answered by the login page")
        << QStringList {u"press"_s, u"pace"_s, u"trial"_s, u"reply:login"_s}
        << Phases {Phase::Pacing, Phase::Opened, Phase::Submitted, Phase::AwaitingLogin}
        << std::optional(Cause::LoginEnded);
    // A refusal that names no limit concerns its trial alone, so the next "pace" opens trial 2.
    QTest::newRow("submit refused: the batch goes on")
        << QStringList {u"press"_s, u"pace"_s, u"trial"_s, u"reply:refused"_s, u"pace"_s}
        << Phases {Phase::Pacing, Phase::Opened, Phase::Submitted, Phase::Pacing, Phase::Opened}
        << none;
    QTest::newRow("submit answered with the daily limit")
        << QStringList {u"press"_s, u"pace"_s, u"trial"_s, u"reply:limit"_s}
        << Phases {Phase::Pacing, Phase::Opened, Phase::Submitted, Phase::Stopped}
        << std::optional(Cause::DailyLimit);
    QTest::newRow("stopped by the user") << QStringList {u"press"_s, u"pace"_s, u"user"_s}
                                         << Phases {Phase::Pacing, Phase::Opened, Phase::Stopped}
                                         << std::optional(Cause::StoppedByUser);
    QTest::newRow("the user took the browser in the reply wait")
        << QStringList {u"press"_s, u"pace"_s, u"trial"_s, u"left"_s}
        << Phases {Phase::Pacing, Phase::Opened, Phase::Submitted, Phase::Stopped}
        << std::optional(Cause::LeftByUser);
    QTest::newRow("closed before the first trial")
        << QStringList {u"press"_s, u"close"_s} << Phases {Phase::Pacing, Phase::Stopped}
        << std::optional(Cause::WindowClosed);
    // The second press clears the user's stop cause, and the expected cause is none again.
    QTest::newRow("pressed again after the user's stop")
        << QStringList {u"press"_s, u"pace"_s, u"user"_s, u"press"_s}
        << Phases {Phase::Pacing, Phase::Opened, Phase::Stopped, Phase::Pacing} << none;
    QTest::newRow("a waiting batch goes on, and waits again at its next stop")
        << QStringList {u"press"_s, u"pace"_s,  u"login"_s, u"resume"_s,
                        u"pace"_s,  u"login"_s, u"resume"_s}
        << Phases {Phase::Pacing, Phase::Opened,        Phase::AwaitingLogin, Phase::Pacing,
                   Phase::Opened, Phase::AwaitingLogin, Phase::Pacing}
        << none;
    // The user's stop replaces LoginEnded as the cause and ends the wait for good: the "resume"
    // after it leaves the phase at Stopped.
    QTest::newRow("the user's stop ends a wait")
        << QStringList {u"press"_s, u"pace"_s, u"login"_s, u"user"_s, u"resume"_s}
        << Phases {Phase::Pacing, Phase::Opened, Phase::AwaitingLogin, Phase::Stopped,
                   Phase::Stopped}
        << std::optional(Cause::StoppedByUser);
    // Giving way ends in Stopped as the user's stop does, but leaves no cause behind.
    QTest::newRow("a wait gives way")
        << QStringList {u"press"_s, u"pace"_s, u"other"_s, u"giveway"_s, u"resume"_s}
        << Phases {Phase::Pacing, Phase::Opened, Phase::AwaitingPage, Phase::Stopped,
                   Phase::Stopped}
        << none;
    QTest::newRow("going on resumes no other stop")
        << QStringList {u"press"_s, u"pace"_s, u"user"_s, u"resume"_s}
        << Phases {Phase::Pacing, Phase::Opened, Phase::Stopped, Phase::Stopped}
        << std::optional(Cause::StoppedByUser);
    // Both replies stay open to a late correction, yet the last "pace" finishes the batch all the
    // same, and a finished batch does not resume.
    QTest::newRow("nothing goes on after the end")
        << QStringList {u"press"_s,           u"pace"_s, u"trial"_s,
                        u"reply:unchanged"_s, u"pace"_s, u"trial"_s,
                        u"reply:unchanged"_s, u"pace"_s, u"resume"_s}
        << Phases {Phase::Pacing,          Phase::Opened,   Phase::Submitted,
                   Phase::PacingReplyOpen, Phase::Opened,   Phase::Submitted,
                   Phase::PacingReplyOpen, Phase::Finished, Phase::Finished}
        << none;
}

void TestBatchDriver::phases()
{
    QFETCH(QStringList, steps);
    QFETCH(Phases, phases);
    QFETCH(std::optional<Cause>, stopCause);

    BatchDriver batch;
    QCOMPARE(batch.phase(), Phase::Idle);
    QVERIFY(!batch.running());
    for (int i = 0; i < steps.size(); ++i) {
        step(batch, steps[i]);
        QCOMPARE(batch.phase(), phases[i]);
        // The two waits are neither running nor over. The batch still holds the main browser
        // during them, because it means to go on there.
        const bool waits = phases[i] == Phase::AwaitingLogin || phases[i] == Phase::AwaitingPage;
        const bool running = phases[i] != Phase::Stopped && phases[i] != Phase::Finished && !waits;
        QCOMPARE(batch.running(), running);
        QCOMPARE(batch.waiting(), waits);
        QCOMPARE(batch.holdsMainBrowser(), running || waits);
        // No trial opens unless the batch paces.
        if (phases[i] != Phase::Pacing && phases[i] != Phase::PacingReplyOpen) {
            // Tried on a copy, because openNext() would change the driver if it did open a trial,
            // and the original has more steps to go. The refused call must leave even the copy's
            // phase as it was.
            BatchDriver copy = batch;
            QCOMPARE(copy.openNext(), std::nullopt);
            QCOMPARE(copy.phase(), phases[i]);
        }
    }
    QCOMPARE(batch.stopCause(), stopCause);
}

void TestBatchDriver::stopWhereTheWorkStands_data()
{
    QTest::addColumn<QStringList>("steps"); // before the stop
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<Outcomes>("outcomes");

    // Trial 2 is not opened in the rows that use this, so a stop leaves it notReached, with the
    // stop's own cause.
    const auto rest
        = [](Cause cause) { return std::pair(u"2"_s, TrialOutcome::notReached(cause)); };
    const QStringList opened {u"press"_s, u"pace"_s};
    const QStringList submitted {u"press"_s, u"pace"_s, u"trial"_s};
    // Makes nine rows, three causes at three points. Trial 1 is notReached before it opens,
    // notSent once it is open, and submittedUnread after its submit, when the cause no longer
    // appears in its outcome.
    for (const Cause cause : {Cause::StoppedByUser, Cause::LeftByUser, Cause::WindowClosed}) {
        const QString name = TrialOutcome::causeName(cause);
        QTest::addRow("%s before the first trial", qPrintable(name))
            << QStringList {u"press"_s} << cause
            << Outcomes {{u"1"_s, TrialOutcome::notReached(cause)}, rest(cause)};
        QTest::addRow("%s at the opened trial", qPrintable(name))
            << opened << cause << Outcomes {{u"1"_s, TrialOutcome::notSent(cause)}, rest(cause)};
        // The submit went out and its reply was not read: sent, never to be sent again.
        QTest::addRow("%s in the reply wait", qPrintable(name))
            << submitted << cause
            << Outcomes {{u"1"_s, TrialOutcome::submittedUnread(u"a"_s)}, rest(cause)};
    }
    // At the opened trial the daily limit gives notReached, where the three causes above give
    // notSent.
    QTest::newRow("the service's daily limit at the opened trial")
        << opened << Cause::DailyLimit
        << Outcomes {{u"1"_s, TrialOutcome::notReached(Cause::DailyLimit)},
                     rest(Cause::DailyLimit)};
    // The submit went out: whatever stops the batch, it is never sent again.
    QTest::newRow("the service's daily limit in the reply wait")
        << submitted << Cause::DailyLimit
        << Outcomes {{u"1"_s, TrialOutcome::refused(Cause::DailyLimit, {})},
                     rest(Cause::DailyLimit)};
    // Both trials keep LoginEnded, the cause of the wait, and don't take the user's stop as
    // theirs. What changes is that they are no longer marked as resuming, so the rows stop
    // promising that the batch goes on.
    QTest::newRow("the user's stop of a batch waiting for a new login")
        << QStringList {u"press"_s, u"pace"_s, u"login"_s} << Cause::StoppedByUser
        << Outcomes {{u"1"_s, TrialOutcome::notSent(Cause::LoginEnded)},
                     {u"2"_s, TrialOutcome::notReached(Cause::LoginEnded)}};
    // The second failed load in a row had stopped the batch already, and its outcomes were handed
    // out then. A further stop has nothing to add.
    QTest::newRow("nothing more to stop after the service's stop")
        << QStringList {u"press"_s, u"pace"_s, u"failed"_s, u"pace"_s, u"failed"_s}
        << Cause::StoppedByUser << Outcomes {};
}

void TestBatchDriver::stopWhereTheWorkStands()
{
    QFETCH(QStringList, steps);
    QFETCH(Cause, cause);
    QFETCH(Outcomes, outcomes);

    BatchDriver batch;
    for (const QString &what : std::as_const(steps))
        step(batch, what);
    // Whatever the steps before, a stop leaves no trial open and gives the browser back, also when
    // the batch was waiting or had stopped already.
    QCOMPARE(batch.stop(cause), outcomes);
    QCOMPARE(batch.openedTrial(), QString());
    QVERIFY(!batch.holdsMainBrowser());
}

void TestBatchDriver::waitingBatchGoesOnFromWhereItStopped_data()
{
    QTest::addColumn<QStringList>("steps"); // to the stop
    QTest::addColumn<Outcomes>("outcomes"); // of the stop
    QTest::addColumn<Phase>("waits");
    // Ids that were dealt with while the batch waited. They are given to resume(), which leaves
    // them out of the trials it goes on with.
    QTest::addColumn<QSet<QString>>("settledMeanwhile");
    QTest::addColumn<QStringList>("goesOnWith"); // empty: the batch is over

    const Cause login = Cause::LoginEnded;
    // The detail has to equal the one that the test gives its page of Kind::Other.
    const TrialOutcome wall = TrialOutcome::notSent(Cause::OtherPage, u"访问受限"_s);
    QTest::newRow("the login ended at the first trial")
        << QStringList {u"press"_s, u"pace"_s, u"login"_s}
        << Outcomes {{u"1"_s, TrialOutcome::notSent(login).resuming()},
                     {u"2"_s, TrialOutcome::notReached(login).resuming()}}
        << Phase::AwaitingLogin << QSet<QString> {} << QStringList {u"1"_s, u"2"_s};
    // No session, no application: the service took nothing, and the trial goes out first after the
    // new login.
    QTest::newRow("the login page answered the second trial's submit")
        << QStringList {u"press"_s, u"pace"_s,  u"trial"_s,      u"reply:unchanged"_s,
                        u"pace"_s,  u"trial"_s, u"reply:login"_s}
        << Outcomes {{u"2"_s, TrialOutcome::sessionEnded().resuming()}} << Phase::AwaitingLogin
        << QSet<QString> {u"1"_s} << QStringList {u"2"_s};
    QTest::newRow("a wall at the first trial")
        << QStringList {u"press"_s, u"pace"_s, u"other"_s}
        << Outcomes {{u"1"_s, wall.resuming()},
                     {u"2"_s, TrialOutcome::notReached(Cause::OtherPage, u"访问受限"_s).resuming()}}
        << Phase::AwaitingPage << QSet<QString> {} << QStringList {u"1"_s, u"2"_s};
    // With both ids settled, resume() returns false and the phase becomes Finished, not Stopped.
    QTest::newRow("every trial settled meanwhile: nothing to go on with")
        << QStringList {u"press"_s, u"pace"_s, u"other"_s}
        << Outcomes {{u"1"_s, wall.resuming()},
                     {u"2"_s, TrialOutcome::notReached(Cause::OtherPage, u"访问受限"_s).resuming()}}
        << Phase::AwaitingPage << QSet<QString> {u"1"_s, u"2"_s} << QStringList {};
}

void TestBatchDriver::waitingBatchGoesOnFromWhereItStopped()
{
    QFETCH(QStringList, steps);
    QFETCH(Outcomes, outcomes);
    QFETCH(Phase, waits);
    QFETCH(QSet<QString>, settledMeanwhile);
    QFETCH(QStringList, goesOnWith);

    BatchDriver batch;
    // Stops one short of the end. The last step is done by hand below, because step() drops the
    // outcomes that the stop returns and gives its pages no detail.
    for (int i = 0; i < steps.size() - 1; ++i)
        step(batch, steps[i]);
    const QString opened = batch.openedTrial();
    // The login page after a submit goes to settleSubmitted(), since that trial is already out.
    // The other two last steps meet a trial that is merely opened and go to settle().
    const BatchDriver::Step stop = steps.last() == u"reply:login"
        ? batch.settleSubmitted(page(Kind::Login, {}), {})
        : batch.settle(page(steps.last() == u"login" ? Kind::Login : Kind::Other, opened,
                            steps.last() == u"login" ? QString() : u"访问受限"_s),
                       std::nullopt);
    QCOMPARE(stop.outcomes, outcomes);
    QCOMPARE(batch.phase(), waits);

    // After the login page, a login lands wherever the service sends it; after a page of the
    // service's own, only the page of the trial where it stopped lets it go on.
    const bool afterLogin = waits == Phase::AwaitingLogin;
    QVERIFY(batch.goesOnAt(trialPage(opened)));
    QCOMPARE(batch.goesOnAt(trialPage(u"3"_s)), afterLogin);
    QCOMPARE(batch.goesOnAt(page(Kind::Other, opened, u"试用中心"_s)), afterLogin);
    QVERIFY(!batch.goesOnAt(page(Kind::Login, {})));
    QVERIFY(!batch.goesOnAt(page(Kind::Loading, opened)));
    QVERIFY(!batch.goesOnAt(page(Kind::LoadFailed, opened, u"HTTP 502"_s)));
    // A page that the window's own buttons open is no landing of a login; the login page shown
    // again leads to one.
    batch.windowNavigates();
    // goesOnAt() depends on what came before, so the order of these checks matters. After
    // windowNavigates() a wait for a login takes no page as its landing, not even that of the
    // opened trial, while a wait for a page still takes that one. Showing the login page again
    // makes the next page count, which is why 我的淘宝 is accepted in the last check after a login
    // wait.
    QVERIFY(!batch.goesOnAt(page(Kind::Other, {}, u"试用中心"_s)));
    QCOMPARE(batch.goesOnAt(trialPage(opened)), !afterLogin);
    QVERIFY(!batch.goesOnAt(page(Kind::Login, {})));
    QCOMPARE(batch.goesOnAt(page(Kind::Other, {}, u"我的淘宝"_s)), afterLogin);

    // Going on succeeds only when a trial is left. The list then holds just the trials still to
    // do, and the batch starts with a gap of the pace and not with an opened trial.
    QCOMPARE(batch.resume(settledMeanwhile), !goesOnWith.isEmpty());
    QCOMPARE(batch.BatchIds(), goesOnWith);
    QCOMPARE(batch.phase(), goesOnWith.isEmpty() ? Phase::Finished : Phase::Pacing);
    // Once only.
    QVERIFY(!batch.resume({}));
}

void TestBatchDriver::giveWayKeepsASubmitSent()
{
    BatchDriver batch;
    // A driver that was never started has nothing to report.
    QCOMPARE(batch.giveWay(), Outcomes {});
    step(batch, u"press"_s);
    step(batch, u"pace"_s);
    QCOMPARE(batch.giveWay(), Outcomes {}); // the opened trial is tried again by the next batch
    QVERIFY(!batch.running());

    // The same driver is pressed again after giving way. This time the submit is out and its reply
    // unread, so the trial must be reported as sent, or the batch that replaces this one could
    // take it for untouched.
    step(batch, u"press"_s);
    step(batch, u"pace"_s);
    step(batch, u"trial"_s);
    QCOMPARE(batch.giveWay(), Outcomes({{u"1"_s, TrialOutcome::submittedUnread(u"a"_s)}}));

    step(batch, u"press"_s);
    step(batch, u"pace"_s);
    step(batch, u"login"_s);
    // A waiting batch's trials no longer go on by themselves.
    QCOMPARE(batch.giveWay(),
             Outcomes({{u"1"_s, TrialOutcome::notSent(Cause::LoginEnded)},
                       {u"2"_s, TrialOutcome::notReached(Cause::LoginEnded)}}));
    QVERIFY(!batch.waiting());
}

void TestBatchDriver::timeLeftCountsSettledTrials()
{
    qint64 now = 0;
    // The driver takes its clock as a function. Returning the local variable lets the test set the
    // time by hand, in milliseconds.
    BatchDriver batch([&now] { return now; });
    batch.setPace({3000, 5000});
    batch.start({u"1"_s, u"2"_s, u"3"_s, u"4"_s}, {});
    now = 9000; // the press and the first pace are no trial's time
    QCOMPARE(batch.openNext(), std::optional(u"1"_s));
    // No trial has been settled yet, so there is no mean to reckon with and no estimate.
    QCOMPARE(batch.timeLeftMs(), std::nullopt);
    // Trial 1 was opened at 9000 and fails to load at 13000, which makes 4000 ms. A failed trial
    // counts towards the mean like a sent one.
    now = 13000;
    batch.settle(page(Kind::LoadFailed, u"1"_s), std::nullopt);
    now = 17000; // a gap of the pace is no trial's time either
    QCOMPARE(batch.openNext(), std::optional(u"2"_s));
    // Trial 2 was opened at 17000, so it takes 6000 ms, and the mean of the two is (4000 + 6000) /
    // 2 = 5000 ms.
    now = 23000;
    QVERIFY(batch.settle(trialPage(u"2"_s), SubmitVerdict::Submit).submit);
    batch.submitted({});
    batch.settleSubmitted(trialPage(u"2"_s), {});
    // Two trials took 4 s and 6 s: 5 s each for the two left, and a gap of the pace's mean, 4 s,
    // before each.
    QCOMPARE(batch.timeLeftMs(), std::optional<qint64>(18000));
    // The estimate before this was 2 × (4000 + 5000) = 18000. The clock stays at 23000 while trial
    // 3 opens, so its whole 5000 is still ahead, and with the gap and the time of trial 4 that
    // makes 5000 + 4000 + 5000 = 14000.
    QCOMPARE(batch.openNext(), std::optional(u"3"_s));
    // The opened trial's time, and one gap and trial after it.
    QCOMPARE(batch.timeLeftMs(), std::optional<qint64>(14000));
}

namespace {

// What the service replies to each submit of the busy test: "busy" asks to wait, "sent" takes the
// application, "refused" turns it away.
PageReply replyOfWord(const QString &word)
{
    // These texts have to equal those in busy() and Accepted below, because the outcomes are
    // compared together with the words of the reply.
    if (word == u"busy")
        return replyShowing(u"操作过于频繁，请稍后再试"_s);
    if (word == u"refused")
        return replyShowing(u"申请失败：名额已满"_s);
    return replyShowing(u"申请成功，请等待审核"_s);
}

// Runs `batch` on `ticked`, each trial opened submitted at once and answered by the next of
// `replies`, until the replies or the batch run out. Returns the trials in the order opened, and
// appends the outcomes to `outcomes`.
QStringList runWithReplies(BatchDriver &batch, const QStringList &ticked,
                           const QStringList &replies, Outcomes &outcomes)
{
    QStringList opened;
    batch.start(ticked, {});
    for (const QString &word : replies) {
        // Gives no id once the batch has stopped or ended, so the list of opened trials may be
        // shorter than the list of replies.
        const std::optional<QString> id = batch.openNext();
        if (!id)
            break;
        opened.append(*id);
        if (!batch.settle(trialPage(*id), SubmitVerdict::Submit).submit)
            break;
        batch.submitted(u"a"_s);
        // One reply can bring several outcomes: the third busy one in a row also brings those of
        // the trials that it leaves unreached.
        outcomes += batch.settleSubmitted(trialPage(*id), replyOfWord(word)).outcomes;
    }
    // The last gap ends the batch when every trial was dealt with.
    if (batch.phase() == Phase::Pacing && batch.BatchIndex() == batch.BatchCount())
        batch.openNext();
    return opened;
}

TrialOutcome busy(int times, bool triedAgain)
{
    // `times` counts the busy replies to this one trial within the batch. `triedAgain` is false at
    // the third of them, or earlier when the batch itself stops.
    return TrialOutcome::busy(u"操作过于频繁，请稍后再试"_s, times, triedAgain);
}

const QString Accepted = u"申请成功，请等待审核"_s;

} // namespace

// A busy reply settles nothing: the trial goes to the end of the queue, at most twice, every later
// gap doubles, and three busy replies in a row stop the batch.
void TestBatchDriver::busyRepliesSlowTheBatch_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("replies"); // to the submits, in the order of the openings
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<Outcomes>("outcomes");
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<std::optional<Cause>>("stopCause");
    // Each busy reply doubles both ends of the range, and no other reply shortens it again while
    // the batch runs.
    QTest::addColumn<PaceRange>("pace"); // of the 5-10 s range, after the replies

    const std::optional<Cause> none;
    const TrialOutcome sent = TrialOutcome::submitted(u"a"_s, Accepted);
    QTest::newRow("no busy reply: the pace as set")
        << QStringList {u"1"_s, u"2"_s} << QStringList {u"sent"_s, u"sent"_s}
        << QStringList {u"1"_s, u"2"_s} << Outcomes {{u"1"_s, sent}, {u"2"_s, sent}}
        << Phase::Finished << none << PaceRange {5000, 10000};
    // Trial 1 goes behind trial 3, so it is opened twice and has two outcomes, first busy and then
    // sent. The pace goes from 5000-10000 to 10000-20000.
    QTest::newRow("one busy reply: tried again at the end, every later gap doubled")
        << QStringList {u"1"_s, u"2"_s, u"3"_s}
        << QStringList {u"busy"_s, u"sent"_s, u"sent"_s, u"sent"_s}
        << QStringList {u"1"_s, u"2"_s, u"3"_s, u"1"_s}
        << Outcomes {{u"1"_s, busy(1, true)}, {u"2"_s, sent}, {u"3"_s, sent}, {u"1"_s, sent}}
        << Phase::Finished << none << PaceRange {10000, 20000};
    // The two busy replies follow each other here, and two in a row don't stop the batch yet.
    // Doubling twice gives 4 × 5000 = 20000 and 4 × 10000 = 40000.
    QTest::newRow("two busy replies apart: in the order they came, four times as slow")
        << QStringList {u"1"_s, u"2"_s, u"3"_s}
        << QStringList {u"busy"_s, u"busy"_s, u"sent"_s, u"sent"_s, u"sent"_s}
        << QStringList {u"1"_s, u"2"_s, u"3"_s, u"1"_s, u"2"_s}
        << Outcomes {{u"1"_s, busy(1, true)},
                     {u"2"_s, busy(1, true)},
                     {u"3"_s, sent},
                     {u"1"_s, sent},
                     {u"2"_s, sent}}
        << Phase::Finished << none << PaceRange {20000, 40000};
    // Trial 3 gets false at its first busy reply, because the stopped batch won't come back to it.
    // Trials 1 and 2 were queued again, so each has a second outcome, notReached. The stop lists
    // them before trial 4, although trial 4 stood ahead of them in the queue.
    QTest::newRow("three busy replies in a row stop the batch, eight times as slow")
        << QStringList {u"1"_s, u"2"_s, u"3"_s, u"4"_s}
        << QStringList {u"busy"_s, u"busy"_s, u"busy"_s} << QStringList {u"1"_s, u"2"_s, u"3"_s}
        << Outcomes {{u"1"_s, busy(1, true)},
                     {u"2"_s, busy(1, true)},
                     {u"3"_s, busy(1, false)},
                     {u"1"_s, TrialOutcome::notReached(Cause::SlowDown)},
                     {u"2"_s, TrialOutcome::notReached(Cause::SlowDown)},
                     {u"4"_s, TrialOutcome::notReached(Cause::SlowDown)}}
        << Phase::Stopped << std::optional(Cause::SlowDown) << PaceRange {40000, 80000};
    // There are three busy replies in all, which makes the pace eight times as slow, but the
    // refusal after the second starts the count in a row anew. The batch therefore comes to its
    // end.
    QTest::newRow("a reply that is not busy breaks the row")
        << QStringList {u"1"_s, u"2"_s, u"3"_s, u"4"_s}
        << QStringList {u"busy"_s, u"busy"_s, u"refused"_s, u"busy"_s,
                        u"sent"_s, u"sent"_s, u"sent"_s}
        << QStringList {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"1"_s, u"2"_s, u"4"_s}
        << Outcomes {{u"1"_s, busy(1, true)},
                     {u"2"_s, busy(1, true)},
                     {u"3"_s, TrialOutcome::refused(Cause::Refused, u"申请失败：名额已满"_s)},
                     {u"4"_s, busy(1, true)},
                     {u"1"_s, sent},
                     {u"2"_s, sent},
                     {u"4"_s, sent}}
        << Phase::Finished << none << PaceRange {40000, 80000};
    // Trial 1 is alone in the queue after its second busy reply and is opened again directly. Its
    // count goes to 2 and it may still go out a third time.
    QTest::newRow("busy twice, then sent")
        << QStringList {u"1"_s, u"2"_s} << QStringList {u"busy"_s, u"sent"_s, u"busy"_s, u"sent"_s}
        << QStringList {u"1"_s, u"2"_s, u"1"_s, u"1"_s}
        << Outcomes {{u"1"_s, busy(1, true)},
                     {u"2"_s, sent},
                     {u"1"_s, busy(2, true)},
                     {u"1"_s, sent}}
        << Phase::Finished << none << PaceRange {20000, 40000};
    // Trial 1 is opened three times, and the third busy reply gives busy(3, false) and no place in
    // the queue. Only the last two replies are busy in a row, so the batch finishes and does not
    // stop for the slowdown.
    QTest::newRow("busy a third time: not tried again in this batch")
        << QStringList {u"1"_s, u"2"_s, u"3"_s}
        << QStringList {u"busy"_s, u"sent"_s, u"sent"_s, u"busy"_s, u"busy"_s}
        << QStringList {u"1"_s, u"2"_s, u"3"_s, u"1"_s, u"1"_s}
        << Outcomes {{u"1"_s, busy(1, true)},
                     {u"2"_s, sent},
                     {u"3"_s, sent},
                     {u"1"_s, busy(2, true)},
                     {u"1"_s, busy(3, false)}}
        << Phase::Finished << none << PaceRange {40000, 80000};
    // Four doublings would give 16 × 5000 = 80000 and 16 × 10000 = 160000. The limit is eight
    // times the set top, 8 × 10000 = 80000, so both ends of the range meet there.
    QTest::newRow("the slowdown stops at eight times the top")
        << QStringList {u"1"_s, u"2"_s, u"3"_s, u"4"_s}
        << QStringList {u"busy"_s, u"sent"_s, u"busy"_s, u"sent"_s, u"busy"_s, u"sent"_s, u"busy"_s}
        << QStringList {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"1"_s, u"3"_s, u"1"_s}
        << Outcomes {{u"1"_s, busy(1, true)}, {u"2"_s, sent},          {u"3"_s, busy(1, true)},
                     {u"4"_s, sent},          {u"1"_s, busy(2, true)}, {u"3"_s, sent},
                     {u"1"_s, busy(3, false)}}
        << Phase::Finished << none << PaceRange {80000, 80000};
}

void TestBatchDriver::busyRepliesSlowTheBatch()
{
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, replies);
    QFETCH(QStringList, opened);
    QFETCH(Outcomes, outcomes);
    QFETCH(Phase, phase);
    QFETCH(std::optional<Cause>, stopCause);
    QFETCH(PaceRange, pace);

    BatchDriver batch;
    batch.setPace({5000, 10000});
    Outcomes read;
    // Runs first because it also fills the outcomes that the next line compares.
    QCOMPARE(runWithReplies(batch, ticked, replies, read), opened);
    QCOMPARE(read, outcomes);
    QCOMPARE(batch.phase(), phase);
    QCOMPARE(batch.stopCause(), stopCause);
    QCOMPARE(batch.pace().minMs, pace.minMs);
    QCOMPARE(batch.pace().maxMs, pace.maxMs);
}

// The slowdown belongs to the batch: a press after a batch that stopped, for the service or the
// user, goes on at the slowed pace; after a batch that came to its end the pace is the user's.
void TestBatchDriver::slowdownOutlivesAStopNotTheEnd_data()
{
    QTest::addColumn<QStringList>("replies"); // of the first batch, on trials 1, 2 and 3
    QTest::addColumn<bool>("stopByUser"); // after those replies
    // The test sets no pace before the first batch, so these values start from the driver's own
    // 4000 to 4000. Three busy replies make 8 × 4000 = 32000 and one makes 8000.
    QTest::addColumn<PaceRange>("paceAfterPress");

    QTest::newRow("stopped for the slowdown")
        << QStringList {u"busy"_s, u"busy"_s, u"busy"_s} << false << PaceRange {32000, 32000};
    QTest::newRow("stopped by the user after a busy reply")
        << QStringList {u"busy"_s} << true << PaceRange {8000, 8000};
    // The three sent replies settle trials 2, 3 and then 1, so nothing is left and the last gap
    // finishes the batch. That end is what takes the slowdown away, not the replies.
    QTest::newRow("came to its end after a busy reply")
        << QStringList {u"busy"_s, u"sent"_s, u"sent"_s, u"sent"_s} << false
        << PaceRange {4000, 4000};
}

void TestBatchDriver::slowdownOutlivesAStopNotTheEnd()
{
    QFETCH(QStringList, replies);
    QFETCH(bool, stopByUser);
    QFETCH(PaceRange, paceAfterPress);

    BatchDriver batch;
    Outcomes outcomes;
    runWithReplies(batch, {u"1"_s, u"2"_s, u"3"_s}, replies, outcomes);
    // The other two rows need no stop: their batch has stopped or finished on its own by now.
    if (stopByUser)
        batch.stop(Cause::StoppedByUser);
    QVERIFY(!batch.running());
    batch.start({u"1"_s, u"2"_s, u"3"_s}, {});
    QCOMPARE(batch.pace().minMs, paceAfterPress.minMs);
    QCOMPARE(batch.pace().maxMs, paceAfterPress.maxMs);
    // A new pace chosen meanwhile is slowed as much.
    batch.setPace({5000, 10000});
    // The expected pace over the driver's own 4000 gives the factor. After three busy replies it
    // is 32000 / 4000 = 8, so a chosen top of 10000 becomes 80000; after a batch that ended it is
    // 1, and 10000 stays.
    QCOMPARE(batch.pace().maxMs, 10000 * paceAfterPress.maxMs / 4000);
}

// A new batch replaces one with a busy trial queued again: that trial is no longer tried again by
// the batch, and says so.
void TestBatchDriver::busyTrialsQueuedGiveWay()
{
    BatchDriver batch;
    Outcomes outcomes;
    // There is one reply for two trials, so the run ends in the gap before trial 2, with trial 1
    // queued behind it.
    runWithReplies(batch, {u"1"_s, u"2"_s}, {u"busy"_s}, outcomes);
    QCOMPARE(outcomes, Outcomes({{u"1"_s, busy(1, true)}}));
    // The count stays at 1 and only the promise to try again is withdrawn. Trial 2 was not opened
    // and brings no outcome.
    QCOMPARE(batch.giveWay(), Outcomes({{u"1"_s, busy(1, false)}}));
}

void TestBatchDriver::walksTheTickedTrials()
{
    BatchDriver batch;
    batch.start({u"1"_s, u"2"_s}, {});
    QCOMPARE(batch.BatchCount(), 2);
    QCOMPARE(batch.openNext(), std::optional(u"1"_s));
    // The index is 0 after start() and becomes 1 with the first opening, so it counts the trials
    // opened so far.
    QCOMPARE(batch.BatchIndex(), 1);
    // Its own page, opened anew, is the one it clicks on.
    QVERIFY(batch.showsItsTrial(trialPage(u"1"_s), false));
    // Two ways to fail: the right trial with the second argument true, and a page of another
    // trial.
    QVERIFY(!batch.showsItsTrial(trialPage(u"1"_s), true));
    QVERIFY(!batch.showsItsTrial(trialPage(u"2"_s), false));
    QVERIFY(batch.settle(trialPage(u"1"_s), SubmitVerdict::Submit).submit);
    // Submitted: the trial stays open until its reply has been read.
    QCOMPARE(batch.openedTrial(), u"1"_s);
    batch.submitted({});
    QVERIFY(batch.replyAwaited(trialPage(u"1"_s), {}));
    // replyAwaited() keeps nothing of the reply that it is shown. The success seen here leaves no
    // trace when an empty reply is settled next, and the outcome has no reply text.
    QVERIFY(!batch.replyAwaited(trialPage(u"1"_s), replyShowing(u"申请成功"_s)));
    const BatchDriver::Step read = batch.settleSubmitted(trialPage(u"1"_s), {});
    QCOMPARE(read.outcomes, Outcomes({{u"1"_s, TrialOutcome::submitted({})}}));
    QCOMPARE(batch.openedTrial(), QString());
    QCOMPARE(batch.openNext(), std::optional(u"2"_s));
    batch.settle(page(Kind::Loading, u"2"_s), std::nullopt);
    // After the last one the batch ends.
    QCOMPARE(batch.openNext(), std::nullopt);
    // One past the two trials, because the opening that found nothing moved the index on as well.
    QCOMPARE(batch.BatchIndex(), 3);
    QCOMPARE(batch.phase(), Phase::Finished);
}

void TestBatchDriver::leavesOutTrialsSentBefore()
{
    BatchDriver batch;
    // The second argument names trials that were sent before. Trial 2 is dropped and the order of
    // the rest kept; 9 was not ticked and has no effect.
    batch.start({u"1"_s, u"2"_s, u"3"_s}, {u"2"_s, u"9"_s});
    QCOMPARE(batch.BatchIds(), QStringList({u"1"_s, u"3"_s}));
}

void TestBatchDriver::serviceStopLeavesTheRestUnreached()
{
    BatchDriver batch;
    batch.start({u"1"_s, u"2"_s, u"3"_s, u"4"_s}, {});
    batch.openNext();
    QVERIFY(batch.settle(trialPage(u"1"_s), SubmitVerdict::Submit).submit);
    batch.submitted({});
    batch.settleSubmitted(trialPage(u"1"_s), {});
    batch.openNext();
    batch.firstPassClicked();
    // The verdict says Submit, but the page is one of the service's own. The kind of page
    // outweighs the verdict, also after the first pass was clicked.
    const BatchDriver::Step step
        = batch.settle(page(Kind::Other, u"2"_s, u"访问受限"_s), SubmitVerdict::Submit);
    QVERIFY(!step.submit);
    QCOMPARE(batch.stopCause(), std::optional(Cause::OtherPage));
    QCOMPARE(batch.stopDetail(), u"访问受限"_s);
    // Trials 3 and 4 share the cause and detail of the page that stopped trial 2, and they resume
    // with it. Trial 1 was settled before and is not listed again.
    const TrialOutcome unreached
        = TrialOutcome::notReached(Cause::OtherPage, u"访问受限"_s).resuming();
    QCOMPARE(step.outcomes,
             Outcomes({{u"2"_s, TrialOutcome::notSent(Cause::OtherPage, u"访问受限"_s).resuming()},
                       {u"3"_s, unreached},
                       {u"4"_s, unreached}}));
}

void TestBatchDriver::failedLoadsStopOnlyInARow_data()
{
    // What each trial's page was, in order; "reply-failed": its page came, and the page after
    // its submit failed to load.
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<int>("stoppedAt"); // 1-based; 0: never

    QTest::newRow("one failure") << QStringList {u"failed"_s, u"trial"_s} << 0;
    QTest::newRow("two in a row") << QStringList {u"trial"_s, u"failed"_s, u"failed"_s} << 3;
    QTest::newRow("a good page between")
        << QStringList {u"failed"_s, u"trial"_s, u"failed"_s, u"trial"_s} << 0;
    // A slow page neither adds to the count nor clears it: the count goes 1, 1, 2, and the batch
    // stops at the third trial.
    QTest::newRow("a slow page is no good page")
        << QStringList {u"failed"_s, u"loading"_s, u"failed"_s} << 3;
    // The second trial's own page came, but that does not clear the failure before it. The failed
    // reply makes it two in a row.
    QTest::newRow("a submit answered by a failed load counts")
        << QStringList {u"failed"_s, u"reply-failed"_s} << 2;
    // The reply to trial 1 leaves the count at 0, the failed reply makes it 1 and the failed page
    // 2, so pages and replies add up across trials.
    QTest::newRow("a failed trial page after a failed reply")
        << QStringList {u"trial"_s, u"reply-failed"_s, u"failed"_s} << 3;
    // What clears the count is a reply that was read. Trial 2 brings it back to 0, and the failed
    // reply of trial 3 is only the first again.
    QTest::newRow("a reply read between")
        << QStringList {u"failed"_s, u"trial"_s, u"reply-failed"_s} << 0;
}

void TestBatchDriver::failedLoadsStopOnlyInARow()
{
    QFETCH(QStringList, pages);
    QFETCH(int, stoppedAt);

    BatchDriver batch;
    QStringList ids;
    // One trial for each page, numbered from 1.
    for (int i = 1; i <= pages.size(); ++i)
        ids.append(QString::number(i));
    batch.start(ids, {});
    int stopped = 0;
    for (int i = 0; i < pages.size() && stopped == 0; ++i) {
        // Read without a check: there are as many trials as pages, none is queued twice, and the
        // loop ends at the stop, so a next trial is there.
        const QString id = *batch.openNext();
        const QString &shown = pages[i];
        // "reply-failed" is not named here and so becomes a trial page, since its failure comes
        // only after the submit.
        const Kind kind = shown == u"failed" ? Kind::LoadFailed
            : shown == u"loading"            ? Kind::Loading
                                             : Kind::Trial;
        const std::optional<SubmitVerdict> verdict
            = kind == Kind::Trial ? std::optional(SubmitVerdict::Submit) : std::nullopt;
        if (batch.settle(page(kind, id, u"HTTP 503"_s), verdict).submit) {
            batch.submitted({});
            if (shown == u"reply-failed")
                batch.settleSubmitted(page(Kind::LoadFailed, id, u"HTTP 502"_s), {});
            else
                batch.settleSubmitted(trialPage(id), {});
        }
        // Failed loads end the batch in Stopped and not in one of the waits. Adding 1 makes the
        // position 1-based, which keeps 0 free for a batch that never stopped.
        if (batch.phase() == Phase::Stopped)
            stopped = i + 1;
    }
    QCOMPARE(stopped, stoppedAt);
}

void TestBatchDriver::startAgainForgetsTheStop()
{
    BatchDriver batch;
    batch.start({u"1"_s, u"2"_s}, {});
    batch.openNext();
    batch.stop(Cause::StoppedByUser);
    batch.start({u"1"_s, u"2"_s}, {});
    QVERIFY(batch.running());
    QCOMPARE(batch.stopCause(), std::nullopt);
    QCOMPARE(batch.stopDetail(), QString());
    // Trial 1 was opened before the stop but not submitted, so the new batch begins with it again.
    QCOMPARE(batch.BatchIndex(), 0);
    QCOMPARE(batch.openNext(), std::optional(u"1"_s));
}

// The macro makes a main() without an application object, as these tests need no event loop. The
// moc output is included after it because the class with Q_OBJECT is declared in a source file.
QTEST_APPLESS_MAIN(TestBatchDriver)
#include "tst_batchdriver.moc"
