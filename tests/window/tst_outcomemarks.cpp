/*
 * Checks the wording that OutcomeMarks gives a TrialOutcome and the icons that stand for its
 * kinds. The data functions build outcomes through TrialOutcome's factory functions and pair them
 * with the sentence expected; the test slot of the same name then compares
 * OutcomeMarks::description with it, row by row. Whole strings are compared, so a change of
 * wording, punctuation or clause order in OutcomeMarks has to be made here as well.
 */
#include "outcomemarks.h"

#include <QApplication>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

class TestOutcomeMarks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachKindHasAShapeOfItsOwn();
    void appliedBeforeReads_data();
    void appliedBeforeReads();
    void busyAndSlowDownRead_data();
    void busyAndSlowDownRead();
    void clickedSubmitReads_data();
    void clickedSubmitReads();
};

// A row's icon tells its outcome by its shape; every kind draws, and no two draw alike.
void TestOutcomeMarks::eachKindHasAShapeOfItsOwn()
{
    using Kind = TrialOutcome::Kind;
    // The kinds are written out by hand: one added to the enum is not drawn or compared here until
    // it joins this list.
    const QList<Kind> kinds {Kind::Submitted, Kind::NotSent, Kind::NotReached, Kind::AppliedBefore};
    QList<QImage> drawn;
    for (const Kind kind : kinds) {
        // QIcon and QPixmap have no comparison by content, QImage does, so the marks are compared
        // as images at 16 by 16.
        const QImage image = OutcomeMarks::icon(kind).pixmap(16, 16).toImage();
        // The null check comes first: a first kind with no icon would pass the comparison below,
        // as nothing has been drawn yet to match it.
        QVERIFY2(!image.isNull(), qPrintable(TrialOutcome::kindName(kind)));
        QVERIFY2(!drawn.contains(image), qPrintable(TrialOutcome::kindName(kind)));
        drawn.append(image);
    }
    // The current row's icon belongs to no kind, so it is checked apart, once the list holds the
    // marks of all the kinds above.
    QVERIFY(!drawn.contains(OutcomeMarks::currentIcon().pixmap(16, 16).toImage()));
}

void TestOutcomeMarks::appliedBeforeReads_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("description");

    QTest::newRow("with the service's words")
        << u"您已经申请过该试用"_s
        << u"以前已申请过，这次没有再提交；网站回复：您已经申请过该试用"_s;
    // With a null reply the whole clause from the semicolon on is dropped, rather than left with
    // nothing after its colon.
    QTest::newRow("without") << QString() << u"以前已申请过，这次没有再提交"_s;
}

void TestOutcomeMarks::appliedBeforeReads()
{
    QFETCH(QString, reply);
    QFETCH(QString, description);
    QCOMPARE(OutcomeMarks::description(TrialOutcome::appliedBefore(reply)), description);
}

void TestOutcomeMarks::busyAndSlowDownRead_data()
{
    QTest::addColumn<TrialOutcome>("outcome");
    QTest::addColumn<QString>("description");

    // Each quotes what the service said.
    const QString reply = u"活动太火爆了，请稍后再试"_s;
    // The number is printed as 第 1 次, and the flag picks the sentence: true promises another try,
    // false opens with 未提交 and leaves the next try to the user.
    QTest::newRow("busy, waiting in the queue")
        << TrialOutcome::busy(reply, 1, true)
        << u"网站繁忙，稍后再试（第 1 次）；网站回复：活动太火爆了，请稍后再试"_s;
    QTest::newRow("busy again, waiting in the queue")
        << TrialOutcome::busy(reply, 2, true)
        << u"网站繁忙，稍后再试（第 2 次）；网站回复：活动太火爆了，请稍后再试"_s;
    QTest::newRow("busy, not tried again in this batch")
        << TrialOutcome::busy(reply, 3, false)
        << u"未提交：网站繁忙（第 3 次），请稍后再申请；网站回复：活动太火爆了，请稍后再试"_s;
    // Given the reply alone, the outcome reads as a first try with no other to come.
    QTest::newRow("busy, outside a batch")
        << TrialOutcome::busy(reply)
        << u"未提交：网站繁忙（第 1 次），请稍后再申请；网站回复：活动太火爆了，请稍后再试"_s;
    QTest::newRow("not reached: the service asked to slow down")
        << TrialOutcome::notReached(TrialOutcome::Cause::SlowDown)
        << u"未申请：批量申请已停止，因为网站要求放慢"_s;
}

// The second comparison takes nothing from the row, so a fault in the stop's text fails under each
// row whose first comparison passed.
void TestOutcomeMarks::busyAndSlowDownRead()
{
    QFETCH(TrialOutcome, outcome);
    QFETCH(QString, description);
    QCOMPARE(OutcomeMarks::description(outcome), description);
    // The batch's stop says the same, and how to go on.
    QCOMPARE(OutcomeMarks::batchStopped(TrialOutcome::Cause::SlowDown, {}, false),
             u"批量申请已停止：网站要求放慢；再按“批量申请”会以放慢的节奏接着提交"_s);
}

// Whatever followed a click, the row says that the submit went out, and what was or was not read;
// but for the login page in answer to it, after which nothing went out.
void TestOutcomeMarks::clickedSubmitReads_data()
{
    QTest::addColumn<TrialOutcome>("outcome");
    QTest::addColumn<QString>("description");

    using Cause = TrialOutcome::Cause;
    const QString answer = u"美思"_s;
    QTest::newRow("sent, a reply") << TrialOutcome::submitted(answer, u"申请成功，请等待审核"_s)
                                   << u"已提交申请，答案：美思；网站回复：申请成功，请等待审核"_s;
    QTest::newRow("sent, stopped before its reply")
        << TrialOutcome::submittedUnread(answer) << u"已提交，未等到网站回复；答案：美思"_s;
    // The detail has parentheses of its own inside those of the cause, hence the two closing ones
    // in a row before the answer.
    QTest::newRow("a page of the service's own")
        << TrialOutcome::submittedUnreadable(answer, Cause::OtherPage, u"申请结果 - 试用中心"_s)
        << u"已提交，未能读到网站回复（网站显示了别的页面（申请结果 - 试用中心））；答案：美思"_s;
    QTest::newRow("a failed load")
        << TrialOutcome::submittedUnreadable(answer, Cause::LoadFailed, u"HTTP 502"_s)
        << u"已提交，未能读到网站回复（随后的页面没有打开（HTTP 502））；答案：美思"_s;
    // An empty answer drops the 答案 clause, and a cause without detail drops the inner parentheses.
    QTest::newRow("a load still under way")
        << TrialOutcome::submittedUnreadable({}, Cause::StillLoading)
        << u"已提交，未能读到网站回复（随后的页面还没有加载完）"_s;
    QTest::newRow("the login page in answer to the submit")
        << TrialOutcome::sessionEnded() << u"未提交：提交时登录已失效，登录后将重新提交"_s;
    // resuming() changes nothing in this text: it is the same as in the row before.
    QTest::newRow("the login page, waiting for a login to go on")
        << TrialOutcome::sessionEnded().resuming()
        << u"未提交：提交时登录已失效，登录后将重新提交"_s;
    QTest::newRow("the login page after a refusal")
        << TrialOutcome::sessionEnded(u"请先登录"_s)
        << u"未提交：提交时登录已失效，登录后将重新提交；网站回复：请先登录"_s;
    QTest::newRow("the login page before the trial's page: not clicked")
        << TrialOutcome::notSent(Cause::LoginEnded).resuming()
        << u"未提交：登录已失效，请重新登录，登录后将自动继续"_s;
    QTest::newRow("refused") << TrialOutcome::refused(Cause::Refused, u"该试用已结束。"_s)
                             << u"已提交，网站没有受理；网站回复：该试用已结束。"_s;
    // With no reply to quote, the cause itself follows the colon.
    QTest::newRow("the daily limit after the submit")
        << TrialOutcome::refused(Cause::DailyLimit, {})
        << u"已提交，网站没有受理：今天申请的次数已经达到上限"_s;
}

void TestOutcomeMarks::clickedSubmitReads()
{
    QFETCH(TrialOutcome, outcome);
    QFETCH(QString, description);
    QCOMPARE(OutcomeMarks::description(outcome), description);
}

// Pixmaps need a GUI application, so a main without one would not do for the icon test.
QTEST_MAIN(TestOutcomeMarks)
#include "tst_outcomemarks.moc"
