/*
 * Checks what the user is told when a batch or a day's work ends. OutcomeCounts::of sums a list of
 * outcomes into three numbers; a WorkEnd carries these with the kind of work, the cause of the
 * stop, its detail and whether it resumes; workNotice turns that into a notification, or into
 * none. The expected values are whole notifications, so title, text and panel are checked
 * together.
 */
#include "worknotice.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Cause = TrialOutcome::Cause;
using Work = WorkEnd::Work;
using Panel = Notifier::Panel;
using Notification = Notifier::Notification;

// These types are columns of test data, and addColumn and QFETCH need them known to the meta-type
// system before the data functions below.
Q_DECLARE_METATYPE(WorkEnd)
Q_DECLARE_METATYPE(std::optional<Notification>)
Q_DECLARE_METATYPE(QList<TrialOutcome>)
Q_DECLARE_METATYPE(OutcomeCounts)

class TestWorkNotice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void counts_data();
    void counts();
    void notice_data();
    void notice();
    void nothingPicked();
};

void TestWorkNotice::counts_data()
{
    QTest::addColumn<QList<TrialOutcome>>("outcomes");
    QTest::addColumn<OutcomeCounts>("counts");

    QTest::newRow("none") << QList<TrialOutcome>() << OutcomeCounts {};
    // The counts stand in the order sent, turned away, not sent. A submit whose reply was not read
    // still counts as sent, even when the cause is an ended login.
    QTest::newRow("sent, its reply read or not")
        << QList<TrialOutcome> {TrialOutcome::submitted(u"a"_s),
                                TrialOutcome::submittedUnread(u"a"_s),
                                TrialOutcome::submittedUnreadable(u"a"_s, Cause::LoginEnded)}
        << OutcomeCounts {3, 0, 0};
    // How the outcome was made decides the count, not its cause: DailyLimit counts as turned away
    // here, but as not sent under notReached below.
    QTest::newRow("turned away: a refusal, the day's limit as the reply to a submit")
        << QList<TrialOutcome> {TrialOutcome::refused(Cause::Refused, u"名额已满"_s),
                                TrialOutcome::refused(Cause::DailyLimit, {})}
        << OutcomeCounts {0, 2, 0};
    // A busy reply and an earlier application both came from the service, yet neither counts as
    // turned away; resuming() does not move an outcome to another count either.
    QTest::newRow("not sent: no answer, not reached, a busy reply, applied for before")
        << QList<TrialOutcome> {TrialOutcome::notSent(Cause::NoAnswer),
                                TrialOutcome::notReached(Cause::DailyLimit),
                                TrialOutcome::notReached(Cause::LoginEnded).resuming(),
                                TrialOutcome::busy(u"请稍后再试"_s),
                                TrialOutcome::appliedBefore(u"您已申请过"_s)}
        << OutcomeCounts {0, 0, 5};
}

void TestWorkNotice::counts()
{
    QFETCH(QList<TrialOutcome>, outcomes);
    QFETCH(OutcomeCounts, counts);
    QCOMPARE(OutcomeCounts::of(outcomes), counts);
}

void TestWorkNotice::notice_data()
{
    QTest::addColumn<WorkEnd>("end");
    QTest::addColumn<std::optional<Notification>>("notice");

    const OutcomeCounts sent {3, 0, 0};
    const OutcomeCounts mixed {3, 1, 2};
    const std::optional<Notification> none;

    // A WorkEnd without a cause ran to its end, and the title says 已完成. Counts of zero are left
    // out of the text, so {3, 0, 0} reads just 已提交 3 个.
    QTest::newRow("a batch done") << WorkEnd {Work::Batch, std::nullopt, {}, false, sent}
                                  << std::optional(Notification {u"批量申请已完成"_s,
                                                                 u"已提交 3 个"_s, Panel::List});
    QTest::newRow("a day done, with every count")
        << WorkEnd {Work::Day, std::nullopt, {}, false, mixed}
        << std::optional(Notification {u"今日一键申请已完成"_s,
                                       u"已提交 3 个，网站没有受理 1 个，未提交 2 个"_s,
                                       Panel::List});
    // The number sent is the exception: it is written even at zero, while the zero for those
    // turned away is dropped.
    QTest::newRow("nothing sent") << WorkEnd {Work::Batch, std::nullopt, {}, false, {0, 0, 4}}
                                  << std::optional(Notification {u"批量申请已完成"_s,
                                                                 u"已提交 0 个，未提交 4 个"_s,
                                                                 Panel::List});
    // The day's limit gives the title 已结束, neither 已完成 nor 已停止. The reason goes on a second line,
    // which speaks of 批量申请 for a day's work too.
    QTest::newRow("a day at the day's limit")
        << WorkEnd {Work::Day, Cause::DailyLimit, {}, false, {5, 0, 15}}
        << std::optional(Notification {u"今日一键申请已结束"_s,
                                       u"已提交 5 个，未提交 15 个\n"
                                       "批量申请已停止：今天申请的次数已经达到上限"_s,
                                       Panel::List});
    // With resumes set the title says 暂停 and what the user has to do, and the panel is the
    // browser, where it is done. The second line is the sentence the status line tests expect of
    // OutcomeMarks::batchStopped for the same cause.
    QTest::newRow("a batch waits for a new login, in the browser")
        << WorkEnd {Work::Batch, Cause::LoginEnded, {}, true, {1, 0, 2}}
        << std::optional(Notification {
               u"批量申请暂停：请重新登录"_s,
               u"已提交 1 个，未提交 2 个\n批量申请已停止：登录已失效，请重新登录，登录后将自动继续"_s,
               Panel::Browser});
    // The detail, here the words 身份验证, appears within the reason on the second line, not in the
    // title.
    QTest::newRow("a day waits at the service's own page, in the browser")
        << WorkEnd {Work::Day, Cause::OtherPage, u"身份验证"_s, true, sent}
        << std::optional(
               Notification {u"今日一键申请暂停：请处理网站显示的页面"_s,
                             u"已提交 3 个\n批量申请已停止：网站显示了别的页面（身份验证）"
                             "；回到试用页后将自动继续"_s,
                             Panel::Browser});
    // This stop does not resume by itself, so the notice leads to the list, and its text names the
    // button that goes on.
    QTest::newRow("the service asked to slow down")
        << WorkEnd {Work::Batch, Cause::SlowDown, {}, false, sent}
        << std::optional(Notification {u"批量申请已停止"_s,
                                       u"已提交 3 个\n批量申请已停止：网站要求放慢；再按“批量申请”"
                                       "会以放慢的节奏接着提交"_s,
                                       Panel::List});
    QTest::newRow("pages that did not load")
        << WorkEnd {Work::Day, Cause::LoadFailed, u"HTTP 502"_s, false, sent}
        << std::optional(Notification {
               u"今日一键申请已停止"_s,
               u"已提交 3 个\n批量申请已停止：试用页接连没有打开（HTTP 502）"_s, Panel::List});
    // The user's own act ended the work in this row and the two after it, so there is no notice,
    // though three were sent.
    QTest::newRow("the user's stop")
        << WorkEnd {Work::Day, Cause::StoppedByUser, {}, false, sent} << none;
    QTest::newRow("the user's browsing")
        << WorkEnd {Work::Batch, Cause::LeftByUser, {}, false, sent} << none;
    QTest::newRow("the window's close")
        << WorkEnd {Work::Batch, Cause::WindowClosed, {}, false, sent} << none;
}

void TestWorkNotice::notice()
{
    QFETCH(WorkEnd, end);
    QFETCH(std::optional<Notification>, notice);
    // Comparing the optionals covers both cases: a notice where none is due fails just as a wrong
    // text does.
    QCOMPARE(workNotice(end), notice);
}

// A day that picked nothing has no outcomes to count, so its notice comes from a function of its
// own, given the number of trials collected. It bears the title of a day done, 已完成, and leads to
// the list.
void TestWorkNotice::nothingPicked()
{
    QCOMPARE(nothingPickedNotice(37),
             (Notification {u"今日一键申请已完成"_s,
                            u"采集到 37 个试用，没有符合今日规则的，没有提交申请"_s, Panel::List}));
}

QTEST_APPLESS_MAIN(TestWorkNotice)
#include "tst_worknotice.moc"
