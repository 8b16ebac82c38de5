/*
 * Checks how a day's rule turns a list of rows into picks, and which condition is named for each
 * row it leaves out. One table drives one test: ruleOf() reads the rule from settings lines,
 * dayPicks() applies it to the rows, and both parts of the result are compared. The picks stand by
 * falling chance, while the rows left out stand in list order under their condition. A chance is
 * the units divided by the applicants plus one.
 */
#include "daypicks.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Rows = QList<TickCandidate>;
using Positions = QList<int>;
using LeftOut = QList<DayPicks::LeftOut>;
using Condition = DayPicks::Condition;

Q_DECLARE_METATYPE(Rows)
Q_DECLARE_METATYPE(LeftOut)

namespace {

// The arguments run in another order than the fields, with the two numbers that make the chance
// first. All three are doubles, so a swapped pair would compile and only shift the results.
TickCandidate row(double units, double applicants, double price, const QString &name = {})
{
    return {name, price, units, applicants};
}

// The rule as the settings file writes it: "Key=Value" lines of the day's keys.
DayRule ruleOf(const QStringList &lines)
{
    DayRule rule;
    for (const QString &line : lines) {
        QString why;
        // The key ends at the first equals sign, so a value may hold further ones. Every line
        // needs one: without it indexOf() gives -1, which first() must not be given.
        const qsizetype equals = line.indexOf(u'=');
        if (!rule.read(line.first(equals), line.sliced(equals + 1), &why))
            qFatal("bad rule line %s: %s", qPrintable(line), qPrintable(why));
    }
    return rule;
}

} // namespace

class TestDayPicks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picks_data();
    void picks();
};

void TestDayPicks::picks_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("rule");
    QTest::addColumn<Positions>("picked"); // the best chance first
    // An entry is expected for each condition the rule sets, in the order price, units,
    // applicants, words, skipped words, count. The entry for the count is there in every case,
    // even when the rule names no count or nothing was left out.
    QTest::addColumn<LeftOut>("leftOut");

    // Chances: 5 / 100 = 0.05, 2 / 1 = 2, 10 / 5 = 2, 1 / 1000 ≈ 0.001, 3 / 1 = 3.
    const Rows rows {row(5, 99, 10, u"蓝牙耳机"_s), row(2, 0, 30, u"保温杯"_s),
                     row(10, 4, 20, u"Phone Case 样品"_s), row(1, 999, 0, u"无线耳机"_s),
                     row(3, 0, 500, u"面霜"_s)};

    QTest::newRow("the default rule: every row, by chance")
        << rows << QStringList() << Positions {4, 1, 2, 0, 3} << LeftOut {{Condition::Count, {}}};
    QTest::newRow("a price floor alone, which an unread price never meets")
        << rows << QStringList {u"DayMinPrice=20"_s} << Positions {4, 1, 2}
        << LeftOut {{Condition::MinPrice, {0, 3}}, {Condition::Count, {}}};
    // Row 3 has price 0, which counts as unread. A plain comparison, 0 >= 0, would keep it.
    QTest::newRow("a floor of 0 still leaves an unread price out")
        << rows << QStringList {u"DayMinPrice=0"_s} << Positions {4, 1, 2, 0}
        << LeftOut {{Condition::MinPrice, {3}}, {Condition::Count, {}}};
    QTest::newRow("the least units alone")
        << rows << QStringList {u"DayMinUnits=3"_s} << Positions {4, 2, 0}
        << LeftOut {{Condition::MinUnits, {1, 3}}, {Condition::Count, {}}};
    QTest::newRow("the most applicants alone, that many still kept")
        << rows << QStringList {u"DayMaxApplicants=4"_s} << Positions {4, 1, 2}
        << LeftOut {{Condition::MaxApplicants, {0, 3}}, {Condition::Count, {}}};
    QTest::newRow("no applicants at all")
        << rows << QStringList {u"DayMaxApplicants=0"_s} << Positions {4, 1}
        << LeftOut {{Condition::MaxApplicants, {0, 2, 3}}, {Condition::Count, {}}};
    QTest::newRow("words alone, letter case aside")
        << rows << QStringList {u"DayWords=耳机 case"_s} << Positions {2, 0, 3}
        << LeftOut {{Condition::Words, {1, 4}}, {Condition::Count, {}}};
    QTest::newRow("words to skip alone")
        << rows << QStringList {u"DaySkipWords=样品"_s} << Positions {4, 1, 0, 3}
        << LeftOut {{Condition::SkipWords, {2}}, {Condition::Count, {}}};
    QTest::newRow("words apart by every separator")
        << rows << QStringList {u"DayWords=杯,面霜，CASE、无线\u3000蓝牙 "_s}
        << Positions {4, 1, 2, 0, 3} << LeftOut {{Condition::Words, {}}, {Condition::Count, {}}};
    QTest::newRow("skipped words apart by every separator")
        << rows << QStringList {u"DaySkipWords=杯,面霜，CASE、无线\u3000蓝牙"_s} << Positions {}
        << LeftOut {{Condition::SkipWords, {0, 1, 2, 3, 4}}, {Condition::Count, {}}};
    // Row 4 leads with chance 3. Rows 1 and 2 tie at 2, and price 30 beats 20, so row 1 takes the
    // second place. Row 2 is then listed after row 0, by position and not by chance.
    QTest::newRow("a count alone: the best two, equal chances by the higher price")
        << rows << QStringList {u"DayCount=2"_s} << Positions {4, 1}
        << LeftOut {{Condition::Count, {0, 2, 3}}};
    QTest::newRow("equal chances and prices: the row shown first")
        << Rows {row(4, 3, 9), row(2, 1, 9), row(1, 0, 9)} << QStringList {u"DayCount=2"_s}
        << Positions {0, 1} << LeftOut {{Condition::Count, {2}}};
    QTest::newRow("more rows left than the count")
        << rows << QStringList {u"DayMinPrice=10"_s, u"DayCount=3"_s} << Positions {4, 1, 2}
        << LeftOut {{Condition::MinPrice, {3}}, {Condition::Count, {0}}};
    // The price drops row 3. Units and applicants drop none, as row 1 has just the 2 units and row
    // 0 just the 99 applicants allowed. The words drop row 4, and 样品 drops row 2. Of rows 0 and 1
    // the count keeps the better chance, 2 against 0.05.
    QTest::newRow("every condition, each counting only what the ones before it kept")
        << rows << QStringList {u"DayMinPrice=10"_s,      u"DayMinUnits=2"_s,
                                u"DayMaxApplicants=99"_s, u"DayWords=耳机,杯,case"_s,
                                u"DaySkipWords=样品"_s,   u"DayCount=1"_s}
        << Positions {1} << LeftOut {{Condition::MinPrice, {3}},     {Condition::MinUnits, {}},
                                     {Condition::MaxApplicants, {}}, {Condition::Words, {4}},
                                     {Condition::SkipWords, {2}},    {Condition::Count, {0}}};
    // Conditions after the one that empties the list still get their entries, with no rows in
    // them.
    QTest::newRow("no row left") << rows << QStringList {u"DayMinPrice=1000"_s, u"DayWords=耳机"_s}
                                 << Positions {}
                                 << LeftOut {{Condition::MinPrice, {0, 1, 2, 3, 4}},
                                             {Condition::Words, {}},
                                             {Condition::Count, {}}};
    QTest::newRow("no rows") << Rows {} << QStringList {u"DayMinUnits=1"_s} << Positions {}
                             << LeftOut {{Condition::MinUnits, {}}, {Condition::Count, {}}};
}

void TestDayPicks::picks()
{
    QFETCH(Rows, rows);
    QFETCH(QStringList, rule);
    QFETCH(Positions, picked);
    QFETCH(LeftOut, leftOut);

    const DayPicks picks = dayPicks(rows, ruleOf(rule));
    QCOMPARE(picks.picked, picked);
    QCOMPARE(picks.leftOut, leftOut);
}

QTEST_APPLESS_MAIN(TestDayPicks)
#include "tst_daypicks.moc"
