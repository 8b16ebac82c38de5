#include "pacerange.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::optional<PaceRange>)

class TestPaceRange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesTheRange_data();
    void parsesTheRange();
    void rangeText_data();
    void rangeText();
    void menuChoices_data();
    void menuChoices();
};

void TestPaceRange::parsesTheRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<PaceRange>>("range"); // none: refused
    QTest::addColumn<QString>("expectedInError");

    const auto range = [](int minMs, int maxMs) { return std::optional(PaceRange {minMs, maxMs}); };
    QTest::newRow("the default") << u"4-4"_s << range(4000, 4000) << QString();
    QTest::newRow("a range") << u"5-10"_s << range(5000, 10000) << QString();
    QTest::newRow("blanks around the numbers")
        << u" 10 - 30 "_s << range(10000, 30000) << QString();
    QTest::newRow("the least") << u"1-1"_s << range(1000, 1000) << QString();
    QTest::newRow("a day at most") << u"60-86400"_s << range(60000, 86400000) << QString();
    QTest::newRow("leading zeros") << u"05-010"_s << range(5000, 10000) << QString();

    const std::optional<PaceRange> refused;
    const QString malformed = u"not MIN-MAX in whole seconds"_s;
    QTest::newRow("empty") << QString() << refused << malformed;
    QTest::newRow("a single number") << u"5"_s << refused << malformed;
    QTest::newRow("no MAX") << u"5-"_s << refused << malformed;
    QTest::newRow("no MIN") << u"-10"_s << refused << malformed;
    QTest::newRow("a fraction") << u"1.5-3"_s << refused << malformed;
    QTest::newRow("a negative MIN") << u"-1-5"_s << refused << malformed;
    QTest::newRow("two dashes") << u"5-10-20"_s << refused << malformed;
    QTest::newRow("letters") << u"five-ten"_s << refused << malformed;
    QTest::newRow("units") << u"5s-10s"_s << refused << malformed;
    QTest::newRow("a full-width dash") << u"5–10"_s << refused << malformed;
    QTest::newRow("too many digits for a number") << u"1-99999999999"_s << refused << malformed;
    QTest::newRow("MIN below 1") << u"0-5"_s << refused << u"MIN must be at least 1"_s;
    QTest::newRow("MIN above MAX") << u"10-5"_s << refused << u"MIN is above MAX"_s;
    QTest::newRow("MAX beyond a day") << u"5-86401"_s << refused << u"beyond 86400 seconds"_s;
}

void TestPaceRange::parsesTheRange()
{
    QFETCH(QString, text);
    QFETCH(std::optional<PaceRange>, range);
    QFETCH(QString, expectedInError);

    QString error;
    const std::optional<PaceRange> read = parsePaceRange(text, &error);
    QCOMPARE(read.has_value(), range.has_value());
    if (range) {
        QCOMPARE(read->minMs, range->minMs);
        QCOMPARE(read->maxMs, range->maxMs);
        QVERIFY(error.isEmpty());
    } else {
        QVERIFY2(error.contains(expectedInError), qPrintable(error));
        QVERIFY2(!error.contains(u'\n'), "one line");
        QVERIFY2(error.contains(text), "names the value");
    }
}

void TestPaceRange::rangeText_data()
{
    QTest::addColumn<int>("minMs");
    QTest::addColumn<int>("maxMs");
    QTest::addColumn<QString>("text");

    QTest::newRow("one value") << 4000 << 4000 << u"4 秒"_s;
    QTest::newRow("a range") << 5000 << 10000 << u"5–10 秒"_s;
    QTest::newRow("slowed to minutes") << 80000 << 160000 << u"80–160 秒"_s;
    QTest::newRow("a test's pace") << 60 << 60 << u"0.06 秒"_s;
    QTest::newRow("a part of a second in a range") << 1500 << 2500 << u"1.5–2.5 秒"_s;
}

void TestPaceRange::rangeText()
{
    QFETCH(int, minMs);
    QFETCH(int, maxMs);
    QFETCH(QString, text);
    QCOMPARE(paceRangeText({minMs, maxMs}), text);
}

void TestPaceRange::menuChoices_data()
{
    QTest::addColumn<PaceRange>("standard");
    QTest::addColumn<PaceRange>("current");
    QTest::addColumn<QStringList>("texts");

    const QStringList offered {u"4 秒（默认）"_s, u"5–10 秒"_s, u"10–30 秒"_s, u"30–60 秒"_s};
    QTest::newRow("the default chosen")
        << PaceRange {4000, 4000} << PaceRange {4000, 4000} << offered;
    QTest::newRow("one of the choices")
        << PaceRange {4000, 4000} << PaceRange {10000, 30000} << offered;
    QTest::newRow("a range given at start comes last")
        << PaceRange {4000, 4000} << PaceRange {7000, 12000}
        << (QStringList(offered) << u"7–12 秒"_s);
    QTest::newRow("a test's default pace")
        << PaceRange {60, 60} << PaceRange {60, 60}
        << QStringList {u"0.06 秒（默认）"_s, u"5–10 秒"_s, u"10–30 秒"_s, u"30–60 秒"_s};
}

void TestPaceRange::menuChoices()
{
    QFETCH(PaceRange, standard);
    QFETCH(PaceRange, current);
    QFETCH(QStringList, texts);

    const QList<PaceChoice> choices = paceChoices(standard, current);
    QStringList read;
    for (const PaceChoice &choice : choices)
        read.append(choice.text);
    QCOMPARE(read, texts);
    QCOMPARE(choices.at(0).range, standard);
    QCOMPARE(choices.at(1).range, (PaceRange {5000, 10000}));
    QCOMPARE(choices.at(2).range, (PaceRange {10000, 30000}));
    QCOMPARE(choices.at(3).range, (PaceRange {30000, 60000}));
    // The current range is always one of them, once.
    QCOMPARE(
        std::count_if(choices.cbegin(), choices.cend(),
                      [&current](const PaceChoice &choice) { return choice.range == current; }),
        1);
}

QTEST_APPLESS_MAIN(TestPaceRange)
#include "tst_pacerange.moc"
