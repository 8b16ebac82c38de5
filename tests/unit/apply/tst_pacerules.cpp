/*
 * Checks the two halves of pacing: drawPaceMs picks a gap in milliseconds from a range, and
 * slowedPace widens that range after busy replies. The draws use generators with fixed seeds, so a
 * failure comes back on each run. The slowing is checked against a table that covers the doubling,
 * both upper limits and a range that already lies beyond them.
 */
#include "pacerules.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

class TestPaceRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsWithinTheRange_data();
    void drawsWithinTheRange();
    void drawsManyValues();
    void slowsDown_data();
    void slowsDown();
};

void TestPaceRules::drawsWithinTheRange_data()
{
    QTest::addColumn<PaceRange>("range");
    QTest::addColumn<quint32>("seed");

    QTest::newRow("the default: always 4 s") << PaceRange {4000, 4000} << 1u;
    QTest::newRow("5-10 s") << PaceRange {5000, 10000} << 2u;
    QTest::newRow("10-30 s") << PaceRange {10000, 30000} << 3u;
    QTest::newRow("30-60 s") << PaceRange {30000, 60000} << 4u;
    QTest::newRow("one millisecond wide") << PaceRange {999, 1000} << 5u;
    QTest::newRow("slowed to the longest") << PaceRange {300000, 300000} << 6u;
    // 86400000 ms still fits an int; the row guards against overflow for very long gaps.
    QTest::newRow("a day") << PaceRange {86400000, 86400000} << 7u;
}

// Every gap lies within the range, both ends included, and both ends can come.
void TestPaceRules::drawsWithinTheRange()
{
    QFETCH(PaceRange, range);
    QFETCH(quint32, seed);

    QRandomGenerator random(seed);
    QSet<int> drawn;
    for (int i = 0; i < 2000; ++i) {
        const int ms = drawPaceMs(range, random);
        QVERIFY2(ms >= range.minMs && ms <= range.maxMs, qPrintable(QString::number(ms)));
        drawn.insert(ms);
    }
    // The ends are demanded only where at most two values are possible. In a wide range such as
    // 5000 to 10000, 2000 draws among 5001 values may well miss one of them.
    if (range.maxMs - range.minMs <= 1) {
        QVERIFY(drawn.contains(range.minMs));
        QVERIFY(drawn.contains(range.maxMs));
    }
}

// A pace drawn anew for every gap is not the same gap again and again.
void TestPaceRules::drawsManyValues()
{
    for (const quint32 seed : {1u, 20120601u, 4294967295u}) {
        QRandomGenerator random(seed);
        QSet<int> drawn;
        for (int i = 0; i < 200; ++i)
            drawn.insert(drawPaceMs({5000, 10000}, random));
        // The bar is low on purpose: 200 draws from 5001 values repeat now and then, but fewer
        // than 20 different ones means the draw is stuck or too coarse.
        QVERIFY2(drawn.size() >= 20, qPrintable(QString::number(drawn.size())));
    }
}

void TestPaceRules::slowsDown_data()
{
    QTest::addColumn<PaceRange>("range");
    QTest::addColumn<int>("busyReplies");
    QTest::addColumn<PaceRange>("slowed");

    QTest::newRow("no busy reply: as set")
        << PaceRange {5000, 10000} << 0 << PaceRange {5000, 10000};
    QTest::newRow("one busy reply: doubled")
        << PaceRange {5000, 10000} << 1 << PaceRange {10000, 20000};
    QTest::newRow("two: four times") << PaceRange {5000, 10000} << 2 << PaceRange {20000, 40000};
    QTest::newRow("three: eight times") << PaceRange {5000, 10000} << 3 << PaceRange {40000, 80000};
    // Sixteen times would be 80000 to 160000; the limit of eight times the top, 80000, applies to
    // both ends and leaves a single value.
    QTest::newRow("four: eight times the top at most")
        << PaceRange {5000, 10000} << 4 << PaceRange {80000, 80000};
    // Doubling 40 times would overflow an int, so the factor has to be bounded before it is
    // applied.
    QTest::newRow("many: still eight times the top")
        << PaceRange {5000, 10000} << 40 << PaceRange {80000, 80000};
    QTest::newRow("the default, three busy replies")
        << PaceRange {4000, 4000} << 3 << PaceRange {32000, 32000};
    QTest::newRow("10-30 s, two: within the limits")
        << PaceRange {10000, 30000} << 2 << PaceRange {40000, 120000};
    QTest::newRow("10-30 s, three: 5 minutes at most")
        << PaceRange {10000, 30000} << 3 << PaceRange {80000, 240000};
    // Eight times gives 240000 to 480000, and only the upper end is brought down to 300000.
    QTest::newRow("30-60 s, three: 5 minutes at most")
        << PaceRange {30000, 60000} << 3 << PaceRange {240000, 300000};
    QTest::newRow("30-60 s, four: 5 minutes")
        << PaceRange {30000, 60000} << 4 << PaceRange {300000, 300000};
    // The five-minute limit must not pull a longer pace down, so the range comes back unchanged.
    QTest::newRow("a user's pace beyond 5 minutes is never quickened")
        << PaceRange {400000, 600000} << 2 << PaceRange {400000, 600000};
    QTest::newRow("a test's pace") << PaceRange {100, 300} << 2 << PaceRange {400, 1200};
}

void TestPaceRules::slowsDown()
{
    QFETCH(PaceRange, range);
    QFETCH(int, busyReplies);
    QFETCH(PaceRange, slowed);

    const PaceRange read = slowedPace(range, busyReplies);
    // Comparing the ends one by one makes a failure print the two numbers.
    QCOMPARE(read.minMs, slowed.minMs);
    QCOMPARE(read.maxMs, slowed.maxMs);
}

QTEST_APPLESS_MAIN(TestPaceRules)
#include "tst_pacerules.moc"
