/*
 * Checks text helpers that count positions from 1 and use 0 for "not found". One table covers
 * searching; the other runs three ways of cutting the same six letters, from a position to the
 * end, the first n, and n at a position, with counts that fit and counts that run over.
 */
#include "textpos.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestTextPos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void positionOf_data();
    void positionOf();
    void cuts_data();
    void cuts();
};

void TestTextPos::positionOf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<qsizetype>("position");

    QTest::newRow("at the start") << u"?id=123"_s << u"?id="_s << qsizetype(1);
    QTest::newRow("first of two") << u"ab<S>1</S><S>2</S>"_s << u"<S>"_s << qsizetype(3);
    QTest::newRow("absent") << u"abc"_s << u"x"_s << qsizetype(0);
    QTest::newRow("case-sensitive") << u"<s>"_s << u"<S>"_s << qsizetype(0);
    // An empty needle is found at once, at position 1, so it never reads as absent.
    QTest::newRow("empty needle") << u"abc"_s << QString() << qsizetype(1);
    // Each of these characters is one UTF-16 unit: two ideographs, the colon and the three of the
    // tag come first, which puts the sign at 7.
    QTest::newRow("CJK") << u"原价：<i>￥</i>"_s << u"￥"_s << qsizetype(7);
}

void TestTextPos::positionOf()
{
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(qsizetype, position);
    QCOMPARE(Text::positionOf(text, what), position);
}

void TestTextPos::cuts_data()
{
    QTest::addColumn<qsizetype>("k");
    QTest::addColumn<qsizetype>("n");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("at");

    // Text "abcdef": from position k, first n characters, n characters at k.
    QTest::newRow("k 1") << qsizetype(1) << qsizetype(2) << u"abcdef"_s << u"ab"_s << u"ab"_s;
    QTest::newRow("k 3") << qsizetype(3) << qsizetype(2) << u"cdef"_s << u"ab"_s << u"cd"_s;
    // Only one character is left at position 6, so asking for three there gives just "f" and is no
    // error.
    QTest::newRow("k at end") << qsizetype(6) << qsizetype(3) << u"f"_s << u"abc"_s << u"f"_s;
    // One past the end gives empty cuts, and a count of 9 is limited to the six letters there are.
    QTest::newRow("k past end") << qsizetype(7) << qsizetype(9) << QString() << u"abcdef"_s
                                << QString();
    // Position 0 cuts from the start, so passing on a failed search gives the whole text rather
    // than an empty one.
    QTest::newRow("k 0 and n 0") << qsizetype(0) << qsizetype(0) << u"abcdef"_s << QString()
                                 << QString();
}

void TestTextPos::cuts()
{
    const QString text = u"abcdef"_s;
    QFETCH(qsizetype, k);
    QFETCH(qsizetype, n);
    QFETCH(QString, from);
    QFETCH(QString, first);
    QFETCH(QString, at);
    QCOMPARE(Text::fromPosition(text, k).toString(), from);
    QCOMPARE(Text::firstChars(text, n).toString(), first);
    QCOMPARE(Text::charsAt(text, k, n).toString(), at);
}

QTEST_APPLESS_MAIN(TestTextPos)
#include "tst_textpos.moc"
