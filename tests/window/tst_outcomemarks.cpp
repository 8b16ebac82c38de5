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
};

// A row's icon tells its outcome by its shape; every kind draws, and no two draw alike.
void TestOutcomeMarks::eachKindHasAShapeOfItsOwn()
{
    using Kind = TrialOutcome::Kind;
    const QList<Kind> kinds {Kind::Submitted, Kind::NotSent, Kind::NotReached, Kind::AppliedBefore};
    QList<QImage> drawn;
    for (const Kind kind : kinds) {
        const QImage image = OutcomeMarks::icon(kind).pixmap(16, 16).toImage();
        QVERIFY2(!image.isNull(), qPrintable(TrialOutcome::kindName(kind)));
        QVERIFY2(!drawn.contains(image), qPrintable(TrialOutcome::kindName(kind)));
        drawn.append(image);
    }
    QVERIFY(!drawn.contains(OutcomeMarks::currentIcon().pixmap(16, 16).toImage()));
}

void TestOutcomeMarks::appliedBeforeReads_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("description");

    QTest::newRow("with the service's words")
        << u"您已经申请过该试用"_s
        << u"以前已申请过，这次没有再提交；网站回复：您已经申请过该试用"_s;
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

    const QString reply = u"操作过于频繁，请稍后再试"_s;
    QTest::newRow("busy, waiting in the queue")
        << TrialOutcome::busy(reply, 1, true) << u"网站繁忙，稍后再试（第 1 次）"_s;
    QTest::newRow("busy again, waiting in the queue")
        << TrialOutcome::busy(reply, 2, true) << u"网站繁忙，稍后再试（第 2 次）"_s;
    QTest::newRow("busy, not tried again in this batch")
        << TrialOutcome::busy(reply, 3, false) << u"未提交：网站繁忙（第 3 次），请稍后再申请"_s;
    QTest::newRow("busy, outside a batch")
        << TrialOutcome::busy(reply) << u"未提交：网站繁忙（第 1 次），请稍后再申请"_s;
    QTest::newRow("not reached: the service asked to slow down")
        << TrialOutcome::notReached(TrialOutcome::Cause::SlowDown)
        << u"未申请：批量申请已停止，因为网站要求放慢"_s;
}

void TestOutcomeMarks::busyAndSlowDownRead()
{
    QFETCH(TrialOutcome, outcome);
    QFETCH(QString, description);
    QCOMPARE(OutcomeMarks::description(outcome), description);
    // The batch's stop says the same, and how to go on.
    QCOMPARE(OutcomeMarks::batchStopped(TrialOutcome::Cause::SlowDown, {}, false),
             u"批量申请已停止：网站要求放慢；再按“批量申请”会以放慢的节奏接着提交"_s);
}

QTEST_MAIN(TestOutcomeMarks)
#include "tst_outcomemarks.moc"
