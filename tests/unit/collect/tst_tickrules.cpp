/*
 * Checks the rules that choose which rows of a list to tick, by chance, by price or by words in
 * the name, and the two readers that turn typed text into words and amounts. Each rule gets plain
 * rows and returns their positions in list order, however it ranked them. Input that asks for
 * nothing, such as no word or a count of 0, must tick nothing, and text that is no amount must
 * give no value rather than 0.
 */
#include "tickrules.h"

#include <QTest>

#include <limits>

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
    void words_data();
    void words();
    void amount_data();
    void amount();
    void pricedAtLeast_data();
    void pricedAtLeast();
};

void TestTickRules::bestChance_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("count");
    QTest::addColumn<Positions>("ticked");

    // Chances: 5 / 100 = 0.05, 2 / 1 = 2, 10 / 5 = 2, 1 / 1000 ≈ 0.001.
    const Rows mixed {row(5, 99, 10), row(2, 0, 30), row(10, 4, 20), row(1, 999, 500)};
    QTest::newRow("best two, in list order") << mixed << 2 << Positions {1, 2};
    // The divisor is the applicants plus one, so a row without applicants does not divide by zero:
    // 3 / 1 = 3 beats 1 / 6 ≈ 0.17.
    QTest::newRow("nobody applied yet: every unit for the first applicant")
        << Rows {row(1, 5, 10), row(3, 0, 10)} << 1 << Positions {1};
    // All three chances are 1: 10 / 10, 5 / 5 and 1 / 1. Prices 80 and 50 win, which ranks row 1
    // before row 0, yet the result is 0, 1.
    QTest::newRow("equal chances: the higher price first")
        << Rows {row(10, 9, 50), row(5, 4, 80), row(1, 0, 20)} << 2 << Positions {0, 1};
    QTest::newRow("equal chances and prices: the row shown first")
        << Rows {row(4, 3, 9), row(2, 1, 9), row(1, 0, 9)} << 2 << Positions {0, 1};
    QTest::newRow("more asked for than there are rows") << mixed << 20 << Positions {0, 1, 2, 3};
    QTest::newRow("none asked for") << mixed << 0 << Positions {};
    QTest::newRow("no rows") << Rows {} << 5 << Positions {};
    // Counts below zero, read off a page that says something else: no chance, never the best.
    QTest::newRow("counts below zero are no chance")
        << Rows {row(0, -1, 10), row(3, -1, 20), row(-2, 5, 30), row(1, 1, 5)} << 1
        << Positions {3};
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

    // The positions refer to the four rows that named() builds, so a change to their order or
    // names there must be followed here.
    QTest::newRow("a word in two names") << u"保温杯"_s << Positions {0, 2};
    QTest::newRow("letter case aside") << u"mini"_s << Positions {1};
    QTest::newRow("inside markup") << u"新款"_s << Positions {2};
    QTest::newRow("a word that matches nothing") << u"手机壳"_s << Positions {};
    QTest::newRow("no word") << QString() << Positions {};
    QTest::newRow("two words, a blank between") << u"风扇 台灯"_s << Positions {1, 3};
    QTest::newRow("two words, a comma between") << u"风扇,台灯"_s << Positions {1, 3};
    QTest::newRow("full-width comma") << u"风扇，台灯"_s << Positions {1, 3};
    QTest::newRow("enumeration comma") << u"风扇、台灯"_s << Positions {1, 3};
    QTest::newRow("ideographic space") << u"风扇\u3000台灯"_s << Positions {1, 3};
    QTest::newRow("a tab") << u"风扇\t台灯"_s << Positions {1, 3};
    QTest::newRow("runs of mixed separators around and between")
        << u" ，风扇 ,，、 台灯、 "_s << Positions {1, 3};
    QTest::newRow("letter case aside in every word") << u"usb,Mini"_s << Positions {1, 3};
    // Row 0 holds both words and row 2 only the first: one matching word is enough.
    QTest::newRow("a row two words match is ticked once") << u"保温杯 不锈钢"_s << Positions {0, 2};
    QTest::newRow("one word matches nothing, the other a row") << u"手机壳 台灯"_s << Positions {3};
    // Splitting at the comma leaves an empty piece behind. Every string contains the empty string,
    // so keeping that piece as a word would tick all four rows.
    QTest::newRow("a stray separator is no word that matches all") << u"风扇,"_s << Positions {1};
    QTest::newRow("only separators") << u" ,，、\u3000"_s << Positions {};
    QTest::newRow("only blanks") << u"   "_s << Positions {};
}

void TestTickRules::named()
{
    QFETCH(QString, word);
    QFETCH(Positions, ticked);

    const Rows rows {row(1, 1, 1, u"不锈钢保温杯"_s), row(1, 1, 1, u"MINI 风扇"_s),
                     row(1, 1, 1, u"<B>新款</B> 保温杯"_s), row(1, 1, 1, u"USB台灯 白色"_s)};
    QCOMPARE(rowsNamed(rows, word), ticked);
}

void TestTickRules::words_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("words");

    // The mark and the blank before c count as one gap, with no empty word between them.
    QTest::newRow("order and letter case kept")
        << u"Mini，b、 c"_s << QStringList {u"Mini"_s, u"b"_s, u"c"_s};
    QTest::newRow("one word") << u"保温杯"_s << QStringList {u"保温杯"_s};
    QTest::newRow("separators at both ends") << u"、a b,"_s << QStringList {u"a"_s, u"b"_s};
    QTest::newRow("a full stop is part of a word")
        << u"3.5寸 Wi-Fi"_s << QStringList {u"3.5寸"_s, u"Wi-Fi"_s};
    QTest::newRow("nothing") << QString() << QStringList {};
    QTest::newRow("separators only") << u",，、 \t"_s << QStringList {};
}

void TestTickRules::words()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, words);

    QCOMPARE(tickWords(typed), words);
}

void TestTickRules::amount_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    // In rows with valid false the 0.0 only fills the column; amount() does not compare it.
    QTest::addColumn<double>("amount");

    QTest::newRow("whole") << u"99"_s << true << 99.0;
    QTest::newRow("decimal") << u"99.5"_s << true << 99.5;
    QTest::newRow("blanks around") << u" 99.5\t"_s << true << 99.5;
    QTest::newRow("zero") << u"0"_s << true << 0.0;
    QTest::newRow("leading zeros") << u"007.50"_s << true << 7.5;
    QTest::newRow("full-width digits and stop") << u"９９．５"_s << true << 99.5;
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("blanks only") << u"  "_s << false << 0.0;
    QTest::newRow("letters") << u"abc"_s << false << 0.0;
    QTest::newRow("negative") << u"-5"_s << false << 0.0;
    QTest::newRow("plus sign") << u"+5"_s << false << 0.0;
    QTest::newRow("no digit after the stop") << u"99."_s << false << 0.0;
    QTest::newRow("no digit before the stop") << u".5"_s << false << 0.0;
    QTest::newRow("two stops") << u"9.9.9"_s << false << 0.0;
    QTest::newRow("exponent") << u"1e3"_s << false << 0.0;
    QTest::newRow("grouping") << u"1,000"_s << false << 0.0;
    QTest::newRow("blank inside") << u"1 000"_s << false << 0.0;
    QTest::newRow("currency mark") << u"￥99"_s << false << 0.0;
    QTest::newRow("unit after it") << u"99元"_s << false << 0.0;
    // Unicode classes these as digits too. Of the digits outside ASCII, the table accepts only the
    // full-width ones.
    QTest::newRow("digits of another script") << u"\u0669\u0669"_s << false << 0.0;
    // 400 nines are far above the largest double, about 1.8e308. The text has the right form, so
    // here the size alone must make it invalid.
    QTest::newRow("too large for a double") << QString(400, u'9') << false << 0.0;
}

void TestTickRules::amount()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QFETCH(double, amount);

    const std::optional<double> read = tickAmount(typed);
    QCOMPARE(read.has_value(), valid);
    // A failed QCOMPARE returns from the function, so at this point valid also means that read
    // holds a value and may be dereferenced.
    if (valid)
        QCOMPARE(*read, amount);
}

void TestTickRules::pricedAtLeast_data()
{
    QTest::addColumn<double>("floor");
    QTest::addColumn<Positions>("ticked");

    QTest::newRow("equal price included") << 99.5 << Positions {0, 1, 4};
    QTest::newRow("a whole floor") << 100.0 << Positions {1, 4};
    QTest::newRow("just above a price") << 99.51 << Positions {1, 4};
    // Being at least the floor is not enough: row 2 with price 0 would pass 0 >= 0, so a price
    // must also be above 0 to be ticked.
    QTest::newRow("floor 0: every readable price, not the 0 or unreadable ones")
        << 0.0 << Positions {0, 1, 3, 4};
    QTest::newRow("a cent") << 0.01 << Positions {0, 1, 3, 4};
    QTest::newRow("above every price") << 1000.0 << Positions {};
}

void TestTickRules::pricedAtLeast()
{
    QFETCH(double, floor);
    QFETCH(Positions, ticked);

    // Row 3 lies one cent below row 0, to show where the floor cuts. Row 5 is NaN, for which every
    // ordered comparison is false: a rule that dropped rows by price < floor would keep it.
    const Rows rows {row(1, 1, 99.5), row(1, 1, 120),
                     row(1, 1, 0),    row(1, 1, 99.49),
                     row(1, 1, 500),  row(1, 1, std::numeric_limits<double>::quiet_NaN()),
                     row(1, 1, -5)};
    QCOMPARE(rowsPricedAtLeast(rows, floor), ticked);
}

QTEST_APPLESS_MAIN(TestTickRules)
#include "tst_tickrules.moc"
