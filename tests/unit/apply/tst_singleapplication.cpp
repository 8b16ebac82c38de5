#include "singleapplication.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ShownPage)
Q_DECLARE_METATYPE(std::optional<TrialOutcome>)

namespace {

using Cause = TrialOutcome::Cause;
using Kind = ShownPage::Kind;

} // namespace

class TestSingleApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestedTrialLandsElsewhere_data();
    void requestedTrialLandsElsewhere();
    void awaitsOnlyATrialPageOpenedAnew_data();
    void awaitsOnlyATrialPageOpenedAnew();
    void decisionOnTheAwaitedPage_data();
    void decisionOnTheAwaitedPage();
    void timeOutLeavesTheTrialToTheUser();
    void replyAfterTheSubmit();
};

void TestSingleApplication::requestedTrialLandsElsewhere_data()
{
    QTest::addColumn<ShownPage>("shown");
    QTest::addColumn<std::optional<TrialOutcome>>("outcome");

    QTest::newRow("login page") << ShownPage {Kind::Login, {}, {}}
                                << std::optional(TrialOutcome::notSent(Cause::LoginEnded));
    QTest::newRow("verification page")
        << ShownPage {Kind::Other, u"10001"_s, u"访问受限"_s}
        << std::optional(TrialOutcome::notSent(Cause::OtherPage, u"访问受限"_s));
    QTest::newRow("failed load") << ShownPage {Kind::LoadFailed, u"10001"_s, u"HTTP 503"_s}
                                 << std::optional(
                                        TrialOutcome::notSent(Cause::LoadFailed, u"HTTP 503"_s));
    QTest::newRow("its trial page")
        << ShownPage {Kind::Trial, u"10001"_s, {}} << std::optional<TrialOutcome>();
}

void TestSingleApplication::requestedTrialLandsElsewhere()
{
    QFETCH(ShownPage, shown);
    QFETCH(std::optional<TrialOutcome>, outcome);

    SingleApplication single;
    single.requested(u"10001"_s);
    // A load still under way decides nothing: the page asked for may still come.
    QVERIFY(!single.pageShown({Kind::Loading, u"10001"_s, {}}, false, false));
    const auto elsewhere = single.pageShown(shown, false, false);
    QCOMPARE(elsewhere.has_value(), outcome.has_value());
    if (elsewhere) {
        QCOMPARE(elsewhere->first, u"10001"_s);
        QCOMPARE(elsewhere->second, *outcome);
    }
    // Said once: the next page shown is no longer the answer to that request.
    QVERIFY(!single.pageShown({Kind::Login, {}, {}}, false, false));
}

void TestSingleApplication::awaitsOnlyATrialPageOpenedAnew_data()
{
    QTest::addColumn<ShownPage>("shown");
    QTest::addColumn<bool>("revisited");
    QTest::addColumn<bool>("openedByBatch");
    QTest::addColumn<QString>("awaited");

    const ShownPage trial {Kind::Trial, u"10002"_s, {}};
    QTest::newRow("opened anew") << trial << false << false << u"10002"_s;
    QTest::newRow("from the history") << trial << true << false << QString();
    QTest::newRow("opened by the batch") << trial << false << true << QString();
    QTest::newRow("verification page at a trial's address")
        << ShownPage {Kind::Other, u"10002"_s, u"访问受限"_s} << false << false << QString();
}

void TestSingleApplication::awaitsOnlyATrialPageOpenedAnew()
{
    QFETCH(ShownPage, shown);
    QFETCH(bool, revisited);
    QFETCH(bool, openedByBatch);
    QFETCH(QString, awaited);

    SingleApplication single;
    single.pageShown(shown, revisited, openedByBatch);
    QCOMPARE(single.awaitedTrial(), awaited);
}

void TestSingleApplication::decisionOnTheAwaitedPage_data()
{
    QTest::addColumn<SubmitVerdict>("verdict");
    QTest::addColumn<bool>("decided");
    QTest::addColumn<bool>("submit");
    QTest::addColumn<std::optional<TrialOutcome>>("outcome");

    const std::optional<TrialOutcome> none;
    QTest::newRow("complete") << SubmitVerdict::Submit << true << true << none;
    QTest::newRow("answer awaited") << SubmitVerdict::AwaitAnswer << false << false << none;
    QTest::newRow("daily limit") << SubmitVerdict::DailyLimit << true << false
                                 << std::optional(TrialOutcome::notReached(Cause::DailyLimit));
    QTest::newRow("no answer field") << SubmitVerdict::NoAnswerField << true << false
                                     << std::optional(TrialOutcome::notSent(Cause::NoAnswerField));
    QTest::newRow("no submitting link")
        << SubmitVerdict::NoSubmitLink << true << false
        << std::optional(TrialOutcome::notSent(Cause::NoSubmitLink));
    QTest::newRow("sent before") << SubmitVerdict::AlreadySubmitted << true << false << none;
}

void TestSingleApplication::decisionOnTheAwaitedPage()
{
    QFETCH(SubmitVerdict, verdict);
    QFETCH(bool, decided);
    QFETCH(bool, submit);
    QFETCH(std::optional<TrialOutcome>, outcome);

    SingleApplication single;
    single.pageShown({Kind::Trial, u"10003"_s, {}}, false, false);
    const auto decision = single.decide(verdict);
    QCOMPARE(decision.has_value(), decided);
    if (decision) {
        QCOMPARE(decision->submit, submit);
        QCOMPARE(decision->outcome, outcome);
        // Decided once: nothing more is awaited, not even by the time limit.
        QVERIFY(single.awaitedTrial().isEmpty());
        QVERIFY(!single.decide(SubmitVerdict::Submit));
        QVERIFY(!single.answerTimedOut());
    }
}

void TestSingleApplication::timeOutLeavesTheTrialToTheUser()
{
    SingleApplication single;
    QVERIFY(!single.answerTimedOut());
    single.pageShown({Kind::Trial, u"10004"_s, {}}, false, false);
    const auto timedOut = single.answerTimedOut();
    QVERIFY(timedOut);
    QCOMPARE(timedOut->first, u"10004"_s);
    QCOMPARE(timedOut->second, TrialOutcome::notSent(Cause::NoAnswer));
    // The batch takes the browser: nothing is awaited.
    single.pageShown({Kind::Trial, u"10005"_s, {}}, false, false);
    single.cancel();
    QVERIFY(!single.answerTimedOut());
}

void TestSingleApplication::replyAfterTheSubmit()
{
    SingleApplication single;
    const QString before = u"<P>价值 :1</P><P class=result></P>"_s;
    const ShownPage trial {Kind::Trial, u"10001"_s, {}};
    QVERIFY(!single.replyAwaited(trial, before));
    QVERIFY(!single.replyShown(trial, before));

    single.submitted(u"10001"_s, before, u"美思"_s);
    QCOMPARE(single.repliedTrial(), u"10001"_s);
    // The page unchanged, or a load under way: the reply may still come.
    QVERIFY(single.replyAwaited(trial, before));
    QVERIFY(single.replyAwaited(ShownPage {Kind::Loading, u"10001"_s, {}}, {}));
    const QString after = u"<P>价值 :1</P><P class=result>申请失败：名额已满</P>"_s;
    QVERIFY(!single.replyAwaited(trial, after));
    const auto replied = single.replyShown(trial, after);
    QVERIFY(replied);
    QCOMPARE(replied->first, u"10001"_s);
    QCOMPARE(replied->second, TrialOutcome::refused(Cause::Refused, u"申请失败：名额已满"_s));
    // Read once.
    QCOMPARE(single.repliedTrial(), QString());
    QVERIFY(!single.replyShown(trial, after));

    // The login page in answer: not sent.
    single.submitted(u"10002"_s, before, {});
    const auto login = single.replyShown(ShownPage {Kind::Login, {}, {}}, u"<FORM></FORM>"_s);
    QCOMPARE(login->second, TrialOutcome::notSent(Cause::LoginEnded));
}

QTEST_APPLESS_MAIN(TestSingleApplication)
#include "tst_singleapplication.moc"
