/*
 * Checks the decisions taken for a page shown in the main view, without a browser: page text,
 * address, caption and the login flag go in, and the returned MainPageActions is compared field by
 * field. Cases go through decide(), which adds shared test settings, except where the configured
 * scheme varies and decideMainPage is called directly. orNone turns an absent optional into a
 * fixed text, so one QString column can hold either a value or its absence. The bodies are built
 * from HTML pieces whose lengths matter, because the rules find numbers and snippets by character
 * position.
 */
#include "mainpagerules.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Makes the enum known to the meta-type system so that it can be the type of a data column. The
// macro has to stand at global scope, hence before the anonymous namespace.
Q_DECLARE_METATYPE(Settings::AddressScheme)

namespace {

// What orNone gives for an empty optional. A decided text that really read "(none)" could not be
// told from no text at all.
const QString none = u"(none)"_s;
const QString designCaption = u"Mossbell V1.2"_s;
const QString loggedIn = u"Mossbell V1.2 [已登录]"_s;
const QString personalCentre = u"http://i.example/my_taobao.htm"_s;
const QString memberCentre = u"http://vip.example/vip_home.htm"_s;
const QString trialItem = u"http://try.example/item.htm?id=12345678"_s;
const QString coinText = u"天，明天可领"_s;

// The scheme defaults to https while the address constants above are http, so the tests that use
// decide() also rely on pages being recognised whatever their scheme.
Settings testSettings(Settings::AddressScheme scheme = Settings::AddressScheme::Https)
{
    Settings settings;
    settings.Scheme = scheme;
    settings.TrialHost = u"try.example"_s;
    settings.PersonalHost = u"i.example"_s;
    settings.MemberHost = u"vip.example"_s;
    settings.ItemHost = u"item.example"_s;
    return settings;
}

QString orNone(const std::optional<QString> &text)
{
    return text.value_or(none);
}

// Builds the whole expected caption, e.g. "8" gives "Mossbell V1.2 [已登录][金币已领,总额为：8]". The
// comparison is exact, so the ASCII comma and the full-width colon must stay as they are.
QString coinCaption(const QString &total)
{
    return u"Mossbell V1.2 [已登录][金币已领,总额为："_s + total + u']';
}

// The defaults stand for a program just started: the caption as designed and no login seen yet.
// Tests of later states pass both explicitly.
MainPageActions decide(const QString &body, const QString &address,
                       const QString &caption = designCaption, bool loginSeen = false)
{
    return decideMainPage({body, address, caption, loginSeen}, testSettings());
}

// A trial item page: the value line, its heading filler (the first 129 characters of the part
// read from "价值 :" on) and then `question`.
QString trialPage(const QString &question)
{
    QString head = u"价值 :<EM>199.00</EM>元<P class=tip>"_s;
    // The value line takes 33 characters, so 96 dots are added and `question` begins exactly 129
    // characters after the start of the label. A value line longer than 129 would push the
    // question further back.
    head += QString(129 - head.size(), u'.');
    // The 800 dots keep the footer out of the 700 characters counted from the value label, which
    // lets trialItemPage() detect a cut that runs too far.
    return u"<DIV class=detail><H1>试用品</H1>"_s + head + question + u"</P>"_s + QString(800, u'.')
        + u"<P>页尾</P></DIV>"_s;
}

// The link is http and its id is followed by "&amp;". The lookup address must therefore take its
// scheme from the settings and its id from the text before the "&".
const QString shopLink
    = u"<A href=\"http://item.example/item.htm?id=55667788&amp;spm=a1\" target=_blank>宝贝页面</A>"_s;

} // namespace

class TestMainPageRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs a slot once for each row that the _data slot of the same name adds, and once
    // only if there is no such slot. Column names and types must match the QFETCH lines, and each
    // row must give its values in column order.
    void dailyLimit_data();
    void dailyLimit();
    void login_data();
    void login();
    void coins_data();
    void coins();
    void loginAndCoinsOnOnePage();
    void coinTotal_data();
    void coinTotal();
    void trialItemPage_data();
    void trialItemPage();
    void pagesAreKnownOverEitherScheme_data();
    void pagesAreKnownOverEitherScheme();
    void reportSnippetIsShownLowerCased();
};

void TestMainPageRules::dailyLimit_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("stopBatch");

    const QString limit = u"<P>亲，今天申请的次数已经达到上限，明天再来吧</P>"_s;
    QTest::newRow("on a trial page") << limit << trialItem << true;
    // The limit text alone stops the batch; the address plays no part.
    QTest::newRow("on any address") << limit << u"http://elsewhere.example/"_s << true;
    QTest::newRow("no limit text") << u"<P>申请成功</P>"_s << trialItem << false;
}

void TestMainPageRules::dailyLimit()
{
    QFETCH(QString, body);
    QFETCH(QString, address);
    QFETCH(bool, stopBatch);

    QCOMPARE(decide(body, address).stopBatch, stopBatch);
}

void TestMainPageRules::login_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("loginSeen");
    QTest::addColumn<bool>("startScan");
    QTest::addColumn<QString>("newCaption");

    const QString centre = u"<A href=\"/vip\">查看我的会员特权</A>"_s;
    QTest::newRow("personal centre, first time")
        << personalCentre << centre << designCaption << false << true << loggedIn;
    // With loginSeen set, the same page neither starts a second scan nor sets the caption again.
    QTest::newRow("personal centre, seen before")
        << personalCentre << centre << loggedIn << true << false << none;
    QTest::newRow("without the privileges link")
        << personalCentre << u"<P>我的淘宝</P>"_s << designCaption << false << false << none;
    // The privileges link is not enough by itself: it counts only on the personal host.
    QTest::newRow("another host") << memberCentre << centre << designCaption << false << false
                                  << none;
    // The address has to go on with a slash after the host, so a bare host is not taken for the
    // personal centre.
    QTest::newRow("host without the slash")
        << u"http://i.example"_s << centre << designCaption << false << false << none;
    // Coins read before the login no longer keep the scan from starting; their caption already
    // says "[已登录]" and keeps its total.
    QTest::newRow("after a coin page")
        << personalCentre << centre << coinCaption(u"8"_s) << false << true << none;
}

void TestMainPageRules::login()
{
    QFETCH(QString, address);
    QFETCH(QString, body);
    QFETCH(QString, caption);
    QFETCH(bool, loginSeen);
    QFETCH(bool, startScan);
    QFETCH(QString, newCaption);

    const MainPageActions actions = decide(body, address, caption, loginSeen);

    QCOMPARE(actions.startScan, startScan);
    QCOMPARE(orNone(actions.caption), newCaption);
    // Returning to the trial centre belongs to the coin text, which no body in this table
    // contains, not even in the row with a coin caption.
    QVERIFY(!actions.returnToTrialCentre);
}

void TestMainPageRules::coins_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("total");
    QTest::addColumn<bool>("returnToTrialCentre");

    // Long enough to put the coin text well past the first 50 characters, so these rows test only
    // how the number is read.
    const QString filler(100, u'.');
    QTest::newRow("blank inside the number")
        << filler + u"<EM>1 234</EM>"_s + coinText << loggedIn << u"1234"_s << true;
    // Blanks within a number are skipped but a comma is not, so "1,234" is read as 1 while "1 234"
    // is read as 1234.
    QTest::newRow("comma ends the number")
        << filler + u"<EM>1,234</EM>"_s + coinText << loggedIn << u"1"_s << true;
    QTest::newRow("tabs and line feeds")
        << filler + u"<B>\n\t 56.5</B>"_s + coinText << loggedIn << u"56.5"_s << true;
    // A total that cannot be read becomes 0; the caption is still set and the return still asked
    // for.
    QTest::newRow("no number") << filler + u"<EM>约</EM>"_s + coinText << loggedIn << u"0"_s
                               << true;
    // Reading starts after the first ">" of the 50 characters before the coin text and stops at
    // the next "<", so the later 9 is never reached.
    QTest::newRow("the part after the first >")
        << filler + u"<EM>7</EM><EM>9</EM>"_s + coinText << loggedIn << u"7"_s << true;
    // 48 blanks and "42" fill the 50 characters exactly. With no ">" among them the whole stretch
    // is read, and its leading blanks are skipped.
    QTest::newRow("no > in the 50 characters")
        << QString(48, u' ') + u"42"_s + coinText << loggedIn << u"42"_s << true;
    // 45 dots and the five characters of "<EM>5" make 50, so the coin text starts at position 51,
    // counted from 1: the earliest place where a total is read.
    QTest::newRow("coin text at position 51")
        << QString(45, u'.') + u"<EM>5"_s + coinText << loggedIn << u"5"_s << true;
    // One dot fewer leaves only 49 characters before the coin text. The total is then 0, although
    // a 5 stands right in front of it.
    QTest::newRow("coin text at position 50")
        << QString(44, u'.') + u"<EM>5"_s + coinText << loggedIn << u"0"_s << true;
    QTest::newRow("coin page before the login")
        << filler + u"<EM>3</EM>"_s + coinText << designCaption << u"3"_s << true;
    // The caption already holds a total, which is how a second coin page is told from the first:
    // the total is updated from 10 to 12, but there is no second return.
    QTest::newRow("second coin page")
        << filler + u"<EM>12</EM>"_s + coinText << coinCaption(u"10"_s) << u"12"_s << false;
}

void TestMainPageRules::coins()
{
    QFETCH(QString, body);
    QFETCH(QString, caption);
    QFETCH(QString, total);
    QFETCH(bool, returnToTrialCentre);

    // The member centre's address keeps the login rule out of play, so startScan must stay false
    // in all rows.
    const MainPageActions actions = decide(body, memberCentre, caption);

    QCOMPARE(orNone(actions.caption), coinCaption(total));
    QCOMPARE(actions.returnToTrialCentre, returnToTrialCentre);
    QVERIFY(!actions.startScan);
}

void TestMainPageRules::loginAndCoinsOnOnePage()
{
    // The 60 dots keep the link's own ">" out of the 50 characters before the coin text, which
    // then hold 39 dots and "<EM>20</EM>".
    const QString body
        = u"<A>查看我的会员特权</A>"_s + QString(60, u'.') + u"<EM>20</EM>"_s + coinText;

    const MainPageActions actions = decide(body, personalCentre);

    QVERIFY(actions.startScan);
    // Both rules want to set the caption here, and the one with the total has to win; it contains
    // "[已登录]" as well.
    QCOMPARE(orNone(actions.caption), coinCaption(u"20"_s));
    QVERIFY(actions.returnToTrialCentre);
}

void TestMainPageRules::coinTotal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("total");

    QTest::newRow("digits") << u"1234</EM>"_s << u"1234"_s;
    QTest::newRow("leading zeros") << u"007"_s << u"7"_s;
    QTest::newRow("plus sign") << u"+7"_s << u"7"_s;
    // Blanks are skipped before the sign, after it and between the digits.
    QTest::newRow("minus sign and blanks") << u" - 1 2"_s << u"-12"_s;
    QTest::newRow("fraction only") << u".5"_s << u"0.5"_s;
    QTest::newRow("second point ends") << u"1.2.3"_s << u"1.2"_s;
    // The number is read as plain decimal: "e" ends it like any other letter, so "1e5" is 1 and
    // not 100000.
    QTest::newRow("no exponent") << u"1e5"_s << u"1"_s;
    QTest::newRow("sign only") << u"+"_s << u"0"_s;
    QTest::newRow("empty") << QString() << u"0"_s;
    // A carriage return ends the number, unlike the blank, tab and line feed, which are skipped.
    QTest::newRow("carriage return ends") << u"1\r2"_s << u"1"_s;
}

void TestMainPageRules::coinTotal()
{
    QFETCH(QString, text);
    QFETCH(QString, total);

    QCOMPARE(coinTotalText(text), total);
}

void TestMainPageRules::trialItemPage_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("questionKey");
    QTest::addColumn<QString>("lookupAddress");
    QTest::addColumn<QString>("shownStart");
    QTest::addColumn<bool>("unreadable"); // a question whose keyword cannot be read

    const QString lookup = u"https://item.example/item.htm?id=55667788"_s;
    const QString question = u"<P>问题：<EM>颜色</EM>请到"_s + shopLink;

    // The shown text begins at the shop link's id, not at the value label, and is lower-cased,
    // which is why "</A>" is expected as "</a>".
    QTest::newRow("question trial")
        << trialPage(question) << trialItem << none << u"颜色"_s << lookup
        << u"55667788&amp;spm=a1\" target=_blank>宝贝页面</a>"_s << false;
    // The keyword comes out of the lower-cased text, so SIZE is expected as "size".
    QTest::newRow("upper-case keyword")
        << trialPage(u"<P>问题：<EM>SIZE</EM>请到"_s + shopLink) << trialItem << none << u"size"_s
        << lookup << u"55667788&amp;"_s << false;
    // A report trial needs no lookup: the answer is fixed at once, and the shown text begins at
    // the value label.
    QTest::newRow("report trial") << trialPage(
        u"<P>说明：<EM>试用品申请成功后需提交</EM>试用报告"_s)
                                  << trialItem << u"试用报告"_s << none << none
                                  << u"价值 :<em>199.00</em>"_s << false;
    // The id is taken up to the "&". Without one there is no lookup address, yet the keyword is
    // still read and the text is still shown from the id on.
    QTest::newRow("shop link without &")
        << trialPage(
               u"<P>问题：<EM>颜色</EM>请到<A href=\"http://item.example/item.htm?id=5566\">"_s)
        << trialItem << none << u"颜色"_s << none << u"5566\">"_s << false;
    // Without a keyword there is nothing to look up, so the lookup address stays empty even though
    // the shop link is complete.
    QTest::newRow("question without <em>")
        << trialPage(u"<P>问题：颜色，请到"_s + shopLink) << trialItem << none << none << none
        << u"55667788&amp;"_s << true;
    QTest::newRow("question with an empty keyword")
        << trialPage(u"<P>问题：<EM> </EM>请到"_s + shopLink) << trialItem << none << none << none
        << u"55667788&amp;"_s << true;
    // When the address is not a trial item's, the body is shown whole and in its own letter case,
    // footer included.
    QTest::newRow("value label on another page")
        << trialPage(question) << u"http://try.example/list.htm?page=1"_s << none << none << none
        << trialPage(question) << false;
    // The label is matched with its blank: "价值:" is not "价值 :", and the page is shown unchanged.
    QTest::newRow("trial page without the value label")
        << trialPage(question).replace(u"价值 :"_s, u"价值:"_s) << trialItem << none << none << none
        << trialPage(question).replace(u"价值 :"_s, u"价值:"_s) << false;
}

void TestMainPageRules::trialItemPage()
{
    QFETCH(QString, body);
    QFETCH(QString, address);
    QFETCH(QString, answer);
    QFETCH(QString, questionKey);
    QFETCH(QString, lookupAddress);
    QFETCH(QString, shownStart);
    QFETCH(bool, unreadable);

    const MainPageActions actions = decide(body, address, loggedIn, true);
    QCOMPARE(actions.questionUnreadable, unreadable);

    QCOMPARE(orNone(actions.answer), answer);
    QCOMPARE(orNone(actions.questionKey), questionKey);
    QCOMPARE(orNone(actions.lookupAddress), lookupAddress);
    // Only the start is compared, so a row needs no 700-character text. A shown text shorter than
    // shownStart fails here too.
    QCOMPARE(actions.shownText.left(shownStart.size()), shownStart);
    // A trial page is cut to the 700 characters from its value label, before the footer.
    QVERIFY(actions.shownText == body || !actions.shownText.contains(u"页尾"));
    QVERIFY(!actions.stopBatch);
    QVERIFY(!actions.caption);
}

// The service answers an http address with a redirect to the same page over https: a page is the
// same page whichever scheme it was asked for and shown at, and only what the program builds
// takes the settings' scheme.
void TestMainPageRules::pagesAreKnownOverEitherScheme_data()
{
    QTest::addColumn<Settings::AddressScheme>("scheme"); // of the settings: what was asked for
    QTest::addColumn<QString>("address"); // where the page is shown
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("lookupAddress"); // for a trial page recognised as one

    using Scheme = Settings::AddressScheme;
    const QString centre = u"<A href=\"/vip\">查看我的会员特权</A>"_s;
    const QString trial = trialPage(u"<P>问题：<EM>颜色</EM>请到"_s + shopLink);
    const QString httpsLookup = u"https://item.example/item.htm?id=55667788"_s;
    const QString httpLookup = u"http://item.example/item.htm?id=55667788"_s;

    QTest::newRow("personal centre over https")
        << Scheme::Https << u"https://i.example/my_taobao.htm"_s << centre << true << none;
    QTest::newRow("personal centre asked over http, shown over https")
        << Scheme::Http << u"https://i.example/my_taobao.htm"_s << centre << true << none;
    QTest::newRow("personal centre asked over https, shown over http")
        << Scheme::Https << u"http://i.example/my_taobao.htm"_s << centre << true << none;
    QTest::newRow("personal centre, scheme in capitals")
        << Scheme::Https << u"HTTPS://i.example/"_s << centre << true << none;
    // The address has to begin with the scheme and host; finding them further on, as in a redirect
    // parameter, must not count as a login.
    QTest::newRow("personal centre named in another page's query")
        << Scheme::Https << u"https://login.example/?redirect=https://i.example/my_taobao.htm"_s
        << centre << false << none;
    QTest::newRow("personal centre's host and path by another scheme")
        << Scheme::Https << u"ftp://i.example/my_taobao.htm"_s << centre << false << none;
    QTest::newRow("trial page over https")
        << Scheme::Https << u"https://try.example/item.htm?id=12345678"_s << trial << false
        << httpsLookup;
    // The page is https and its shop link http; the lookup address is http because the settings
    // say so.
    QTest::newRow("trial page asked over http, shown over https")
        << Scheme::Http << u"https://try.example/item.htm?id=12345678"_s << trial << false
        << httpLookup;
    QTest::newRow("trial page asked over https, shown over http")
        << Scheme::Https << u"http://try.example/item.htm?id=12345678"_s << trial << false
        << httpsLookup;
    QTest::newRow("trial page's host and path inside another address")
        << Scheme::Https << u"https://elsewhere.example/try.example/item.htm?id=12345678"_s << trial
        << false << none;
}

void TestMainPageRules::pagesAreKnownOverEitherScheme()
{
    QFETCH(Settings::AddressScheme, scheme);
    QFETCH(QString, address);
    QFETCH(QString, body);
    // Inside this function the fetched flag hides the caption constant of the same name.
    QFETCH(bool, loggedIn);
    QFETCH(QString, lookupAddress);

    // decide() always uses https settings, so the scheme under test has to be passed to
    // decideMainPage here.
    const MainPageActions actions
        = decideMainPage({body, address, designCaption, false}, testSettings(scheme));
    QCOMPARE(actions.loggedIn, loggedIn);
    // No login has been seen before in these rows, so each recognised login must also start the
    // scan.
    QCOMPARE(actions.startScan, loggedIn);
    QCOMPARE(orNone(actions.lookupAddress), lookupAddress);
}

void TestMainPageRules::reportSnippetIsShownLowerCased()
{
    const QString notice
        = u"价值 :<EM>99</EM><P>说明：<EM>试用品申请成功后需提交</EM>试用报告</P>"_s;
    // The heading before the label must be dropped, and capital X as filler shows that
    // lower-casing reaches the end of the cut.
    const QString body = u"<H1>试用品</H1>"_s + notice + QString(800, u'X');

    const MainPageActions actions = decide(body, trialItem, loggedIn, true);

    // The notice has 49 characters, so 651 of the 800 fillers remain to make up 700.
    const QString expected = notice.toLower() + QString(700 - notice.size(), u'x');
    QCOMPARE(actions.shownText, expected);
    QCOMPARE(orNone(actions.answer), u"试用报告"_s);
}

QTEST_APPLESS_MAIN(TestMainPageRules)
#include "tst_mainpagerules.moc"
