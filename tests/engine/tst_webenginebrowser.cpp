#include "browserprofile.h"
#include "documentsnapshot.h"
#include "enginetestmain.h"
#include "eventloopwait.h"
#include "testhttpserver.h"
#include "webenginebrowser.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWebEngineView>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// The WebEngine browser against pages served on loopback. Its view is never shown, as for the
// window's hidden browsers.
class TestWebEngineBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void snapshotHasTheOldSerialisedForm();
    void snapshotIsStoredBeforeTheSignals();
    void noDocumentWhileLoading();
    void failedLoadRaisesDownloadComplete();
    void addressesThatAreNoUrlDoNoHarm_data();
    void addressesThatAreNoUrlDoNoHarm();
    void snapshotFollowsScriptChangesAfterLoad();
    void snapshotFollowsAPageThatKeepsChanging();
    void snapshotFollowsFragmentNavigation();
    void navigateAnewEndsTheDocumentBefore();
    void clickPassClicksExactMatchesInDocumentOrder();
    void clickThenStepBack();
    void pagesShownAgainAreRevisits();
    void onlyTheUsersNavigationsAreTheUsers();
    void usersHandInThePage_data();
    void usersHandInThePage();
    void replyIsWhatTheSubmitAdded_data();
    void replyIsWhatTheSubmitAdded();
    void replyLeavesOutARestoredLabel_data();
    void replyLeavesOutARestoredLabel();
    void replyOutlivesThePagesOwnMove();
    void pagesOwnLinesStayOutOfTheReply_data();
    void pagesOwnLinesStayOutOfTheReply();
    void replyInAClosedBoxIsRead_data();
    void replyInAClosedBoxIsRead();
    void replyWrittenAnewStaysTheReply_data();
    void replyWrittenAnewStaysTheReply();
    void resultPageIsTheReply_data();
    void resultPageIsTheReply();
    void watchEndsOnceItsReplyIsRead();
    void contextMenuStepsAreTheUsers();
    void historyStepWithNothingToGoToLeavesNoMark();
    void setInputValueSetsFirstInputByNameOrId();
    void newWindowIsRefused_data();
    void newWindowIsRefused();
    void dialogsNeitherShowNorBlock();
    void historyStepsWithoutHistoryDoNoHarm();
    void blankPageIsHeldWithoutStartingThePage();
    void nothingWrittenUnderHome();

private:
    bool load(const QString &target);
    QString markup() const;
    QString pageValue(const QString &expression) const;
    QWebEngineView *shownView();
    // How submitOnTrialPage goes about it.
    struct Submitting
    {
        bool boxOpened = true; // the first pass opens the box first, as the batch does
        bool newsLines = false; // the page's news lines first turn after the mark, and keep on
    };
    void submitOnTrialPage(const QByteArray &submit, Submitting how);
    void submitOnTrialPage(const QByteArray &submit) { submitOnTrialPage(submit, {}); }

    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<BrowserProfile> m_profile;
    std::unique_ptr<WebEngineBrowser> m_browser;
};

void TestWebEngineBrowser::initTestCase()
{
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->isListening());
    m_profile = std::make_unique<BrowserProfile>();
    m_browser = std::make_unique<WebEngineBrowser>(m_profile.get());
}

void TestWebEngineBrowser::cleanupTestCase()
{
    m_browser.reset();
    m_profile.reset();
}

// Loads a page of the test server and waits until its document is there.
bool TestWebEngineBrowser::load(const QString &target)
{
    QSignalSpy completed(m_browser.get(), &Browser::documentComplete);
    m_browser->navigate(m_server->url(target));
    return completed.wait(Patience);
}

QString TestWebEngineBrowser::markup() const
{
    const DocumentSnapshot *document = m_browser->document();
    return document ? document->markup() : QString();
}

// The value of a script expression in the page, read the way a test may (the program never
// waits for a script's answer).
QString TestWebEngineBrowser::pageValue(const QString &expression) const
{
    auto *view = qobject_cast<QWebEngineView *>(m_browser->view());
    // Shared with the callback, which may come after this function has given up waiting.
    const auto answer = std::make_shared<std::optional<QString>>();
    view->page()->runJavaScript(expression,
                                [answer](const QVariant &result) { *answer = result.toString(); });
    if (!waitInEventLoop([&] { return answer->has_value(); }, Patience))
        return u"<no answer>"_s;
    return **answer;
}

void TestWebEngineBrowser::snapshotHasTheOldSerialisedForm()
{
    m_server->setHtml("/form.htm",
                      "<!DOCTYPE html><html><head><title>t</title></head><body>\n"
                      "<div class=\"item\"><h3><a href=\"/item.htm?id=12&amp;x=1\" "
                      "target=\"_blank\">Name   of\n\t item</a></h3>"
                      "<p><em class=\"normal\">98.00</em>&nbsp;<s>120</s> <span>5</span></p>"
                      "</div></body></html>");
    QVERIFY(load(u"/form.htm"_s));

    const DocumentSnapshot *document = m_browser->document();
    QVERIFY(document);
    const QString body = document->bodyInnerHtml().toString();
    QVERIFY2(body.contains(u"<EM class=normal>98.00</EM>&nbsp;<S>120</S> <SPAN>5</SPAN>"_s),
             qPrintable(body));
    QVERIFY2(body.contains(u"<A href=\"/item.htm?id=12&x=1\" target=_blank>Name of item</A>"_s),
             qPrintable(body));
    QVERIFY2(body.contains(u"<DIV class=item><H3>"_s), qPrintable(body));
    QVERIFY(document->markup().startsWith(u"<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY>"_s));
    QCOMPARE(document->anchorCount(u"/item.htm?id=12&x=1"), 1);
}

void TestWebEngineBrowser::snapshotIsStoredBeforeTheSignals()
{
    m_server->setHtml("/signals.htm", "<html><body><p>signalled page</p></body></html>");
    QStringList seen;
    auto note = [&](const QString &signal) {
        seen << signal + (markup().contains(u"signalled page"_s) ? u":document"_s : u":none"_s);
    };
    const QMetaObject::Connection downloads
        = connect(m_browser.get(), &Browser::downloadComplete, this, [&] { note(u"download"_s); });
    const QMetaObject::Connection documents
        = connect(m_browser.get(), &Browser::documentComplete, this, [&] { note(u"document"_s); });

    QVERIFY(load(u"/signals.htm"_s));
    disconnect(downloads);
    disconnect(documents);
    QCOMPARE(seen, QStringList({u"download:document"_s, u"document:document"_s}));
}

void TestWebEngineBrowser::noDocumentWhileLoading()
{
    m_server->setHtml("/before.htm", "<html><body>before</body></html>");
    m_server->setNeverAnswer("/pending.htm");
    QVERIFY(load(u"/before.htm"_s));
    QVERIFY(m_browser->document());

    m_browser->navigate(m_server->url(u"/pending.htm"_s));
    QTRY_VERIFY_WITH_TIMEOUT(m_server->requestsFor("/pending.htm").size() == 1, Patience);
    QTRY_VERIFY_WITH_TIMEOUT(m_browser->document() == nullptr, Patience);

    QVERIFY(load(u"/before.htm"_s));
    QVERIFY(markup().contains(u"before"_s));
}

void TestWebEngineBrowser::failedLoadRaisesDownloadComplete()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const QString closed = u"http://127.0.0.1:"_s + QString::number(probe.serverPort());
    probe.close();

    QSignalSpy downloads(m_browser.get(), &Browser::downloadComplete);
    m_browser->navigate(closed + u"/item.htm?id=1"_s);
    QVERIFY(downloads.wait(Patience));
}

void TestWebEngineBrowser::addressesThatAreNoUrlDoNoHarm_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("text box default") << u"Text4"_s;
    QTest::newRow("scheme only") << u"http://"_s;
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << u"  "_s;
}

void TestWebEngineBrowser::addressesThatAreNoUrlDoNoHarm()
{
    QFETCH(QString, address);
    m_browser->navigate(address);
    // The browser still works afterwards.
    m_server->setHtml("/after.htm", "<html><body>after</body></html>");
    QVERIFY(load(u"/after.htm"_s));
    QVERIFY(markup().contains(u"after"_s));
}

void TestWebEngineBrowser::snapshotFollowsScriptChangesAfterLoad()
{
    m_server->setHtml(
        "/late.htm",
        "<html><body><p>first</p><script>"
        "setTimeout(function () { document.body.innerHTML = '<p>rewritten</p>'; }, 200);"
        "</script></body></html>");
    QVERIFY(load(u"/late.htm"_s));
    QVERIFY(markup().contains(u"first"_s));
    QTRY_VERIFY_WITH_TIMEOUT(markup().contains(u"<P>rewritten</P>"_s), Patience);
    QVERIFY(!markup().contains(u"first"_s));
}

void TestWebEngineBrowser::snapshotFollowsAPageThatKeepsChanging()
{
    // A countdown that changes its text every 20 ms and never stops: the snapshot is read at a
    // gentler pace, but it is read, again and again, while the page goes on changing.
    m_server->setHtml("/ticking.htm",
                      "<html><body><p>ticks <span id=\"n\">0</span></p><script>"
                      "var n = 0; var node = document.getElementById('n').firstChild;"
                      "setInterval(function () { node.data = String(++n); }, 20);"
                      "</script></body></html>");
    QVERIFY(load(u"/ticking.htm"_s));
    const auto shownTicks = [this] {
        static const QRegularExpression ticks(u"ticks <SPAN id=n>(\\d+)</SPAN>"_s);
        return ticks.match(markup()).captured(1).toInt();
    };
    int seen = shownTicks();
    for (int read = 0; read < 3; ++read) {
        const int before = seen;
        QTRY_VERIFY_WITH_TIMEOUT((seen = shownTicks()) > before, Patience);
    }
}

void TestWebEngineBrowser::snapshotFollowsFragmentNavigation()
{
    // Like the trial centre's list: the offers are built by script from the part of the address
    // after "#!", and again whenever only that part changes.
    m_server->setHtml(
        "/list.htm",
        "<html><body><div id=\"offers\"></div><script>"
        "function render() {"
        "  var page = /page=(\\d+)/.exec(location.hash);"
        "  document.getElementById('offers').innerHTML ="
        "    '<em class=\"normal\">offers of page ' + (page ? page[1] : '?') + '</em>';"
        "}"
        "render(); window.addEventListener('hashchange', render);"
        "</script></body></html>");
    const QString list = m_server->url(u"/list.htm?&catid=40#!/search/?o_cat_id=58&page="_s);

    QSignalSpy completed(m_browser.get(), &Browser::documentComplete);
    m_browser->navigate(list + u"1&tab=0"_s);
    QVERIFY(completed.wait(Patience));
    QTRY_VERIFY_WITH_TIMEOUT(markup().contains(u"offers of page 1<"_s), Patience);
    QCOMPARE(m_browser->locationUrl(), list + u"1&tab=0"_s);

    // Moving to the next page changes only the fragment: no load, but the snapshot follows and
    // documentComplete comes again, with the new content already in the snapshot.
    QStringList atSignal;
    const QMetaObject::Connection noting
        = connect(m_browser.get(), &Browser::documentComplete, this, [&] { atSignal << markup(); });
    m_browser->navigate(list + u"2&tab=0"_s);
    QVERIFY(!m_browser->documentReadSinceRequest()); // still the reading of page 1
    QTRY_COMPARE_WITH_TIMEOUT(atSignal.size(), 1, Patience);
    QVERIFY(m_browser->documentReadSinceRequest());
    disconnect(noting);
    QVERIFY(atSignal.first().contains(u"offers of page 2<"_s));
    QVERIFY(!markup().contains(u"offers of page 1<"_s));
    QCOMPARE(m_browser->locationUrl(), list + u"2&tab=0"_s);
    QCOMPARE(m_server->requestsFor("/list.htm").size(), 1);
}

// A list whose page 1 gets a late reply a while after it was asked for. A move to another page
// within the document leaves that reply to land on the page shown then; the same move asked for
// anew ends the document, and its reply with it.
void TestWebEngineBrowser::navigateAnewEndsTheDocumentBefore()
{
    m_server->setHtml(
        "/late.htm",
        "<html><body><div id=\"offers\"></div><div id=\"late\"></div><script>"
        "function page() { var p = /page=(\\d+)/.exec(location.hash); return p ? p[1] : '?'; }"
        "function render() {"
        "  var shown = page();"
        "  document.getElementById('offers').innerHTML = 'offers of page ' + shown;"
        "  if (shown === '1') setTimeout(function () {"
        "    document.getElementById('late').innerHTML = 'late reply of page 1'; }, 600);"
        "  else setTimeout(function () {"
        "    document.getElementById('late').innerHTML += ' settled ' + shown; }, 1500);"
        "}"
        "render(); window.addEventListener('hashchange', render);"
        "</script></body></html>");
    const QString list = m_server->url(u"/late.htm?&catid=40#!/search/?o_cat_id=58&page="_s);
    const qsizetype loadsBefore = m_server->requestsFor("/late.htm").size();

    // Within the document: the late reply of page 1 lands on page 2.
    QVERIFY(load(u"/late.htm?&catid=40#!/search/?o_cat_id=58&page=1&tab=0"_s));
    m_browser->navigate(list + u"2&tab=0"_s);
    QTRY_VERIFY_WITH_TIMEOUT(markup().contains(u"settled 2"_s), Patience);
    QVERIFY(markup().contains(u"id=late>late reply of page 1"_s));
    QCOMPARE(m_server->requestsFor("/late.htm").size(), loadsBefore + 1);

    // Anew: page 3 is a document of its own; page 1's reply died with the document before. (Page 1
    // is shown again by a move within the document, which asks the server for nothing.)
    QVERIFY(load(u"/late.htm?&catid=40#!/search/?o_cat_id=58&page=1&tab=0"_s));
    QTRY_VERIFY_WITH_TIMEOUT(markup().contains(u"offers of page 1"_s), Patience);
    QSignalSpy completed(m_browser.get(), &Browser::documentComplete);
    QSignalSpy downloaded(m_browser.get(), &Browser::downloadComplete);
    m_browser->navigateAnew(list + u"3&tab=0"_s);
    QVERIFY(!m_browser->document()); // the document before is gone at once
    QVERIFY(!m_browser->documentReadSinceRequest());
    QVERIFY(completed.wait(Patience));
    QCOMPARE(m_browser->locationUrl(), list + u"3&tab=0"_s);
    QVERIFY(m_browser->documentReadSinceRequest());
    QTRY_VERIFY_WITH_TIMEOUT(markup().contains(u"settled 3"_s), Patience);
    QVERIFY(!markup().contains(u"id=late>late reply"_s));
    QVERIFY(markup().contains(u"id=late> settled 3"_s));
    QVERIFY(markup().contains(u"offers of page 3"_s));
    QCOMPARE(m_server->requestsFor("/late.htm").size(), loadsBefore + 2);
    // The blank document between the two is never reported.
    QCOMPARE(completed.size(), 1);
    QCOMPARE(downloaded.size(), 1);
}

void TestWebEngineBrowser::clickPassClicksExactMatchesInDocumentOrder()
{
    // Each handler notes its anchor. Anchor 1 removes anchor 2, so the pass, which looks every
    // position up afresh, finds anchor 3 where anchor 2 was and nothing after it.
    m_server->setHtml("/click.htm",
                      "<html><body><div id=\"log\"></div>"
                      "<a id=\"a1\" href=\"javascript:void(0)\" onclick=\"note(1);"
                      " document.getElementById('a2').remove()\">1</a>"
                      "<a id=\"a2\" href=\"javascript:void(0)\" onclick=\"note(2)\">2</a>"
                      "<a id=\"a3\" href=\"javascript:void(0)\" onclick=\"note(3)\">3</a>"
                      "<a id=\"a4\" href=\"javascript:void(0);\" onclick=\"note(4)\">4</a>"
                      "<a id=\"a5\" href=\"JAVASCRIPT:void(0)\" onclick=\"note(5)\">5</a>"
                      "<span onclick=\"note(6)\" href=\"javascript:void(0)\">6</span>"
                      "<script>function note(n) {"
                      " document.getElementById('log').textContent += '[' + n + ']'; }</script>"
                      "</body></html>");
    QVERIFY(load(u"/click.htm"_s));

    m_browser->clickAnchors(u"javascript:void(0)"_s);
    QTRY_VERIFY_WITH_TIMEOUT(markup().contains(u"<DIV id=log>[1][3]</DIV>"_s), Patience);

    m_browser->clickAnchors(u"javascript:void(0);"_s);
    QTRY_VERIFY_WITH_TIMEOUT(markup().contains(u"<DIV id=log>[1][3][4]</DIV>"_s), Patience);
    QCOMPARE(pageValue(u"document.getElementById('log').textContent"_s), u"[1][3][4]"_s);
}

void TestWebEngineBrowser::clickThenStepBack()
{
    // A click on a script link immediately followed by a step back, as on a trial's page outside
    // a batch: the handler runs, and the step back is not lost to the link's own address.
    m_server->setHtml("/trials.htm", "<html><body>trials</body></html>");
    m_server->setHtml("/applied.htm", "");
    m_server->setHtml(
        "/trial.htm",
        "<html><body><a href=\"javascript:void(0);\" "
        "onclick=\"fetch('/applied.htm', {keepalive: true})\">apply</a></body></html>");
    QVERIFY(load(u"/trials.htm"_s));
    QVERIFY(load(u"/trial.htm"_s));

    QSignalSpy completed(m_browser.get(), &Browser::documentComplete);
    m_browser->clickAnchors(u"javascript:void(0);"_s);
    m_browser->goBack();
    QVERIFY(completed.wait(Patience));
    QCOMPARE(m_browser->locationUrl(), m_server->url(u"/trials.htm"_s));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsFor("/applied.htm").size(), 1, Patience);
}

void TestWebEngineBrowser::pagesShownAgainAreRevisits()
{
    // Steps through the history and reloads show a page again, whoever starts them; a link
    // followed or an address given opens one anew.
    m_server->setHtml("/first.htm",
                      "<html><body><a href=\"javascript:void(0)\" "
                      "onclick=\"location.href = '/second.htm'\">on</a></body></html>");
    m_server->setHtml("/second.htm",
                      "<html><body><a href=\"javascript:void(0)\" "
                      "onclick=\"history.back()\">back</a></body></html>");
    QVERIFY(load(u"/first.htm"_s));
    QVERIFY(!m_browser->revisited());

    const auto shows = [this](const std::function<void()> &step, const QString &path) {
        QSignalSpy completed(m_browser.get(), &Browser::documentComplete);
        step();
        return completed.wait(Patience) && m_browser->locationUrl() == m_server->url(path);
    };
    const auto clickLink = [this] { m_browser->clickAnchors(u"javascript:void(0)"_s); };
    QVERIFY(shows(clickLink, u"/second.htm"_s));
    QVERIFY(!m_browser->revisited());
    QVERIFY(shows(clickLink, u"/first.htm"_s)); // the page's own step back
    QVERIFY(m_browser->revisited());
    QVERIFY(shows([this] { m_browser->goForward(); }, u"/second.htm"_s));
    QVERIFY(m_browser->revisited());
    QVERIFY(
        shows([this] { m_browser->navigate(m_server->url(u"/first.htm"_s)); }, u"/first.htm"_s));
    QVERIFY(!m_browser->revisited());
    QVERIFY(shows([this] { m_browser->refresh(); }, u"/first.htm"_s));
    QVERIFY(m_browser->revisited());
    QVERIFY(
        shows([this] { m_browser->navigate(m_server->url(u"/second.htm"_s)); }, u"/second.htm"_s));
    QVERIFY(!m_browser->revisited());
    QVERIFY(shows([this] { m_browser->goBack(); }, u"/first.htm"_s));
    QVERIFY(m_browser->revisited());
}

void TestWebEngineBrowser::onlyTheUsersNavigationsAreTheUsers()
{
    // The program's navigations, its click passes and the page's own script are not the user's;
    // a link the user activates with a key inside the page is.
    m_server->setHtml(
        "/one.htm",
        "<html><body><a id=on href=\"/two.htm\">on</a> <a href=\"javascript:void(0)\" "
        "onclick=\"setTimeout(function () { location.href = '/two.htm'; }, 300)\">"
        "later</a></body></html>");
    m_server->setHtml("/two.htm", "<html><body>two</body></html>");
    QSignalSpy user(m_browser.get(), &Browser::userNavigated);
    const auto shows = [this](const std::function<void()> &step, const QString &path) {
        QSignalSpy completed(m_browser.get(), &Browser::documentComplete);
        step();
        return completed.wait(Patience) && m_browser->locationUrl() == m_server->url(path);
    };
    QVERIFY(load(u"/one.htm"_s));
    QVERIFY(shows([this] { m_browser->navigate(m_server->url(u"/two.htm"_s)); }, u"/two.htm"_s));
    QVERIFY(shows([this] { m_browser->goBack(); }, u"/one.htm"_s));
    QVERIFY(shows([this] { m_browser->goForward(); }, u"/two.htm"_s));
    QVERIFY(shows([this] { m_browser->refresh(); }, u"/two.htm"_s));
    QVERIFY(shows([this] { m_browser->navigate(m_server->url(u"/one.htm"_s)); }, u"/one.htm"_s));
    QVERIFY(shows([this] { m_browser->clickAnchors(u"/two.htm"_s); }, u"/two.htm"_s));
    QVERIFY(load(u"/one.htm"_s));
    // The page's script changes its address a while after the program's click.
    QVERIFY(shows([this] { m_browser->clickAnchors(u"javascript:void(0)"_s); }, u"/two.htm"_s));
    QCOMPARE(user.size(), 0);

    QVERIFY(load(u"/one.htm"_s));
    auto *view = qobject_cast<QWebEngineView *>(m_browser->view());
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QCOMPARE(pageValue(u"(function () { document.getElementById('on').focus(); "
                       "return document.activeElement.id; })()"_s),
             u"on"_s);
    QVERIFY(shows(
        [view] { QTest::keyClick(view->focusProxy() ? view->focusProxy() : view, Qt::Key_Return); },
        u"/two.htm"_s));
    QCOMPARE(user.size(), 1);
    view->hide();
}

// The view shown on screen, as the main browser is, so that it takes the user's keys and clicks.
QWebEngineView *TestWebEngineBrowser::shownView()
{
    auto *view = qobject_cast<QWebEngineView *>(m_browser->view());
    view->resize(640, 480);
    view->show();
    return QTest::qWaitForWindowExposed(view) ? view : nullptr;
}

void TestWebEngineBrowser::usersHandInThePage_data()
{
    QTest::addColumn<QByteArray>("page"); // the body; the user's hand goes to the element "target"
    // "key": Return on it; "click": the mouse on it; "back": the mouse's back button on it
    QTest::addColumn<QString>("hand");
    QTest::addColumn<QString>("shown"); // the page the navigation leads to
    QTest::addColumn<bool>("users");

    const QByteArray later = "<script>function later(go) { setTimeout(go, 200); }"
                             "function toLogin() { location.href = '/login.htm'; }</script>";
    QTest::newRow("a link the user activates with a key")
        << QByteArray("<a id=\"target\" href=\"/two.htm\">on</a>") << u"key"_s << u"/two.htm"_s
        << true;
    QTest::newRow("a link the user clicks")
        << QByteArray("<a id=\"target\" href=\"/two.htm\">on</a>") << u"click"_s << u"/two.htm"_s
        << true;
    QTest::newRow("a form the user sends with a key")
        << QByteArray("<form action=\"/two.htm\"><input id=\"target\" name=\"q\"></form>")
        << u"key"_s << u"/two.htm?q="_s << true;
    QTest::newRow("the page's script following the link the user clicked")
        << QByteArray("<a id=\"target\" href=\"/two.htm\" onclick=\"event.preventDefault();"
                      " var a = this; later(function () { location.href = a.href; })\">on</a>")
            + later
        << u"click"_s << u"/two.htm"_s << true;
    QTest::newRow("the page's script, 200 ms after the user's key")
        << QByteArray("<input id=\"target\" onkeydown=\"later(toLogin)\">") + later << u"key"_s
        << u"/login.htm"_s << false;
    // A link, a button or a control that the page drives by script leads wherever the page's
    // script sends it, right after the user's click.
    QTest::newRow("a scripted link the user clicks, whose reply's callback moves on")
        << QByteArray("<a id=\"target\" href=\"javascript:void(0)\" onclick=\"fetch('/ping')"
                      ".then(function () { toLogin(); })\">apply</a>")
            + later
        << u"click"_s << u"/login.htm"_s << true;
    QTest::newRow("a link the user clicks, whose script goes elsewhere")
        << QByteArray("<a id=\"target\" href=\"/two.htm\" onclick=\"event.preventDefault();"
                      " later(toLogin)\">on</a>")
            + later
        << u"click"_s << u"/login.htm"_s << true;
    QTest::newRow("a scripted control that sets the address")
        << QByteArray("<a id=\"target\" href=\"javascript:;\" onclick=\"location.href = "
                      "'/two.htm'\">go</a>")
        << u"click"_s << u"/two.htm"_s << true;
    QTest::newRow("a button whose script sets the address")
        << QByteArray("<button id=\"target\" onclick=\"later(toLogin)\">go</button>") + later
        << u"click"_s << u"/login.htm"_s << true;
    QTest::newRow("a control the page listens to, shown with a hand")
        << QByteArray("<span id=\"target\" style=\"cursor: pointer\">go</span><script>"
                      "document.getElementById('target').addEventListener('click',"
                      " function () { location.href = '/two.htm'; });</script>")
        << u"click"_s << u"/two.htm"_s << true;
    QTest::newRow("the page's timer after the user's click on its text")
        << QByteArray("<p id=\"target\" onmousedown=\"later(toLogin)\">text</p>") + later
        << u"click"_s << u"/login.htm"_s << false;
    QTest::newRow("a form the page's script sends after the user's key")
        << QByteArray("<form id=\"form\" action=\"/two.htm\"></form><input id=\"target\" "
                      "onkeydown=\"later(function () { document.getElementById('form').submit(); "
                      "})\">")
            + later
        << u"key"_s << u"/two.htm?"_s << false;
    QTest::newRow("the mouse's back button")
        << QByteArray("<p id=\"target\">hand</p>") << u"back"_s << u"/one.htm"_s << true;
    QTest::newRow("the page's step back in the history after the user's key")
        << QByteArray("<input id=\"target\" onkeydown=\"later(function () { history.back(); })\">")
            + later
        << u"key"_s << u"/one.htm"_s << false;
}

// A navigation is the user's where the user's own hand has just clicked a link, a button or a
// control that the page drives by script, or activated a link or a form with its address; the
// page's script after the user's key, or a click elsewhere in the page, is the service's.
void TestWebEngineBrowser::usersHandInThePage()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, hand);
    QFETCH(QString, shown);
    QFETCH(bool, users);

    m_server->setHtml("/one.htm", "<html><body>one</body></html>");
    m_server->setHtml("/hand.htm", "<html><body>" + page + "</body></html>");
    m_server->setHtml("/two.htm", "<html><body>two</body></html>");
    m_server->setHtml("/login.htm", "<html><body>login</body></html>");
    m_server->setHtml("/ping", "{}");
    QVERIFY(load(u"/one.htm"_s));
    QVERIFY(load(u"/hand.htm"_s));
    QWebEngineView *view = shownView();
    QVERIFY(view);
    QWidget *input = view->focusProxy() ? view->focusProxy() : view;
    QSignalSpy user(m_browser.get(), &Browser::userNavigated);
    QSignalSpy completed(m_browser.get(), &Browser::documentComplete);
    if (hand == u"key") {
        QCOMPARE(pageValue(u"(function () { document.getElementById('target').focus(); "
                           "return document.activeElement.id; })()"_s),
                 u"target"_s);
        QTest::keyClick(input, Qt::Key_Return);
    } else {
        const QStringList middle
            = pageValue(u"(function () { var r = document.getElementById('target')"
                        ".getBoundingClientRect(); return Math.round(r.left + r.width / 2) + ' ' "
                        "+ Math.round(r.top + r.height / 2); })()"_s)
                  .split(u' ');
        QCOMPARE(middle.size(), 2);
        QTest::mouseClick(input, hand == u"back" ? Qt::BackButton : Qt::LeftButton, {},
                          QPoint(middle.at(0).toInt(), middle.at(1).toInt()));
    }
    QVERIFY(completed.wait(Patience));
    view->hide();
    QCOMPARE(m_browser->locationUrl(), m_server->url(shown));
    QCOMPARE(user.size(), users ? 1 : 0);
}

void TestWebEngineBrowser::replyIsWhatTheSubmitAdded_data()
{
    // What the submit link's handler does; it sets `answered` once the page has answered.
    QTest::addColumn<QByteArray>("submit");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("messages");

    const QStringList none;
    QTest::newRow("the clock ticks and the badges blink on, no message")
        << QByteArray("answered = true;") << none << none;
    QTest::newRow("the clock ticks on, a message comes later")
        << QByteArray("later(function () { show('申请成功，请等待审核'); });")
        << QStringList {u"申请成功，请等待审核"_s} << none;
    QTest::newRow("a count changes, and a message apart")
        << QByteArray("document.getElementById('count').textContent = '121';"
                      " later(function () { show('该试用已结束。'); });")
        << QStringList {u"121"_s, u"该试用已结束。"_s} << none;
    QTest::newRow("a dialog added to the page")
        << QByteArray("later(function () { var d = document.createElement('div');"
                      " d.innerHTML = '<h3>提示</h3><p>活动太火爆了，请稍后再试</p>"
                      "<script>var seen = 1;<\\/script>'; document.body.appendChild(d);"
                      " answered = true; });")
        << QStringList {u"提示 活动太火爆了，请稍后再试"_s} << none;
    QTest::newRow("a notice shown for a moment")
        << QByteArray("var n = document.createElement('div'); n.textContent = '提交成功';"
                      " document.body.appendChild(n);"
                      " later(function () { n.remove(); answered = true; });")
        << QStringList {u"提交成功"_s} << none;
    QTest::newRow("a message written hidden, then shown")
        << QByteArray("var r = document.getElementById('result'); r.style.display = 'none';"
                      " r.textContent = '申请成功'; later(function () {"
                      " r.style.display = 'block'; answered = true; });")
        << QStringList {u"申请成功"_s} << none;
    QTest::newRow("a message written, then cleared from its line")
        << QByteArray("var r = document.getElementById('result'); r.textContent = '该试用已结束。';"
                      " later(function () { r.textContent = ''; answered = true; });")
        << QStringList {u"该试用已结束。"_s} << none;
    QTest::newRow("a message in the page, shown by its style")
        << QByteArray("document.getElementById('full').style.display = 'block'; answered = true;")
        << QStringList {u"名额已满"_s} << none;
    QTest::newRow("a message in the page, shown by taking off its class")
        << QByteArray("later(function () {"
                      " document.getElementById('done').classList.remove('hide');"
                      " answered = true; });")
        << QStringList {u"您已经申请过该试用"_s} << none;
    QTest::newRow("a message in the page, shown by taking off its hidden attribute")
        << QByteArray("later(function () { document.getElementById('login').hidden = false;"
                      " answered = true; });")
        << QStringList {u"请先登录"_s} << none;
    QTest::newRow("a layer shown around a message in it")
        << QByteArray("later(function () {"
                      " document.getElementById('layer').style.display = 'block';"
                      " answered = true; });")
        << QStringList {u"请稍后再试"_s} << none;
    QTest::newRow("a message shown in a layer shown too")
        << QByteArray("later(function () { document.getElementById('busy').className = '';"
                      " document.getElementById('layer').style.display = 'block';"
                      " answered = true; });")
        << QStringList {u"活动太火爆了 请稍后再试"_s} << none;
    QTest::newRow("a message in the page, shown for a moment")
        << QByteArray("var full = document.getElementById('full'); full.style.display = 'block';"
                      " later(function () { full.style.display = 'none'; answered = true; });")
        << QStringList {u"名额已满"_s} << none;
    QTest::newRow("the submit link restyled, no message")
        << QByteArray("document.getElementById('submit').className = 'busy';"
                      " later(function () { answered = true; });")
        << none << none;
    // A confirm's question is the page's own; what the page answers after it is the reply.
    QTest::newRow("a question, then nothing")
        << QByteArray("if (confirm('确定提交申请吗？')) later(function () { answered = true; });")
        << none << none;
    QTest::newRow("a question, then the answer in an alert")
        << QByteArray("if (confirm('确定提交申请吗？')) later(function () {"
                      " alert('申请成功，请等待审核'); answered = true; });")
        << none << QStringList {u"申请成功，请等待审核"_s};
    QTest::newRow("an alert at once") << QByteArray("alert('该试用已结束。'); answered = true;")
                                      << none << QStringList {u"该试用已结束。"_s};
    QTest::newRow("an alert") << QByteArray(
        "later(function () { alert('您已经申请过该试用'); answered = true; });")
                              << none << QStringList {u"您已经申请过该试用"_s};
}

// Only what the submit brings is the reply: never the clock's digits or the badges that blink,
// nor the alert before the submit.
void TestWebEngineBrowser::replyIsWhatTheSubmitAdded()
{
    QFETCH(QByteArray, submit);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, messages);

    QSignalSpy changed(m_browser.get(), &Browser::replyChanged);
    submitOnTrialPage(submit);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_browser->reply().texts, texts);
    QCOMPARE(m_browser->reply().messages, messages);
    QCOMPARE(changed.isEmpty(), texts.isEmpty() && messages.isEmpty());
}

void TestWebEngineBrowser::replyLeavesOutARestoredLabel_data()
{
    // What the submit link's handler does, beginning with "提交中…" as the link's label.
    QTest::addColumn<QByteArray>("submit");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("label's text changed and put back")
        << QByteArray("var label = document.getElementById('submit').firstChild;"
                      " label.data = '提交中…';"
                      " later(function () { label.data = '确认提交'; answered = true; });")
        << QStringList();
    QTest::newRow("label replaced and put back")
        << QByteArray("var link = document.getElementById('submit'); link.textContent = '提交中…';"
                      " later(function () { link.textContent = '确认提交'; answered = true; });")
        << QStringList();
    QTest::newRow("label's text changed and left")
        << QByteArray("document.getElementById('submit').firstChild.data = '提交中…';"
                      " later(function () { answered = true; });")
        << QStringList {u"提交中…"_s};
    QTest::newRow("label replaced and left")
        << QByteArray("document.getElementById('submit').textContent = '提交中…';"
                      " later(function () { answered = true; });")
        << QStringList {u"提交中…"_s};
    QTest::newRow("label replaced and put back, and a message")
        << QByteArray("var link = document.getElementById('submit'); link.textContent = '提交中…';"
                      " later(function () { link.textContent = '确认提交';"
                      " show('申请成功，请等待审核'); });")
        << QStringList {u"申请成功，请等待审核"_s};
}

// A page that labels its submit link "提交中…" while the request runs: the label is the reply
// while it stands (the reply's reading waits on it), and no more once the page has put the link's
// own label back.
void TestWebEngineBrowser::replyLeavesOutARestoredLabel()
{
    QFETCH(QByteArray, submit);
    QFETCH(QStringList, texts);

    QList<QStringList> replies;
    const QMetaObject::Connection noting
        = connect(m_browser.get(), &Browser::replyChanged, this,
                  [this, &replies] { replies.append(m_browser->reply().texts); });
    const auto stopNoting = qScopeGuard([noting] { disconnect(noting); });
    submitOnTrialPage(submit);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!replies.isEmpty());
    QCOMPARE(replies.first(), QStringList {u"提交中…"_s});
    QCOMPARE(m_browser->reply().texts, texts);
    QVERIFY(m_browser->reply().messages.isEmpty());
}

// A trial page with a countdown that ticks by itself, two badges that blink by themselves (one
// shown while the other is hidden), a count of applicants, and a submit link in a box that the
// first link opens (with an alert of its own). The box holds messages hidden from the start, as
// does a layer of the page. The submit's handler is `submit`; its later(step) sends the submit's
// request and runs the step with the service's answer. Watches the reply from the page's showing,
// marks the submit, clicks the submit link, and returns once the page has answered and its clock
// has ticked on.
void TestWebEngineBrowser::submitOnTrialPage(const QByteArray &submit, Submitting how)
{
    m_server->setHtml("/answer", "{}");
    m_server->setHtml(
        "/reply.htm",
        "<html><head><meta charset=\"utf-8\"><style>.hide { display: none; }</style></head>"
        "<body><div class=\"detail\">"
        "<p>剩余 :<span id=\"clock\">3天 0时 0分 0秒</span>"
        " <em id=\"hot\">热</em><em id=\"new\" class=\"hide\">新</em></p>"
        "<p>申请 :<strong id=\"count\">120</strong> 人已申请</p><p>本试用不能转让。</p>"
        "<a href=\"javascript:void(0)\" onclick=\"openBox()\">申请试用</a>"
        "<div id=\"box\" style=\"display:none\"><a id=\"submit\" href=\"javascript:void(0);\" "
        "onclick=\"submitNow()\">确认提交</a><p id=\"result\"></p>"
        "<p id=\"full\" style=\"display:none\">名额已满</p>"
        "<p id=\"done\" class=\"hide\">您已经申请过该试用</p>"
        "<p id=\"login\" hidden>请先登录</p></div></div>"
        "<div id=\"layer\" style=\"display:none\"><div class=\"inner\">"
        "<p id=\"busy\" class=\"hide\">活动太火爆了</p><p>请稍后再试</p></div></div>"
        "<p id=\"news\">t***1 刚刚成功申请了该试用</p><p id=\"viewers\">已有 1209 人浏览，413 "
        "人关注</p>"
        "<script>"
        "var ticks = 0, turns = 0, left = 259200, answered = false;"
        "function turnNews() { ++turns;"
        "  document.getElementById('news').textContent = 't***' + turns + ' 刚刚成功申请了该试用';"
        "  document.getElementById('viewers').firstChild.data ="
        "    '已有 ' + (1209 + turns) + ' 人浏览，' + (413 + turns) + ' 人关注'; }"
        "function startNews() { setInterval(turnNews, 60); }"
        "setInterval(function () { ++ticks; --left; document.getElementById('clock').textContent ="
        "  Math.floor(left / 86400) + '天 ' + Math.floor(left % 86400 / 3600) + '时 '"
        "  + Math.floor(left % 3600 / 60) + '分 ' + left % 60 + '秒';"
        "  var hot = document.getElementById('hot');"
        "  hot.style.display = hot.style.display === 'none' ? '' : 'none';"
        "  document.getElementById('new').classList.toggle('hide'); }, 40);"
        "function later(step) { fetch('/answer', {method: 'POST'})"
        "  .then(function (r) { return r.text(); }).then(step); }"
        "function show(text) { document.getElementById('result').textContent = text;"
        "  answered = true; }"
        "function openBox() { document.getElementById('box').style.display = 'block';"
        "  alert('请确认收货地址'); }"
        "function submitNow() { "
            + submit + " }</script></body></html>");
    QVERIFY(load(u"/reply.htm"_s));
    // Shown, as the main browser is while it applies: a hidden page's clock ticks once a second.
    QWebEngineView *view = shownView();
    QVERIFY(view);
    const auto hideView = qScopeGuard([view] { view->hide(); });
    const auto ticks = [this] { return pageValue(u"String(ticks)"_s).toInt(); };

    // The clock ticks, and the badges blink, in the pause between the page's showing and the
    // submit.
    m_browser->beginReplyWatch();
    const int shown = ticks();
    if (how.boxOpened)
        m_browser->clickAnchors(u"javascript:void(0)"_s);
    QTRY_VERIFY_WITH_TIMEOUT(ticks() >= shown + 3, Patience);
    QVERIFY(m_browser->reply().isEmpty());

    m_browser->markSubmit();
    m_browser->clickAnchors(u"javascript:void(0);"_s);
    const auto turns = [this] { return pageValue(u"String(turns)"_s).toInt(); };
    if (how.newsLines)
        pageValue(u"startNews()"_s);
    QTRY_COMPARE_WITH_TIMEOUT(pageValue(u"String(answered)"_s), u"true"_s, Patience);
    // The clock, the badges and the news lines go on after the answer; none of it joins the reply.
    const int answered = ticks();
    QTRY_VERIFY_WITH_TIMEOUT(ticks() >= answered + 3, Patience);
    const int turned = turns();
    if (how.newsLines)
        QTRY_VERIFY_WITH_TIMEOUT(turns() >= turned + 3, Patience);
}

// An alert, then the page goes on to the login page by itself: both are the service's answer.
// The program's next navigation ends it.
void TestWebEngineBrowser::replyOutlivesThePagesOwnMove()
{
    m_server->setHtml("/away.htm",
                      "<html><body><a href=\"javascript:void(0);\" onclick=\"setTimeout("
                      "function () { alert('请先登录'); location.href = '/login.htm'; }, 100)\">"
                      "submit</a></body></html>");
    m_server->setHtml("/login.htm", "<html><body>login</body></html>");
    QVERIFY(load(u"/away.htm"_s));
    m_browser->beginReplyWatch();
    QSignalSpy completed(m_browser.get(), &Browser::documentComplete);
    m_browser->markSubmit();
    m_browser->clickAnchors(u"javascript:void(0);"_s);
    QVERIFY(completed.wait(Patience));
    QCOMPARE(m_browser->locationUrl(), m_server->url(u"/login.htm"_s));
    QCOMPARE(m_browser->reply().messages, QStringList {u"请先登录"_s});

    m_browser->navigate(m_server->url(u"/away.htm"_s));
    QVERIFY(m_browser->reply().isEmpty());
    QVERIFY(completed.wait(Patience));
    QVERIFY(m_browser->reply().isEmpty());
}

void TestWebEngineBrowser::pagesOwnLinesStayOutOfTheReply_data()
{
    QTest::addColumn<QByteArray>("submit");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("a refusal in the service's words")
        << QByteArray("later(function () { show('该试用已结束。'); });")
        << QStringList {u"该试用已结束。"_s};
    QTest::newRow("no reply at all")
        << QByteArray("later(function () { answered = true; });") << QStringList();
    QTest::newRow("an acceptance")
        << QByteArray("later(function () { show('申请成功，请等待审核'); });")
        << QStringList {u"申请成功，请等待审核"_s};
    // The lines' first turn falls in with the reply's coming; their next turns show them the
    // page's own, and they leave the reply again.
    QTest::newRow("a refusal, the news lines turning just as it comes")
        << QByteArray("later(function () { show('该试用已结束。'); setTimeout(turnNews, 0); });")
        << QStringList {u"该试用已结束。"_s};
    QTest::newRow("no reply, the news lines turning just as it comes")
        << QByteArray("later(function () { answered = true; setTimeout(turnNews, 0); });")
        << QStringList();
}

// A news line and a count of viewers that first turn only after the mark, and then keep turning,
// are the page's own: a refusal is quoted in the service's words alone, and a submit answered
// with nothing has no reply, though the news line says 成功.
void TestWebEngineBrowser::pagesOwnLinesStayOutOfTheReply()
{
    QFETCH(QByteArray, submit);
    QFETCH(QStringList, texts);

    submitOnTrialPage(submit, {true, true});
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_browser->reply().texts, texts);
    QVERIFY(m_browser->reply().messages.isEmpty());
}

void TestWebEngineBrowser::replyInAClosedBoxIsRead_data()
{
    QTest::addColumn<QByteArray>("submit");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("a refusal written into the box's line")
        << QByteArray("later(function () { show('该试用已结束。'); });")
        << QStringList {u"该试用已结束。"_s};
    QTest::newRow("an acceptance written into the box's line")
        << QByteArray("later(function () { show('申请成功，请等待审核'); });")
        << QStringList {u"申请成功，请等待审核"_s};
    QTest::newRow("nothing written")
        << QByteArray("later(function () { answered = true; });") << QStringList();
}

// The submit clicked alone, as a single application does: the box that holds the reply's line is
// never opened, and what the service writes there is its reply all the same.
void TestWebEngineBrowser::replyInAClosedBoxIsRead()
{
    QFETCH(QByteArray, submit);
    QFETCH(QStringList, texts);

    submitOnTrialPage(submit, {false, false});
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_browser->reply().texts, texts);
    QCOMPARE(pageValue(u"document.getElementById('box').style.display"_s), u"none"_s);
}

void TestWebEngineBrowser::replyWrittenAnewStaysTheReply_data()
{
    // How the page writes its result line anew, by itself, with the same words.
    QTest::addColumn<QByteArray>("rewrite");

    QTest::newRow("its text node replaced by a new one")
        << QByteArray("r.replaceChild(document.createTextNode(r.textContent), r.firstChild);");
    QTest::newRow("the line emptied and written again")
        << QByteArray("var words = r.textContent; r.textContent = '';"
                      " r.appendChild(document.createTextNode(words));");
    QTest::newRow("the line's element replaced by a new one")
        << QByteArray("r.parentNode.replaceChild(r.cloneNode(true), r);");
}

// A page built with a script framework renders its result line again two seconds after the
// reply, with the same words: the reply stays what it said. The program's click pass afterwards
// adds a line of its own, and the reply read then holds both.
void TestWebEngineBrowser::replyWrittenAnewStaysTheReply()
{
    QFETCH(QByteArray, rewrite);

    submitOnTrialPage("var more = document.createElement('a'); more.href = 'javascript:void(1);';"
                      " more.onclick = function () { var p = document.createElement('p');"
                      " p.textContent = '提示'; document.body.appendChild(p); };"
                      " document.body.appendChild(more);"
                      " later(function () { show('该试用已结束。');"
                      " setTimeout(function () { var r = document.getElementById('result'); "
                      + rewrite
                      + " setTimeout(function () { window.settled = true; }, 400); }, 2000); });"
                        " window.settled = false;");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_browser->reply().texts, QStringList {u"该试用已结束。"_s});
    // The watch has had its time to tell the page's own changes from the reply by the time the
    // page's later timer runs.
    QTRY_COMPARE_WITH_TIMEOUT(pageValue(u"String(settled)"_s), u"true"_s, Patience);
    QCOMPARE(pageValue(u"document.getElementById('result').textContent"_s), u"该试用已结束。"_s);
    m_browser->clickAnchors(u"javascript:void(1);"_s);
    QTRY_VERIFY_WITH_TIMEOUT(m_browser->reply().texts.contains(u"提示"_s), Patience);
    QCOMPARE(m_browser->reply().texts, QStringList({u"该试用已结束。"_s, u"提示"_s}));
}

void TestWebEngineBrowser::resultPageIsTheReply_data()
{
    QTest::addColumn<QByteArray>("page"); // the trial page's body, its submit link first
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("the page's script goes to the result page")
        << QByteArray("<a href=\"javascript:void(0);\" onclick=\"fetch('/answer', {method: "
                      "'POST'}).then(function (r) { return r.text(); })"
                      ".then(function () { location.href = '/result.htm'; })\">提交</a>")
        << QStringList();
    QTest::newRow("a form sent to the result page")
        << QByteArray("<a href=\"javascript:void(0);\" onclick=\"document.forms[0].submit()\">"
                      "提交</a><form method=\"post\" action=\"/result.htm\">"
                      "<input name=\"id\" value=\"1\"></form>")
        << QStringList();
    QTest::newRow("an alert, then the result page")
        << QByteArray("<a href=\"javascript:void(0);\" onclick=\"alert('提交完成');"
                      " location.href = '/result.htm'\">提交</a>")
        << QStringList {u"提交完成"_s};
}

// The first document that the submit leads to is its reply's result page, read with its text as
// the page shows it; a page it goes on to after that is not, and a navigation of the program's own
// ends it.
void TestWebEngineBrowser::resultPageIsTheReply()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, messages);

    m_server->setHtml("/answer", "{}");
    m_server->setHtml("/submit.htm", "<html><body>" + page + "</body></html>");
    m_server->setHtml(
        "/result.htm",
        "<html><head><meta charset=\"utf-8\"><title>申请结果 - 试用中心</title></head>"
        "<body><div>淘宝网首页</div><div class=\"box\"><p>申请结果：申请成功，请等待审核"
        "</p><p style=\"display:none\">隐藏的文字</p></div><script>setTimeout("
        "function () { location.href = '/after.htm'; }, 100);</script></body></html>");
    m_server->setHtml("/after.htm", "<html><body>after</body></html>");
    QVERIFY(load(u"/submit.htm"_s));
    m_browser->beginReplyWatch();
    QSignalSpy completed(m_browser.get(), &Browser::documentComplete);
    m_browser->markSubmit();
    m_browser->clickAnchors(u"javascript:void(0);"_s);
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->locationUrl(), m_server->url(u"/after.htm"_s), Patience);
    QTRY_VERIFY_WITH_TIMEOUT(m_browser->document(), Patience);

    const PageReply reply = m_browser->reply();
    QVERIFY(reply.resultPage);
    QCOMPARE(reply.resultPage->address, m_server->url(u"/result.htm"_s));
    QCOMPARE(reply.resultPage->title, u"申请结果 - 试用中心"_s);
    QCOMPARE(reply.resultPage->text.split(u'\n', Qt::SkipEmptyParts),
             QStringList({u"淘宝网首页"_s, u"申请结果：申请成功，请等待审核"_s}));
    QCOMPARE(reply.messages, messages);
    QVERIFY(completed.size() >= 2);

    m_browser->navigate(m_server->url(u"/submit.htm"_s));
    QVERIFY(!m_browser->reply().resultPage);
}

// Once its reply is read, the watch ends: what the page does afterwards joins nothing, and the
// alerts a page raises are kept only up to a bound, however many it raises.
void TestWebEngineBrowser::watchEndsOnceItsReplyIsRead()
{
    m_server->setHtml("/answer", "{}");
    m_server->setHtml("/watched.htm",
                      "<html><body><p id=\"line\"></p><a href=\"javascript:void(0);\" onclick=\""
                      "for (var i = 0; i < 30; ++i) alert('提示 ' + i);"
                      " fetch('/answer', {method: 'POST'}).then(function (r) { return r.text(); })"
                      ".then(function () {"
                      " document.getElementById('line').textContent = '申请成功'; done = 1; })\">"
                      "提交</a><script>var done = 0; function more() {"
                      " document.getElementById('line').textContent = '又一行'; alert('又一个'); }"
                      "</script></body></html>");
    QVERIFY(load(u"/watched.htm"_s));
    m_browser->beginReplyWatch();
    m_browser->markSubmit();
    m_browser->clickAnchors(u"javascript:void(0);"_s);
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->reply().texts, QStringList {u"申请成功"_s}, Patience);
    QCOMPARE(m_browser->reply().messages.size(), 20);
    QCOMPARE(m_browser->reply().messages.first(), u"提示 0"_s);

    m_browser->endReplyWatch();
    QSignalSpy changed(m_browser.get(), &Browser::replyChanged);
    QCOMPARE(pageValue(u"more(), 'more'"_s), u"more"_s);
    QCOMPARE(pageValue(u"document.getElementById('line').textContent"_s), u"又一行"_s);
    // The page answered the script that changed it: any notice of the watch would have come.
    QCOMPARE(pageValue(u"window.mossbellReplyWatch === undefined ? 'gone' : 'there'"_s), u"gone"_s);
    QVERIFY(changed.isEmpty());
    QCOMPARE(m_browser->reply().texts, QStringList {u"申请成功"_s});
    QCOMPARE(m_browser->reply().messages.size(), 20);
}

// The view's own context menu offers back, forward and reload: the user picks them, so their
// navigations are the user's; the program's own steps are not.
void TestWebEngineBrowser::contextMenuStepsAreTheUsers()
{
    m_server->setHtml("/first.htm", "<html><body>first</body></html>");
    m_server->setHtml("/second.htm", "<html><body>second</body></html>");
    QVERIFY(load(u"/first.htm"_s));
    QVERIFY(load(u"/second.htm"_s));
    QSignalSpy user(m_browser.get(), &Browser::userNavigated);
    QSignalSpy completed(m_browser.get(), &Browser::documentComplete);
    QWebEnginePage *page = qobject_cast<QWebEngineView *>(m_browser->view())->page();

    m_browser->goBack();
    QVERIFY(completed.wait(Patience));
    QCOMPARE(user.size(), 0);
    page->action(QWebEnginePage::Forward)->trigger();
    QVERIFY(completed.wait(Patience));
    QCOMPARE(m_browser->locationUrl(), m_server->url(u"/second.htm"_s));
    QCOMPARE(user.size(), 1);
    page->action(QWebEnginePage::Back)->trigger();
    QVERIFY(completed.wait(Patience));
    QCOMPARE(m_browser->locationUrl(), m_server->url(u"/first.htm"_s));
    QCOMPARE(user.size(), 2);
    page->action(QWebEnginePage::Reload)->trigger();
    QVERIFY(completed.wait(Patience));
    QCOMPARE(user.size(), 3);
    m_browser->refresh();
    QVERIFY(completed.wait(Patience));
    QCOMPARE(user.size(), 3);
}

// A step with nothing to go to asks nothing of the page and leaves nothing behind: the page's
// own navigation that follows is the service's, and the user's link after it the user's.
void TestWebEngineBrowser::historyStepWithNothingToGoToLeavesNoMark()
{
    m_server->setHtml("/last.htm",
                      "<html><body><a id=\"target\" href=\"/two.htm\">on</a></body></html>");
    m_server->setHtml("/two.htm", "<html><body>two</body></html>");
    QVERIFY(load(u"/last.htm"_s));
    QSignalSpy user(m_browser.get(), &Browser::userNavigated);
    QSignalSpy completed(m_browser.get(), &Browser::documentComplete);
    const bool readBefore = m_browser->documentReadSinceRequest();
    m_browser->goForward();
    QCOMPARE(m_browser->documentReadSinceRequest(), readBefore);

    QWebEngineView *view = shownView();
    QVERIFY(view);
    const auto hideView = qScopeGuard([view] { view->hide(); });
    const QStringList middle
        = pageValue(u"(function () { var r = document.getElementById('target')"
                    ".getBoundingClientRect(); return Math.round(r.left + r.width / 2) + ' ' "
                    "+ Math.round(r.top + r.height / 2); })()"_s)
              .split(u' ');
    QCOMPARE(middle.size(), 2);
    QWidget *input = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(input, Qt::LeftButton, {},
                      QPoint(middle.at(0).toInt(), middle.at(1).toInt()));
    QVERIFY(completed.wait(Patience));
    QCOMPARE(m_browser->locationUrl(), m_server->url(u"/two.htm"_s));
    QCOMPARE(user.size(), 1);
}

void TestWebEngineBrowser::setInputValueSetsFirstInputByNameOrId()
{
    m_server->setHtml("/answer.htm",
                      "<html><body><textarea name=\"J_AnswerInput\"></textarea>"
                      "<input name=\"other\"><input name=\"J_AnswerInput\">"
                      "<input id=\"J_AnswerInput\"></body></html>");
    QVERIFY(load(u"/answer.htm"_s));

    m_browser->setInputValue(u"J_AnswerInput"_s, u"试用报告"_s);
    const QString values = u"Array.from(document.querySelectorAll('input, textarea'))"
                           ".map(function (e) { return e.value; }).join('|')"_s;
    QTRY_COMPARE_WITH_TIMEOUT(pageValue(values), u"||试用报告|"_s, Patience);

    m_browser->setInputValue(u"no-such-input"_s, u"x"_s);
    m_browser->setInputValue(u"other"_s, u"a \"quoted\" \\ value'"_s);
    QTRY_COMPARE_WITH_TIMEOUT(pageValue(values), u"|a \"quoted\" \\ value'|试用报告|"_s, Patience);
}

void TestWebEngineBrowser::newWindowIsRefused_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("href");
    QTest::addColumn<QByteArray>("requestedPath");
    QTest::addColumn<QString>("activeHref");

    QTest::newRow("focused link with a target of its own")
        << QByteArray("<a id=\"blank\" href=\"/target.htm\" target=\"_blank\">new window</a>"
                      "<script>document.getElementById('blank').focus();</script>")
        << u"/target.htm"_s << QByteArray("/target.htm") << u"/target.htm"_s;
    QTest::newRow("window opened by a script")
        << QByteArray(
               "<a href=\"javascript:void(0)\" onclick=\"window.open('/popup.htm')\">pop</a>")
        << u"javascript:void(0)"_s << QByteArray("/popup.htm") << QString();
}

void TestWebEngineBrowser::newWindowIsRefused()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, href);
    QFETCH(QByteArray, requestedPath);
    QFETCH(QString, activeHref);

    m_server->setHtml("/opener.htm", "<html><body>" + page + "</body></html>");
    m_server->setHtml(requestedPath, "<html><body>new window</body></html>");
    m_server->setHtml("/other.htm", "<html><body>other</body></html>");
    QVERIFY(load(u"/opener.htm"_s));
    const QWidgetList widgetsBefore = QApplication::allWidgets();

    QSignalSpy newWindows(m_browser.get(), &Browser::newWindow2);
    m_browser->clickAnchors(href);
    QVERIFY(newWindows.wait(Patience));
    QVERIFY(m_browser->document());
    const QString expectedHref = activeHref.isEmpty() ? QString() : m_server->url(activeHref);
    QCOMPARE(m_browser->document()->activeElementHref(), expectedHref);
    QCOMPARE(m_browser->locationUrl(), m_server->url(u"/opener.htm"_s));

    // A further load gives a refused window's request every chance to show up; none does.
    QVERIFY(load(u"/other.htm"_s));
    QCOMPARE(newWindows.size(), 1);
    QVERIFY(m_server->requestsFor(requestedPath).isEmpty());
    QCOMPARE(QApplication::allWidgets().size(), widgetsBefore.size());
}

void TestWebEngineBrowser::dialogsNeitherShowNorBlock()
{
    m_server->setHtml("/dialogs.htm",
                      "<html><body><p id=\"out\"></p><script>"
                      "alert('alert');"
                      "var yes = confirm('confirm');"
                      "var answer = prompt('prompt', 'default');"
                      "document.getElementById('out').textContent ="
                      "  'after dialogs ' + yes + ' ' + answer;"
                      "</script></body></html>");
    m_server->setHtml("/plain.htm", "<html><body>plain</body></html>");
    QVERIFY(load(u"/plain.htm"_s));
    const QWidgetList widgetsBefore = QApplication::allWidgets();
    QVERIFY(load(u"/dialogs.htm"_s));
    QVERIFY2(markup().contains(u"<P id=out>after dialogs true null</P>"_s), qPrintable(markup()));
    QCOMPARE(QApplication::allWidgets().size(), widgetsBefore.size());
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!widget->isVisible());
}

void TestWebEngineBrowser::historyStepsWithoutHistoryDoNoHarm()
{
    WebEngineBrowser fresh(m_profile.get());
    fresh.goBack();
    fresh.goForward();
    fresh.refresh();
    fresh.clickAnchors(u"javascript:void(0)"_s);
    fresh.setInputValue(u"J_AnswerInput"_s, u"x"_s);
    QCOMPARE(fresh.document(), nullptr);

    QSignalSpy completed(&fresh, &Browser::documentComplete);
    m_server->setHtml("/fresh.htm", "<html><body>fresh</body></html>");
    fresh.navigate(m_server->url(u"/fresh.htm"_s));
    QVERIFY(completed.wait(Patience));
    QVERIFY(fresh.document()->markup().contains(u"fresh"_s));
}

void TestWebEngineBrowser::blankPageIsHeldWithoutStartingThePage()
{
    // The blank document as a running page reads it.
    m_server->setHtml("/before-blank.htm", "<html><body>before blank</body></html>");
    QVERIFY(load(u"/before-blank.htm"_s));
    QSignalSpy runningBlank(m_browser.get(), &Browser::documentComplete);
    m_browser->navigate(u"about:blank"_s);
    QVERIFY(runningBlank.wait(Patience));
    const QString engineBlank = markup();
    QVERIFY(!engineBlank.isEmpty());

    WebEngineBrowser held(m_profile.get());
    auto *view = qobject_cast<QWebEngineView *>(held.view());
    view->resize(320, 240);
    view->show();
    QStringList seen;
    connect(&held, &Browser::documentComplete, this, [&] { seen << u"document"_s; });
    connect(&held, &Browser::downloadComplete, this, [&] { seen << u"download"_s; });

    held.navigate(u"about:blank"_s);
    // Reported as a load is: once control is back in the event loop.
    QCOMPARE(held.document(), nullptr);
    QVERIFY(seen.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(seen, QStringList({u"download"_s, u"document"_s}), Patience);
    QCOMPARE(held.document()->markup(), engineBlank);
    QCOMPARE(held.locationUrl(), m_browser->locationUrl());
    held.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 4, Patience);
    QCOMPARE(view->page()->renderProcessPid(), 0);

    // Anything else starts the page, shown as its view is.
    m_server->setHtml("/after-blank.htm", "<html><body>after blank</body></html>");
    QSignalSpy completed(&held, &Browser::documentComplete);
    held.navigate(m_server->url(u"/after-blank.htm"_s));
    QVERIFY(completed.wait(Patience));
    QVERIFY(held.document()->markup().contains(u"after blank"_s));
    QVERIFY(view->page()->isVisible());
    QVERIFY(view->page()->renderProcessPid() > 0);
    view->hide();
}

void TestWebEngineBrowser::nothingWrittenUnderHome()
{
    // Runs last: every page above has been loaded and cookies have been set by now.
    const QStringList files = filesBelow(QDir::homePath());
    QVERIFY2(files.isEmpty(), qPrintable(files.join(u", "_s)));
}

MOSSBELL_ENGINE_TEST_MAIN(TestWebEngineBrowser)
#include "tst_webenginebrowser.moc"
