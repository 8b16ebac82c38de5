#include "statusline.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestStatusLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void progressFollowsTheFixedText_data();
    void progressFollowsTheFixedText();
    void batchStopIsAPieceOfItsOwn();
};

void TestStatusLine::progressFollowsTheFixedText_data()
{
    QTest::addColumn<QList<int>>("collection"); // category number, count, page, listed; or none
    QTest::addColumn<QList<qint64>>("batch"); // position, count, ms left (-1 unknown); or none
    QTest::addColumn<QString>("text");

    QTest::newRow("no work") << QList<int> {} << QList<qint64> {} << u"固定"_s;
    QTest::newRow("one category") << QList<int> {1, 1, 3, 120} << QList<qint64> {}
                                  << u"固定  [第 3 页 · 已列出 120 个]"_s;
    QTest::newRow("several categories") << QList<int> {2, 9, 1, 56} << QList<qint64> {}
                                        << u"固定  [栏目 2/9 · 第 1 页 · 已列出 56 个]"_s;
    QTest::newRow("batch, pace not known yet")
        << QList<int> {} << QList<qint64> {1, 10, -1} << u"固定  [批量申请 1 / 10]"_s;
    QTest::newRow("seconds, rounded up") << QList<int> {} << QList<qint64> {3, 10, 28001}
                                         << u"固定  [批量申请 3 / 10 · 约剩 29 秒]"_s;
    QTest::newRow("minutes") << QList<int> {} << QList<qint64> {2, 100, 396000}
                             << u"固定  [批量申请 2 / 100 · 约剩 6 分 36 秒]"_s;
    QTest::newRow("hours") << QList<int> {} << QList<qint64> {2, 1000, 3999000}
                           << u"固定  [批量申请 2 / 1000 · 约剩 1 小时 06 分]"_s;
    QTest::newRow("both at once") << QList<int> {1, 1, 2, 7} << QList<qint64> {1, 2, -1}
                                  << u"固定  [第 2 页 · 已列出 7 个]  [批量申请 1 / 2]"_s;
}

void TestStatusLine::progressFollowsTheFixedText()
{
    QFETCH(QList<int>, collection);
    QFETCH(QList<qint64>, batch);
    QFETCH(QString, text);

    StatusLine line;
    line.setFixedText(u"固定"_s);
    if (!collection.isEmpty())
        line.showCollection(collection[0], collection[1], collection[2], collection[3]);
    if (!batch.isEmpty()) {
        line.showBatch(int(batch[0]), int(batch[1]),
                       batch[2] < 0 ? std::nullopt : std::optional(batch[2]));
    }
    QCOMPARE(line.text(), text);

    // The progress goes with its work; the fixed text stays.
    line.clearCollection();
    line.clearBatch();
    QCOMPARE(line.text(), u"固定"_s);
    QCOMPARE(line.fixedText(), u"固定"_s);
}

void TestStatusLine::batchStopIsAPieceOfItsOwn()
{
    StatusLine line;
    line.setFixedText(u"固定"_s);
    line.setBatchStop(u"批量申请已停止：你停止了批量申请"_s);
    QCOMPARE(line.text(), u"批量申请已停止：你停止了批量申请"_s);
    // A collection's progress follows it; a new fixed text waits beneath it.
    line.showCollection(1, 1, 2, 7);
    line.setFixedText(u"采集中"_s);
    QCOMPARE(line.text(), u"批量申请已停止：你停止了批量申请  [第 2 页 · 已列出 7 个]"_s);
    // The next batch takes the stop away, and the fixed text is there again as it was set.
    line.clearBatchStop();
    QCOMPARE(line.text(), u"采集中  [第 2 页 · 已列出 7 个]"_s);
    QCOMPARE(line.fixedText(), u"采集中"_s);
}

QTEST_APPLESS_MAIN(TestStatusLine)
#include "tst_statusline.moc"
