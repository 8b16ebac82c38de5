#include "tickrules.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Rows = QList<TickCandidate>;
using Positions = QList<int>;

Q_DECLARE_METATYPE(Rows)

namespace {

TickCandidate row(double units, double applicants, double price, const QString &name = {})
{
    return {name, price, units, applicants};
}

} // namespace

class TestTickRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bestChance_data();
    void bestChance();
    void highestPrice_data();
    void highestPrice();
    void named_data();
    void named();
};

void TestTickRules::bestChance_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("count");
    QTest::addColumn<Positions>("ticked");

    // Chances: 5 / 100 = 0.05, 2 / 1 = 2, 10 / 5 = 2, 1 / 1000 ≈ 0.001.
    const Rows mixed {row(5, 99, 10), row(2, 0, 30), row(10, 4, 20), row(1, 999, 500)};
    QTest::newRow("best two, in list order") << mixed << 2 << Positions {1, 2};
    QTest::newRow("nobody applied yet: every unit for the first applicant")
        << Rows {row(1, 5, 10), row(3, 0, 10)} << 1 << Positions {1};
    QTest::newRow("equal chances: the higher price first")
        << Rows {row(10, 9, 50), row(5, 4, 80), row(1, 0, 20)} << 2 << Positions {0, 1};
    QTest::newRow("equal chances and prices: the row shown first")
        << Rows {row(4, 3, 9), row(2, 1, 9), row(1, 0, 9)} << 2 << Positions {0, 1};
    QTest::newRow("more asked for than there are rows") << mixed << 20 << Positions {0, 1, 2, 3};
    QTest::newRow("none asked for") << mixed << 0 << Positions {};
    QTest::newRow("no rows") << Rows {} << 5 << Positions {};
}

void TestTickRules::bestChance()
{
    QFETCH(Rows, rows);
    QFETCH(int, count);
    QFETCH(Positions, ticked);

    QCOMPARE(rowsWithBestChance(rows, count), ticked);
}

void TestTickRules::highestPrice_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("count");
    QTest::addColumn<Positions>("ticked");

    const Rows rows {row(1, 1, 99.5), row(1, 1, 120), row(1, 1, 8), row(1, 1, 120)};
    QTest::newRow("top two, ties in list order") << rows << 2 << Positions {1, 3};
    QTest::newRow("top three") << rows << 3 << Positions {0, 1, 3};
    QTest::newRow("more than there are") << rows << 9 << Positions {0, 1, 2, 3};
}

void TestTickRules::highestPrice()
{
    QFETCH(Rows, rows);
    QFETCH(int, count);
    QFETCH(Positions, ticked);

    QCOMPARE(rowsWithHighestPrice(rows, count), ticked);
}

void TestTickRules::named_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<Positions>("ticked");

    QTest::newRow("a word in two names") << u"保温杯"_s << Positions {0, 2};
    QTest::newRow("letter case aside") << u"mini"_s << Positions {1};
    QTest::newRow("inside markup") << u"新款"_s << Positions {2};
    QTest::newRow("a word that matches nothing") << u"手机壳"_s << Positions {};
    QTest::newRow("no word") << QString() << Positions {};
}

void TestTickRules::named()
{
    QFETCH(QString, word);
    QFETCH(Positions, ticked);

    const Rows rows {row(1, 1, 1, u"不锈钢保温杯"_s), row(1, 1, 1, u"MINI 风扇"_s),
                     row(1, 1, 1, u"<B>新款</B> 保温杯"_s)};
    QCOMPARE(rowsNamed(rows, word), ticked);
}

QTEST_APPLESS_MAIN(TestTickRules)
#include "tst_tickrules.moc"
