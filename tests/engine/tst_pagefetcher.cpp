/*
 * Checks what a page fetch delivers, why it reports failure, and how it shares cookies with a
 * browser, all against a loopback server. One server, browser profile, browser, cookie bridge and
 * fetcher are built once and shared by the tests, so settings made on the fetcher outlast the test
 * that made them unless they are put back. Most tests set a reply on the server, ask for it
 * through the `fetch` helper, and then read the fetcher's last failure, the journal lines or the
 * requests the server received. An answer is asynchronous, so each fetch needs a running event
 * loop and a receiver that is still alive.
 */
#include "browserprofile.h"
#include "cookiebridge.h"
#include "enginetestmain.h"
#include "eventloopwait.h"
#include "journal.h"
#include "pagefetcher.h"
#include "testhttpserver.h"
#include "webenginebrowser.h"

#include <QElapsedTimer>
#include <QNetworkCookie>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QWebEngineCookieStore>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

// The page fetch against a loopback server, sharing cookies with a real browser.
class TestPageFetcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void returnsDecodedBody_data();
    void returnsDecodedBody();
    void followsRedirects();
    void failsAtOnceWhenNothingCanBeRequested_data();
    void failsAtOnceWhenNothingCanBeRequested();
    void failedFetchJournalsNoCredentials_data();
    void failedFetchJournalsNoCredentials();
    void givesUpAfterTheTimeLimit();
    void answersLaterWithoutWaiting();
    void abandonedFetchNeverAnswers_data();
    void abandonedFetchNeverAnswers();
    void sendsTheBrowsersCookies();
    void cookiesSetByAFetchReachTheBrowsers();

private:
    // Fetches `address` and waits for the answer: the text, or nothing when no answer came in
    // time or one came more than once or within the call.
    std::optional<QString> fetch(const QString &address);
    bool loadInBrowser(const QString &address);
    QString closedPortAddress() const;

    // Each object below is built on one above it: the browser and the cookie bridge on the
    // profile, the fetcher on the bridge. Keep the order when adding one.
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<BrowserProfile> m_profile;
    std::unique_ptr<WebEngineBrowser> m_browser;
    std::unique_ptr<CookieBridge> m_cookies;
    std::unique_ptr<PageFetcher> m_fetcher;
};

void TestPageFetcher::initTestCase()
{
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->isListening());
    m_profile = std::make_unique<BrowserProfile>();
    m_browser = std::make_unique<WebEngineBrowser>(m_profile.get());
    m_cookies = std::make_unique<CookieBridge>(m_profile->cookieStore());
    m_fetcher = std::make_unique<PageFetcher>(m_cookies.get());
}

void TestPageFetcher::cleanupTestCase()
{
    // Users go before what they use: the fetcher holds the bridge, the bridge the profile's cookie
    // store, and a browser's pages must be gone before their profile.
    m_fetcher.reset();
    m_cookies.reset();
    m_browser.reset();
    m_profile.reset();
}

void TestPageFetcher::init()
{
    // Runs before each test and each data row, so a limit of 300 or 600 ms set by one does not cut
    // short the fetches of the next.
    m_fetcher->setTimeLimit(PageFetcher::defaultTimeLimit);
}

std::optional<QString> TestPageFetcher::fetch(const QString &address)
{
    // The callback writes into a local list. The receiver ends with this call, which abandons a
    // fetch that has not answered, so a late answer cannot reach a list that is gone.
    QObject receiver;
    QStringList answers;
    m_fetcher->FetchPage(address, u"gb2312"_s, &receiver,
                         [&answers](const QString &text) { answers.append(text); });
    // An answer given before `FetchPage` returned breaks the rule that answers come from the event
    // loop, so it counts as no answer.
    if (!answers.isEmpty())
        return std::nullopt;
    if (!waitInEventLoop([&answers] { return !answers.isEmpty(); }, Patience))
        return std::nullopt;
    // Whatever else was due now (the reply's end after its time limit) answers nothing more.
    QCoreApplication::processEvents();
    // A failed fetch still answers, with an empty text. Callers therefore compare with an empty
    // string for a failure, while `nullopt` means that the answering itself went wrong.
    return answers.size() == 1 ? std::optional(answers.first()) : std::nullopt;
}

bool TestPageFetcher::loadInBrowser(const QString &address)
{
    // The spy has to listen before the navigation starts. The result says only that a document
    // completed, not that its load succeeded.
    QSignalSpy completed(m_browser.get(), &Browser::documentComplete);
    m_browser->navigate(address);
    return completed.wait(Patience);
}

QString TestPageFetcher::closedPortAddress() const
{
    // Listening without a port number lets the system pick a free one. It is read before `close`,
    // after which the probe reports port 0, and then nobody listens there.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return u"http://127.0.0.1:"_s + QString::number(port) + u"/page.htm"_s;
}

void TestPageFetcher::returnsDecodedBody_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    // Eight bytes, two to a character, must come out as four characters; read as Latin-1 they
    // would come out as eight.
    QTest::newRow("gb2312 chinese")
        << 200 << QByteArrayLiteral("<p>\xCC\xD4\xB1\xA6\xCA\xD4\xD3\xC3</p>")
        << u"<p>淘宝试用</p>"_s;
    QTest::newRow("ascii markup") << 200 << QByteArrayLiteral("<A href=\"a.htm?x=1&y=2\">a</A>\r\n")
                                  << u"<A href=\"a.htm?x=1&y=2\">a</A>\r\n"_s;
    // An HTTP error status is no failed fetch: the body is delivered as for a 200, and the last
    // failure stays empty.
    QTest::newRow("not found: its body")
        << 404 << QByteArrayLiteral("<h1>gone</h1>") << u"<h1>gone</h1>"_s;
    QTest::newRow("server error: its body")
        << 500 << QByteArrayLiteral("<h1>broken</h1>") << u"<h1>broken</h1>"_s;
    QTest::newRow("empty body") << 200 << QByteArray() << QString();
}

void TestPageFetcher::returnsDecodedBody()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);

    TestHttpServer::Reply reply;
    reply.status = status;
    reply.contentType = "text/html; charset=gb2312";
    reply.body = body;
    // Registered under the path alone, while the fetch adds a query. Each row replaces the reply
    // of the row before.
    m_server->setReply("/body.htm", reply);

    QCOMPARE(fetch(m_server->url(u"/body.htm?case=1"_s)), expected);
    // A page that came has no failure; the empty one says why it brought nothing.
    QCOMPARE(m_fetcher->lastFailure(), expected.isEmpty() ? u"empty reply"_s : QString());
}

void TestPageFetcher::followsRedirects()
{
    TestHttpServer::Reply moved;
    moved.status = 302;
    // The target has no host, so it must be resolved against the address that redirected. The 302
    // has a body of its own, which must not be the answer.
    moved.headers.emplaceBack("Location", "/moved/here.htm");
    moved.body = "moved";
    m_server->setReply("/old.htm", moved);
    m_server->setHtml("/moved/here.htm", "here");

    QCOMPARE(fetch(m_server->url(u"/old.htm"_s)), u"here"_s);
}

void TestPageFetcher::failsAtOnceWhenNothingCanBeRequested_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("failure"); // what the reason begins with

    const QString notHttp = u"not an http address"_s;
    QTest::newRow("no address") << u"Text4"_s << notHttp;
    QTest::newRow("scheme only") << u"http://"_s << notHttp;
    QTest::newRow("empty") << QString() << notHttp;
    QTest::newRow("unsupported scheme") << u"ftp://127.0.0.1/page.htm"_s << notHttp;
    QTest::newRow("connection refused") << closedPortAddress() << u"Connection refused"_s;
    // Rows are made after `initTestCase`, so the server already has an address to give. The path
    // is made to reset by the test itself, before it fetches.
    QTest::newRow("connection reset") << m_server->url(u"/reset.htm"_s) << u"Connection"_s;
}

void TestPageFetcher::failsAtOnceWhenNothingCanBeRequested()
{
    QFETCH(QString, address);
    QFETCH(QString, failure);
    m_server->setReset("/reset.htm");

    // Failed for its cause, and so without waiting for the time limit, which would say so.
    QCOMPARE(fetch(address), QString());
    // Only the beginning is compared: a reset, for example, may be worded in more than one way
    // after "Connection".
    QVERIFY2(m_fetcher->lastFailure().startsWith(failure), qPrintable(m_fetcher->lastFailure()));
}

void TestPageFetcher::failedFetchJournalsNoCredentials_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("journalled"); // the address the fetch-failed line names

    const QString refused = closedPortAddress();
    QString withCredentials = refused;
    // Both columns come from the same closed port, so they differ only in the part before the
    // host, which must be missing from the journal.
    withCredentials.replace(u"http://"_s, u"http://zhang:s3cret@"_s);
    QTest::newRow("user name and password typed into the address") << withCredentials << refused;
    QTest::newRow("no address at all: nothing of it is written")
        << u"zhang:s3cret"_s << u"(none)"_s;
}

// What a user types into the address may hold a user name and a password: the journal names the
// address without them.
void TestPageFetcher::failedFetchJournalsNoCredentials()
{
    QFETCH(QString, address);
    QFETCH(QString, journalled);
    QStringList journal;
    m_fetcher->setJournal(Journal([&journal](const QString &line) { journal.append(line); }));

    QCOMPARE(fetch(address), QString());
    // Taken off before the checks below, because a failing check returns at once and the shared
    // fetcher would keep writing into a list that is gone.
    m_fetcher->setJournal({});
    QCOMPARE(journal.size(), 1);
    // The space after the address matters: without it, a line naming a longer address would pass
    // too.
    QVERIFY2(journal.first().startsWith(u"mossbell: fetch-failed address="_s + journalled + u' '),
             qPrintable(journal.first()));
    // Looks through the whole line, since the reason after the address could repeat what was
    // typed.
    QVERIFY(!journal.first().contains(u"s3cret"_s));
    QVERIFY(!journal.first().contains(u"zhang"_s));
}

void TestPageFetcher::givesUpAfterTheTimeLimit()
{
    m_server->setNeverAnswer("/never.htm");
    m_fetcher->setTimeLimit(300ms);

    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(fetch(m_server->url(u"/never.htm"_s)), QString());
    QCOMPARE(m_fetcher->lastFailure(), u"no reply within 300 ms"_s);
    // Together with the single request below, this shows that the fetcher waited out its limit on
    // one request and neither gave up early nor asked again.
    QVERIFY(elapsed.elapsed() >= 300);
    QCOMPARE(m_server->requestsFor("/never.htm").size(), 1);
}

// A fetch returns at once and answers from the event loop; a second one started meanwhile
// answers first when its reply comes first.
void TestPageFetcher::answersLaterWithoutWaiting()
{
    m_server->setNeverAnswer("/slow.htm");
    m_server->setHtml("/quick.htm", "quick");
    // Long enough for the quick reply to come first, short enough for the slow fetch to end within
    // the test.
    m_fetcher->setTimeLimit(600ms);

    QObject receiver;
    QStringList answers;
    const auto answerAs = [&answers](const QString &name) {
        return [&answers, name](const QString &text) { answers.append(name + u':' + text); };
    };
    QElapsedTimer elapsed;
    elapsed.start();
    m_fetcher->FetchPage(m_server->url(u"/slow.htm"_s), u"gb2312"_s, &receiver,
                         answerAs(u"slow"_s));
    m_fetcher->FetchPage(m_server->url(u"/quick.htm"_s), u"gb2312"_s, &receiver,
                         answerAs(u"quick"_s));
    m_fetcher->FetchPage(u"Text4"_s, u"gb2312"_s, &receiver, answerAs(u"none"_s));
    // Not even the address that is no address has answered: nothing waited inside the calls.
    QCOMPARE(answers, QStringList());

    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 3, Patience);
    // The order follows the causes: the bad address needs no network, the quick page needs one
    // exchange, and the slow one ends with an empty text when its 600 ms are over.
    QCOMPARE(answers, QStringList({u"none:"_s, u"quick:quick"_s, u"slow:"_s}));
    QVERIFY(elapsed.elapsed() >= 600);
}

void TestPageFetcher::abandonedFetchNeverAnswers_data()
{
    QTest::addColumn<bool>("replyComes"); // or the time limit ends the fetch

    QTest::newRow("its reply comes after its receiver went") << true;
    QTest::newRow("its time limit passes after its receiver went") << false;
}

// A fetch whose receiver goes before its answer is abandoned: its request is aborted, and neither
// its reply nor its time limit answers or writes to the journal. A fetch of another receiver
// asked for later, that answers after the abandoned one would have, still answers.
void TestPageFetcher::abandonedFetchNeverAnswers()
{
    QFETCH(bool, replyComes);
    TestHttpServer::Reply late;
    late.body = "late";
    late.delayMs = 200;
    m_server->setReply("/late.htm", late);
    m_server->setNeverAnswer("/never.htm");
    TestHttpServer::Reply later;
    later.body = "later";
    // Later than both ends the abandoned fetch could have had, its reply at 200 ms or its limit at
    // 300 ms. Once this answer is in, a wrong answer or journal line would have shown.
    later.delayMs = 600;
    m_server->setReply("/later.htm", later);
    m_fetcher->setTimeLimit(replyComes ? PatienceLimit : 300ms);
    QStringList journal;
    m_fetcher->setJournal(Journal([&journal](const QString &line) { journal.append(line); }));

    const QString abandoned = m_server->url(replyComes ? u"/late.htm"_s : u"/never.htm"_s);
    int abandonedAnswers = 0;
    auto receiver = std::make_unique<QObject>();
    m_fetcher->FetchPage(abandoned, u"gb2312"_s, receiver.get(),
                         [&abandonedAnswers](const QString &) { ++abandonedAnswers; });
    // The receiver may go only once the server has the request; otherwise the test would drop a
    // fetch that was never sent.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsFor(replyComes ? "/late.htm" : "/never.htm").size(),
                              1, Patience);
    receiver.reset();

    // Under the 300 ms of the second row this fetch would give up before its own reply at 600 ms.
    m_fetcher->setTimeLimit(PatienceLimit);
    QObject other;
    QStringList answers;
    m_fetcher->FetchPage(m_server->url(u"/later.htm"_s), u"gb2312"_s, &other,
                         [&answers](const QString &text) { answers.append(text); });
    QTRY_COMPARE_WITH_TIMEOUT(answers, QStringList {u"later"_s}, Patience);
    m_fetcher->setJournal({});
    QCOMPARE(abandonedAnswers, 0);
    QCOMPARE(journal, QStringList());
}

void TestPageFetcher::sendsTheBrowsersCookies()
{
    // The page gets an HttpOnly session cookie from its response and sets another by script.
    TestHttpServer::Reply login;
    // Scripts cannot read an HttpOnly cookie, so the fetch can have it only from the browser's
    // cookie store.
    login.headers.emplaceBack("Set-Cookie", "session=s3cr3t; HttpOnly; Path=/");
    login.body = "<html><body><script>document.cookie = 'byscript=yes; path=/';</script>"
                 "<p>logged in</p></body></html>";
    m_server->setReply("/login.htm", login);
    m_server->setHtml("/my_try_item.htm", "mine");
    QVERIFY(loadInBrowser(m_server->url(u"/login.htm"_s)));

    const QUrl site(m_server->url(u"/"_s));
    // Cookies reach the bridge some time after the page completes, and a fetch made sooner could
    // go without them. The count is exact, so this test has to stay ahead of the next one, whose
    // cookie for the same host would make it three.
    QTRY_COMPARE_WITH_TIMEOUT(m_cookies->cookiesForUrl(site).size(), 2, Patience);
    QCOMPARE(fetch(m_server->url(u"/my_try_item.htm?&type=2"_s)), u"mine"_s);

    const QByteArray sent = m_server->requestsFor("/my_try_item.htm").last().header("Cookie");
    QVERIFY2(sent.contains("session=s3cr3t"), sent.constData());
    QVERIFY2(sent.contains("byscript=yes"), sent.constData());
}

void TestPageFetcher::cookiesSetByAFetchReachTheBrowsers()
{
    TestHttpServer::Reply setting;
    setting.headers.emplaceBack("Set-Cookie", "fetched=42; HttpOnly; Path=/");
    setting.body = "ok";
    m_server->setReply("/setcookie.htm", setting);
    m_server->setHtml("/show.htm", "<html><body>show</body></html>");

    bool reachedStore = false;
    // Connected before the fetch so that the signal cannot be missed. Other cookies may be added
    // as well, and `|=` keeps a match once seen.
    connect(m_profile->cookieStore(), &QWebEngineCookieStore::cookieAdded, this,
            [&](const QNetworkCookie &cookie) { reachedStore |= cookie.name() == "fetched"; });
    QCOMPARE(fetch(m_server->url(u"/setcookie.htm"_s)), u"ok"_s);
    // The browser is asked for a page only after its store has the cookie; otherwise the request
    // could leave without it.
    QTRY_VERIFY_WITH_TIMEOUT(reachedStore, Patience);

    QVERIFY(loadInBrowser(m_server->url(u"/show.htm"_s)));
    const QByteArray sent = m_server->requestsFor("/show.htm").last().header("Cookie");
    QVERIFY2(sent.contains("fetched=42"), sent.constData());
}

MOSSBELL_ENGINE_TEST_MAIN(TestPageFetcher)
#include "tst_pagefetcher.moc"
