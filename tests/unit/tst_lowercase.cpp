/*
 * Checks lower-casing that keeps every character at its index, so that a position found in the
 * lowered text also fits the original. One table serves both tests: the first lowers a whole text,
 * the second asks for one lowered code unit at a time and must get the same units.
 */
#include "lowercase.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestLowerCase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lowerKeepingPositions_data();
    void lowerKeepingPositions();
    void loweredAtReadsLikeTheLoweredText_data();
    void loweredAtReadsLikeTheLoweredText();
};

void TestLowerCase::lowerKeepingPositions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lowered");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("ASCII") << u"HREF=\"HTTP://Try.Taobao.COM/item.htm?ID=1\""_s
                           << u"href=\"http://try.taobao.com/item.htm?id=1\""_s;
    QTest::newRow("CJK and full-width letters")
        << u"宝贝详情 ＡＢＣ 颜色"_s << u"宝贝详情 ａｂｃ 颜色"_s;
    // Full Unicode lower-casing turns this letter into two code units, which would shift
    // everything after it; it is left alone while EM is still lowered.
    QTest::newRow("capital I with dot above stays as it is") << u"İİ<EM>"_s << u"İİ<em>"_s;
    // Both halves of the pair must be seen together to find the lower-case letter, which is again
    // a pair, so the size holds.
    QTest::newRow("a pair outside the BMP as one character")
        << u"\U00010400X"_s << u"\U00010428x"_s;
    const QString loneHigh(QChar(char16_t(0xD801)));
    QTest::newRow("a lone surrogate as itself") << loneHigh + u'X' << loneHigh + u'x';
}

void TestLowerCase::lowerKeepingPositions()
{
    QFETCH(QString, text);
    QFETCH(QString, lowered);
    const QString result = Text::lowerKeepingPositions(text);
    QCOMPARE(result.size(), text.size());
    QCOMPARE(result, lowered);
}

void TestLowerCase::loweredAtReadsLikeTheLoweredText_data()
{
    lowerKeepingPositions_data();
}

void TestLowerCase::loweredAtReadsLikeTheLoweredText()
{
    QFETCH(QString, text);
    QFETCH(QString, lowered);
    // Walks code units, not characters, so the second half of a pair is asked for too; the empty
    // row makes no call.
    for (qsizetype at = 0; at < text.size(); ++at)
        QCOMPARE(Text::loweredAt(text, at), lowered.at(at).unicode());
}

QTEST_APPLESS_MAIN(TestLowerCase)
#include "tst_lowercase.moc"
