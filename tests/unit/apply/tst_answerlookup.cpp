#include "answerlookup.h"

#include <QTest>

namespace {

const QString none = QStringLiteral("(none)");

QString shopPage(const QString &section)
{
    return QStringLiteral("<DIV class=shop><H1>旗舰店</H1><UL class=attributes>") + section
        + QStringLiteral("</UL><DIV class=footer>客服</DIV></DIV>");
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
        << shopPage(u"<H3>宝贝详情</H3><LI>颜色:&nbsp;红色</LI>"_qs) << u"颜色"_qs << u"红色"_qs;
    QTest::newRow("blank after the keyword")
        << shopPage(u"<H3>宝贝详情</H3><LI>颜色 红色</LI>"_qs) << u"颜色"_qs << u"红色"_qs;
    QTest::newRow("full-width colon")
        << shopPage(u"<H3>宝贝详情</H3><LI>颜色：红色</LI>"_qs) << u"颜色"_qs << u"红色"_qs;
    QTest::newRow("run of separators")
        << shopPage(u"<H3>宝贝详情</H3><LI>颜色 ：&nbsp;&nbsp; 红色</LI>"_qs) << u"颜色"_qs
        << u"红色"_qs;
    QTest::newRow("no separator") << shopPage(u"<H3>宝贝详情</H3><LI>颜色红色</LI>"_qs)
                                  << u"颜色"_qs << u"红色"_qs;
    QTest::newRow("details win when parameters come first")
        << shopPage(u"<H3>产品参数</H3><LI>颜色: 蓝色</LI><H3>宝贝详情</H3><LI>颜色: 红色</LI>"_qs)
        << u"颜色"_qs << u"红色"_qs;
    QTest::newRow("parameters only")
        << shopPage(u"<H3>产品参数</H3><LI>颜色: 蓝色</LI>"_qs) << u"颜色"_qs << u"蓝色"_qs;
    QTest::newRow("keyword in front of the section is not read")
        << u"<P>颜色: 黑色</P>"_qs + shopPage(u"<H3>宝贝详情</H3><LI>颜色: 红色</LI>"_qs)
        << u"颜色"_qs << u"红色"_qs;
    QTest::newRow("upper-case keyword on the page")
        << shopPage(u"<H3>宝贝详情</H3><LI>SIZE: XL</LI>"_qs) << u"size"_qs << u"XL"_qs;
    QTest::newRow("lower-casing keeps positions")
        << shopPage(u"<H3>宝贝详情</H3><P>İİİ</P><LI>颜色: 红色</LI>"_qs) << u"颜色"_qs
        << u"红色"_qs;
    QTest::newRow("value to the end of the text")
        << u"宝贝详情 颜色: 红色 加大 "_qs << u"颜色"_qs << u"红色 加大"_qs;
    QTest::newRow("entity inside the value keeps its &")
        << shopPage(u"<H3>宝贝详情</H3><LI>尺码: L&nbsp;码&nbsp;</LI>"_qs) << u"尺码"_qs
        << u"L&码&"_qs;
    QTest::newRow("empty value") << shopPage(u"<H3>宝贝详情</H3><LI>颜色:&nbsp;</LI>"_qs)
                                 << u"颜色"_qs << QString();
    // A page that does not name the keyword has no answer to give: the section's first text
    // would be a wrong one.
    QTest::newRow("keyword not in the section")
        << shopPage(u"宝贝详情</H3><LI>颜色: 红色</LI>"_qs) << u"重量"_qs << none;
    QTest::newRow("keyword only in front of the section")
        << shopPage(u"重量: 1kg<H3>宝贝详情</H3><LI>颜色: 红色</LI>"_qs) << u"重量"_qs << none;
    QTest::newRow("empty keyword")
        << shopPage(u"宝贝详情</H3><LI>颜色: 红色</LI>"_qs) << QString() << none;
    QTest::newRow("no section") << shopPage(u"<LI>颜色: 红色</LI>"_qs) << u"颜色"_qs << none;
    QTest::newRow("empty page") << QString() << u"颜色"_qs << none;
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
