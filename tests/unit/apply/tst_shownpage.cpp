#include "documentsnapshot.h"
#include "shownpage.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ShownPage::Kind)
Q_DECLARE_METATYPE(Settings::AddressScheme)

namespace {

Settings testSettings(Settings::AddressScheme scheme = Settings::AddressScheme::Https)
{
    Settings settings;
    settings.Scheme = scheme;
    settings.TrialHost = u"127.0.0.1:8080/try"_s;
    settings.LoginHost = u"127.0.0.1:8080/login"_s;
    return settings;
}

const QString trialAddress = u"http://127.0.0.1:8080/try/item.htm?id=10001"_s;
const QString trialBody = u"<DIV>价值 :<EM>99</EM></DIV><A href=\"javascript:void(0);\">申请</A>"_s;
const QString trialPage
    = u"<html><head><title>试用</title></head><body>"_s + trialBody + u"</body></html>"_s;
const QString verification = u"<html><head><title>访问受限</title></head><body>请输入验证码"
                             "<a href=\"javascript:void(0)\">换一张</a></body></html>"_s;

} // namespace

class TestShownPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindOfPage_data();
    void kindOfPage();
    void kindOverEitherScheme_data();
    void kindOverEitherScheme();
    void loginAddress_data();
    void loginAddress();
    void titleOfADocument();
};

void TestShownPage::kindOfPage_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("html"); // "(none)": no document, a load under way
    QTest::addColumn<int>("httpStatus"); // of a failed load; -1: the load did not fail
    QTest::addColumn<QString>("engineError");
    QTest::addColumn<ShownPage::Kind>("kind");
    QTest::addColumn<QString>("trialId");
    QTest::addColumn<QString>("detail");

    const QString none = u"(none)"_s;
    const QString login = u"<html><head><title>登录</title></head><body><form>"
                          "<a href=\"javascript:void(0);\">登录</a></form></body></html>"_s;
    using Kind = ShownPage::Kind;

    QTest::newRow("trial page") << trialAddress << trialPage << -1 << QString() << Kind::Trial
                                << u"10001"_s << QString();
    QTest::newRow("login page reached by a redirect from the trial")
        << u"http://127.0.0.1:8080/login?redirect=%2Ftry%2Fitem.htm%3Fid%3D10001"_s << login << -1
        << QString() << Kind::Login << QString() << QString();
    QTest::newRow("login page by its address, over https")
        << u"https://127.0.0.1:8080/login"_s << login << -1 << QString() << Kind::Login << QString()
        << QString();
    QTest::newRow("login page still loading") << u"http://127.0.0.1:8080/login/"_s << none << -1
                                              << QString() << Kind::Login << QString() << QString();
    QTest::newRow("login page that carries the trial's value label")
        << u"http://127.0.0.1:8080/login"_s << trialPage << -1 << QString() << Kind::Login
        << QString() << QString();
    QTest::newRow("verification page at the trial's address")
        << trialAddress << verification << -1 << QString() << Kind::Other << u"10001"_s
        << u"访问受限"_s;
    QTest::newRow("server error page with a body")
        << trialAddress << u"<html><head><title>500</title></head><body>价值 :</body></html>"_s
        << 500 << QString() << Kind::LoadFailed << u"10001"_s << u"HTTP 500"_s;
    QTest::newRow("network error")
        << trialAddress << u"<html><body></body></html>"_s << 0 << u"连接被拒绝"_s
        << Kind::LoadFailed << u"10001"_s << u"连接被拒绝"_s;
    QTest::newRow("trial page still loading")
        << trialAddress << none << -1 << QString() << Kind::Loading << u"10001"_s << QString();
    QTest::newRow("trial address without the value label")
        << trialAddress
        << u"<html><head><title> 公告 </title></head><body>活动已结束</body></html>"_s << -1
        << QString() << Kind::Other << u"10001"_s << u"公告"_s;
    QTest::newRow("value label at another address")
        << u"http://127.0.0.1:8080/try/list.htm?id=10001"_s << trialPage << -1 << QString()
        << Kind::Other << QString() << u"试用"_s;
    QTest::newRow("another host's page with a login-like path")
        << u"http://127.0.0.1:8080/loginx/item.htm?id=1"_s << verification << -1 << QString()
        << Kind::Other << QString() << u"访问受限"_s;
}

void TestShownPage::kindOfPage()
{
    QFETCH(QString, address);
    QFETCH(QString, html);
    QFETCH(int, httpStatus);
    QFETCH(QString, engineError);
    QFETCH(ShownPage::Kind, kind);
    QFETCH(QString, trialId);
    QFETCH(QString, detail);

    const bool hasDocument = html != u"(none)";
    // Without a document an empty string is parsed, so body and title come out empty. hasDocument
    // is what tells this from a real page that is blank.
    const DocumentSnapshot document = DocumentSnapshot::fromHtml(hasDocument ? html : QString());
    const QString title = document.title();
    ShownPageInput input {address, hasDocument, document.bodyInnerHtml(), title, std::nullopt};
    // Zero is a failure too, the network error, so only the -1 of the table leaves loadFailure
    // unset.
    if (httpStatus >= 0)
        input.loadFailure = LoadFailure {httpStatus, engineError};
    const ShownPage page = classifyShownPage(input, testSettings());
    QCOMPARE(page.kind, kind);
    QCOMPARE(page.trialId, trialId);
    QCOMPARE(page.detail, detail);
}

// A page is the same page at "https://…" as at "http://…", whichever scheme the settings ask for:
// the service answers an http address with a redirect to https.
void TestShownPage::kindOverEitherScheme_data()
{
    QTest::addColumn<Settings::AddressScheme>("scheme"); // of the settings: what was asked for
    QTest::addColumn<QString>("address"); // where the page is shown
    QTest::addColumn<QString>("html");
    QTest::addColumn<ShownPage::Kind>("kind");
    QTest::addColumn<QString>("trialId");

    using Scheme = Settings::AddressScheme;
    using Kind = ShownPage::Kind;
    const QString httpsTrial = u"https://127.0.0.1:8080/try/item.htm?id=10001"_s;
    const QString login
        = u"<html><head><title>登录</title></head><body><form></form></body></html>"_s;

    QTest::newRow("trial page over https")
        << Scheme::Https << httpsTrial << trialPage << Kind::Trial << u"10001"_s;
    QTest::newRow("trial page asked over http, shown over https")
        << Scheme::Http << httpsTrial << trialPage << Kind::Trial << u"10001"_s;
    QTest::newRow("trial page asked over https, shown over http")
        << Scheme::Https << trialAddress << trialPage << Kind::Trial << u"10001"_s;
    QTest::newRow("login page asked over http, shown over https")
        << Scheme::Http << u"https://127.0.0.1:8080/login?redirect=%2Ftry%2F"_s << login
        << Kind::Login << QString();
    QTest::newRow("verification page at the trial's https address")
        << Scheme::Http << httpsTrial << verification << Kind::Other << u"10001"_s;
    QTest::newRow("the trial's host and path by another scheme")
        << Scheme::Https << u"ftp://127.0.0.1:8080/try/item.htm?id=10001"_s << trialPage
        << Kind::Other << QString();
}

void TestShownPage::kindOverEitherScheme()
{
    QFETCH(Settings::AddressScheme, scheme);
    QFETCH(QString, address);
    QFETCH(QString, html);
    QFETCH(ShownPage::Kind, kind);
    QFETCH(QString, trialId);

    const DocumentSnapshot document = DocumentSnapshot::fromHtml(html);
    const QString title = document.title();
    const ShownPage page = classifyShownPage(
        {address, true, document.bodyInnerHtml(), title, std::nullopt}, testSettings(scheme));
    QCOMPARE(page.kind, kind);
    QCOMPARE(page.trialId, trialId);
}

void TestShownPage::loginAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("loginHost");
    QTest::addColumn<bool>("isLogin");

    QTest::newRow("host alone") << u"https://login.test"_s << u"login.test"_s << true;
    QTest::newRow("host and path")
        << u"https://login.test/member/login.jhtml?f=top"_s << u"login.test"_s << true;
    QTest::newRow("host and port") << u"http://login.test:8443/"_s << u"login.test"_s << true;
    QTest::newRow("upper-case host") << u"https://LOGIN.test/"_s << u"login.test"_s << true;
    QTest::newRow("upper-case scheme") << u"HTTP://login.test/"_s << u"login.test"_s << true;
    QTest::newRow("another scheme") << u"ftp://login.test/"_s << u"login.test"_s << false;
    QTest::newRow("longer host") << u"https://login.test.example/"_s << u"login.test"_s << false;
    QTest::newRow("login host in the query")
        << u"http://try.test/item.htm?from=login.test"_s << u"login.test"_s << false;
    QTest::newRow("login address in the query")
        << u"https://try.test/item.htm?from=https://login.test/"_s << u"login.test"_s << false;
    QTest::newRow("no login host set") << u"http://try.test/"_s << QString() << false;
}

void TestShownPage::loginAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, loginHost);
    QFETCH(bool, isLogin);

    QCOMPARE(isLoginAddress(address, loginHost), isLogin);
}

void TestShownPage::titleOfADocument()
{
    // Entities are decoded once: &amp; becomes & and &lt;1&gt; becomes <1>. The title is found
    // without html or head tags around it.
    QCOMPARE(DocumentSnapshot::fromHtml(u"<title>A &amp; B &lt;1&gt;</title><p>x"_s).title(),
             u"A & B <1>"_s);
    QCOMPARE(DocumentSnapshot::fromHtml(u"<p>no title</p>"_s).title(), QString());
}

QTEST_APPLESS_MAIN(TestShownPage)
#include "tst_shownpage.moc"
