#include "outcomerules.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ShownPage::Kind)
Q_DECLARE_METATYPE(std::optional<TrialOutcome>)

namespace {

using Cause = TrialOutcome::Cause;
using Kind = ShownPage::Kind;

// A trial page's body as the service shows it, with `result` in its reply paragraph.
QString trialBody(const QString &result = {})
{
    return u"<DIV class=detail><P>价值 :<EM>199.00</EM></P><A href=\"javascript:void(0);\">"
           "确认提交</A><P class=\"result J_ApplyResult\">"_s
        + result + u"</P></DIV><DIV class=footer>页尾</DIV>"_s;
}

} // namespace

class TestOutcomeRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void submitReply_data();
    void submitReply();
    void replyText_data();
    void replyText();
    void replyAwaited_data();
    void replyAwaited();
    void refusalWords_data();
    void refusalWords();
    void verdicts_data();
    void verdicts();
    void shownPages_data();
    void shownPages();
    void journalWording_data();
    void journalWording();
};

void TestOutcomeRules::submitReply_data()
{
    QTest::addColumn<Kind>("kind"); // of the page shown after the submit
    QTest::addColumn<QString>("trialId"); // of that page's address
    QTest::addColumn<QString>("after"); // its body
    QTest::addColumn<TrialOutcome>("outcome");

    const QString id = u"10001"_s;
    QTest::newRow("trial page unchanged: sent")
        << Kind::Trial << id << trialBody() << TrialOutcome::submitted(u"美思"_s);
    QTest::newRow("a message brought onto the page: sent, with the reply")
        << Kind::Trial << id << trialBody(u"申请成功，请等待审核"_s)
        << TrialOutcome::submitted(u"美思"_s, u"申请成功，请等待审核"_s);
    QTest::newRow("a refusal: not sent, with the reason")
        << Kind::Trial << id << trialBody(u"申请失败：该试用仅限新用户"_s)
        << TrialOutcome::refused(Cause::Refused, u"申请失败：该试用仅限新用户"_s);
    QTest::newRow("applied before: not sent")
        << Kind::Trial << id << trialBody(u"您已经申请过该试用"_s)
        << TrialOutcome::refused(Cause::Refused, u"您已经申请过该试用"_s);
    QTest::newRow("the daily limit in the reply")
        << Kind::Trial << id << trialBody(u"今天申请的次数已经达到上限，请明天再来。"_s)
        << TrialOutcome::refused(Cause::DailyLimit, u"今天申请的次数已经达到上限，请明天再来。"_s);
    QTest::newRow("a dialog's text with blanks around it")
        << Kind::Trial << id
        << trialBody() + u"<DIV class=dialog>\n  <B>提交成功</B> 请留意站内信  </DIV>"_s
        << TrialOutcome::submitted(u"美思"_s, u"提交成功 请留意站内信"_s);
    QTest::newRow("login page") << Kind::Login << QString() << u"<FORM>登录</FORM>"_s
                                << TrialOutcome::notSent(Cause::LoginEnded);
    QTest::newRow("verification page") << Kind::Other << id << u"<P>请输入验证码</P>"_s
                                       << TrialOutcome::notSent(Cause::OtherPage, u"访问受限"_s);
    QTest::newRow("failed load") << Kind::LoadFailed << id << u"<P>出错了</P>"_s
                                 << TrialOutcome::notSent(Cause::LoadFailed, u"HTTP 502"_s);
    QTest::newRow("still loading")
        << Kind::Loading << id << QString() << TrialOutcome::notSent(Cause::StillLoading);
    QTest::newRow("another trial's page")
        << Kind::Trial << u"10002"_s << trialBody() << TrialOutcome::notSent(Cause::NotShownAnew);
}

void TestOutcomeRules::submitReply()
{
    QFETCH(Kind, kind);
    QFETCH(QString, trialId);
    QFETCH(QString, after);
    QFETCH(TrialOutcome, outcome);

    const QString detail = kind == Kind::Other ? u"访问受限"_s
        : kind == Kind::LoadFailed             ? u"HTTP 502"_s
                                               : QString();
    const ShownPage page {kind, trialId, detail};
    QCOMPARE(outcomeOfSubmit(u"10001"_s, page, trialBody(), after, u"美思"_s), outcome);
}

void TestOutcomeRules::replyText_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("reply");

    QTest::newRow("unchanged") << trialBody() << trialBody() << QString();
    QTest::newRow("message") << trialBody() << trialBody(u"申请成功"_s) << u"申请成功"_s;
    QTest::newRow("only the markup changed")
        << trialBody() << QString(trialBody()).replace(u"<P class"_s, u"<P style=x class"_s)
        << QString();
    QTest::newRow("message replaced")
        << trialBody(u"请稍候"_s) << trialBody(u"申请成功"_s) << u"申请成功"_s;
    QTest::newRow("text taken away") << trialBody(u"请稍候"_s) << trialBody() << QString();
    QTest::newRow("blank entities")
        << trialBody() << trialBody(u"&nbsp;申请成功&nbsp;"_s) << u"申请成功"_s;
    QTest::newRow("empty before") << QString() << u"<P>申请成功</P>"_s << u"申请成功"_s;
}

void TestOutcomeRules::replyText()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, reply);
    QCOMPARE(submitReplyText(before, after), reply);
}

void TestOutcomeRules::replyAwaited_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("trialId");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("awaited");

    QTest::newRow("trial page unchanged") << Kind::Trial << u"10001"_s << trialBody() << true;
    QTest::newRow("a reply came") << Kind::Trial << u"10001"_s << trialBody(u"申请成功"_s) << false;
    QTest::newRow("a load under way") << Kind::Loading << u"10001"_s << QString() << true;
    QTest::newRow("the login page") << Kind::Login << QString() << u"<FORM></FORM>"_s << false;
    QTest::newRow("a page of the service's own")
        << Kind::Other << u"10001"_s << u"<P>x</P>"_s << false;
    QTest::newRow("a failed load") << Kind::LoadFailed << u"10001"_s << u"<P>x</P>"_s << false;
    QTest::newRow("another trial's page") << Kind::Trial << u"10002"_s << trialBody() << false;
}

void TestOutcomeRules::replyAwaited()
{
    QFETCH(Kind, kind);
    QFETCH(QString, trialId);
    QFETCH(QString, after);
    QFETCH(bool, awaited);
    QCOMPARE(awaitsReply(u"10001"_s, ShownPage {kind, trialId, {}}, trialBody(), after), awaited);
}

void TestOutcomeRules::refusalWords_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("refuses");
    QTest::addColumn<bool>("dailyLimit");

    QTest::newRow("accepted") << u"申请成功，请等待审核"_s << false << false;
    QTest::newRow("failed") << u"申请失败：名额已满"_s << true << false;
    QTest::newRow("cannot") << u"该试用不能重复申请"_s << true << false;
    QTest::newRow("applied before") << u"您已经申请过了"_s << true << false;
    QTest::newRow("a limit") << u"本月申请已达上限"_s << true << false;
    QTest::newRow("the daily limit") << u"今天申请的次数已经达到上限"_s << true << true;
    QTest::newRow("nothing") << QString() << false << false;
}

void TestOutcomeRules::refusalWords()
{
    QFETCH(QString, reply);
    QFETCH(bool, refuses);
    QFETCH(bool, dailyLimit);
    QCOMPARE(replyRefuses(reply), refuses);
    QCOMPARE(replyShowsDailyLimit(reply), dailyLimit);
}

void TestOutcomeRules::verdicts_data()
{
    QTest::addColumn<SubmitVerdict>("verdict");
    QTest::addColumn<std::optional<TrialOutcome>>("outcome");

    const std::optional<TrialOutcome> none;
    QTest::newRow("submit") << SubmitVerdict::Submit << none;
    QTest::newRow("sent before") << SubmitVerdict::AlreadySubmitted << none;
    QTest::newRow("no answer") << SubmitVerdict::AwaitAnswer
                               << std::optional(TrialOutcome::notSent(Cause::NoAnswer));
    QTest::newRow("question unreadable")
        << SubmitVerdict::QuestionUnreadable
        << std::optional(TrialOutcome::notSent(Cause::QuestionUnreadable));
    QTest::newRow("no answer field") << SubmitVerdict::NoAnswerField
                                     << std::optional(TrialOutcome::notSent(Cause::NoAnswerField));
    QTest::newRow("no submit link")
        << SubmitVerdict::NoSubmitLink << std::optional(TrialOutcome::notSent(Cause::NoSubmitLink));
    QTest::newRow("shown again") << SubmitVerdict::Revisited
                                 << std::optional(TrialOutcome::notSent(Cause::NotShownAnew));
    QTest::newRow("daily limit") << SubmitVerdict::DailyLimit
                                 << std::optional(TrialOutcome::notReached(Cause::DailyLimit));
}

void TestOutcomeRules::verdicts()
{
    QFETCH(SubmitVerdict, verdict);
    QFETCH(std::optional<TrialOutcome>, outcome);
    QCOMPARE(outcomeOfVerdict(verdict), outcome);
}

void TestOutcomeRules::shownPages_data()
{
    QTest::addColumn<ShownPage>("page");
    QTest::addColumn<TrialOutcome>("outcome");

    QTest::newRow("login") << ShownPage {Kind::Login, {}, {}}
                           << TrialOutcome::notSent(Cause::LoginEnded);
    QTest::newRow("other") << ShownPage {Kind::Other, u"1"_s, u"访问受限"_s}
                           << TrialOutcome::notSent(Cause::OtherPage, u"访问受限"_s);
    QTest::newRow("failed") << ShownPage {Kind::LoadFailed, u"1"_s, u"HTTP 500"_s}
                            << TrialOutcome::notSent(Cause::LoadFailed, u"HTTP 500"_s);
    QTest::newRow("loading") << ShownPage {Kind::Loading, u"1"_s, {}}
                             << TrialOutcome::notSent(Cause::StillLoading);
    QTest::newRow("a trial page not opened anew")
        << ShownPage {Kind::Trial, u"1"_s, {}} << TrialOutcome::notSent(Cause::NotShownAnew);
}

void TestOutcomeRules::shownPages()
{
    QFETCH(ShownPage, page);
    QFETCH(TrialOutcome, outcome);
    QCOMPARE(outcomeOfShownPage(page), outcome);
}

void TestOutcomeRules::journalWording_data()
{
    QTest::addColumn<TrialOutcome>("outcome");
    QTest::addColumn<QString>("line");

    QTest::newRow("sent") << TrialOutcome::submitted(u"美思"_s)
                          << u"apply trial=1 outcome=submitted answer=美思"_s;
    QTest::newRow("sent with a reply")
        << TrialOutcome::submitted({}, u"申请成功"_s)
        << u"apply trial=1 outcome=submitted answer=\"\" reply=申请成功"_s;
    QTest::newRow("refused") << TrialOutcome::refused(Cause::Refused, u"申请失败"_s)
                             << u"apply trial=1 outcome=not-sent cause=refused reply=申请失败"_s;
    QTest::newRow("a page of its own")
        << TrialOutcome::notSent(Cause::OtherPage, u"访问受限"_s)
        << u"apply trial=1 outcome=not-sent cause=other-page detail=访问受限"_s;
    QTest::newRow("left by the user") << TrialOutcome::notSent(Cause::LeftByUser)
                                      << u"apply trial=1 outcome=not-sent cause=left-by-user"_s;
    QTest::newRow("not reached") << TrialOutcome::notReached(Cause::StoppedByUser)
                                 << u"apply trial=1 outcome=not-reached cause=stopped-by-user"_s;
    QTest::newRow("sent, its reply unread")
        << TrialOutcome::submittedUnread(u"美思"_s)
        << u"apply trial=1 outcome=submitted answer=美思 cause=reply-unread"_s;
    QTest::newRow("the batch goes on with it by itself")
        << TrialOutcome::notReached(Cause::LoginEnded).resuming()
        << u"apply trial=1 outcome=not-reached cause=login-ended resumes=yes"_s;
    QTest::newRow("applied before") << TrialOutcome::appliedBefore(u"请勿重复申请"_s)
                                    << u"apply trial=1 outcome=applied-before reply=请勿重复申请"_s;
}

void TestOutcomeRules::journalWording()
{
    QFETCH(TrialOutcome, outcome);
    QFETCH(QString, line);
    QCOMPARE(Journal::line(u"apply"_s, outcome.journalFields(u"1"_s)), u"mossbell: "_s + line);
}

QTEST_APPLESS_MAIN(TestOutcomeRules)
#include "tst_outcomerules.moc"
