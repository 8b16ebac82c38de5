#include "batchdriver.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ShownPage::Kind)
Q_DECLARE_METATYPE(std::optional<SubmitVerdict>)
Q_DECLARE_METATYPE(std::optional<TrialOutcome>)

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

} // namespace

class TestBatchDriver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decision_data();
    void decision();
    void walksTheTickedTrials();
    void leavesOutTrialsSentBefore();
    void stopLeavesTheRestUnreached();
    void failedLoadsStopOnlyInARow_data();
    void failedLoadsStopOnlyInARow();
    void startAgainForgetsTheStop();
    void userTakingTheBrowserLeavesTheTrialUnsent();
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
        << notSent(Cause::NotOpened) << false;
    QTest::newRow("own page, sent before")
        << trialPage(u"10001"_s) << std::optional(SubmitVerdict::AlreadySubmitted) << 0 << false
        << none << false;
    QTest::newRow("own page says the daily limit")
        << trialPage(u"10001"_s) << std::optional(SubmitVerdict::DailyLimit) << 0 << false
        << std::optional(TrialOutcome::notReached(Cause::DailyLimit)) << true;
    QTest::newRow("another trial's page")
        << trialPage(u"10002"_s) << std::optional(SubmitVerdict::Submit) << 0 << false
        << notSent(Cause::NotOpened) << false;
    QTest::newRow("trial page without the facts")
        << trialPage(u"10001"_s) << noVerdict << 0 << false << notSent(Cause::NotOpened) << false;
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

void TestBatchDriver::walksTheTickedTrials()
{
    BatchDriver batch;
    batch.start({u"1"_s, u"2"_s}, {});
    QCOMPARE(batch.BatchCount(), 2);
    // The first tick has nothing of its own to settle.
    BatchDriver::Tick tick = batch.nextTick();
    QCOMPARE(tick.settle, QString());
    QCOMPARE(tick.open, u"1"_s);
    batch.opened(tick.open);
    QVERIFY(batch.openedByBatch(u"1"_s));
    tick = batch.nextTick();
    QCOMPARE(tick.settle, u"1"_s);
    QCOMPARE(tick.open, u"2"_s);
    QVERIFY(batch.settle(trialPage(u"1"_s), SubmitVerdict::Submit).submit);
    QCOMPARE(batch.openedTrial(), QString());
    batch.opened(tick.open);
    // The final tick settles the last trial and opens nothing.
    tick = batch.nextTick();
    QCOMPARE(tick.settle, u"2"_s);
    QCOMPARE(tick.open, QString());
    QCOMPARE(batch.BatchIndex(), 3);
    QVERIFY(!batch.stopped());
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
    batch.nextTick();
    batch.opened(u"1"_s);
    batch.nextTick();
    QVERIFY(batch.settle(trialPage(u"1"_s), SubmitVerdict::Submit).submit);
    batch.opened(u"2"_s);
    batch.nextTick();
    const BatchDecision decision = batch.settle(page(Kind::Login, {}), std::nullopt);
    QVERIFY(decision.stop);
    const Outcomes unreached = batch.stop(Cause::LoginEnded);
    QVERIFY(batch.stopped());
    const TrialOutcome outcome = TrialOutcome::notReached(Cause::LoginEnded);
    QCOMPARE(unreached, Outcomes({{u"3"_s, outcome}, {u"4"_s, outcome}}));
    // A stop that comes while a trial is opened leaves that one unreached too.
    batch.start({u"5"_s, u"6"_s}, {});
    batch.nextTick();
    batch.opened(u"5"_s);
    const TrialOutcome limit = TrialOutcome::notReached(Cause::DailyLimit);
    QCOMPARE(batch.stop(Cause::DailyLimit), Outcomes({{u"5"_s, limit}, {u"6"_s, limit}}));
    QCOMPARE(batch.openedTrial(), QString());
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
    batch.nextTick();
    int stopped = 0;
    for (int i = 0; i < pages.size() && stopped == 0; ++i) {
        const QString id = ids[i];
        batch.opened(id);
        batch.nextTick();
        const std::optional<SubmitVerdict> verdict
            = pages[i] == Kind::Trial ? std::optional(SubmitVerdict::Submit) : std::nullopt;
        if (batch.settle(page(pages[i], id, u"HTTP 503"_s), verdict).stop)
            stopped = i + 1;
    }
    QCOMPARE(stopped, stoppedAt);
}

void TestBatchDriver::startAgainForgetsTheStop()
{
    BatchDriver batch;
    batch.start({u"1"_s, u"2"_s}, {});
    const quint64 firstRun = batch.run();
    batch.nextTick();
    batch.opened(u"1"_s);
    batch.stop(Cause::OtherPage, u"访问受限"_s);
    batch.start({u"1"_s, u"2"_s}, {});
    QVERIFY(!batch.stopped());
    QVERIFY(batch.run() != firstRun);
    QCOMPARE(batch.BatchIndex(), 0);
    QCOMPARE(batch.nextTick().open, u"1"_s);
}

void TestBatchDriver::userTakingTheBrowserLeavesTheTrialUnsent()
{
    BatchDriver batch;
    batch.start({u"1"_s, u"2"_s}, {});
    QVERIFY(!batch.leftOpenedTrial());
    batch.nextTick();
    batch.opened(u"1"_s);
    const auto left = batch.leftOpenedTrial();
    QVERIFY(left);
    QCOMPARE(left->first, u"1"_s);
    QCOMPARE(left->second, TrialOutcome::notSent(Cause::NotOpened));
    QCOMPARE(batch.nextTick().settle, QString());
    // Stopping now leaves only the trial after it unreached.
    QCOMPARE(batch.stop(Cause::LoginEnded).size(), 1);
}

QTEST_APPLESS_MAIN(TestBatchDriver)
#include "tst_batchdriver.moc"
