/*
 * Checks two conversions: LeadingNumber, which reads a double from the start of a text, and
 * NumberText, which writes a double as plain decimal digits. Each _data slot fills a table, and Qt
 * Test runs the slot of the same name once per row, fetching the columns by name, so a new case
 * needs only a new row. The rows share no state and can stand in any order.
 */
#include "leadingnumber.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

class TestLeadingNumber : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leadingNumber_data();
    void leadingNumber();
    void numberText_data();
    void numberText();
};

void TestLeadingNumber::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("integer") << u"1234"_s << 1234.0;
    QTest::newRow("price with trailing markup") << u"99.00</S>"_s << 99.0;
    QTest::newRow("blank inside the digits") << u"1 234"_s << 1234.0;
    // Tabs, line feeds and blanks are skipped even around the point, so the digits join to 12.5
    // and the x ends the number.
    QTest::newRow("tabs and line feeds anywhere") << u"\t1\n2 .\t5x"_s << 12.5;
    // Unlike a tab or line feed, a carriage return stops the reading: the result is 12, not 123.
    QTest::newRow("carriage return ends it") << u"12\r3"_s << 12.0;
    QTest::newRow("sign then blank") << u"- 3"_s << -3.0;
    QTest::newRow("plus sign") << u"+7"_s << 7.0;
    QTest::newRow("leading point") << u".5"_s << 0.5;
    QTest::newRow("trailing point") << u"5."_s << 5.0;
    QTest::newRow("exponent E") << u"1.5E3"_s << 1500.0;
    // The letter d marks an exponent just as E does: 25 × 10^-1 = 2.5.
    QTest::newRow("exponent d with sign") << u"25d-1"_s << 2.5;
    // An exponent mark counts only with digits after it; otherwise the number before it stands.
    QTest::newRow("exponent without digits") << u"7e"_s << 7.0;
    QTest::newRow("exponent sign without digits") << u"7e+x"_s << 7.0;
    QTest::newRow("comma ends it") << u"1,234"_s << 1.0;
    QTest::newRow("second point ends it") << u"1.2.3"_s << 1.2;
    // A text without a leading number gives 0, so a caller cannot tell it from a real zero.
    QTest::newRow("not a number") << u"￥99"_s << 0.0;
    QTest::newRow("sign alone") << u"-"_s << 0.0;
    QTest::newRow("point alone") << u"."_s << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("full-width digits are not digits") << u"１２"_s << 0.0;
    QTest::newRow("long id") << u"98765432109&x"_s << 98765432109.0;
    QTest::newRow("tiny underflows to zero") << u"1e-400"_s << 0.0;
    // This is 1e-401 written out, far below the smallest double.
    QTest::newRow("tiny fraction underflows to zero")
        << u"0."_s + QString(400, u'0') + u"1"_s << 0.0;
    QTest::newRow("overflow") << u"1e400"_s << std::numeric_limits<double>::infinity();
    QTest::newRow("overflow from digits")
        << u"1"_s + QString(400, u'0') << std::numeric_limits<double>::infinity();
    // The exponent itself is too big for a 64-bit integer, yet the result must still be an
    // infinity that keeps its sign.
    QTest::newRow("negative overflow")
        << u"-1e99999999999999999999"_s << -std::numeric_limits<double>::infinity();
}

void TestLeadingNumber::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE allows doubles a tiny relative difference, but an expected 0.0 matches only zero.
    QCOMPARE(LeadingNumber(text), value);
}

void TestLeadingNumber::numberText_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole") << 99.0 << u"99"_s;
    QTest::newRow("fraction") << 12.5 << u"12.5"_s;
    QTest::newRow("negative") << -3.25 << u"-3.25"_s;
    QTest::newRow("zero") << 0.0 << u"0"_s;
    QTest::newRow("negative zero") << -0.0 << u"0"_s;
    QTest::newRow("small") << 0.001 << u"0.001"_s;
    // The sum is really 0.30000000000000004; rounding to 15 significant digits hides the tail.
    QTest::newRow("binary fraction noise") << 0.1 + 0.2 << u"0.3"_s;
    QTest::newRow("eight-digit id") << 12345678.0 << u"12345678"_s;
    QTest::newRow("large without exponent") << 1e20 << u"100000000000000000000"_s;
    // Ten digits before the point leave five after it, so .123456789 rounds to .12346.
    QTest::newRow("15 significant digits") << 1234567890.123456789 << u"1234567890.12346"_s;
    QTest::newRow("very small") << 1.5e-10 << u"0.00000000015"_s;
    // Values that are not finite have no digits to show and give an empty text.
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QString();
    QTest::newRow("nan") << std::nan("") << QString();
}

void TestLeadingNumber::numberText()
{
    QFETCH(double, number);
    QFETCH(QString, text);
    QCOMPARE(NumberText(number), text);
}

QTEST_APPLESS_MAIN(TestLeadingNumber)
#include "tst_leadingnumber.moc"
