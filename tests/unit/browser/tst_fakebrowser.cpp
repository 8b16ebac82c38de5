/*
 * Checks the scripted browser that other tests can use in place of a real one. A test drives it
 * from two sides: requests such as navigate() and clickAnchors() are recorded as text in order,
 * while calls such as load(), setDocument() and raiseAlert() play the page and are not recorded.
 * Hooks and signals run during these calls, so the tests look at the state seen from inside them.
 * Page replies count only after markSubmit() and are dropped by the next request.
 */
#include "fakebrowser.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFakeBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordsActionsInOrder();
    void loadRaisesEventsWithTheDocumentInPlace();
    void documentIsNoneWhileCleared();
    void navigateAnewEndsTheDocumentShown();
    void clickHookSeesTheClickRecorded();
    void newWindowRequestCarriesTheActiveHref();
    void replyCountsFromTheMark();
    void replyEndsWithTheNextRequest_data();
    void replyEndsWithTheNextRequest();
};

void TestFakeBrowser::recordsActionsInOrder()
{
    FakeBrowser browser;
    browser.navigate(u"http://h/item.htm?id=1#!x"_s);
    browser.clickAnchors(u"javascript:void(0);"_s);
    browser.setInputValue(u"J_AnswerInput"_s, u"试用报告"_s);
    browser.goBack();
    browser.goForward();
    browser.refresh();

    QCOMPARE(browser.actions(),
             QStringList({u"navigate http://h/item.htm?id=1#!x"_s, u"click javascript:void(0);"_s,
                          u"setInputValue J_AnswerInput 试用报告"_s, u"goBack"_s, u"goForward"_s,
                          u"refresh"_s}));
    // Neither going back and forward nor refreshing moves the address: it still is the one passed
    // to navigate().
    QCOMPARE(browser.locationUrl(), u"http://h/item.htm?id=1#!x"_s);
    QCOMPARE(browser.inputValue(u"J_AnswerInput"_s), u"试用报告"_s);

    // takeActions() hands over the six entries and empties the list, so a test can check each
    // phase by itself, as the lines below do.
    QCOMPARE(browser.takeActions().size(), 6);
    QVERIFY(browser.actions().isEmpty());
    browser.navigate(u"http://h/2"_s);
    QCOMPARE(browser.actions(), QStringList({u"navigate http://h/2"_s}));
}

void TestFakeBrowser::loadRaisesEventsWithTheDocumentInPlace()
{
    FakeBrowser browser;
    QStringList seen;
    // Notes the event with the address and body as they are while the signal is being raised;
    // reading them after load() would not show whether they were set in time.
    const auto note = [&](const QString &event) {
        seen.append(
            event + u' ' + browser.locationUrl() + u' '
            + (browser.document() ? browser.document()->bodyInnerHtml().toString() : u"(none)"_s));
    };
    connect(&browser, &Browser::downloadComplete, this, [&] { note(u"download"_s); });
    connect(&browser, &Browser::documentComplete, this, [&] { note(u"document"_s); });

    browser.load(u"http://h/a"_s, u"<html><body><em class=\"normal\">12</em></body></html>"_s);
    // Both signals come once, download before document, and at the first one the address and the
    // new document are already in place.
    QCOMPARE(seen,
             QStringList({u"download http://h/a <EM class=normal>12</EM>"_s,
                          u"document http://h/a <EM class=normal>12</EM>"_s}));
    QVERIFY(browser.actions().isEmpty()); // a load by the test is no action of the program
}

void TestFakeBrowser::documentIsNoneWhileCleared()
{
    FakeBrowser browser;
    QCOMPARE(browser.document(), nullptr);

    // The spies are created before the document is set, so the zero counts below prove that
    // setDocument() and clearDocument() raise neither signal.
    QSignalSpy documentSpy(&browser, &Browser::documentComplete);
    QSignalSpy downloadSpy(&browser, &Browser::downloadComplete);
    browser.setDocument(u"<body>x</body>"_s);
    QVERIFY(browser.document());
    QCOMPARE(browser.document()->bodyInnerHtml(), u"x");
    browser.clearDocument();
    QCOMPARE(browser.document(), nullptr);
    QCOMPARE(documentSpy.size(), 0);
    QCOMPARE(downloadSpy.size(), 0);
}

// A new document's load begins with none: what the page before showed is gone at once, while a
// move within the document keeps it until the page changes it.
void TestFakeBrowser::navigateAnewEndsTheDocumentShown()
{
    FakeBrowser browser;
    browser.load(u"http://h/list.htm#!page=1"_s, u"<body>page 1</body>"_s);
    browser.navigate(u"http://h/list.htm#!page=2"_s);
    // After navigate() the old document remains readable, but it counts as read before the
    // request; documentReadSinceRequest() turns true only once a new one is set.
    QVERIFY(browser.document());
    QVERIFY(!browser.documentReadSinceRequest());
    // This start value differs from both texts the hook can write, so a hook that never runs fails
    // the comparison.
    QString seenByHook = u"(not run)"_s;
    // The hook must find the document already gone and receive the address asked for, so a test
    // can install the new page from here.
    browser.onNavigate = [&](const QString &address) {
        seenByHook = browser.document() ? browser.document()->bodyInnerHtml().toString()
                                        : u"(none) "_s + address;
    };
    browser.navigateAnew(u"http://h/list.htm#!page=3"_s);
    QCOMPARE(browser.document(), nullptr);
    QCOMPARE(seenByHook, u"(none) http://h/list.htm#!page=3"_s);
    QCOMPARE(browser.locationUrl(), u"http://h/list.htm#!page=3"_s);
    QCOMPARE(browser.actions(),
             QStringList({u"navigate http://h/list.htm#!page=2"_s,
                          u"navigateAnew http://h/list.htm#!page=3"_s}));
    browser.setDocument(u"<body>page 3</body>"_s);
    QVERIFY(browser.documentReadSinceRequest());
}

// A page that rewrites itself when clicked: the hook runs after the click is recorded, and the
// new document is what the program reads next.
void TestFakeBrowser::clickHookSeesTheClickRecorded()
{
    FakeBrowser browser;
    browser.setDocument(u"<body><a href=\"javascript:void(0);\">申请</a></body>"_s);
    QStringList actionsSeenByHook;
    browser.onClickAnchors = [&](const QString &href) {
        actionsSeenByHook = browser.actions();
        // Replacing the document from inside the hook has to work, since that is how a test plays
        // a page that answers a click.
        if (browser.document()->anchorCount(href) > 0)
            browser.setDocument(u"<body><span>已申请</span></body>"_s);
    };
    browser.clickAnchors(u"javascript:void(0);"_s);
    QCOMPARE(actionsSeenByHook, QStringList({u"click javascript:void(0);"_s}));
    QCOMPARE(browser.document()->bodyInnerHtml(), u"<SPAN>已申请</SPAN>");
}

void TestFakeBrowser::newWindowRequestCarriesTheActiveHref()
{
    FakeBrowser browser;
    QString hrefAtSignal;
    // The slot reads through document() without a check, so the browser must provide a document
    // even when none was set before the request.
    connect(&browser, &Browser::newWindow2, this,
            [&] { hrefAtSignal = browser.document()->activeElementHref(); });

    browser.requestNewWindow(u"http://h/item.htm?id=7"_s); // no document yet
    QCOMPARE(hrefAtSignal, u"http://h/item.htm?id=7"_s);

    browser.setDocument(u"<body><a href=x>y</a></body>"_s);
    browser.requestNewWindow(u"x"_s);
    QCOMPARE(hrefAtSignal, u"x"_s);
    // Only the active href changes with the request; the page that was set stays.
    QCOMPARE(browser.document()->bodyInnerHtml(), u"<A href=x>y</A>");
}

// Like the real browser's: what the page shows before the mark is no reply.
void TestFakeBrowser::replyCountsFromTheMark()
{
    FakeBrowser browser;
    QSignalSpy changed(&browser, &Browser::replyChanged);
    // Starting the watch is not enough: the text and alert that follow come before the mark, so
    // they are neither kept nor signalled.
    browser.beginReplyWatch();
    browser.addReplyText(u"剩余 2 天"_s);
    browser.raiseAlert(u"欢迎"_s);
    QVERIFY(browser.reply().isEmpty());
    QCOMPARE(changed.size(), 0);

    browser.markSubmit();
    browser.addReplyText(u"申请成功"_s);
    browser.raiseAlert(u"请等待审核"_s);
    // Page text and alerts are kept in separate lists, texts first, and each addition raises
    // replyChanged once, hence the count of 2.
    QCOMPARE(browser.reply(), (PageReply {{u"申请成功"_s}, {u"请等待审核"_s}}));
    QCOMPARE(changed.size(), 2);
    QCOMPARE(browser.actions(), QStringList({u"beginReplyWatch"_s, u"markSubmit"_s}));
}

void TestFakeBrowser::replyEndsWithTheNextRequest_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("kept");

    // A load that nobody requested, such as a jump to a login page, must not lose the reply the
    // page has just given.
    QTest::newRow("a load of the page's own") << u"load"_s << true;
    QTest::newRow("navigate") << u"navigate"_s << false;
    QTest::newRow("navigateAnew") << u"navigateAnew"_s << false;
    QTest::newRow("goBack") << u"goBack"_s << false;
    QTest::newRow("refresh") << u"refresh"_s << false;
    QTest::newRow("the user's link") << u"followLinkByUser"_s << false;
    QTest::newRow("a new watch") << u"beginReplyWatch"_s << false;
}

void TestFakeBrowser::replyEndsWithTheNextRequest()
{
    QFETCH(QString, step);
    QFETCH(bool, kept);

    FakeBrowser browser;
    browser.markSubmit();
    browser.raiseAlert(u"请先登录"_s);
    // Maps the step names of the rows to calls, of which one is run per row. A name absent here
    // would yield an empty function, and calling that throws std::bad_function_call, so new rows
    // need an entry.
    const QHash<QString, std::function<void()>> steps {
        {u"load"_s, [&] { browser.load(u"http://h/login"_s, u"<p>login</p>"_s); }},
        {u"navigate"_s, [&] { browser.navigate(u"http://h/2"_s); }},
        {u"navigateAnew"_s, [&] { browser.navigateAnew(u"http://h/2"_s); }},
        {u"goBack"_s, [&] { browser.goBack(); }},
        {u"refresh"_s, [&] { browser.refresh(); }},
        {u"followLinkByUser"_s, [&] { browser.followLinkByUser(u"http://h/2"_s); }},
        {u"beginReplyWatch"_s, [&] { browser.beginReplyWatch(); }},
    };
    steps.value(step)();
    QCOMPARE(browser.reply().messages, kept ? QStringList {u"请先登录"_s} : QStringList());
    // An alert after a new request needs a new mark.
    browser.raiseAlert(u"再见"_s);
    // After the load the mark still holds and the second alert joins the first, giving 2. The
    // other steps removed the mark too, so the alert is ignored and the count is 0.
    QCOMPARE(browser.reply().messages.size(), kept ? 2 : 0);
}

// Unlike the two table tests, this one creates an application object before running the slots.
QTEST_MAIN(TestFakeBrowser)
#include "tst_fakebrowser.moc"
