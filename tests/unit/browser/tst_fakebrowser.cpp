#include "fakebrowser.h"

#include <QSignalSpy>
#include <QTest>

class TestFakeBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordsActionsInOrder();
    void loadRaisesEventsWithTheDocumentInPlace();
    void documentIsNoneWhileCleared();
    void clickHookSeesTheClickRecorded();
    void newWindowRequestCarriesTheActiveHref();
};

void TestFakeBrowser::recordsActionsInOrder()
{
    FakeBrowser browser;
    browser.navigate(u"http://h/item.htm?id=1#!x"_qs);
    browser.clickAnchors(u"javascript:void(0);"_qs);
    browser.setInputValue(u"J_AnswerInput"_qs, u"试用报告"_qs);
    browser.goBack();
    browser.goForward();
    browser.refresh();

    QCOMPARE(browser.actions(),
             QStringList({u"navigate http://h/item.htm?id=1#!x"_qs, u"click javascript:void(0);"_qs,
                          u"setInputValue J_AnswerInput 试用报告"_qs, u"goBack"_qs, u"goForward"_qs,
                          u"refresh"_qs}));
    QCOMPARE(browser.locationUrl(), u"http://h/item.htm?id=1#!x"_qs);
    QCOMPARE(browser.inputValue(u"J_AnswerInput"_qs), u"试用报告"_qs);

    QCOMPARE(browser.takeActions().size(), 6);
    QVERIFY(browser.actions().isEmpty());
    browser.navigate(u"http://h/2"_qs);
    QCOMPARE(browser.actions(), QStringList({u"navigate http://h/2"_qs}));
}

void TestFakeBrowser::loadRaisesEventsWithTheDocumentInPlace()
{
    FakeBrowser browser;
    QStringList seen;
    const auto note = [&](const QString &event) {
        seen.append(
            event + u' ' + browser.locationUrl() + u' '
            + (browser.document() ? browser.document()->bodyInnerHtml().toString() : u"(none)"_qs));
    };
    connect(&browser, &Browser::downloadComplete, this, [&] { note(u"download"_qs); });
    connect(&browser, &Browser::documentComplete, this, [&] { note(u"document"_qs); });

    browser.load(u"http://h/a"_qs, u"<html><body><em class=\"normal\">12</em></body></html>"_qs);
    QCOMPARE(seen,
             QStringList({u"download http://h/a <EM class=normal>12</EM>"_qs,
                          u"document http://h/a <EM class=normal>12</EM>"_qs}));
    QVERIFY(browser.actions().isEmpty()); // a load by the test is no action of the program
}

void TestFakeBrowser::documentIsNoneWhileCleared()
{
    FakeBrowser browser;
    QCOMPARE(browser.document(), nullptr);

    QSignalSpy documentSpy(&browser, &Browser::documentComplete);
    QSignalSpy downloadSpy(&browser, &Browser::downloadComplete);
    browser.setDocument(u"<body>x</body>"_qs);
    QVERIFY(browser.document());
    QCOMPARE(browser.document()->bodyInnerHtml(), u"x");
    browser.clearDocument();
    QCOMPARE(browser.document(), nullptr);
    QCOMPARE(documentSpy.size(), 0);
    QCOMPARE(downloadSpy.size(), 0);
}

// A page that rewrites itself when clicked: the hook runs after the click is recorded, and the
// new document is what the program reads next.
void TestFakeBrowser::clickHookSeesTheClickRecorded()
{
    FakeBrowser browser;
    browser.setDocument(u"<body><a href=\"javascript:void(0);\">申请</a></body>"_qs);
    QStringList actionsSeenByHook;
    browser.onClickAnchors = [&](const QString &href) {
        actionsSeenByHook = browser.actions();
        if (browser.document()->anchorCount(href) > 0)
            browser.setDocument(u"<body><span>已申请</span></body>"_qs);
    };
    browser.clickAnchors(u"javascript:void(0);"_qs);
    QCOMPARE(actionsSeenByHook, QStringList({u"click javascript:void(0);"_qs}));
    QCOMPARE(browser.document()->bodyInnerHtml(), u"<SPAN>已申请</SPAN>");
}

void TestFakeBrowser::newWindowRequestCarriesTheActiveHref()
{
    FakeBrowser browser;
    QString hrefAtSignal;
    connect(&browser, &Browser::newWindow2, this,
            [&] { hrefAtSignal = browser.document()->activeElementHref(); });

    browser.requestNewWindow(u"http://h/item.htm?id=7"_qs); // no document yet
    QCOMPARE(hrefAtSignal, u"http://h/item.htm?id=7"_qs);

    browser.setDocument(u"<body><a href=x>y</a></body>"_qs);
    browser.requestNewWindow(u"x"_qs);
    QCOMPARE(hrefAtSignal, u"x"_qs);
    QCOMPARE(browser.document()->bodyInnerHtml(), u"<A href=x>y</A>");
}

QTEST_MAIN(TestFakeBrowser)
#include "tst_fakebrowser.moc"
