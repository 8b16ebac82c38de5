/*
 * Checks how answerFromShopPage() finds the value that follows a keyword in a shop page's text.
 * Each row gives a page, a keyword and the expected value, and answer() runs the lookup once for
 * each row. The rows cover the separators, the choice of the section, where a value ends, and the
 * cases that must give no answer.
 */
#include "answerlookup.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Stands for a lookup without a result, so that the table can tell it from a value that was found
// and is empty.
const QString none = u"(none)"_s;

QString shopPage(const QString &section)
{
    // The footer's text follows the section, so a value read past its closing tag would show up in
    // the comparison.
    return u"<DIV class=shop><H1>旗舰店</H1><UL class=attributes>"_s + section
        + u"</UL><DIV class=footer>客服</DIV></DIV>"_s;
}

} // namespace

class TestAnswerLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answer_data();
    void answer();
};

void TestAnswerLookup::answer_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("questionKey");
    QTest::addColumn<QString>("answer");

    QTest::newRow("colon and &nbsp;")
        << shopPage(u"<H3>宝贝详情</H3><LI>颜色:&nbsp;红色</LI>"_s) << u"颜色"_s << u"红色"_s;
    QTest::newRow("blank after the keyword")
        << shopPage(u"<H3>宝贝详情</H3><LI>颜色 红色</LI>"_s) << u"颜色"_s << u"红色"_s;
    QTest::newRow("full-width colon")
        << shopPage(u"<H3>宝贝详情</H3><LI>颜色：红色</LI>"_s) << u"颜色"_s << u"红色"_s;
    QTest::newRow("run of separators")
        << shopPage(u"<H3>宝贝详情</H3><LI>颜色 ：&nbsp;&nbsp; 红色</LI>"_s) << u"颜色"_s
        << u"红色"_s;
    QTest::newRow("no separator") << shopPage(u"<H3>宝贝详情</H3><LI>颜色红色</LI>"_s) << u"颜色"_s
                                  << u"红色"_s;
    // The details section is preferred whatever the order on the page: taking the first section
    // would give 蓝色.
    QTest::newRow("details win when parameters come first")
        << shopPage(u"<H3>产品参数</H3><LI>颜色: 蓝色</LI><H3>宝贝详情</H3><LI>颜色: 红色</LI>"_s)
        << u"颜色"_s << u"红色"_s;
    QTest::newRow("parameters only")
        << shopPage(u"<H3>产品参数</H3><LI>颜色: 蓝色</LI>"_s) << u"颜色"_s << u"蓝色"_s;
    QTest::newRow("keyword in front of the section is not read")
        << u"<P>颜色: 黑色</P>"_s + shopPage(u"<H3>宝贝详情</H3><LI>颜色: 红色</LI>"_s) << u"颜色"_s
        << u"红色"_s;
    QTest::newRow("upper-case keyword on the page")
        << shopPage(u"<H3>宝贝详情</H3><LI>SIZE: XL</LI>"_s) << u"size"_s << u"XL"_s;
    // Each İ becomes two UTF-16 units in lower case, so three of them shift what follows by three.
    // A position found in the lower-cased text would then cut the original in the wrong place.
    QTest::newRow("lower-casing keeps positions")
        << shopPage(u"<H3>宝贝详情</H3><P>İİİ</P><LI>颜色: 红色</LI>"_s) << u"颜色"_s << u"红色"_s;
    // With no tag to end it, the value runs to the end; the blank inside stays and the one at the
    // end is trimmed.
    QTest::newRow("value to the end of the text")
        << u"宝贝详情 颜色: 红色 加大 "_s << u"颜色"_s << u"红色 加大"_s;
    QTest::newRow("entity inside the value keeps its &")
        << shopPage(u"<H3>宝贝详情</H3><LI>尺码: L&nbsp;码&nbsp;</LI>"_s) << u"尺码"_s
        << u"L&码&"_s;
    QTest::newRow("empty value") << shopPage(u"<H3>宝贝详情</H3><LI>颜色:&nbsp;</LI>"_s)
                                 << u"颜色"_s << QString();
    // A page that does not name the keyword has no answer to give: the section's first text
    // would be a wrong one.
    QTest::newRow("keyword not in the section")
        << shopPage(u"宝贝详情</H3><LI>颜色: 红色</LI>"_s) << u"重量"_s << none;
    // The keyword is on the page, but the search starts at the section's heading, so this must not
    // count as a find.
    QTest::newRow("keyword only in front of the section")
        << shopPage(u"重量: 1kg<H3>宝贝详情</H3><LI>颜色: 红色</LI>"_s) << u"重量"_s << none;
    QTest::newRow("empty keyword")
        << shopPage(u"宝贝详情</H3><LI>颜色: 红色</LI>"_s) << QString() << none;
    QTest::newRow("no section") << shopPage(u"<LI>颜色: 红色</LI>"_s) << u"颜色"_s << none;
    QTest::newRow("empty page") << QString() << u"颜色"_s << none;
}

void TestAnswerLookup::answer()
{
    QFETCH(QString, body);
    QFETCH(QString, questionKey);
    QFETCH(QString, answer);

    QCOMPARE(answerFromShopPage(body, questionKey).value_or(none), answer);
}

QTEST_APPLESS_MAIN(TestAnswerLookup)
#include "tst_answerlookup.moc"
