/*
 * Checks that texts can be sorted by value through string keys: NumberSortKey for decimal numbers
 * and DateSortKey for dates and times. Comparing two keys as plain strings must give the order of
 * the numbers or moments they stand for, and equal values must share one key. Text that can't be
 * read gets an empty key, which sorts before all others. ComplementDigits is tested apart, as the
 * mapping seen in the keys of negative numbers. Tables fix single keys, while the tests named
 * after an order compare whole ascending lists.
 */
#include "leadingnumber.h"
#include "sortkeys.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// With nines, spells out the long runs in the expected keys, where a miscounted digit would be
// hard to spot.
QString zeros(qsizetype count)
{
    return QString(count, u'0');
}

QString nines(qsizetype count)
{
    return QString(count, u'9');
}

} // namespace

class TestSortKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numberSortKey_data();
    void numberSortKey();
    void equalNumbersShareKeys_data();
    void equalNumbersShareKeys();
    void keysFollowNumericOrder();
    void keysFollowOrderOfListedNumbers();
    void complementDigits_data();
    void complementDigits();
    void dateSortKey_data();
    void dateSortKey();
    void dateKeysFollowTimeOrder();
};

// A key has 30 integer digits, a point and 30 decimals, padded with zeros. The equal width makes
// string order match numeric order: unpadded, "12.5" would sort before "3".
void TestSortKeys::numberSortKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");

    QTest::newRow("12.5") << u"12.5"_s
                          << u"000000000000000000000000000012.500000000000000000000000000000"_s;
    QTest::newRow("0") << u"0"_s
                       << u"000000000000000000000000000000.000000000000000000000000000000"_s;
    // A negative key is "&" plus the key of the magnitude with every digit d replaced by 9 - d.
    // "&" sorts before "0", which puts negatives below positives, and the replacement turns the
    // order round: -12.5 gives ...87.499... and -3 gives ...96.999..., so -12.5 comes first.
    QTest::newRow("-3") << u"-3"_s
                        << u"&999999999999999999999999999996.999999999999999999999999999999"_s;
    QTest::newRow("-12.5") << u"-12.5"_s
                           << u"&999999999999999999999999999987.499999999999999999999999999999"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("a word") << u"abc"_s << QString();
    QTest::newRow("surrounding blanks") << u" \t7 "_s << zeros(29) + u"7."_s + zeros(30);
    QTest::newRow("plus sign") << u"+7"_s << zeros(29) + u"7."_s + zeros(30);
    QTest::newRow("leading point") << u".5"_s << zeros(30) + u".5"_s + zeros(29);
    QTest::newRow("trailing point") << u"5."_s << zeros(29) + u"5."_s + zeros(30);
    QTest::newRow("blank inside") << u"1 2"_s << QString();
    QTest::newRow("digit grouping") << u"1,234"_s << QString();
    QTest::newRow("exponent") << u"1e5"_s << QString();
    QTest::newRow("two points") << u"1.2.3"_s << QString();
    QTest::newRow("sign alone") << u"-"_s << QString();
    QTest::newRow("point alone") << u"."_s << QString();
    QTest::newRow("two signs") << u"--1"_s << QString();
    QTest::newRow("currency sign") << u"￥5"_s << QString();
    // Full-width digits make no number here, so the text gets an empty key.
    QTest::newRow("full-width digits") << u"１２"_s << QString();
    QTest::newRow("largest below 10^30") << nines(30) << nines(30) + u'.' + zeros(30);
    // Has 35 significant digits where a double keeps about 17, so the key can't be made by way of
    // a double.
    QTest::newRow("digits beyond double precision")
        << u"12345678901234567890.123456789012345"_s
        << u"000000000012345678901234567890.123456789012345000000000000000"_s;
    // The 30th decimal is 1 and the 31st is 4, which is dropped; with 5 in the next case the 1
    // becomes 2.
    QTest::newRow("31st decimal rounds down")
        << u"0."_s + zeros(29) + u"14"_s << u'0' + zeros(29) + u'.' + zeros(29) + u'1';
    QTest::newRow("31st decimal rounds up")
        << u"0."_s + zeros(29) + u"15"_s << u'0' + zeros(29) + u'.' + zeros(29) + u'2';
    QTest::newRow("rounding carries into the integer")
        << u"9."_s + nines(31) << zeros(28) + u"10."_s + zeros(30);
    // The magnitude is rounded before its digits are replaced: 0.999... becomes 1, whose last
    // integer digit turns into 8.
    QTest::newRow("negative rounding carries")
        << u"-0."_s + nines(31) << u'&' + nines(29) + u"8."_s + nines(30);
    // What rounds to zero loses its sign. Otherwise it would get an "&" key and sort apart from 0.
    QTest::newRow("tiny negative rounds to zero")
        << u"-0."_s + zeros(30) + u"4"_s << zeros(30) + u'.' + zeros(30);
    // From 10^30 on the integer part takes more than 30 digits, and the key grows longer rather
    // than losing any. The order tests below stay under this limit.
    QTest::newRow("10^30 keeps all its digits")
        << u'1' + zeros(30) << u'1' + zeros(30) + u'.' + zeros(30);
    QTest::newRow("rounding up to 10^30")
        << nines(30) + u'.' + nines(31) << u'1' + zeros(30) + u'.' + zeros(30);
}

void TestSortKeys::numberSortKey()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(NumberSortKey(text), key);
}

void TestSortKeys::equalNumbersShareKeys_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");

    QTest::newRow("trailing zero") << u"12.50"_s << u"12.5"_s;
    QTest::newRow("negative trailing zeros") << u"-12.500"_s << u"-12.5"_s;
    QTest::newRow("minus zero") << u"-0"_s << u"0"_s;
    QTest::newRow("minus zero with fraction") << u"-0.000"_s << u"0"_s;
    QTest::newRow("leading zeros") << u"007"_s << u"7"_s;
    QTest::newRow("plus sign") << u"+3"_s << u"3"_s;
    QTest::newRow("point without fraction") << u"3."_s << u"3"_s;
    // Differences past the 30th decimal are rounded away, so these two count as equal.
    QTest::newRow("agree to 30 places") << u"1."_s + zeros(30) + u"4"_s << u"1"_s;
    QTest::newRow("negatives agree to 30 places") << u"-2."_s + zeros(30) + u"1"_s << u"-2"_s;
}

void TestSortKeys::equalNumbersShareKeys()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QCOMPARE(NumberSortKey(a), NumberSortKey(b));
    // Two unreadable texts would also have equal keys, both empty; this makes sure that real keys
    // were compared.
    QVERIFY(!NumberSortKey(a).isEmpty());
}

void TestSortKeys::keysFollowNumericOrder()
{
    // Ascending, each strictly above the one before.
    const QStringList numbers = {
        u'-' + nines(30) + u'.' + nines(30),
        u"-12345678901234567891"_s,
        u"-12345678901234567890.5"_s,
        u"-99"_s,
        u"-12.5"_s,
        u"-3"_s,
        u"-0.1"_s,
        u"-0."_s + zeros(29) + u'1',
        u"0"_s,
        u"0."_s + zeros(29) + u'1',
        u"0.1"_s,
        u"3"_s,
        u"12.5"_s,
        u"99"_s,
        u"12345678901234567890.5"_s,
        u"12345678901234567891"_s,
        nines(30) + u'.' + nines(30),
    };
    // The empty key of a word has to sort below even the lowest number in the list.
    QVERIFY(NumberSortKey(u"word") < NumberSortKey(numbers.front()));
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const QString key = NumberSortKey(numbers[i]);
        // 30 digits, a point and 30 digits make 61 characters, and "&" adds one. The rule may go
        // by the minus sign because no negative in the list rounds to zero.
        QCOMPARE(key.size(), numbers[i].startsWith(u'-') ? 62 : 61);
        for (qsizetype j = i + 1; j < numbers.size(); ++j) {
            if (!(key < NumberSortKey(numbers[j])))
                QFAIL(
                    qPrintable(u"key of %1 is not below key of %2"_s.arg(numbers[i], numbers[j])));
        }
    }
}

// The list's numeric cells hold plain decimal texts of doubles; over a large sample of them the key
// order must be the order of the values, equal values included.
void TestSortKeys::keysFollowOrderOfListedNumbers()
{
    // A fixed seed gives the same sample on every run, so a failure can be repeated.
    QRandomGenerator random(20120305);
    QList<double> values;
    for (int i = 0; i < 3000; ++i) {
        // The upper bound is exclusive: scales run from 10^-3 to 10^12. With a factor of at most
        // 1000 in size, values stay within 10^15, far inside the key's 30 integer digits.
        const double scale = std::pow(10.0, random.bounded(-3, 13));
        values.append(std::round((random.bounded(2000.0) - 1000.0) * 1000) / 1000 * scale);
    }
    // Adds equal neighbours, which the random part may not contain: both zeros and a repeated 5.
    values.append({0.0, -0.0, 5.0, 5.0, -5.0});
    std::sort(values.begin(), values.end());
    // After sorting, comparing neighbours is enough, since string order is transitive.
    for (qsizetype i = 1; i < values.size(); ++i) {
        const QString lowText = NumberText(values[i - 1]);
        const QString highText = NumberText(values[i]);
        const QString low = NumberSortKey(lowText);
        const QString high = NumberSortKey(highText);
        // Equality is judged by the texts read back, not by the doubles, so two doubles that
        // NumberText writes alike are expected to share a key.
        const bool expectEqual = LeadingNumber(lowText) == LeadingNumber(highText);
        if (expectEqual ? low != high : !(low < high))
            QFAIL(qPrintable(u"wrong key order for %1 and %2"_s.arg(lowText, highText)));
    }
}

void TestSortKeys::complementDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("complement");

    // Digit by digit, with no carry: 0012.50 becomes 9987.49. The point stays where it is, and so
    // does any other character that isn't a digit.
    QTest::newRow("fixed-point text") << u"0012.50"_s << u"9987.49"_s;
    QTest::newRow("every digit") << u"0123456789"_s << u"9876543210"_s;
    QTest::newRow("other characters kept") << u"&1.x-"_s << u"&8.x-"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestSortKeys::complementDigits()
{
    QFETCH(QString, text);
    QFETCH(QString, complement);
    QCOMPARE(ComplementDigits(text), complement);
}

// Keys are year, month, day, hour, minute and second in 14 digits, largest unit first and
// zero-padded, so string order is time order. A missing time or missing seconds count as zero.
void TestSortKeys::dateSortKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");

    QTest::newRow("date and time") << u"2012-03-05 14:07:09"_s << u"20120305140709"_s;
    QTest::newRow("slashes, short month and day") << u"2012/3/5 14:07:09"_s << u"20120305140709"_s;
    QTest::newRow("date alone") << u"2012-03-05"_s << u"20120305000000"_s;
    QTest::newRow("chinese date") << u"2012年3月5日"_s << u"20120305000000"_s;
    QTest::newRow("chinese date and time") << u"2012年3月5日 14:07:09"_s << u"20120305140709"_s;
    // 日 already ends the date, so the time may follow directly; after a date with hyphens a blank
    // is required, as a later case shows.
    QTest::newRow("chinese date, time without blank")
        << u"2012年03月05日14:07:09"_s << u"20120305140709"_s;
    QTest::newRow("time without seconds") << u"2012-03-05 9:07"_s << u"20120305090700"_s;
    QTest::newRow("surrounding blanks") << u"  2012-03-05\t"_s << u"20120305000000"_s;
    QTest::newRow("leap day") << u"2012-02-29"_s << u"20120229000000"_s;
    QTest::newRow("last second of a day") << u"2012-12-31 23:59:59"_s << u"20121231235959"_s;
    // A time without a date is placed on 1899-12-30, so it sorts before the times of any later
    // day.
    QTest::newRow("time alone") << u"14:07:09"_s << u"18991230140709"_s;
    QTest::newRow("midnight alone") << u"0:00"_s << u"18991230000000"_s;
    // The day is checked against the calendar: February 30 gets no key instead of moving on into
    // March.
    QTest::newRow("no such day") << u"2012-02-30"_s << QString();
    QTest::newRow("no leap day") << u"2011-02-29"_s << QString();
    QTest::newRow("month 13") << u"2012-13-01"_s << QString();
    QTest::newRow("day 0") << u"2012-03-00"_s << QString();
    QTest::newRow("year 0") << u"0000-01-01"_s << QString();
    QTest::newRow("hour 24") << u"2012-03-05 24:00:00"_s << QString();
    QTest::newRow("minute 60") << u"2012-03-05 14:60"_s << QString();
    // The hour may have one digit, as in "9:07", but the minute needs two.
    QTest::newRow("one-digit minute") << u"14:7"_s << QString();
    QTest::newRow("mixed separators") << u"2012-03/05"_s << QString();
    QTest::newRow("day first") << u"5/3/2012"_s << QString();
    QTest::newRow("two-digit year") << u"12-03-05"_s << QString();
    QTest::newRow("time glued to date") << u"2012-03-0514:07:09"_s << QString();
    QTest::newRow("T between date and time") << u"2012-03-05T14:07:09"_s << QString();
    QTest::newRow("three-digit day") << u"2012-03-005"_s << QString();
    QTest::newRow("chinese date without 日") << u"2012年3月5"_s << QString();
    QTest::newRow("trailing text") << u"2012-03-05 14:07:09 x"_s << QString();
    QTest::newRow("a number") << u"12345"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestSortKeys::dateSortKey()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(DateSortKey(text), key);
}

void TestSortKeys::dateKeysFollowTimeOrder()
{
    // Mixes the accepted notations, so the order must come from the moments and not from how they
    // are written.
    const QStringList ascending = {
        u"0:00"_s,
        u"23:59:59"_s,
        u"1999/12/31 23:59:59"_s,
        u"2000-01-01"_s,
        u"2000年1月1日 0:00:01"_s,
        u"2012-03-05 9:07"_s,
        u"2012/3/5 14:07"_s,
    };
    QVERIFY(DateSortKey(u"not a date").isEmpty());
    for (qsizetype i = 1; i < ascending.size(); ++i) {
        const QString low = DateSortKey(ascending[i - 1]);
        const QString high = DateSortKey(ascending[i]);
        // An empty key is below every other and would pass as low, so it is ruled out first. The
        // high key needs no such check: nothing is below an empty string.
        QVERIFY2(!low.isEmpty() && low < high, qPrintable(ascending[i]));
    }
}

QTEST_APPLESS_MAIN(TestSortKeys)
#include "tst_sortkeys.moc"
