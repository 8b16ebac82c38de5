// The browser and the page fetch over https: each trusts what the system trusts, loads a page
// whose certificate the system's trust vouches for, and fails, naming the certificate, on one
// that nothing vouches for, with nothing sent. Cookies keep their flags: a Secure cookie goes
// with the fetch over https.
//
// The test's own authority is trusted here as a user's system would trust it (an NSS database in
// this test's home for the engine, Qt's default configuration of this process for the fetch, see
// TestCertificates), never through the program.

#include "browserprofile.h"
#include "cookiebridge.h"
#include "documentsnapshot.h"
#include "enginetestmain.h"
#include "eventloopwait.h"
#include "journal.h"
#include "pagefetcher.h"
#include "testcertificates.h"
#include "testhttpserver.h"
#include "webenginebrowser.h"

#include <QNetworkCookie>
#include <QSignalSpy>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

class TestCertificateChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void browserLoadsWhatTheSystemTrusts();
    void browserRefusesACertificateNothingTrusts();
    void fetchReadsWhatTheSystemTrusts();
    void fetchRefusesACertificateNothingTrusts();
    void secureCookiesGoWithTheFetchOverHttps();

private:
    // Fetches `address` and waits for its one answer.
    std::optional<QString> fetch(const QString &address);

    TestCertificates m_certificates;
    std::unique_ptr<TestHttpServer> m_trusted;
    std::unique_ptr<TestHttpServer> m_stranger;
    std::unique_ptr<BrowserProfile> m_profile;
    std::unique_ptr<WebEngineBrowser> m_browser;
    std::unique_ptr<CookieBridge> m_cookies;
    std::unique_ptr<PageFetcher> m_fetcher;
    QStringList m_journal;
};

void TestCertificateChecks::initTestCase()
{
    QVERIFY2(m_certificates.ok(), qPrintable(m_certificates.error()));
    // Before the engine starts: it reads the user's trust once.
    const QString trust = m_certificates.trustForBrowsers(qEnvironmentVariable("HOME"));
    QVERIFY2(trust.isEmpty(), qPrintable(trust));
    m_certificates.trustForPageFetches();

    m_trusted = std::make_unique<TestHttpServer>(m_certificates.serverCertificate(),
                                                 m_certificates.serverKey());
    m_stranger = std::make_unique<TestHttpServer>(m_certificates.strangerCertificate(),
                                                  m_certificates.strangerKey());
    QVERIFY(m_trusted->isListening());
    QVERIFY(m_stranger->isListening());
    QVERIFY(m_trusted->url({}).startsWith(u"https://127.0.0.1:"_s));
    for (TestHttpServer *server : {m_trusted.get(), m_stranger.get()})
        server->setHtml("/page.htm", "<html><body><p>over https</p></body></html>");

    m_profile = std::make_unique<BrowserProfile>();
    m_browser = std::make_unique<WebEngineBrowser>(m_profile.get());
    m_cookies = std::make_unique<CookieBridge>(m_profile->cookieStore());
    m_fetcher = std::make_unique<PageFetcher>(m_cookies.get());
    m_fetcher->setJournal(Journal([this](const QString &line) { m_journal.append(line); }));
}

void TestCertificateChecks::cleanupTestCase()
{
    m_fetcher.reset();
    m_cookies.reset();
    m_browser.reset();
    m_profile.reset();
}

std::optional<QString> TestCertificateChecks::fetch(const QString &address)
{
    QObject receiver;
    QStringList answers;
    m_fetcher->FetchPage(address, u"gb2312"_s, &receiver,
                         [&answers](const QString &text) { answers.append(text); });
    if (!waitInEventLoop([&answers] { return !answers.isEmpty(); }, Patience))
        return std::nullopt;
    return answers.size() == 1 ? std::optional(answers.first()) : std::nullopt;
}

void TestCertificateChecks::browserLoadsWhatTheSystemTrusts()
{
    QSignalSpy completed(m_browser.get(), &Browser::documentComplete);
    m_browser->navigate(m_trusted->url(u"/page.htm"_s));
    QVERIFY(completed.wait(Patience));
    QVERIFY(!m_browser->loadFailure());
    QVERIFY(m_browser->document()->bodyInnerHtml().contains(u"over https"_s));
    QCOMPARE(m_trusted->requestsFor("/page.htm").size(), 1);
}

void TestCertificateChecks::browserRefusesACertificateNothingTrusts()
{
    QSignalSpy downloads(m_browser.get(), &Browser::downloadComplete);
    m_browser->navigate(m_stranger->url(u"/page.htm"_s));
    QVERIFY(downloads.wait(Patience));

    const std::optional<LoadFailure> failure = m_browser->loadFailure();
    QVERIFY(failure);
    QVERIFY(failure->certificateError);
    QCOMPARE(failure->httpStatus, 0);
    QVERIFY2(failure->text().startsWith(u"证书错误："_s), qPrintable(failure->text()));
    QVERIFY2(failure->engineError.contains(u"CERT"_s), qPrintable(failure->engineError));
    // The certificate was refused before anything was asked of the server.
    QVERIFY(m_stranger->requestsFor("/page.htm").isEmpty());
}

void TestCertificateChecks::fetchReadsWhatTheSystemTrusts()
{
    m_journal.clear();
    QCOMPARE(fetch(m_trusted->url(u"/page.htm"_s)),
             std::optional(u"<html><body><p>over https</p></body></html>"_s));
    QVERIFY(m_fetcher->lastFailure().isEmpty());
    QCOMPARE(m_journal, QStringList());
}

void TestCertificateChecks::fetchRefusesACertificateNothingTrusts()
{
    m_journal.clear();
    QCOMPARE(fetch(m_stranger->url(u"/page.htm"_s)), std::optional(QString()));
    QVERIFY2(m_fetcher->lastFailure().startsWith(u"certificate error: "_s),
             qPrintable(m_fetcher->lastFailure()));
    QCOMPARE(m_journal.size(), 1);
    const QString line = m_journal.first();
    QVERIFY2(line.startsWith(u"mossbell: fetch-failed address="_s + m_stranger->url(u"/page.htm"_s)
                             + u" reason=\"certificate error: "_s),
             qPrintable(line));
    QVERIFY(m_stranger->requestsFor("/page.htm").isEmpty());
}

void TestCertificateChecks::secureCookiesGoWithTheFetchOverHttps()
{
    // As a service over https sets its session: Secure and HttpOnly, beside a plain cookie.
    TestHttpServer::Reply login;
    login.headers.emplaceBack("Set-Cookie", "session=s3cr3t; Secure; HttpOnly; Path=/");
    login.headers.emplaceBack("Set-Cookie", "plain=yes; Path=/");
    login.body = "<html><body><p>logged in</p></body></html>";
    m_trusted->setReply("/login.htm", login);
    m_trusted->setHtml("/mine.htm", "mine");

    QSignalSpy completed(m_browser.get(), &Browser::documentComplete);
    m_browser->navigate(m_trusted->url(u"/login.htm"_s));
    QVERIFY(completed.wait(Patience));
    const QUrl site(m_trusted->url(u"/"_s));
    QTRY_COMPARE_WITH_TIMEOUT(m_cookies->cookiesForUrl(site).size(), 2, Patience);

    QCOMPARE(fetch(m_trusted->url(u"/mine.htm"_s)), std::optional(u"mine"_s));
    const QByteArray sent = m_trusted->requestsFor("/mine.htm").last().header("Cookie");
    QVERIFY2(sent.contains("session=s3cr3t"), sent.constData());
    QVERIFY2(sent.contains("plain=yes"), sent.constData());
}

MOSSBELL_ENGINE_TEST_MAIN(TestCertificateChecks)
#include "tst_certificates.moc"
