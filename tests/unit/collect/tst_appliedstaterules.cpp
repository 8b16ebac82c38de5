/*
 * Checks how a page of applied-for trials is turned into trial records, from single words up to
 * whole pages. The first tests pass bare text to stateNamedBy and deadlineIn. The page tests wrap
 * lists of Row in HTML through three layout helpers, so that one expected list can serve several
 * markups, and compare what readAppliedStates returns. One test passes the template learnt from a
 * first page on to a later one; the table-driven page rows start from an empty template. The last
 * test covers counting and the tab-separated copy.
 */
#include "appliedstaterules.h"
#include "tabseparatedtext.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// itemLink and detailLink write this same host out in their addresses, so the three have to change
// together.
const QString trialHost = u"try.example"_s;

QString itemLink(const QString &id, const QString &text)
{
    // The two-argument arg() fills both places in one pass, so a percent sign followed by a digit
    // in the id would not be taken for a place to fill.
    return u"<a href=\"http://try.example/item.htm?id=%1\" target=\"_blank\">%2</a>"_s.arg(id,
                                                                                           text);
}

// The second address form: another path, and the id under item_id instead of id. Expected results
// treat both forms as links to the same trial.
QString detailLink(const QString &id, const QString &text)
{
    return u"<a href=\"http://try.example/item/item_detail.htm?item_id=%1\">%2</a>"_s.arg(id, text);
}

// One entry of a list as the page shows it: the trial's id and name, and what its status says.
struct Row
{
    QString id;
    // Goes into the markup unescaped, so a row may hold entities; the expected name is then the
    // decoded one, as A&amp;B is read as A&B.
    QString name;
    // Unescaped too, which lets rows put tags, entities and character references inside a status.
    QString status;
};

// The same sentence in every entry, as services write them.
const QString boilerplate
    = u"本活动由商家提供试用品，申请成功后商家将免费寄送，请按要求提交试用报告。"_s;

// Around every list, the page's own text: a header, and notes below the list that say 申请成功
// and name states too, in prose and in labels.
QString page(const QString &list)
{
    // The title holds 已申请 and the script 已过期, words of the Pending and Expired tables. Both stand
    // before the list, so a reader that searched the whole page's text would meet them first.
    return u"<html><head><title>已申请的试用</title><script>var s = '已过期';</script></head>"
           "<body><h2>我申请的试用</h2>"_s
        + list
        + u"<div class=\"notice\"><p>申请成功的用户将收到站内信通知，中奖后请在 3 天内领取。</p>"
          "<ul class=\"legend\"><li>已过期</li><li>待领取</li></ul></div>"
          "<div class=\"pager\">共1页，到第<input name=\"page\" />页</div></body></html>"_s;
}

// Each entry a table row: the name in one cell, the status in the next, the boilerplate in a
// third.
QString tableLayout(const QList<Row> &rows)
{
    // The heading row has no link, and the expected lists have no trial for it.
    QString list = u"<table><tr><th>试用品</th><th>状态</th><th>说明</th></tr>"_s;
    for (const Row &row : rows) {
        // Two links with one id: the first shows just a picture, so the name has to come from the
        // second, and the pair must still give a single trial.
        list += u"<tr><td><div class=\"pic\">"_s + itemLink(row.id, u"<img src=\"x.png\">"_s)
            + u"</div><p>"_s + itemLink(row.id, row.name) + u"</p></td><td>"_s + row.status
            + u"</td><td><p class=\"tip\">"_s + boilerplate + u"</p></td></tr>"_s;
    }
    return page(list + u"</table>"_s);
}

// Each entry a block, the status in a span beside the name.
QString spanLayout(const QList<Row> &rows)
{
    QString list = u"<div class=\"list\">"_s;
    for (const Row &row : rows) {
        list += u"<div class=\"item\"><h3>"_s + detailLink(row.id, row.name)
            + u"</h3><span class=\"state\">"_s + row.status + u"</span><p>"_s + boilerplate
            + u"</p></div>\n"_s;
    }
    return page(list + u"</div>"_s);
}

// Each entry a line of text: the link, then what became of it, in plain words after it.
QString plainLayout(const QList<Row> &rows)
{
    // No element encloses an entry here. The status and the boilerplate share one run of text,
    // parted by a full-width comma, and a line break ends the entry.
    QString list = u"<div class=\"list\">"_s;
    for (const Row &row : rows)
        list
            += itemLink(row.id, row.name) + u" "_s + row.status + u"，"_s + boilerplate + u"<br>"_s;
    return page(list + u"</div>"_s);
}

// The default deadline is a null QString, which compares equal to an empty one, so expected trials
// without a deadline can leave it out.
AppliedTrial trial(const QString &id, const QString &name, AppliedState state,
                   const QString &deadline = {})
{
    return {id, name, state, deadline};
}

// Eight entries that between them reach each state named in these tests, with two for ToClaim: one
// by 待领取 and a date, one by 获得试用资格 and a span of days. The last status, 已收藏, is in none of the
// word tables.
const QList<Row> everyState {
    {u"10000001"_s, u"保温杯"_s, u"已中奖，待领取；请于 2027-01-20 前确认领取"_s},
    {u"10000002"_s, u"台灯"_s, u"恭喜您获得试用资格，请在 3 天内填写收货地址"_s},
    {u"10000003"_s, u"面霜"_s, u"已领取，请于 2027-02-10 前提交试用报告"_s},
    {u"10000004"_s, u"耳机"_s, u"审核中"_s},
    {u"10000005"_s, u"茶叶"_s, u"很遗憾，未通过"_s},
    {u"10000006"_s, u"台灯 Pro"_s, u"领取已过期"_s},
    {u"10000007"_s, u"牙刷"_s, u"试用已结束，报告已提交"_s},
    {u"10000008"_s, u"毛巾"_s, u"已收藏"_s},
};

// Must keep the order of everyState, since the lists are compared element by element. The third
// entry shows that a Claimed trial keeps a deadline too, that of its report. countAndCopy relies
// on there being exactly two ToClaim entries.
const QList<AppliedTrial> everyStateRead {
    trial(u"10000001"_s, u"保温杯"_s, AppliedState::ToClaim, u"2027-01-20"_s),
    trial(u"10000002"_s, u"台灯"_s, AppliedState::ToClaim, u"3 天内"_s),
    trial(u"10000003"_s, u"面霜"_s, AppliedState::Claimed, u"2027-02-10"_s),
    trial(u"10000004"_s, u"耳机"_s, AppliedState::Pending),
    trial(u"10000005"_s, u"茶叶"_s, AppliedState::NotWon),
    trial(u"10000006"_s, u"台灯 Pro"_s, AppliedState::Expired),
    trial(u"10000007"_s, u"牙刷"_s, AppliedState::Done),
    trial(u"10000008"_s, u"毛巾"_s, AppliedState::Unknown),
};

} // namespace

// QCOMPARE finds this through the type of its argument to print a mismatch. Such a lookup does not
// search the unnamed namespace, so the function stands outside it. The caller owns the returned
// array.
char *toString(const AppliedTrial &trial)
{
    return QTest::toString(
        u"%1 %2 %3 %4"_s.arg(trial.id, trial.name, appliedStateName(trial.state), trial.deadline));
}

// Lets the enum be the type of a test data column, for addColumn and QFETCH.
Q_DECLARE_METATYPE(AppliedState)

class TestAppliedStateRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name plus _data and runs that first to fill
    // the table, so the two must be renamed together.
    void wordsOfTheTables_data();
    void wordsOfTheTables();
    void deadlines_data();
    void deadlines();
    void statesOfEntries_data();
    void statesOfEntries();
    void aPageOfOneEntryReadWithWhatEarlierPagesTaught();
    void countAndCopy();
};

// The tables of words: each word is a row here, as it is a line in its table, and so are the
// places where a longer word holds a shorter one of another state.
void TestAppliedStateRules::wordsOfTheTables_data()
{
    // QFETCH looks columns up by these names and types; a change here needs the same change in the
    // test function.
    QTest::addColumn<QString>("text");
    QTest::addColumn<AppliedState>("state");

    // The lead-in 您的试用 makes each word part of a longer text, so 中奖 is tested as 您的试用中奖: a word
    // has to be found inside a text, not just equal it.
    const auto rows = [](AppliedState state, const QStringList &words) {
        for (const QString &word : words)
            QTest::newRow(qPrintable(word)) << u"您的试用"_s + word << state;
    };
    // Bare 领取 is also part of 已领取 and 领取超时, and 中奖 part of 未中奖, so words of other states have to
    // win over these.
    rows(AppliedState::ToClaim,
         {u"待领取"_s, u"未领取"_s, u"领取"_s, u"待确认"_s, u"确认地址"_s, u"确认收货地址"_s,
          u"填写收货地址"_s, u"填写地址"_s, u"完善收货地址"_s, u"中奖"_s, u"申请成功"_s,
          u"获得试用资格"_s, u"已获得"_s, u"已通过"_s, u"审核通过"_s, u"通过审核"_s, u"入选"_s,
          u"恭喜"_s});
    rows(AppliedState::Claimed,
         {u"已领取"_s, u"领取成功"_s, u"已确认"_s, u"已发货"_s, u"待发货"_s, u"已收货"_s,
          u"待收货"_s, u"确认收货"_s, u"已签收"_s, u"待提交报告"_s, u"待提交试用报告"_s,
          u"待写报告"_s, u"报告待提交"_s});
    // What was handed in decides: 申请已提交 is Pending, while 报告已提交 below is Done.
    rows(AppliedState::Pending,
         {u"审核中"_s, u"待审核"_s, u"等待审核"_s, u"正在审核"_s, u"申请中"_s, u"已申请"_s,
          u"申请已提交"_s, u"待公布"_s, u"等待公布"_s, u"未开奖"_s, u"待开奖"_s, u"评选中"_s});
    rows(AppliedState::NotWon,
         {u"未获得"_s, u"未通过"_s, u"没有通过"_s, u"没通过"_s, u"未中奖"_s, u"没有中奖"_s,
          u"没中奖"_s, u"未入选"_s, u"落选"_s, u"未被选中"_s, u"申请失败"_s, u"很遗憾"_s,
          u"未成功"_s});
    // These words carry 已 or name the timeout itself. 逾期 and 放弃 without 已 are mere warnings, as a
    // row below shows.
    rows(AppliedState::Expired,
         {u"已过期"_s, u"已失效"_s, u"已逾期"_s, u"已作废"_s, u"已超时"_s, u"领取超时"_s,
          u"已放弃"_s});
    rows(AppliedState::Done,
         {u"已完成"_s, u"试用完成"_s, u"已结束"_s, u"试用结束"_s, u"试用已结束"_s, u"活动结束"_s,
          u"报告已提交"_s, u"已提交报告"_s, u"已提交试用报告"_s});

    // Length alone cannot settle an overlap: 未获得 has three characters and the 获得试用资格 it overlaps
    // has six, yet the shorter, negative word must win.
    QTest::newRow("未获得试用资格 is not 获得试用资格")
        << u"未获得试用资格"_s << AppliedState::NotWon;
    QTest::newRow("审核未通过 is not 审核通过") << u"审核未通过"_s << AppliedState::NotWon;
    QTest::newRow("没有通过审核 is not 通过审核") << u"没有通过审核"_s << AppliedState::NotWon;
    // Here the longer word wins: 确认收货 is a Claimed word, but the text goes on to 确认收货地址, a ToClaim
    // one.
    QTest::newRow("确认收货地址 is not 确认收货") << u"请确认收货地址"_s << AppliedState::ToClaim;
    // From here some texts name two states that do not overlap, and the rows fix which wins:
    // Expired and Claimed over ToClaim, Done over Claimed, NotWon over Done. Position does not
    // decide, as 中奖 comes first here and still loses.
    QTest::newRow("a win and its claim run out") << u"中奖，领取已过期"_s << AppliedState::Expired;
    QTest::newRow("passed, its report due") << u"已通过，待提交报告"_s << AppliedState::Claimed;
    QTest::newRow("a warning beside a claim is no end")
        << u"请尽快领取，逾期视为放弃"_s << AppliedState::ToClaim;
    QTest::newRow("claimed, then finished") << u"已领取，报告已提交"_s << AppliedState::Done;
    QTest::newRow("over, and not won") << u"已结束，未通过"_s << AppliedState::NotWon;
    QTest::newRow("words of no table") << u"已收藏，商家已下架"_s << AppliedState::Unknown;
    // Close to the Pending words 待审核 and 待公布, but it contains none of them whole.
    QTest::newRow("审核 alone") << u"审核结果三日内公布"_s << AppliedState::Unknown;
    QTest::newRow("nothing") << QString() << AppliedState::Unknown;
}

void TestAppliedStateRules::wordsOfTheTables()
{
    QFETCH(QString, text);
    QFETCH(AppliedState, state);
    QCOMPARE(stateNamedBy(text), state);
}

void TestAppliedStateRules::deadlines_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("deadline");

    // The deadline comes back as the text wrote it, not as a parsed date. The 前 after a date is
    // left out, while the 内 after a span is kept.
    QTest::newRow("a date before which") << u"请于 2027-01-20 前确认领取"_s << u"2027-01-20"_s;
    QTest::newRow("days") << u"请在 3 天内确认领取"_s << u"3 天内"_s;
    QTest::newRow("days, no blanks") << u"请在3天内领取"_s << u"3天内"_s;
    QTest::newRow("hours") << u"48小时内填写收货地址"_s << u"48小时内"_s;
    QTest::newRow("hours, spelt out") << u"剩余 12 个小时内领取"_s << u"12 个小时内"_s;
    QTest::newRow("a date and a time") << u"领取截止：2027-01-25 23:59"_s << u"2027-01-25 23:59"_s;
    QTest::newRow("a date, its time with seconds")
        << u"截至 2027-01-25 23:59:30"_s << u"2027-01-25 23:59:30"_s;
    QTest::newRow("slashes") << u"截止 2027/1/20"_s << u"2027/1/20"_s;
    QTest::newRow("dots") << u"到期 2027.01.20"_s << u"2027.01.20"_s;
    QTest::newRow("written out") << u"2027年1月20日前领取"_s << u"2027年1月20日"_s;
    // Both a date and a span would do by themselves; the one that stands first is taken.
    QTest::newRow("the first of two") << u"2027-01-20 前领取，3 天内有效"_s << u"2027-01-20"_s;
    // A date needs a word beside it that makes it a limit, such as 前, 截止, 截至 or 到期. 申请时间 is none.
    QTest::newRow("a date that is no deadline") << u"申请时间 2012-05-30"_s << QString();
    QTest::newRow("a count of days that is no span") << u"已连续登录 3 天"_s << QString();
    // The tail must not match either: 234 天内 would be a wrong deadline cut out of 1234 天内.
    QTest::newRow("a number too long for days") << u"1234 天内"_s << QString();
    // The 前 is there, but the digits have no separators, so no date is recognised.
    QTest::newRow("a number that is no date") << u"20270120 前领取"_s << QString();
    QTest::newRow("nothing") << QString() << QString();
}

void TestAppliedStateRules::deadlines()
{
    QFETCH(QString, sentence);
    QFETCH(QString, deadline);
    QCOMPARE(deadlineIn(sentence), deadline);
}

void TestAppliedStateRules::statesOfEntries_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QList<AppliedTrial>>("trials");

    // Every entry holds the boilerplate "申请成功后商家将免费寄送"; the notes below each list say
    // 申请成功 and name 待领取 and 已过期.
    QTest::newRow("table cells") << tableLayout(everyState) << everyStateRead;
    QTest::newRow("spans") << spanLayout(everyState) << everyStateRead;
    QTest::newRow("plain text after the link") << plainLayout(everyState) << everyStateRead;

    // Identical statuses make the label as common to the entries as the boilerplate is, so being
    // shared cannot be enough to discard a text.
    const QList<Row> inReview {{u"20000001"_s, u"保温杯"_s, u"审核中"_s},
                               {u"20000002"_s, u"台灯"_s, u"审核中"_s},
                               {u"20000003"_s, u"面霜"_s, u"审核中"_s}};
    const QList<AppliedTrial> inReviewRead {
        trial(u"20000001"_s, u"保温杯"_s, AppliedState::Pending),
        trial(u"20000002"_s, u"台灯"_s, AppliedState::Pending),
        trial(u"20000003"_s, u"面霜"_s, AppliedState::Pending)};
    QTest::newRow("every entry in review: the label they share is their state")
        << tableLayout(inReview) << inReviewRead;
    // With one entry there is nothing to compare it with, and no template is given. first(1) cuts
    // both lists alike, so input and expectation stay matched.
    QTest::newRow("a page of one entry: its boilerplate, and the notes below, are not its state")
        << tableLayout(inReview.first(1)) << inReviewRead.first(1);
    QTest::newRow("a page of one entry in plain text")
        << plainLayout(inReview.first(1)) << inReviewRead.first(1);
    QTest::newRow("a page of one win")
        << spanLayout({{u"20000001"_s, u"保温杯"_s, u"待领取，请在 3 天内领取"_s}})
        << QList<AppliedTrial> {
               trial(u"20000001"_s, u"保温杯"_s, AppliedState::ToClaim, u"3 天内"_s)};
    QTest::newRow("every entry a win: the label they share is their state")
        << tableLayout(
               {{u"20000001"_s, u"保温杯"_s, u"待领取"_s}, {u"20000002"_s, u"台灯"_s, u"待领取"_s}})
        << QList<AppliedTrial> {trial(u"20000001"_s, u"保温杯"_s, AppliedState::ToClaim),
                                trial(u"20000002"_s, u"台灯"_s, AppliedState::ToClaim)};
    // Words that the entries share in prose say nothing of any one of them.
    QTest::newRow("a rule in every entry's own words is boilerplate")
        << spanLayout({{u"20000001"_s, u"保温杯"_s, u"审核中。中奖后请在 3 天内领取"_s},
                       {u"20000002"_s, u"台灯"_s, u"未通过。中奖后请在 3 天内领取"_s}})
        << QList<AppliedTrial> {trial(u"20000001"_s, u"保温杯"_s, AppliedState::Pending),
                                trial(u"20000002"_s, u"台灯"_s, AppliedState::NotWon)};
    // 恭喜 is a ToClaim word, so stateNamedBy alone would see a win. In a lone entry without a
    // template, this sentence cannot be told from boilerplate, and the state stays Unknown.
    QTest::newRow("a page of one entry whose state is only in prose: unknown")
        << spanLayout(
               {{u"20000001"_s, u"保温杯"_s, u"恭喜您获得本期试用资格，商家会尽快与您联系"_s}})
        << QList<AppliedTrial> {trial(u"20000001"_s, u"保温杯"_s, AppliedState::Unknown)};

    // The names hold 已过期 and 领取, words of Expired and ToClaim, while the statuses say Pending and
    // NotWon.
    QTest::newRow("the name is not the state")
        << tableLayout({{u"30000001"_s, u"已过期包换 保温杯"_s, u"审核中"_s},
                        {u"30000002"_s, u"领取即送 台灯"_s, u"未通过"_s}})
        << QList<AppliedTrial> {trial(u"30000001"_s, u"已过期包换 保温杯"_s, AppliedState::Pending),
                                trial(u"30000002"_s, u"领取即送 台灯"_s, AppliedState::NotWon)};
    // Tags within a sentence must not split it, or the date would lose the 前 that makes it a
    // deadline. Named, decimal and hexadecimal references have to be resolved before words are
    // looked for.
    QTest::newRow("entities and markup inside a line")
        << spanLayout({{u"30000001"_s, u"A&amp;B 杯"_s,
                        u"待领取：请于&nbsp;<b>2027-01-20</b> 前<em>确认</em>领取"_s},
                       {u"30000002"_s, u"台灯"_s, u"&#23457;&#x6838;中"_s}})
        << QList<AppliedTrial> {
               trial(u"30000001"_s, u"A&B 杯"_s, AppliedState::ToClaim, u"2027-01-20"_s),
               trial(u"30000002"_s, u"台灯"_s, AppliedState::Pending)};
    // The apostrophe in the unquoted alt value opens no quotation, or the status after it would be
    // swallowed. The > inside the quoted title does not end its tag.
    QTest::newRow("a quote in a bare attribute, an ampersand of no entity")
        << spanLayout({{u"30000001"_s, u"保温杯 & 杯盖"_s, u"<img alt=it's src=x.png>待领取"_s},
                       {u"30000002"_s, u"台灯"_s, u"<i title=\"a>b\">审核中</i>"_s}})
        << QList<AppliedTrial> {trial(u"30000001"_s, u"保温杯 & 杯盖"_s, AppliedState::ToClaim),
                                trial(u"30000002"_s, u"台灯"_s, AppliedState::Pending)};
    // The date is followed by 前, as in the deadline rows, so it is the Pending state that keeps
    // the deadline empty.
    QTest::newRow("a date for a trial in review is no deadline")
        << spanLayout({{u"30000001"_s, u"保温杯"_s, u"审核中，2027-01-20 前公布"_s},
                       {u"30000002"_s, u"台灯"_s, u"待领取"_s}})
        << QList<AppliedTrial> {trial(u"30000001"_s, u"保温杯"_s, AppliedState::Pending),
                                trial(u"30000002"_s, u"台灯"_s, AppliedState::ToClaim)};
    // Three rows give two trials: the later 已过期 for id 30000001 neither adds an entry nor replaces
    // ToClaim.
    QTest::newRow("a trial with two entries takes the state of its first")
        << tableLayout({{u"30000001"_s, u"保温杯"_s, u"待领取"_s},
                        {u"30000002"_s, u"台灯"_s, u"审核中"_s},
                        {u"30000001"_s, u"保温杯"_s, u"已过期"_s}})
        << QList<AppliedTrial> {trial(u"30000001"_s, u"保温杯"_s, AppliedState::ToClaim),
                                trial(u"30000002"_s, u"台灯"_s, AppliedState::Pending)};
    // In the first entry the picture link comes first, so the name is taken from the second link
    // and trimmed. In the second both links show text, and 台灯 wins over the later 查看.
    QTest::newRow("both link forms in one entry, the name from the link that shows one")
        << page(u"<ul><li>"_s + itemLink(u"30000001"_s, u"<img src=x.png>"_s)
                + detailLink(u"30000001"_s, u" 保温杯 "_s) + u" 已领取</li><li>"_s
                + detailLink(u"30000002"_s, u"台灯"_s) + itemLink(u"30000002"_s, u"查看"_s)
                + u" 未通过</li></ul>"_s)
        << QList<AppliedTrial> {trial(u"30000001"_s, u"保温杯"_s, AppliedState::Claimed),
                                trial(u"30000002"_s, u"台灯"_s, AppliedState::NotWon)};
    // The trial is still listed, with an empty name, since its id and state are known.
    QTest::newRow("a link that shows no name")
        << page(u"<table><tr><td>"_s + itemLink(u"30000001"_s, u"<img src=x.png>"_s)
                + u"</td><td>审核中</td></tr></table>"_s)
        << QList<AppliedTrial> {trial(u"30000001"_s, QString(), AppliedState::Pending)};
    // The notes below the list still name states, but without a link there is no trial to give
    // them to.
    QTest::newRow("no links") << page(u"<p>您还没有申请过试用。</p>"_s) << QList<AppliedTrial>();
    QTest::newRow("nothing") << QString() << QList<AppliedTrial>();
}

void TestAppliedStateRules::statesOfEntries()
{
    // Within this function the fetched string hides the helper page().
    QFETCH(QString, page);
    QFETCH(QList<AppliedTrial>, trials);
    // The empty template makes each row read as if it were the first page of a scan.
    QCOMPARE(readAppliedStates(page, trialHost, {}).trials, trials);
}

// The last page of a scan often lists one trial, which no other entry of its page shows the
// boilerplate of: it is read with what the pages before it showed, the end of their lists and
// their boilerplate.
void TestAppliedStateRules::aPageOfOneEntryReadWithWhatEarlierPagesTaught()
{
    // Two entries with different statuses: what they have in common can be told from what belongs
    // to each.
    const QString first = spanLayout(
        {{u"40000001"_s, u"保温杯"_s, u"审核中"_s}, {u"40000002"_s, u"台灯"_s, u"未通过"_s}});
    const AppliedStatesRead firstRead = readAppliedStates(first, trialHost, {});
    // If the first page taught nothing, the template comparisons at the end would hold between two
    // empty templates and prove nothing.
    QVERIFY(firstRead.pageTemplate.entryDepth);
    // This clause contains 申请成功, a ToClaim word, so a later entry that carries it could be taken
    // for a win if it were not known as boilerplate.
    QVERIFY(firstRead.pageTemplate.boilerplate.contains(u"申请成功后商家将免费寄送"_s));

    // Its state in prose, and no row that holds it: the notes and legend below its list are
    // its page's, not its own.
    const QString last
        = spanLayout({{u"40000003"_s, u"面霜"_s, u"恭喜您获得本期试用资格，商家会尽快与您联系"_s}});
    // The same status text that a lone entry without a template leaves Unknown. With the
    // boilerplate known, the sentence counts as the entry's own, and 恭喜 gives ToClaim.
    QCOMPARE(readAppliedStates(last, trialHost, firstRead.pageTemplate).trials,
             QList<AppliedTrial> {trial(u"40000003"_s, u"面霜"_s, AppliedState::ToClaim)});
    // Without them, its prose is taken for boilerplate.
    QCOMPARE(readAppliedStates(last, trialHost, {}).trials,
             QList<AppliedTrial> {trial(u"40000003"_s, u"面霜"_s, AppliedState::Unknown)});
    // A page of one entry teaches nothing for the pages after it.
    const AppliedStatesRead lastRead = readAppliedStates(last, trialHost, firstRead.pageTemplate);
    // The template passed in comes back unchanged, so a caller can hand each result's template on
    // to the next page.
    QCOMPARE(lastRead.pageTemplate.entryDepth, firstRead.pageTemplate.entryDepth);
    QCOMPARE(lastRead.pageTemplate.boilerplate, firstRead.pageTemplate.boilerplate);
}

void TestAppliedStateRules::countAndCopy()
{
    QCOMPARE(toClaimCount(everyStateRead), 2);
    QCOMPARE(toClaimCount({}), 0);

    // Names chosen to upset a table: one with a tab and a line break, one that starts like a
    // formula, and one that is empty.
    const QList<AppliedTrial> trials {
        trial(u"10000001"_s, u"保温杯\t500ml\n白色"_s, AppliedState::ToClaim, u"3 天内"_s),
        trial(u"10000002"_s, u"=HYPERLINK(\"http://x\")"_s, AppliedState::Pending),
        trial(u"10000003"_s, QString(), AppliedState::Unknown),
    };
    // The tab and line break in a name become blanks, so each trial stays one line of four
    // columns. A leading = gets an apostrophe, so that a spreadsheet takes the cell as text. An
    // empty deadline still leaves its column, hence the tab at the line's end.
    QCOMPARE(tabSeparatedText(appliedTrialLines(trials)),
             u"编号\t试品名称\t状态\t期限\n"
             "10000001\t保温杯 500ml 白色\t待领取\t3 天内\n"
             "10000002\t'=HYPERLINK(\"http://x\")\t审核中\t\n"
             "10000003\t\t未知\t\n"_s);
    // An empty list still gives the heading line.
    QCOMPARE(tabSeparatedText(appliedTrialLines({})), u"编号\t试品名称\t状态\t期限\n"_s);
}

// Runs the tests without an application object, so code under test that needs one or an event loop
// would call for another main macro.
QTEST_APPLESS_MAIN(TestAppliedStateRules)
#include "tst_appliedstaterules.moc"
