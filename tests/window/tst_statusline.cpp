/*
 * Checks how StatusLine puts one line of text together from pieces that are set and cleared
 * separately, and that a batch's stop is worded alike in the status line and in the rows. The line
 * opens with the collection's notice, else the batch's stop, else the credits line; the scan count
 * follows, then the bracketed pieces: collection progress, batch progress or stop, and the
 * collection's note. The tests drive StatusLine through its setters and read text() back, while
 * the wording of stops is taken straight from OutcomeMarks.
 */
#include "outcomemarks.h"
#include "statusline.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

class TestStatusLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void progressFollowsTheLead_data();
    void progressFollowsTheLead();
    void piecesEndOnlyWithTheirWork();
    void scanCount_data();
    void scanCount();
    void batchStopAndItsRowsAgree_data();
    void batchStopAndItsRowsAgree();
};

void TestStatusLine::progressFollowsTheLead_data()
{
    // An empty list means that the test leaves out the calls for that work; otherwise all its
    // numbers must be there, as they are read by index.
    QTest::addColumn<QList<int>>("collection"); // category number, count, page, listed; or none
    QTest::addColumn<QList<qint64>>("batch"); // position, count, ms left (-1 unknown); or none
    QTest::addColumn<QString>("pace"); // of the batch
    QTest::addColumn<bool>("slowed"); // by the service
    QTest::addColumn<QString>("text");

    const QString standard = u"4 秒"_s;
    QTest::newRow("no work") << QList<int> {} << QList<qint64> {} << standard << false << u"固定"_s;
    // With a category count of 1 the 栏目 part is left out, so {1, 1, 3, 120} shows just page 3 and
    // 120 listed; {2, 9, 1, 56} below shows 栏目 2/9 first.
    QTest::newRow("one category") << QList<int> {1, 1, 3, 120} << QList<qint64> {} << standard
                                  << false << u"采集中  [第 3 页 · 已列出 120 个]"_s;
    QTest::newRow("several categories")
        << QList<int> {2, 9, 1, 56} << QList<qint64> {} << standard << false
        << u"采集中  [栏目 2/9 · 第 1 页 · 已列出 56 个]"_s;
    QTest::newRow("batch, time left not known yet")
        << QList<int> {} << QList<qint64> {1, 10, -1} << standard << false
        << u"固定  [批量申请 1 / 10 · 节奏 4 秒]"_s;
    // 28001 ms is one millisecond over 28 seconds and reads 29; a plain division by 1000 would
    // give 28.
    QTest::newRow("seconds, rounded up")
        << QList<int> {} << QList<qint64> {3, 10, 28001} << standard << false
        << u"固定  [批量申请 3 / 10 · 节奏 4 秒 · 约剩 29 秒]"_s;
    // 396000 ms is 396 seconds: 6 minutes (360) and 36 seconds.
    QTest::newRow("minutes, at a range")
        << QList<int> {} << QList<qint64> {2, 100, 396000} << u"5–10 秒"_s << false
        << u"固定  [批量申请 2 / 100 · 节奏 5–10 秒 · 约剩 6 分 36 秒]"_s;
    // 3999000 ms is 3999 seconds: one hour leaves 399, which is 6 minutes and 39 seconds. From an
    // hour on the seconds are dropped and the minutes take two digits, so it reads 1 小时 06 分. The
    // slowed flag adds its remark right after the pace.
    QTest::newRow("hours, slowed down by the service")
        << QList<int> {} << QList<qint64> {2, 1000, 3999000} << u"10–20 秒"_s << true
        << u"固定  [批量申请 2 / 1000 · 节奏 10–20 秒（网站要求放慢） · 约剩 1 小时 06 分]"_s;
    // The collection's piece stands before the batch's, two spaces apart, and its notice replaces
    // the credits line.
    QTest::newRow("both at once")
        << QList<int> {1, 1, 2, 7} << QList<qint64> {1, 2, -1} << standard << false
        << u"采集中  [第 2 页 · 已列出 7 个]  [批量申请 1 / 2 · 节奏 4 秒]"_s;
}

void TestStatusLine::progressFollowsTheLead()
{
    QFETCH(QList<int>, collection);
    QFETCH(QList<qint64>, batch);
    QFETCH(QString, pace);
    QFETCH(bool, slowed);
    QFETCH(QString, text);

    StatusLine line;
    line.setCreditsLine(u"固定"_s);
    if (!collection.isEmpty()) {
        line.showCollection(u"采集中"_s);
        line.showCollectionProgress(collection[0], collection[1], collection[2], collection[3]);
    }
    if (!batch.isEmpty()) {
        // The column holds plain numbers, so -1 stands for a time not known and becomes nullopt
        // here; the 约剩 part is then left out.
        line.showBatch(int(batch[0]), int(batch[1]), pace, slowed,
                       batch[2] < 0 ? std::nullopt : std::optional(batch[2]));
    }
    QCOMPARE(line.text(), text);

    // The progress goes with its work; the credits line comes back.
    line.clearCollection();
    // Both clears run in all the rows, so clearing work that was not shown has to leave the
    // credits line as it is.
    line.clearBatch();
    QCOMPARE(line.text(), u"固定"_s);
}

// Each piece stays until its own work ends it, whatever the others do meanwhile.
void TestStatusLine::piecesEndOnlyWithTheirWork()
{
    StatusLine line;
    line.setCreditsLine(u"信息"_s);
    QStringList shown;
    // Records the whole line after a change, so the nth entry of the list below belongs to the nth
    // step; a step added or moved needs its entry in the same place.
    const auto step = [&](const std::function<void()> &change) {
        change();
        shown.append(line.text());
    };
    step([&] { line.showEarlyAppliedCopy(4); });
    step([&] { line.showScanCount(12, 0, {}); });
    step([&] { line.showCollection(u"采集A"_s); });
    step([&] { line.showCollectionProgress(1, 1, 2, 30); });
    step([&] { line.showBatch(1, 3, u"4 秒"_s, false, std::nullopt); });
    // The note goes to the end of the line, after the batch's piece, and stays there when the
    // batch is cleared in the next step.
    step([&] { line.showCollectionNote(u"已在列表中"_s); });
    step([&] { line.clearBatch(); });
    // The stop takes the place the batch's progress had, ahead of the note that was shown earlier:
    // the order of the pieces is fixed, not that of the calls.
    step([&] { line.showBatchStop(u"批量申请已停止"_s); });
    step([&] { line.showCollection(u"采集B"_s); });
    // With no collection left, the stop moves out of its brackets to the front, in place of the
    // credits line, which comes back once the stop is cleared too. The scan count stays through
    // both.
    step([&] { line.clearCollection(); });
    step([&] { line.clearBatchStop(); });
    QCOMPARE(shown,
             QStringList({
                 u"信息  [已复制目前扫描到的 4 个已申请试用，扫描尚未结束]"_s,
                 // The count takes the note's place.
                 u"信息 [扫描到申请试用: 12个]"_s,
                 u"采集A [扫描到申请试用: 12个]"_s,
                 u"采集A [扫描到申请试用: 12个]  [第 2 页 · 已列出 30 个]"_s,
                 u"采集A [扫描到申请试用: 12个]  [第 2 页 · 已列出 30 个]  "
                 "[批量申请 1 / 3 · 节奏 4 秒]"_s,
                 u"采集A [扫描到申请试用: 12个]  [第 2 页 · 已列出 30 个]  "
                 "[批量申请 1 / 3 · 节奏 4 秒]  [已在列表中]"_s,
                 u"采集A [扫描到申请试用: 12个]  [第 2 页 · 已列出 30 个]  [已在列表中]"_s,
                 u"采集A [扫描到申请试用: 12个]  [第 2 页 · 已列出 30 个]  [批量申请已停止]  "
                 "[已在列表中]"_s,
                 // The next category's notice; its note and progress begin anew.
                 u"采集B [扫描到申请试用: 12个]  [批量申请已停止]"_s,
                 u"批量申请已停止 [扫描到申请试用: 12个]"_s,
                 u"信息 [扫描到申请试用: 12个]"_s,
             }));
}

// The texts begin with one space because they are joined to the credits line; the bracketed pieces
// of progress are set off by two.
void TestStatusLine::scanCount_data()
{
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<qsizetype>("toClaim");
    QTest::addColumn<QList<int>>("missingPages");
    QTest::addColumn<QString>("text");

    QTest::newRow("every page read")
        << qsizetype(12) << qsizetype(0) << QList<int> {} << u" [扫描到申请试用: 12个]"_s;
    // A count of zero is still shown: a scan that found nothing differs from no scan.
    QTest::newRow("none") << qsizetype(0) << qsizetype(0) << QList<int> {}
                          << u" [扫描到申请试用: 0个]"_s;
    QTest::newRow("wins to claim") << qsizetype(12) << qsizetype(3) << QList<int> {}
                                   << u" [扫描到申请试用: 12个，待领取 3 个]"_s;
    QTest::newRow("one win to claim") << qsizetype(1) << qsizetype(1) << QList<int> {}
                                      << u" [扫描到申请试用: 1个，待领取 1 个]"_s;
    QTest::newRow("a page missing") << qsizetype(12) << qsizetype(0) << QList<int> {2}
                                    << u" [扫描到申请试用: 12个，第 2 页未能读取]"_s;
    // Several missing pages share one 第 … 页, joined by 、.
    QTest::newRow("pages missing") << qsizetype(3) << qsizetype(0) << QList<int> {2, 5}
                                   << u" [扫描到申请试用: 3个，第 2、5 页未能读取]"_s;
    // Wins to claim come before the missing pages; with neither, as in the first row, the brackets
    // hold the count alone.
    QTest::newRow("wins to claim and a page missing")
        << qsizetype(12) << qsizetype(2) << QList<int> {2}
        << u" [扫描到申请试用: 12个，待领取 2 个，第 2 页未能读取]"_s;
}

void TestStatusLine::scanCount()
{
    QFETCH(qsizetype, count);
    QFETCH(qsizetype, toClaim);
    QFETCH(QList<int>, missingPages);
    QFETCH(QString, text);
    StatusLine line;
    line.setCreditsLine(u"信息"_s);
    line.showScanCount(count, toClaim, missingPages);
    QCOMPARE(line.text(), u"信息"_s + text);
}

void TestStatusLine::batchStopAndItsRowsAgree_data()
{
    using Cause = TrialOutcome::Cause;
    QTest::addColumn<TrialOutcome>("opened"); // the trial where the batch stopped
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("openedRow");
    QTest::addColumn<QString>("unreachedRow"); // the trials after it

    // One sentence serves all three places, behind a prefix that tells the status from the opened
    // row and the rows not reached.
    const QString goesOnAfterLogin = u"登录已失效，请重新登录，登录后将自动继续"_s;
    QTest::newRow("the login ended: it goes on after a new login")
        << TrialOutcome::notSent(Cause::LoginEnded).resuming()
        << u"批量申请已停止："_s + goesOnAfterLogin << u"未提交："_s + goesOnAfterLogin
        << u"未申请："_s + goesOnAfterLogin;
    // Without resuming() the same cause asks for another press of the button instead of promising
    // to go on by itself.
    const QString pressAgain = u"登录已失效，请重新登录后再按“批量申请”继续"_s;
    QTest::newRow("the login ended, and the wait was given up")
        << TrialOutcome::notSent(Cause::LoginEnded) << u"批量申请已停止："_s + pressAgain
        << u"未提交："_s + pressAgain << u"未申请："_s + pressAgain;
    // For this cause a row not reached says first that the batch stopped, then why, while the
    // login rows above go straight to what to do.
    QTest::newRow("a verification page: it goes on once the trial's page shows again")
        << TrialOutcome::notSent(Cause::OtherPage, u"访问受限"_s).resuming()
        << u"批量申请已停止：网站显示了别的页面（访问受限）；回到试用页后将自动继续"_s
        << u"未提交：网站显示了别的页面（访问受限）；回到试用页后将自动继续"_s
        << u"未申请：批量申请已停止，因为网站显示了别的页面（访问受限）；回到试用页后将自动继续"_s;
    // How to go on stands in the status alone; the two kinds of row give just the reason.
    QTest::newRow("the user's stop")
        << TrialOutcome::notSent(Cause::StoppedByUser)
        << u"批量申请已停止：你停止了批量申请；再按“批量申请”会接着提交还没有提交的试用"_s
        << u"未提交：你停止了批量申请"_s << u"未申请：批量申请已停止，因为你停止了批量申请"_s;
}

void TestStatusLine::batchStopAndItsRowsAgree()
{
    QFETCH(TrialOutcome, opened);
    QFETCH(QString, status);
    QFETCH(QString, openedRow);
    QFETCH(QString, unreachedRow);

    QCOMPARE(OutcomeMarks::batchStopped(opened.cause, opened.detail, opened.resumes), status);
    QCOMPARE(OutcomeMarks::description(opened), openedRow);
    TrialOutcome unreached = TrialOutcome::notReached(opened.cause, opened.detail);
    // The factory call above is given the cause and its detail, not whether the batch resumes, so
    // that is copied by hand; otherwise the rows not reached would lose the promise to go on.
    unreached.resumes = opened.resumes;
    QCOMPARE(OutcomeMarks::description(unreached), unreachedRow);
}

// No application object is created, so what is tested here has to work without an event loop.
QTEST_APPLESS_MAIN(TestStatusLine)
#include "tst_statusline.moc"
