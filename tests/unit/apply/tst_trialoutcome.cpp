#include "replyrules.h"
#include "trialoutcome.h"
#include "trialoutcomes.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Cause = TrialOutcome::Cause;

// What the reply rules make of a submit that the login page answered, after `alert`.
TrialOutcome loginPageAfter(const QString &alert)
{
    const PageReply reply {{}, alert.isEmpty() ? QStringList() : QStringList {alert}};
    return outcomeOfReply(u"10001"_s, ShownPage {ShownPage::Kind::Login, {}, {}}, reply, u"美思"_s);
}

} // namespace

// The one rule of what may be sent again, and the record that keeps it.
class TestTrialOutcome : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void maySendAgain_data();
    void maySendAgain();
    void clickedOutcomeStays_data();
    void clickedOutcomeStays();
};

// Every outcome that the batch and the single application write. Once the submit was clicked,
// whatever followed, nothing sends it again, but for the service's own word that it did not take
// the submit: a busy reply, which asks for a later try, and the login page in answer to it (no
// session, no application).
void TestTrialOutcome::maySendAgain_data()
{
    QTest::addColumn<TrialOutcome>("outcome");
    QTest::addColumn<bool>("maySendAgain");

    const QString answer = u"美思"_s;
    QTest::newRow("sent, no reply") << TrialOutcome::submitted(answer) << false;
    QTest::newRow("sent, a reply") << TrialOutcome::submitted(answer, u"申请成功"_s) << false;
    QTest::newRow("sent, stopped before its reply")
        << TrialOutcome::submittedUnread(answer) << false;
    for (const Cause cause : {Cause::OtherPage, Cause::LoadFailed, Cause::StillLoading}) {
        QTest::addRow("sent, then %s", qPrintable(TrialOutcome::causeName(cause)))
            << TrialOutcome::submittedUnreadable(answer, cause) << false;
    }
    QTest::newRow("refused in words")
        << TrialOutcome::refused(Cause::Refused, u"该试用已结束。"_s) << false;
    QTest::newRow("the daily limit in answer to the submit")
        << TrialOutcome::refused(Cause::DailyLimit, u"今天申请的次数已经达到上限"_s) << false;
    QTest::newRow("applied before") << TrialOutcome::appliedBefore(u"请勿重复申请"_s) << false;
    QTest::newRow("the login page in answer to the submit") << loginPageAfter({}) << true;
    QTest::newRow("a refusal, then the login page") << loginPageAfter(u"申请失败"_s) << true;
    QTest::newRow("a reply of success, then the login page")
        << loginPageAfter(u"申请成功"_s) << false;
    QTest::newRow("busy") << TrialOutcome::busy(u"操作过于频繁，请稍后再试"_s) << true;
    QTest::newRow("busy, twice, queued again")
        << TrialOutcome::busy(u"系统繁忙"_s, 2, true) << true;
    for (const Cause cause :
         {Cause::NoAnswer, Cause::NoAnswerField, Cause::QuestionUnreadable, Cause::LoginEnded,
          Cause::OtherPage, Cause::LoadFailed, Cause::StillLoading, Cause::NotShownAnew,
          Cause::LeftByUser, Cause::StoppedByUser, Cause::WindowClosed, Cause::NoSubmitLink}) {
        QTest::addRow("not sent: %s", qPrintable(TrialOutcome::causeName(cause)))
            << TrialOutcome::notSent(cause) << true;
    }
    for (const Cause cause : {Cause::DailyLimit, Cause::LoginEnded, Cause::OtherPage,
                              Cause::LoadFailed, Cause::SlowDown, Cause::StoppedByUser}) {
        QTest::addRow("not reached: %s", qPrintable(TrialOutcome::causeName(cause)))
            << TrialOutcome::notReached(cause) << true;
    }
    QTest::newRow("not sent, waiting to go on by itself")
        << TrialOutcome::notSent(Cause::LoginEnded).resuming() << true;
}

void TestTrialOutcome::maySendAgain()
{
    QFETCH(TrialOutcome, outcome);
    QFETCH(bool, maySendAgain);
    QCOMPARE(outcome.maySendAgain(), maySendAgain);

    TrialOutcomes outcomes;
    outcomes.record(u"10001"_s, outcome);
    QCOMPARE(outcomes.maySendAgain(u"10001"_s), maySendAgain);
    QCOMPARE(outcomes.settledIds().contains(u"10001"_s), !maySendAgain);
    QVERIFY(outcomes.maySendAgain(u"10002"_s));
}

// What came of a click replaces what the row said of it (a reply read late), and never with less;
// nothing else does.
void TestTrialOutcome::clickedOutcomeStays_data()
{
    QTest::addColumn<TrialOutcome>("first");
    QTest::addColumn<TrialOutcome>("then");
    QTest::addColumn<bool>("replaced");

    const TrialOutcome sent = TrialOutcome::submitted(u"a"_s);
    const TrialOutcome refused = TrialOutcome::refused(Cause::Refused, u"该试用已结束。"_s);
    const TrialOutcome newsLine = TrialOutcome::refused(Cause::Refused, u"已有 1,209 人浏览"_s);
    const TrialOutcome busy = TrialOutcome::busy(u"系统繁忙"_s);
    QTest::newRow("sent, then a later look finds another page")
        << sent << TrialOutcome::notSent(Cause::OtherPage, u"试用中心"_s) << false;
    QTest::newRow("sent, then a stop")
        << sent << TrialOutcome::notReached(Cause::StoppedByUser) << false;
    QTest::newRow("refused, then not sent for want of an answer")
        << refused << TrialOutcome::notSent(Cause::NoAnswer) << false;
    QTest::newRow("sent, then its reply read late") << sent << refused << true;
    QTest::newRow("a line of no table, then it left the reply as the page's own")
        << newsLine << sent << true;
    QTest::newRow("refused in words, then a reading with nothing") << refused << sent << false;
    QTest::newRow("refused in words, then a line of the page's own")
        << refused << newsLine << false;
    QTest::newRow("sent with a reply, then a reading with nothing")
        << TrialOutcome::submitted(u"a"_s, u"申请成功"_s) << sent << false;
    QTest::newRow("the limit in words, then a reading with nothing")
        << TrialOutcome::refused(Cause::DailyLimit, u"今天申请的次数已经达到上限"_s) << sent
        << false;
    QTest::newRow("refused in words, then the limit in words")
        << refused << TrialOutcome::refused(Cause::DailyLimit, u"今天申请的次数已经达到上限"_s)
        << true;
    QTest::newRow("the login page, then sent after a new login")
        << TrialOutcome::sessionEnded() << sent << true;
    QTest::newRow("the login page, then applied before")
        << TrialOutcome::sessionEnded() << TrialOutcome::appliedBefore(u"您已经申请过该试用"_s)
        << true;
    QTest::newRow("busy, then not reached")
        << busy << TrialOutcome::notReached(Cause::SlowDown) << true;
    QTest::newRow("not sent, then sent") << TrialOutcome::notSent(Cause::NoAnswer) << sent << true;
}

void TestTrialOutcome::clickedOutcomeStays()
{
    QFETCH(TrialOutcome, first);
    QFETCH(TrialOutcome, then);
    QFETCH(bool, replaced);

    TrialOutcomes outcomes;
    QVERIFY(outcomes.record(u"10001"_s, first));
    QSignalSpy recorded(&outcomes, &TrialOutcomes::recorded);
    QCOMPARE(outcomes.record(u"10001"_s, then), replaced);
    QCOMPARE(outcomes.value(u"10001"_s), replaced ? then : first);
    QCOMPARE(recorded.size(), replaced ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestTrialOutcome)
#include "tst_trialoutcome.moc"
