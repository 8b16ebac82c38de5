/*
 * Checks how the answer to a submitted application is read. replySays sorts the collected words
 * into a ReplySays value, replyQuote makes the short text kept from them, and holdsKnownReplyWords
 * tells whether that text is conclusive. outcomeOfReply combines the words with the page now shown
 * into a TrialOutcome, while awaitsSubmitReply tells whether to go on waiting. The helpers texts,
 * alerts and resultPage build the PageReply for each row, and the trial applied for has the id
 * 10001 throughout.
 */
#include "replyrules.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Both enums are used as column types below, so they are declared to the meta-type system at
// global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(ShownPage::Kind)
Q_DECLARE_METATYPE(ReplySays)

namespace {

using Cause = TrialOutcome::Cause;
using Kind = ShownPage::Kind;

// What the page showed after the submit, as the browser's reply watch hands it over.
PageReply texts(const QStringList &texts)
{
    return {texts, {}};
}

PageReply alerts(const QStringList &messages)
{
    return {{}, messages};
}

// The page of its own that the submit led to, with `text` as its body shows it, inside the site's
// own header and footer.
PageReply resultPage(const QString &text, const QStringList &messages = {})
{
    PageReply reply {{}, messages};
    // The three values are address, title and body text. The title matters to the rows whose words
    // cannot be read, since it becomes the detail of their outcome.
    reply.resultPage = PageReply::ResultPage {
        u"http://try.test/apply_result.htm?id=10001"_s, u"申请结果 - 试用中心"_s,
        u"淘宝网首页 | 我的淘宝 | 退出\n试用中心\n"_s + text + u"\n返回试用 帮助中心\n© 淘宝网"_s};
    return reply;
}

} // namespace

class TestReplyRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outcomeOfTheReply_data();
    void outcomeOfTheReply();
    void wordsOfTheReply_data();
    void wordsOfTheReply();
    void replyAwaited_data();
    void replyAwaited();
};

void TestReplyRules::outcomeOfTheReply_data()
{
    // A row gives the page shown, the trial id in its address and the reply, then the full outcome
    // expected. An id other than 10001 means that another trial's page is shown.
    QTest::addColumn<Kind>("kind"); // of the page shown after the submit
    QTest::addColumn<QString>("trialId"); // of that page's address
    QTest::addColumn<PageReply>("reply");
    QTest::addColumn<TrialOutcome>("outcome");

    const QString id = u"10001"_s;
    const QString answer = u"美思"_s;
    const QString accepted = u"申请成功，请等待审核"_s;
    const QString clock = u"2天 23时 59分 58秒"_s;

    // A clock that ticks before the click and after it is a live region: the watch leaves it out.
    QTest::newRow("a clock ticking before and after the click, no message")
        << Kind::Trial << id << PageReply() << TrialOutcome::submitted(answer);
    QTest::newRow("a clock ticking before and after the click, and a message")
        << Kind::Trial << id << texts({accepted}) << TrialOutcome::submitted(answer, accepted);
    // A clock slower than the pause changes only after the click: its digits say nothing.
    QTest::newRow("a clock first seen after the click, no message")
        << Kind::Trial << id << texts({clock}) << TrialOutcome::submitted(answer);
    QTest::newRow("a clock first seen after the click, and a message")
        << Kind::Trial << id << texts({clock, accepted})
        << TrialOutcome::submitted(answer, accepted);
    // Words that are neither success nor any other listed case count as a refusal when they appear
    // on the trial's own page.
    QTest::newRow("a message the page adds")
        << Kind::Trial << id << texts({u"该试用已结束。"_s})
        << TrialOutcome::refused(Cause::Refused, u"该试用已结束。"_s);
    QTest::newRow("an alert that refuses")
        << Kind::Trial << id << alerts({u"申请失败：该试用仅限新用户申请。"_s})
        << TrialOutcome::refused(Cause::Refused, u"申请失败：该试用仅限新用户申请。"_s);
    QTest::newRow("an alert that asks to wait")
        << Kind::Trial << id << alerts({u"活动太火爆了，请稍后再试"_s})
        << TrialOutcome::busy(u"活动太火爆了，请稍后再试"_s);
    QTest::newRow("the page asks to wait")
        << Kind::Trial << id << texts({u"操作过于频繁，请稍后再试"_s})
        << TrialOutcome::busy(u"操作过于频繁，请稍后再试"_s);
    // Busy words are believed even on a page that is not the trial's; the kind of page matters
    // only when the words settle nothing.
    QTest::newRow("a page of the service's own that asks to wait")
        << Kind::Other << id << texts({u"系统繁忙"_s}) << TrialOutcome::busy(u"系统繁忙"_s);
    // Busy wins over failure, so the trial is not recorded as refused.
    QTest::newRow("a failure, busy: asked to wait")
        << Kind::Trial << id << texts({u"申请失败，系统繁忙"_s})
        << TrialOutcome::busy(u"申请失败，系统繁忙"_s);
    // Success wins over busy: the application has been taken, and waiting refers only to its
    // result.
    QTest::newRow("a word of success beside words of waiting: sent")
        << Kind::Trial << id << texts({u"申请成功！活动太火爆了，结果请耐心等待"_s})
        << TrialOutcome::submitted(answer, u"申请成功！活动太火爆了，结果请耐心等待"_s);
    QTest::newRow("an alert that accepts") << Kind::Trial << id << alerts({u"提交成功"_s})
                                           << TrialOutcome::submitted(answer, u"提交成功"_s);
    // The bare number is dropped from the reply text, so only the acceptance is kept.
    QTest::newRow("a changed count and an acceptance apart")
        << Kind::Trial << id << texts({u"121"_s, accepted})
        << TrialOutcome::submitted(answer, accepted);
    QTest::newRow("a changed count and a refusal apart")
        << Kind::Trial << id << texts({u"121"_s, u"请先回答申请问题。"_s})
        << TrialOutcome::refused(Cause::Refused, u"请先回答申请问题。"_s);
    // "不成功" contains "成功", so the negated forms have to be recognised before the plain word may
    // count.
    QTest::newRow("a word of success turned around")
        << Kind::Trial << id << texts({u"申请不成功"_s})
        << TrialOutcome::refused(Cause::Refused, u"申请不成功"_s);
    QTest::newRow("applied for already")
        << Kind::Trial << id << texts({u"您已经申请过该试用，请勿重复申请。"_s})
        << TrialOutcome::appliedBefore(u"您已经申请过该试用，请勿重复申请。"_s);
    QTest::newRow("applied for already, then another page")
        << Kind::Other << id << alerts({u"该试用您已申请过"_s})
        << TrialOutcome::appliedBefore(u"该试用您已申请过"_s);
    QTest::newRow("the daily limit")
        << Kind::Trial << id << texts({u"今天申请的次数已经达到上限，请明天再来。"_s})
        << TrialOutcome::refused(Cause::DailyLimit, u"今天申请的次数已经达到上限，请明天再来。"_s);
    QTest::newRow("an acceptance, then a page of the service's own")
        << Kind::Other << id << alerts({accepted}) << TrialOutcome::submitted(answer, accepted);

    // The login page in answer to the submit: no session, no application. Only a reply before
    // it that the application was taken keeps it sent.
    QTest::newRow("an alert, then the login page")
        << Kind::Login << QString() << alerts({u"请先登录后再申请试用。"_s})
        << TrialOutcome::sessionEnded(u"请先登录后再申请试用。"_s);
    QTest::newRow("a refusal, then the login page")
        << Kind::Login << QString() << alerts({u"申请失败"_s})
        << TrialOutcome::sessionEnded(u"申请失败"_s);
    QTest::newRow("a word of success, then the login page")
        << Kind::Login << QString() << alerts({u"申请成功"_s})
        << TrialOutcome::submitted(answer, u"申请成功"_s);
    // The ended session outranks the request to wait, but the words are kept as the reply text.
    QTest::newRow("asked to wait, then the login page")
        << Kind::Login << QString() << alerts({u"操作过于频繁"_s})
        << TrialOutcome::sessionEnded(u"操作过于频繁"_s);
    // Applied before survives the login page just as success does, since the application exists
    // either way.
    QTest::newRow("applied before, then the login page")
        << Kind::Login << QString() << alerts({u"您已经申请过该试用"_s})
        << TrialOutcome::appliedBefore(u"您已经申请过该试用"_s);
    QTest::newRow("the login page, no reply")
        << Kind::Login << QString() << PageReply() << TrialOutcome::sessionEnded();

    // The submit went out: whatever came instead of a reply that could be read, it is so.
    QTest::newRow("words, then a page of the service's own")
        << Kind::Other << id << texts({u"请输入验证码"_s})
        << TrialOutcome::submittedUnreadable(answer, Cause::OtherPage, u"访问受限"_s,
                                             u"请输入验证码"_s);
    QTest::newRow("a failed load")
        << Kind::LoadFailed << id << PageReply()
        << TrialOutcome::submittedUnreadable(answer, Cause::LoadFailed, u"HTTP 502"_s);
    QTest::newRow("still loading, no reply")
        << Kind::Loading << id << PageReply()
        << TrialOutcome::submittedUnreadable(answer, Cause::StillLoading);
    // The page is a trial's, but its id is 10002 and not 10001, so its silence says nothing about
    // this application.
    QTest::newRow("another trial's page")
        << Kind::Trial << u"10002"_s << PageReply()
        << TrialOutcome::submittedUnreadable(answer, Cause::NotShownAnew);

    // A result page is read by its words; the site's own header and footer say nothing.
    QTest::newRow("a result page that accepts")
        << Kind::Other << QString() << resultPage(u"申请结果：申请成功，请等待审核"_s)
        << TrialOutcome::submitted(answer, u"申请结果：申请成功，请等待审核"_s);
    QTest::newRow("a result page that refuses")
        << Kind::Other << QString() << resultPage(u"申请结果：申请失败：该试用仅限新用户申请。"_s)
        << TrialOutcome::refused(Cause::Refused, u"申请结果：申请失败：该试用仅限新用户申请。"_s);
    // The line break inside the message becomes one blank in the reply text.
    QTest::newRow("a result page that says the trial has ended")
        << Kind::Other << QString() << resultPage(u"很抱歉\n该试用已结束"_s)
        << TrialOutcome::refused(Cause::Refused, u"很抱歉 该试用已结束"_s);
    QTest::newRow("a result page of the daily limit")
        << Kind::Other << QString() << resultPage(u"今天申请的次数已经达到上限，请明天再来。"_s)
        << TrialOutcome::refused(Cause::DailyLimit, u"今天申请的次数已经达到上限，请明天再来。"_s);
    QTest::newRow("a result page of a trial applied for before")
        << Kind::Other << QString() << resultPage(u"您已经申请过该试用"_s)
        << TrialOutcome::appliedBefore(u"您已经申请过该试用"_s);
    QTest::newRow("a result page that asks to wait")
        << Kind::Other << QString() << resultPage(u"系统繁忙，请稍后再试"_s)
        << TrialOutcome::busy(u"系统繁忙，请稍后再试"_s);
    // "验证成功后继续" contains "成功" but speaks of the verification, so it must not be read as an
    // accepted application. The detail is the result page's title, not the detail of the
    // ShownPage.
    QTest::newRow("a verification page")
        << Kind::Other << QString() << resultPage(u"请输入验证码，验证成功后继续"_s)
        << TrialOutcome::submittedUnreadable(answer, Cause::OtherPage, u"申请结果 - 试用中心"_s);
    QTest::newRow("a result page that says nothing the rules know")
        << Kind::Other << QString() << resultPage(u"感谢您的参与"_s)
        << TrialOutcome::submittedUnreadable(answer, Cause::OtherPage, u"申请结果 - 试用中心"_s);
    // The words of the result page still decide after the browser has gone back to the trial's
    // page.
    QTest::newRow("a result page, then the trial's page again")
        << Kind::Trial << id << resultPage(u"申请成功"_s)
        << TrialOutcome::submitted(answer, u"申请成功"_s);
    // A report trial's own description contains "申请成功". If such a page were read as a result, each
    // report trial would seem accepted.
    QTest::newRow("a trial's page is no result page, whatever it says")
        << Kind::Trial << u"10002"_s
        << resultPage(u"价值 :￥99\n本试用为报告试用，试用品申请成功后需提交试用报告"_s)
        << TrialOutcome::submittedUnreadable(answer, Cause::NotShownAnew);
    // The words of a result page are not quoted when the session has ended, whereas those of an
    // alert are.
    QTest::newRow("a result page, then the login page")
        << Kind::Login << QString() << resultPage(u"请先登录"_s) << TrialOutcome::sessionEnded();
    // The alert and the result page are read together, so an empty result does not take back an
    // acceptance already given.
    QTest::newRow("an alert that accepts, then a result page that says nothing")
        << Kind::Other << QString() << resultPage(u"感谢您的参与"_s, {accepted})
        << TrialOutcome::submitted(answer, accepted);
}

void TestReplyRules::outcomeOfTheReply()
{
    QFETCH(Kind, kind);
    QFETCH(QString, trialId);
    QFETCH(PageReply, reply);
    QFETCH(TrialOutcome, outcome);

    // Only these two kinds carry a detail in the table. The texts must match those in the expected
    // outcomes, because the last comparison covers the whole value.
    const QString detail = kind == Kind::Other ? u"访问受限"_s
        : kind == Kind::LoadFailed             ? u"HTTP 502"_s
                                               : QString();
    const TrialOutcome read
        = outcomeOfReply(u"10001"_s, ShownPage {kind, trialId, detail}, reply, u"美思"_s);
    // Kind and cause are compared by name first, so that a failure prints readable words; the
    // final comparison then covers the remaining members, such as the answer.
    QCOMPARE(TrialOutcome::kindName(read.kind), TrialOutcome::kindName(outcome.kind));
    QCOMPARE(TrialOutcome::causeName(read.cause), TrialOutcome::causeName(outcome.cause));
    QCOMPARE(read.reply, outcome.reply);
    QCOMPARE(read, outcome);
}

// The tables of words: each word of success, of the trial applied for before, of the daily limit
// and of the service asking to wait is a row here, as it is a line in its table.
void TestReplyRules::wordsOfTheReply_data()
{
    QTest::addColumn<PageReply>("reply");
    QTest::addColumn<ReplySays>("says");
    QTest::addColumn<QString>("quote");
    // The quote holds words of the tables: it says what became of the application for sure.
    QTest::addColumn<bool>("known");

    // With nothing to read the quote is empty, and an empty quote is not conclusive.
    QTest::newRow("nothing") << PageReply() << ReplySays::Nothing << QString() << false;
    QTest::newRow("成功") << texts({u"提交成功"_s}) << ReplySays::Success << u"提交成功"_s << true;
    QTest::newRow("等待审核") << texts({u"请等待审核"_s}) << ReplySays::Success << u"请等待审核"_s
                              << true;
    QTest::newRow("申请已提交") << texts({u"您的申请已提交"_s}) << ReplySays::Success
                                << u"您的申请已提交"_s << true;
    QTest::newRow("不成功") << texts({u"申请不成功"_s}) << ReplySays::Other << u"申请不成功"_s
                            << true;
    QTest::newRow("未成功") << texts({u"提交未成功"_s}) << ReplySays::Other << u"提交未成功"_s
                            << true;
    QTest::newRow("没有成功") << texts({u"没有成功"_s}) << ReplySays::Other << u"没有成功"_s
                              << true;
    QTest::newRow("没成功") << texts({u"没成功"_s}) << ReplySays::Other << u"没成功"_s << true;
    // A failure word outweighs "成功" in the same text, which here belongs to the login and not to
    // the application.
    QTest::newRow("失败 beside 成功") << alerts({u"登录成功，但申请失败"_s}) << ReplySays::Other
                                      << u"登录成功，但申请失败"_s << true;
    QTest::newRow("已经申请") << texts({u"您已经申请过了"_s}) << ReplySays::AppliedBefore
                              << u"您已经申请过了"_s << true;
    QTest::newRow("已申请过") << alerts({u"该试用已申请过"_s}) << ReplySays::AppliedBefore
                              << u"该试用已申请过"_s << true;
    QTest::newRow("重复申请") << texts({u"请勿重复申请"_s}) << ReplySays::AppliedBefore
                              << u"请勿重复申请"_s << true;
    // "等待审核" alone would mean success, so the words for an earlier application have to be tried
    // first.
    QTest::newRow("applied before, with a word of success")
        << texts({u"您已经申请过该试用，请耐心等待审核结果。"_s}) << ReplySays::AppliedBefore
        << u"您已经申请过该试用，请耐心等待审核结果。"_s << true;
    QTest::newRow("the daily limit")
        << alerts({u"今天申请的次数已经达到上限"_s}) << ReplySays::DailyLimit
        << u"今天申请的次数已经达到上限"_s << true;
    QTest::newRow("请稍后再试") << texts({u"请稍后再试"_s}) << ReplySays::Busy << u"请稍后再试"_s
                                << true;
    QTest::newRow("操作过于频繁") << alerts({u"操作过于频繁"_s}) << ReplySays::Busy
                                  << u"操作过于频繁"_s << true;
    QTest::newRow("太频繁") << texts({u"您提交得太频繁了"_s}) << ReplySays::Busy
                            << u"您提交得太频繁了"_s << true;
    QTest::newRow("系统繁忙") << texts({u"系统繁忙"_s}) << ReplySays::Busy << u"系统繁忙"_s << true;
    QTest::newRow("太火爆") << alerts({u"活动太火爆了"_s}) << ReplySays::Busy << u"活动太火爆了"_s
                            << true;
    // Busy is tried before the failure words, but after success and the daily limit, as the next
    // two rows show.
    QTest::newRow("busy beside a word of success turned around")
        << texts({u"申请不成功，请稍后再试"_s}) << ReplySays::Busy << u"申请不成功，请稍后再试"_s
        << true;
    QTest::newRow("a word of success beside busy words")
        << texts({u"提交成功，活动太火爆了"_s}) << ReplySays::Success << u"提交成功，活动太火爆了"_s
        << true;
    QTest::newRow("the daily limit beside busy words")
        << texts({u"今天申请的次数已经达到上限，请稍后再试"_s}) << ReplySays::DailyLimit
        << u"今天申请的次数已经达到上限，请稍后再试"_s << true;
    QTest::newRow("a count of applicants is no reply")
        << texts({u"1,234"_s, u"+1"_s}) << ReplySays::Nothing << QString() << false;
    // Digits joined by colons or by the units for days, hours, minutes and seconds count as a
    // clock and are left out of the quote too.
    QTest::newRow("a clock is no reply") << texts({u"12:30:05"_s, u"3天 4小时 5分钟 6秒"_s})
                                         << ReplySays::Nothing << QString() << false;
    // Any other word beside the number makes it a text: it is quoted, but it settles nothing.
    QTest::newRow("a count of points is a word")
        << texts({u"积分 +5"_s}) << ReplySays::Other << u"积分 +5"_s << false;
    // Blanks at the ends are trimmed, and the sentence that came both as text and as alert is
    // quoted once, at its first place.
    QTest::newRow("texts, then alerts, each once, blanks collapsed")
        << PageReply {{u"  提示\n"_s, u"请先回答申请问题。"_s}, {u"请先回答申请问题。"_s, u"好"_s}}
        << ReplySays::Other << u"提示 请先回答申请问题。 好"_s << false;
    const QString longText = QString(300, u'长');
    // 300 characters become 199 and an ellipsis, 200 in all, so the ellipsis counts towards the
    // limit.
    QTest::newRow("a long reply is cut for the row")
        << texts({longText}) << ReplySays::Other << QString(199, u'长') + u'…' << false;
}

void TestReplyRules::wordsOfTheReply()
{
    QFETCH(PageReply, reply);
    QFETCH(ReplySays, says);
    QFETCH(QString, quote);
    QFETCH(bool, known);
    QCOMPARE(replySays(reply), says);
    QCOMPARE(replyQuote(reply), quote);
    // The expected quote can be used here because the comparison above has shown it equal to the
    // real one.
    QCOMPARE(holdsKnownReplyWords(quote), known);
    QVERIFY(replyQuote(reply).size() <= replyQuoteLength);
}

void TestReplyRules::replyAwaited_data()
{
    // The expected value is whether to go on waiting: true only while a readable answer may still
    // come.
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("trialId");
    QTest::addColumn<PageReply>("reply");
    QTest::addColumn<bool>("awaited");

    const QString id = u"10001"_s;
    QTest::newRow("no reply yet") << Kind::Trial << id << PageReply() << true;
    QTest::newRow("a clock's digits") << Kind::Trial << id << texts({u"59秒"_s}) << true;
    // Words outside the tables do not end the wait. Stopping at "提交中…" could miss the real answer,
    // and outcomeOfReply may take unknown words on the trial's own page for a refusal.
    QTest::newRow("a step on the way") << Kind::Trial << id << texts({u"提交中…"_s}) << true;
    QTest::newRow("an acceptance") << Kind::Trial << id << texts({u"申请成功"_s}) << false;
    QTest::newRow("applied before") << Kind::Trial << id << alerts({u"请勿重复申请"_s}) << false;
    QTest::newRow("the daily limit")
        << Kind::Trial << id << texts({u"今天申请的次数已经达到上限"_s}) << false;
    QTest::newRow("asked to wait")
        << Kind::Trial << id << texts({u"操作过于频繁，请稍后再试"_s}) << false;
    QTest::newRow("a load under way") << Kind::Loading << id << PageReply() << true;
    // Once the page is neither the trial's own nor still loading, waiting longer brings nothing,
    // even without a reply.
    QTest::newRow("the login page") << Kind::Login << QString() << PageReply() << false;
    QTest::newRow("a page of the service's own") << Kind::Other << id << PageReply() << false;
    QTest::newRow("another trial's page") << Kind::Trial << u"10002"_s << PageReply() << false;
    QTest::newRow("a result page")
        << Kind::Other << QString() << resultPage(u"申请成功"_s) << false;
    // A load under way normally keeps the wait going, but a result page already collected ends it.
    QTest::newRow("a result page, and the load that follows it")
        << Kind::Loading << QString() << resultPage(u"申请成功"_s) << false;
}

void TestReplyRules::replyAwaited()
{
    QFETCH(Kind, kind);
    QFETCH(QString, trialId);
    QFETCH(PageReply, reply);
    QFETCH(bool, awaited);
    // The detail stays empty, since the rows vary only the kind of page, its trial id and the
    // reply.
    QCOMPARE(awaitsSubmitReply(u"10001"_s, ShownPage {kind, trialId, {}}, reply), awaited);
}

QTEST_APPLESS_MAIN(TestReplyRules)
#include "tst_replyrules.moc"
