/*
 * Pins down how tabSeparatedText turns rows of cells into text: a tab between cells, a line feed
 * after each row, breaks inside a cell turned into blanks, and an apostrophe before cells that
 * would start a formula. Qt Test calls text_data to fill a table, then runs text once for each of
 * its rows.
 */
#include "tabseparatedtext.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Lines = QList<QStringList>;

class TestTabSeparatedText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void text_data();
    void text();
};

void TestTabSeparatedText::text_data()
{
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QString>("text");

    QTest::newRow("header and rows")
        << Lines {{u"编号"_s, u"原价"_s}, {u"10001"_s, u"99.5"_s}, {u"10002"_s, u"0"_s}}
        << u"编号\t原价\n10001\t99.5\n10002\t0\n"_s;
    // Three cells give two tabs even when all three are empty, so the columns after a gap don't
    // shift.
    QTest::newRow("empty cells keep their columns")
        << Lines {{u"a"_s, QString(), u"c"_s}, {QString(), QString(), QString()}}
        << u"a\t\tc\n\t\t\n"_s;
    QTest::newRow("a tab inside a cell") << Lines {{u"保温\t杯"_s, u"x"_s}} << u"保温 杯\tx\n"_s;
    QTest::newRow("line feed, carriage return") << Lines {{u"a\nb\rc"_s}} << u"a b c\n"_s;
    QTest::newRow("CR LF is one break, one blank") << Lines {{u"a\r\nb"_s}} << u"a b\n"_s;
    // Only CR before LF counts as a unit; in this order each character leaves its own blank.
    QTest::newRow("LF CR is two breaks") << Lines {{u"a\n\rb"_s}} << u"a  b\n"_s;
    QTest::newRow("two tabs, two blanks") << Lines {{u"a\t\tb"_s}} << u"a  b\n"_s;
    QTest::newRow("a break at the ends of a cell") << Lines {{u"\na\r"_s, u"b"_s}} << u" a \tb\n"_s;
    QTest::newRow("vertical tab, form feed, NEL, Unicode line and paragraph separators")
        << Lines {{u"a\vb\fc\u0085d\u2028e\u2029f"_s}} << u"a b c d e f\n"_s;
    QTest::newRow("other characters stay: blanks, quotes, markup, ideographic space")
        << Lines {{u" \"新款\"  <B>杯</B>\u3000 "_s}} << u" \"新款\"  <B>杯</B>\u3000 \n"_s;
    QTest::newRow("formula marks first get a text mark")
        << Lines {{u"=HYPERLINK(\"http://x.test\")"_s, u"+1+2"_s, u"-2+3"_s, u"@SUM(A1)"_s}}
        << u"'=HYPERLINK(\"http://x.test\")\t'+1+2\t'-2+3\t'@SUM(A1)\n"_s;
    // What counts is the very first character: "\t=1" starts with a tab, which becomes a blank, so
    // no apostrophe is added.
    QTest::newRow("only a mark, and a mark after a break")
        << Lines {{u"="_s, u"-"_s, u"\t=1"_s, u"\r\n@a"_s}} << u"'=\t'-\t =1\t @a\n"_s;
    QTest::newRow("a mark inside a cell, and other marks first")
        << Lines {{u"a=1"_s, u" =1"_s, u"'=1"_s, u"\uff1d1"_s, u"#1"_s}}
        << u"a=1\t =1\t'=1\t\uff1d1\t#1\n"_s;
    QTest::newRow("negative numbers stay numbers")
        << Lines {{u"-12"_s, u"-0.5"_s, u"-99.95"_s}} << u"-12\t-0.5\t-99.95\n"_s;
    // A minus is spared only if ASCII digits follow up to the end of the cell, with at most one
    // point that has digits on both sides. The trailing blank in "-5 " is enough to make it text.
    QTest::newRow("what only looks like a negative number is text")
        << Lines {{u"-1e5"_s, u"-.5"_s, u"-5."_s, u"-1.2.3"_s, u"-１２"_s, u"--5"_s, u"-5 "_s,
                   u"+5"_s}}
        << u"'-1e5\t'-.5\t'-5.\t'-1.2.3\t'-１２\t'--5\t'-5 \t'+5\n"_s;
    QTest::newRow("a row as the list copies it")
        << Lines {{u"10001"_s, u"=cmd|' /C calc'!A0"_s, u"-15"_s, u"3"_s, u"0"_s, u"已申请"_s}}
        << u"10001\t'=cmd|' /C calc'!A0\t-15\t3\t0\t已申请\n"_s;
    // One row without cells still ends in a line feed; no rows at all give an empty text.
    QTest::newRow("an empty line") << Lines {{}} << u"\n"_s;
    QTest::newRow("no lines") << Lines {} << QString();
}

void TestTabSeparatedText::text()
{
    QFETCH(Lines, lines);
    QFETCH(QString, text);

    QCOMPARE(tabSeparatedText(lines), text);
}

QTEST_APPLESS_MAIN(TestTabSeparatedText)
#include "tst_tabseparatedtext.moc"
