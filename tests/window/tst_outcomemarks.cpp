/*
 * Checks the icons and the wording that OutcomeMarks gives for a trial's outcome. Icons are
 * rendered to images and compared by content, which needs the GUI application that QTEST_MAIN sets
 * up. For the wording, Qt Test calls the _data function first, then runs the test body once per
 * row.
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
    // By now drawn holds all four outcome images, so the current-row icon is checked against each.
    QVERIFY(!drawn.contains(OutcomeMarks::currentIcon().pixmap(16, 16).toImage()));
}

void TestOutcomeMarks::appliedBeforeReads_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("description");

    QTest::newRow("with the service's words")
        << u"您已经申请过该试用"_s
        << u"以前已申请过，这次没有再提交；网站回复：您已经申请过该试用"_s;
    // Without a reply the whole "网站回复" clause goes, its leading semicolon included.
    QTest::newRow("without") << QString() << u"以前已申请过，这次没有再提交"_s;
}

void TestOutcomeMarks::appliedBeforeReads()
{
    QFETCH(QString, reply);
    QFETCH(QString, description);
    QCOMPARE(OutcomeMarks::description(TrialOutcome::appliedBefore(reply)), description);
}

QTEST_MAIN(TestOutcomeMarks)
#include "tst_outcomemarks.moc"
