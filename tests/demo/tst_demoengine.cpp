// The demo service's own scripts in the real browser engine: the list page writes the offers of
// the page named after "#!" and rewrites them when that part changes, and the trial page sends
// the application with the answer field's value when its submit link is clicked, also when the
// page is left right after the click; the login page reports its view once it has loaded. And the
// pages as the program's single-page browser shows them: no page scrolls sideways at that
// browser's sizes, and the login form's submit button shows without scrolling. And the program's
// own browser reads the trial page's replies as the service gives them, past its ticking
// countdown and its changing news and viewer lines, and takes the page's late turn to the login
// page for the service's. The trial page's news and viewer lines change by themselves after the
// page came; a submit of the resultpage fault's trials leads the page to its result page, and one
// of the silentreply fault's shows nothing.

#include "appliedpagerules.h"
#include "browserprofile.h"
#include "catalog.h"
#include "documentsnapshot.h"
#include "eventloopwait.h"
#include "htmlpages.h"
#include "listpagerules.h"
#include "runningservice.h"
#include "webenginebrowser.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 Seed = 20120601;

// The sizes of the program's single-page browser (WebBrowser1) at the window's start size. The
// window's constructor places it at 6012 × 5172 twips, 401 × 345 pixels at 15 twips a pixel; once
// the window shows, its resize layout gives it the whole client width of the 12312-twip window and
// its height less the button row and the status line, 821 × 521 pixels.
const QList<QSize> SinglePageBrowserSizes = {QSize(821, 521), QSize(401, 345)};
// The batch panel's notice browser (WebBrowser4): 1932 twips wide, 129 pixels, and about as tall
// as the panel.
const QList<QSize> NoticeBrowserSizes = {QSize(129, 480)};

QByteArray sizeName(QSize size)
{
    return QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
}

// Where a page is served: the demo service plays every host under its own path prefix.
enum class Host { Login, Personal, Trial, Member, Item, Mission, Publisher };

QString hostOf(const Settings &settings, Host host)
{
    switch (host) {
    case Host::Login:
        return settings.LoginHost;
    case Host::Personal:
        return settings.PersonalHost;
    case Host::Trial:
        return settings.TrialHost;
    case Host::Member:
        return settings.MemberHost;
    case Host::Item:
        return settings.ItemHost;
    case Host::Mission:
        return settings.MissionHost;
    case Host::Publisher:
        return settings.PublisherSite.mid(7); // without "http://"
    }
    return {};
}

QVariant evaluate(QWebEnginePage &page, const QString &script)
{
    QVariant result;
    bool done = false;
    page.runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    return waitInEventLoop([&] { return done; }, Patience) ? result : QVariant();
}

bool load(QWebEnginePage &page, const QString &address)
{
    QSignalSpy finished(&page, &QWebEnginePage::loadFinished);
    page.load(QUrl(address));
    return finished.wait(Patience) && finished.constLast().constFirst().toBool();
}

// Logs in through the login page's form, as a user does, and waits for the personal centre.
bool logIn(QWebEnginePage &page, const Settings &settings)
{
    if (!load(page, u"http://"_s + settings.LoginHost))
        return false;
    QSignalSpy finished(&page, &QWebEnginePage::loadFinished);
    page.runJavaScript(u"document.getElementById('TPL_username_1').value = 'lily';"
                       "document.getElementById('TPL_password_1').value = 'demo';"
                       "document.getElementById('J_StaticForm').submit();"_s);
    return finished.wait(Patience) && finished.constLast().constFirst().toBool()
        && evaluate(page, u"document.body.innerHTML.indexOf('查看我的会员特权') >= 0"_s).toBool();
}

// Shows the page in a view of the given size and waits until the page's own window has that width.
bool showAt(QWebEngineView &view, QSize size)
{
    view.resize(size);
    view.show();
    return waitInEventLoop(
        [&] { return evaluate(*view.page(), u"window.innerWidth"_s).toInt() == size.width(); },
        Patience);
}

// Whether every element that `selector` finds is laid out with a size, and there is at least one.
bool allShown(QWebEnginePage &page, const QString &selector)
{
    return evaluate(
               page,
               u"(function(){var all=document.querySelectorAll('%1');"
               "return all.length > 0 && Array.prototype.every.call(all, function(e){"
               "var r=e.getBoundingClientRect(); return r.width > 0 && r.height > 0;});})()"_s.arg(
                   selector))
        .toBool();
}

// The page's own account of its width: the document's scroll width and client width, and the
// elements (up to five) laid out beyond the client width, which a clipping box would hide from
// the scroll width.
QVariantMap widthReport(QWebEnginePage &page)
{
    return evaluate(page, uR"JS((function () {
  var root = document.documentElement, width = root.clientWidth, outside = [];
  Array.prototype.forEach.call(document.body.getElementsByTagName('*'), function (e) {
    var r = e.getBoundingClientRect();
    if (r.width > 0 && r.height > 0 && (r.left < -0.5 || r.right > width + 0.5))
      outside.push(e.tagName + '.' + (e.getAttribute('class') || '') + ' ' + Math.round(r.left)
                   + '..' + Math.round(r.right));
  });
  return { scrollWidth: root.scrollWidth, clientWidth: width,
           outside: outside.slice(0, 5).join(', ') };
})())JS"_s)
        .toMap();
}

// The rectangle of the first element that `selector` finds, relative to the viewport, with the
// viewport's height; an empty map when there is no such element.
QVariantMap rectOf(QWebEnginePage &page, const QString &selector)
{
    return evaluate(page,
                    u"(function(){var e=document.querySelector('%1'); if (!e) return {};"
                    "var r=e.getBoundingClientRect(); return {left: r.left, top: r.top,"
                    "right: r.right, bottom: r.bottom,"
                    "viewHeight: document.documentElement.clientHeight};})()"_s.arg(selector))
        .toMap();
}

QList<TrialEntry> offersOf(const QString &html, const Catalog &catalog)
{
    return cutTrialList(DocumentSnapshot::fromHtml(html).pageText(), {},
                        appliedIdSet(withAppliedIds(QString(), catalog.seededApplied())))
        .accepted;
}

} // namespace

Q_DECLARE_METATYPE(Host)

class TestDemoEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void listScriptWritesThePageAfterTheHash();
    void submitLinkSendsTheAnswer_data();
    void submitLinkSendsTheAnswer();
    void loginPageReportsItsViewOnceLoaded();
    void pagesFitTheSinglePageBrowser_data();
    void pagesFitTheSinglePageBrowser();
    void loginSubmitShowsWithoutScrolling_data();
    void loginSubmitShowsWithoutScrolling();
    void siteMenuLeavesTheBreadcrumbClear_data();
    void siteMenuLeavesTheBreadcrumbClear();
    void offersShowAsCards_data();
    void offersShowAsCards();
    void repliesReadAsTheServiceGaveThem_data();
    void repliesReadAsTheServiceGaveThem();
    void lateLoginIsTheServicesAfterTheUsersKey();
    void changingLinesChangeByThemselves();
    void resultPageFollowsTheSubmit_data();
    void resultPageFollowsTheSubmit();
    void silentReplyShowsNothing();

private:
    QString trialOfKind(Trial::Kind kind) const;
    std::unique_ptr<RunningService> m_service;
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<QWebEnginePage> m_page;
    Catalog m_catalog {Seed};
};

void TestDemoEngine::init()
{
    m_service = std::make_unique<RunningService>();
    QVERIFY(m_service->ready());
    m_profile = std::make_unique<QWebEngineProfile>(); // off the record
    m_page = std::make_unique<QWebEnginePage>(m_profile.get());
}

void TestDemoEngine::cleanup()
{
    m_page.reset(); // pages go before their profile
    m_profile.reset();
    m_service.reset();
}

// A running trial of the second category's first page that the user has not applied for.
QString TestDemoEngine::trialOfKind(Trial::Kind kind) const
{
    QString id;
    for (const QString &candidate : m_catalog.categories().at(1).pages.first())
        if (m_catalog.trial(candidate)->kind == kind
            && !m_catalog.seededApplied().contains(candidate) && !m_catalog.trial(candidate)->ended)
            id = candidate;
    return id;
}

void TestDemoEngine::listScriptWritesThePageAfterTheHash()
{
    const QString trialHost = m_service->settings().TrialHost;
    const QString origin = u"http://"_s + trialHost.section(u'/', 0, 0);
    const Category &category = *m_catalog.category(58);
    QVERIFY(load(*m_page,
                 u"http://"_s + trialHost
                     + u"/list.htm?&catid=40#!/search/?o_cat_id=58&page=2&tab=0"_s));

    for (const int page : {2, 3}) {
        if (page == 3)
            evaluate(*m_page, u"location.hash = '#!/search/?o_cat_id=58&page=3&tab=0'"_s);
        const QString firstId = category.pages.at(page - 1).first();
        const QString wantedFirst = u"(function(){var o=document.querySelector('#J_OfferList li');"
                                    "return o ? o.getAttribute('data-id') : ''})()"_s;
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(*m_page, wantedFirst).toString(), firstId, Patience);
        const QString html = evaluate(*m_page, u"document.documentElement.outerHTML"_s).toString();
        // What the browser shows reads exactly as the page the server would write itself.
        const QList<TrialEntry> shown = offersOf(html, m_catalog);
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown,
                 offersOf(HtmlPages::renderedListPage({origin, {}, false}, m_catalog, 58, page),
                          m_catalog));
    }
}

void TestDemoEngine::submitLinkSendsTheAnswer_data()
{
    QTest::addColumn<bool>("leaveAtOnce");
    QTest::newRow("batch: open, then submit") << false;
    QTest::newRow("single page: submit, then back") << true;
}

void TestDemoEngine::submitLinkSendsTheAnswer()
{
    QFETCH(bool, leaveAtOnce);
    const Settings &settings = m_service->settings();
    QVERIFY(logIn(*m_page, settings));
    QVERIFY(m_page->url().toString().contains(settings.PersonalHost + u"/"_s));

    const QString id = trialOfKind(Trial::Kind::Question);
    QVERIFY(!id.isEmpty());
    QVERIFY(load(*m_page, u"http://"_s + settings.TrialHost + u"/item.htm?id="_s + id));
    const QString clickAll = u"Array.prototype.forEach.call(document.querySelectorAll('a'),"
                             "function(a){ if (a.getAttribute('href') === '%1') a.click(); });"_s;
    QTRY_VERIFY_WITH_TIMEOUT(
        evaluate(*m_page, u"!!document.getElementById('J_AnswerInput')"_s).toBool(), Patience);
    evaluate(*m_page, u"document.getElementById('J_AnswerInput').value = '白色';"_s);
    if (leaveAtOnce) {
        evaluate(*m_page, clickAll.arg(u"javascript:void(0);"_s) + u"history.back();"_s);
    } else {
        evaluate(*m_page, clickAll.arg(u"javascript:void(0)"_s));
        QVERIFY(m_service->events(u"apply"_s).isEmpty()); // opening the box sends nothing
        evaluate(*m_page, clickAll.arg(u"javascript:void(0);"_s));
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_service->events(u"apply"_s).size(), 1, Patience);
    const QJsonObject event = m_service->events(u"apply"_s).constFirst();
    QCOMPARE(event.value(u"trial"_s).toString(), id);
    QCOMPARE(event.value(u"answer"_s).toString(), u"白色"_s);
    QCOMPARE(event.value(u"accepted"_s).toBool(), true);
}

void TestDemoEngine::loginPageReportsItsViewOnceLoaded()
{
    const QString pageView = QString::fromLatin1(HtmlPages::loginPageViewPath) + u"?page=login"_s;
    const auto paths = [this] {
        QStringList paths;
        for (const QJsonObject &event : m_service->events(u"page"_s))
            paths.append(event.value(u"path"_s).toString());
        return paths;
    };
    QVERIFY(load(*m_page, m_service->address(m_service->settings().LoginHost)));
    QTRY_VERIFY_WITH_TIMEOUT(paths().contains(pageView), Patience);
    QCOMPARE(paths().count(pageView), 1);
    QVERIFY(paths().indexOf(u"/login"_s) < paths().indexOf(pageView));
}

void TestDemoEngine::pagesFitTheSinglePageBrowser_data()
{
    QTest::addColumn<Host>("host");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("open"); // a script that opens part of the page first, if any
    QTest::addColumn<QString>("shown"); // what must be laid out on the page when it is measured
    QTest::addColumn<QList<QSize>>("sizes"); // the sizes of the browser that shows it

    const QString offers = u"#J_OfferList li"_s;
    const Category &category = m_catalog.categories().first();
    const QString listPath = u"/list.htm?&catid=40#!/search/?o_cat_id=%1&page=%2&tab=0"_s;
    const QString openApplyBox = u"document.querySelector('.J_ApplyOpen').click();"_s;
    QTest::newRow("login") << Host::Login << QString() << false << QString() << u"#J_SubmitStatic"_s
                           << SinglePageBrowserSizes;
    QTest::newRow("personal centre") << Host::Personal << u"/my_taobao.htm"_s << true << QString()
                                     << u".user-box"_s << SinglePageBrowserSizes;
    QTest::newRow("trial centre home") << Host::Trial << QString() << true << QString()
                                       << u".featured li"_s << SinglePageBrowserSizes;
    QTest::newRow("list, first page") << Host::Trial << listPath.arg(category.id).arg(1) << true
                                      << QString() << offers << SinglePageBrowserSizes;
    QTest::newRow("list, last page with ended offers")
        << Host::Trial << listPath.arg(category.id).arg(category.pages.size()) << true << QString()
        << offers << SinglePageBrowserSizes;
    const QString questionPath = u"/item.htm?id="_s + trialOfKind(Trial::Kind::Question);
    QTest::newRow("trial with a question")
        << Host::Trial << questionPath << true << QString() << u"#J_AnswerInput, .J_ApplyOpen"_s
        << SinglePageBrowserSizes;
    QTest::newRow("trial with a question, apply box open")
        << Host::Trial << questionPath << true << openApplyBox
        << u"#J_AnswerInput, .J_ApplyBox, .J_ApplySubmit"_s << SinglePageBrowserSizes;
    QTest::newRow("trial with a report")
        << Host::Trial << u"/item.htm?id="_s + trialOfKind(Trial::Kind::Report) << true << QString()
        << u"#J_AnswerInput, .J_ApplyOpen"_s << SinglePageBrowserSizes;
    QTest::newRow("trial, logged out") << Host::Trial << questionPath << false << QString()
                                       << u".msg-error, #J_AnswerInput"_s << SinglePageBrowserSizes;
    QTest::newRow("applied trials")
        << Host::Trial << u"/item/my_try_item.htm?&type=2&area=1&page=1"_s << true << QString()
        << u".trial-row"_s << SinglePageBrowserSizes;
    QTest::newRow("member centre") << Host::Member << u"/vip_home.htm"_s << true << QString()
                                   << u".coin-total"_s << SinglePageBrowserSizes;
    QTest::newRow("mission list") << Host::Mission << u"/umissionList.htm"_s << true << QString()
                                  << u".missions li"_s << SinglePageBrowserSizes;

    QTest::newRow("publisher's site") << Host::Publisher << QString() << false << QString()
                                      << u".site p"_s << SinglePageBrowserSizes;
    QTest::newRow("publisher's notice, in the batch panel")
        << Host::Publisher << u"/tb.asp"_s << false << QString() << u"div.notice p"_s
        << NoticeBrowserSizes;

    // A shop item page of each layout.
    QSet<int> layouts;
    for (const Category &each : m_catalog.categories()) {
        for (const QString &id : each.pages.first()) {
            const Trial &trial = *m_catalog.trial(id);
            if (trial.kind != Trial::Kind::Question)
                continue;
            const ShopItem &item = *m_catalog.shopItem(trial.shopItemId);
            if (layouts.contains(int(item.layout)))
                continue;
            layouts.insert(int(item.layout));
            QTest::addRow("shop item, layout %d", int(item.layout))
                << Host::Item << u"/item.htm?id="_s + item.id << false << QString()
                << u".attributes-list li"_s << SinglePageBrowserSizes;
        }
    }
}

void TestDemoEngine::pagesFitTheSinglePageBrowser()
{
    QFETCH(Host, host);
    QFETCH(QString, path);
    QFETCH(bool, loggedIn);
    QFETCH(QString, open);
    QFETCH(QString, shown);
    QFETCH(QList<QSize>, sizes);
    const Settings &settings = m_service->settings();
    QWebEngineView view;
    view.setPage(m_page.get());
    QVERIFY(showAt(view, sizes.first()));
    if (loggedIn)
        QVERIFY(logIn(*m_page, settings));
    QVERIFY(load(*m_page, u"http://"_s + hostOf(settings, host) + path));
    if (!open.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(allShown(*m_page, shown.section(u',', 0, 0)), Patience);
        evaluate(*m_page, open);
    }

    for (const QSize size : sizes) {
        const QByteArray where = sizeName(size);
        QVERIFY2(showAt(view, size), where.constData());
        QTRY_VERIFY2_WITH_TIMEOUT(allShown(*m_page, shown), where.constData(), Patience);
        const QVariantMap report = widthReport(*m_page);
        const int scrollWidth = report.value(u"scrollWidth"_s).toInt();
        const int clientWidth = report.value(u"clientWidth"_s).toInt();
        QVERIFY2(clientWidth > 0 && clientWidth <= size.width(), where.constData());
        QVERIFY2(scrollWidth <= clientWidth,
                 qPrintable(u"%1: scroll width %2, client width %3"_s.arg(
                     QString::fromLatin1(where), QString::number(scrollWidth),
                     QString::number(clientWidth))));
        const QString outside = report.value(u"outside"_s).toString();
        QVERIFY2(
            outside.isEmpty(),
            qPrintable(QString::fromLatin1(where) + u": laid out beyond the width: "_s + outside));
    }
}

void TestDemoEngine::loginSubmitShowsWithoutScrolling_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("wrongPassword"); // the page shows its error message as well
    for (const QSize size : SinglePageBrowserSizes) {
        QTest::addRow("%s", sizeName(size).constData()) << size << false;
        QTest::addRow("%s, after a wrong password", sizeName(size).constData()) << size << true;
    }
}

void TestDemoEngine::loginSubmitShowsWithoutScrolling()
{
    QFETCH(QSize, size);
    QFETCH(bool, wrongPassword);
    QWebEngineView view;
    view.setPage(m_page.get());
    QVERIFY(showAt(view, size));
    QVERIFY(load(*m_page, u"http://"_s + m_service->settings().LoginHost));
    if (wrongPassword) {
        evaluate(*m_page,
                 u"document.getElementById('TPL_username_1').value = 'lily';"
                 "document.getElementById('TPL_password_1').value = 'wrong';"
                 "document.getElementById('J_StaticForm').submit();"_s);
        QTRY_VERIFY_WITH_TIMEOUT(allShown(*m_page, u"#J_Message"_s), Patience);
    }
    const QVariantMap submit = rectOf(*m_page, u"#J_SubmitStatic"_s);
    QVERIFY(!submit.isEmpty());
    QVERIFY(submit.value(u"bottom"_s).toDouble() > submit.value(u"top"_s).toDouble());
    QCOMPARE_GE(submit.value(u"top"_s).toDouble(), 0.0);
    QCOMPARE_LE(submit.value(u"bottom"_s).toDouble(), submit.value(u"viewHeight"_s).toDouble());
}

void TestDemoEngine::siteMenuLeavesTheBreadcrumbClear_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("loggedIn");
    for (const QSize size : SinglePageBrowserSizes) {
        QTest::addRow("%s, logged out", sizeName(size).constData()) << size << false;
        QTest::addRow("%s, logged in", sizeName(size).constData()) << size << true;
    }
}

void TestDemoEngine::siteMenuLeavesTheBreadcrumbClear()
{
    QFETCH(QSize, size);
    QFETCH(bool, loggedIn);
    const Settings &settings = m_service->settings();
    QWebEngineView view;
    view.setPage(m_page.get());
    QVERIFY(showAt(view, size));
    if (loggedIn)
        QVERIFY(logIn(*m_page, settings));
    QVERIFY(load(*m_page,
                 u"http://"_s + settings.TrialHost + u"/item.htm?id="_s
                     + trialOfKind(Trial::Kind::Question)));
    // The lowest edge of the site menu, the header and everything in them.
    const double above = evaluate(*m_page,
                                  u"Array.prototype.reduce.call(document.querySelectorAll("
                                  "'.site-nav, .site-nav *, .header, .header *'), function(low, e){"
                                  "return Math.max(low, e.getBoundingClientRect().bottom);}, 0)"_s)
                             .toDouble();
    const QVariantMap crumbs = rectOf(*m_page, u".crumbs"_s);
    QVERIFY(!crumbs.isEmpty());
    QVERIFY(above > 0);
    QCOMPARE_LE(above, crumbs.value(u"top"_s).toDouble());
}

void TestDemoEngine::offersShowAsCards_data()
{
    QTest::addColumn<QSize>("size");
    for (const QSize size : SinglePageBrowserSizes)
        QTest::addRow("%s", sizeName(size).constData()) << size;
}

void TestDemoEngine::offersShowAsCards()
{
    QFETCH(QSize, size);
    QWebEngineView view;
    view.setPage(m_page.get());
    QVERIFY(showAt(view, size));
    QVERIFY(load(*m_page,
                 u"http://"_s + m_service->settings().TrialHost
                     + u"/list.htm?&catid=40#!/search/?o_cat_id=58&page=1&tab=0"_s));
    QTRY_VERIFY_WITH_TIMEOUT(allShown(*m_page, u"#J_OfferList li"_s), Patience);
    // The first two offers stand side by side, each card with its picture on top.
    const QVariantMap first = rectOf(*m_page, u"#J_OfferList li:nth-child(1)"_s);
    const QVariantMap second = rectOf(*m_page, u"#J_OfferList li:nth-child(2)"_s);
    const QVariantMap picture = rectOf(*m_page, u"#J_OfferList li:nth-child(1) .pic img"_s);
    QVERIFY(!first.isEmpty() && !second.isEmpty() && !picture.isEmpty());
    QCOMPARE(second.value(u"top"_s).toDouble(), first.value(u"top"_s).toDouble());
    QCOMPARE_GE(second.value(u"left"_s).toDouble(), first.value(u"right"_s).toDouble());
    const double pictureOffset
        = picture.value(u"top"_s).toDouble() - first.value(u"top"_s).toDouble();
    QCOMPARE_GE(pictureOffset, 0.0);
    QCOMPARE_LE(pictureOffset, 2.0); // the card's border
    const double pictureWidth
        = picture.value(u"right"_s).toDouble() - picture.value(u"left"_s).toDouble();
    const double pictureHeight
        = picture.value(u"bottom"_s).toDouble() - picture.value(u"top"_s).toDouble();
    QCOMPARE_GE(pictureWidth, 120.0);
    QCOMPARE_GE(pictureHeight, pictureWidth / 2);
}

// The text of the first element of the page shown in `page` that `selector` finds.
QString textOf(QWebEnginePage &page, const QString &selector)
{
    return evaluate(page, u"document.querySelector('%1').textContent"_s.arg(selector)).toString();
}

// Waits until the page changes the text of the element that `selector` finds, from what it shows
// now.
bool changesByItself(QWebEnginePage &page, const QString &selector)
{
    const QString shown = textOf(page, selector);
    return waitInEventLoop([&] { return textOf(page, selector) != shown; }, Patience);
}

// Waits for the next tick of the trial page's countdown.
bool countdownTicks(QWebEnginePage &page)
{
    return changesByItself(page, u".J_Countdown"_s);
}

// The figures of a trial page's viewer line: views and followers; none when it has another form.
std::optional<std::pair<qint64, qint64>> viewerFigures(const QString &line)
{
    static const QRegularExpression form(u"^已有 ([0-9,]+) 人浏览，([0-9,]+) 人关注$"_s);
    const QRegularExpressionMatch match = form.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return std::pair {match.captured(1).remove(u',').toLongLong(),
                      match.captured(2).remove(u',').toLongLong()};
}

// A page that counts the alerts its document raises, and answers them at once.
class AlertCountingPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;
    int alerts = 0;

protected:
    void javaScriptAlert(const QUrl &, const QString &) override { ++alerts; }
};

// The browser of the program's single-page panel, on a profile of its own.
struct ProgramBrowser
{
    BrowserProfile profile;
    WebEngineBrowser browser {&profile};
    QWebEngineView &view = *qobject_cast<QWebEngineView *>(browser.view());
    QWebEnginePage &page = *view.page();

    bool open(const QString &address)
    {
        QSignalSpy completed(&browser, &Browser::documentComplete);
        browser.navigate(address);
        return completed.wait(Patience);
    }
    // Opens the trial page, leaves its countdown the time to tick while the first pass opens the
    // application box, and submits the trial with `answer`, as a batch does: before the news and
    // viewer lines first change, which they do some seconds after the page came, so that their
    // changes come after the mark and the watch must tell them from the reply.
    bool submit(const QString &address, const QString &answer)
    {
        if (!open(address))
            return false;
        browser.beginReplyWatch();
        browser.clickAnchors(u"javascript:void(0)"_s);
        browser.setInputValue(u"J_AnswerInput"_s, answer);
        if (!countdownTicks(page))
            return false;
        browser.markSubmit();
        browser.clickAnchors(u"javascript:void(0);"_s);
        return true;
    }
};

void TestDemoEngine::repliesReadAsTheServiceGaveThem_data()
{
    QTest::addColumn<QString>("fault"); // of the trial submitted
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("accepted, in the result line")
        << QString() << QStringList {u"申请成功，请等待审核"_s} << QStringList();
    QTest::newRow("accepted, by an alert")
        << u"alertreply"_s << QStringList() << QStringList {u"申请成功，请等待审核"_s};
    QTest::newRow("asked to wait")
        << u"busy"_s << QStringList {u"活动太火爆了，请稍后再试"_s} << QStringList();
    QTest::newRow("applied for already")
        << u"appliedbefore"_s << QStringList {u"您已经申请过该试用，请勿重复申请。"_s}
        << QStringList();
    QTest::newRow("accepted, without a word") << u"silentreply"_s << QStringList() << QStringList();
}

// The trial page's countdown ticks before the submit and after it; the reply is the service's
// answer alone.
void TestDemoEngine::repliesReadAsTheServiceGaveThem()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, messages);

    const QString id = trialOfKind(Trial::Kind::Question);
    QVERIFY(!id.isEmpty());
    RunningService service(fault.isEmpty() ? QStringList()
                                           : QStringList {u"--fault"_s, fault + u':' + id});
    QVERIFY(service.ready());
    const Settings &settings = service.settings();
    ProgramBrowser program;
    QVERIFY(logIn(program.page, settings));

    QVERIFY(program.submit(u"http://"_s + settings.TrialHost + u"/item.htm?id="_s + id,
                           m_catalog.trial(id)->answer));
    QTRY_COMPARE_WITH_TIMEOUT(service.events(u"apply"_s).size(), 1, Patience);
    // The page's own lines change after the submit, the news line with a word of success: none
    // of it joins the reply.
    for (const QString &live : {u".J_Countdown"_s, u".J_News"_s, u".J_Views"_s})
        QVERIFY(changesByItself(program.page, live));
    QCOMPARE(program.browser.reply().texts, texts);
    QCOMPARE(program.browser.reply().messages, messages);
}

// The service ends the session at a submit and its page's script turns to the login page a while
// after the reply. The user presses a key in the page just before: the turn is still the
// service's.
void TestDemoEngine::lateLoginIsTheServicesAfterTheUsersKey()
{
    RunningService service({u"--fault"_s, u"latelogin:1"_s});
    QVERIFY(service.ready());
    const Settings &settings = service.settings();
    ProgramBrowser program;
    program.view.resize(SinglePageBrowserSizes.first());
    program.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.view));
    QVERIFY(logIn(program.page, settings));
    const QString trialPage = u"http://"_s + settings.TrialHost + u"/item.htm?id="_s;
    const QString accepted = trialOfKind(Trial::Kind::Question);
    const QString turnedAway = trialOfKind(Trial::Kind::Report);
    QVERIFY(program.submit(trialPage + accepted, m_catalog.trial(accepted)->answer));
    QTRY_COMPARE_WITH_TIMEOUT(service.events(u"apply"_s).size(), 1, Patience);

    QSignalSpy user(&program.browser, &Browser::userNavigated);
    QVERIFY(program.submit(trialPage + turnedAway, u"试用报告"_s));
    QSignalSpy completed(&program.browser, &Browser::documentComplete);
    QTRY_COMPARE_WITH_TIMEOUT(service.events(u"session-end"_s).size(), 1, Patience);
    QWidget *input = program.view.focusProxy() ? program.view.focusProxy() : &program.view;
    QTest::keyClick(input, Qt::Key_Down);
    QVERIFY(completed.wait(Patience));
    QVERIFY2(program.browser.locationUrl().startsWith(u"http://"_s + settings.LoginHost),
             qPrintable(program.browser.locationUrl()));
    QCOMPARE(user.size(), 0);
    // The service said nothing on the page: the page it went on to is all of its answer.
    const PageReply reply = program.browser.reply();
    QVERIFY(reply.texts.isEmpty());
    QVERIFY(reply.messages.isEmpty());
    QVERIFY(reply.resultPage);
    QVERIFY(reply.resultPage->address.startsWith(u"http://"_s + settings.LoginHost));
    program.view.hide();
}

// The trial page's news and viewer lines stand outside the application box and change by
// themselves after the page came, and again after that: the news line to another masked name, the
// viewer line to higher figures.
void TestDemoEngine::changingLinesChangeByThemselves()
{
    const QString id = trialOfKind(Trial::Kind::Question);
    QVERIFY(!id.isEmpty());
    const Trial &trial = *m_catalog.trial(id);
    QWebEngineView view;
    view.setPage(m_page.get());
    QVERIFY(showAt(view, SinglePageBrowserSizes.first()));
    QVERIFY(
        load(*m_page, u"http://"_s + m_service->settings().TrialHost + u"/item.htm?id="_s + id));
    QTRY_VERIFY_WITH_TIMEOUT(allShown(*m_page, u".J_News, .J_Views"_s), Patience);
    QVERIFY(evaluate(*m_page,
                     u"(function(){var box=document.querySelector('.J_ApplyBox');"
                     "return !box.contains(document.querySelector('.J_News'))"
                     "&& !box.contains(document.querySelector('.J_Views'))"
                     "&& box.contains(document.querySelector('.J_ApplyResult'))"
                     "&& box.getClientRects().length === 0;})()"_s)
                .toBool());

    static const QRegularExpression newsForm(u"^\\S\\*\\*\\*\\S 刚刚成功申请了该试用$"_s);
    QString news = HtmlPages::newsLine(trial);
    for (int change = 1; change <= 2; ++change) {
        QVERIFY2(waitInEventLoop([&] { return textOf(*m_page, u".J_News"_s) != news; }, Patience),
                 qPrintable(news));
        news = textOf(*m_page, u".J_News"_s);
        QVERIFY2(newsForm.match(news).hasMatch(), qPrintable(news));
    }

    QString viewer = HtmlPages::viewerLine(trial);
    auto figures = viewerFigures(viewer);
    QVERIFY(figures);
    for (int change = 1; change <= 2; ++change) {
        QVERIFY2(
            waitInEventLoop([&] { return textOf(*m_page, u".J_Views"_s) != viewer; }, Patience),
            qPrintable(viewer));
        viewer = textOf(*m_page, u".J_Views"_s);
        const auto now = viewerFigures(viewer);
        QVERIFY2(now, qPrintable(viewer));
        QCOMPARE_GT(now->first, figures->first);
        QCOMPARE_GE(now->second, figures->second);
        figures = now;
    }
}

void TestDemoEngine::resultPageFollowsTheSubmit_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("message");
    QTest::newRow("accepted") << false << u"申请成功，请等待审核"_s;
    QTest::newRow("refused") << true << u"申请失败：该试用仅限新用户申请。"_s;
}

// The page of a resultpage fault's trial goes to the submit's result page at once, which gives the
// service's answer and fits the single-page browser.
void TestDemoEngine::resultPageFollowsTheSubmit()
{
    QFETCH(bool, refused);
    QFETCH(QString, message);
    const QString id = trialOfKind(Trial::Kind::Question);
    QVERIFY(!id.isEmpty());
    QStringList faults {u"--fault"_s, u"resultpage:"_s + id};
    if (refused)
        faults << u"--fault"_s << u"refuse:"_s + id;
    RunningService service(faults);
    QVERIFY(service.ready());
    const Settings &settings = service.settings();
    QWebEngineView view;
    view.setPage(m_page.get());
    QVERIFY(showAt(view, SinglePageBrowserSizes.first()));
    QVERIFY(logIn(*m_page, settings));
    const QString trialPage = u"http://"_s + settings.TrialHost + u"/item.htm?id="_s + id;
    QVERIFY(load(*m_page, trialPage));

    QSignalSpy loaded(m_page.get(), &QWebEnginePage::loadFinished);
    evaluate(*m_page,
             u"document.getElementById('J_AnswerInput').value = %1;"
             "document.querySelector('.J_ApplyOpen').click();"
             "document.querySelector('.J_ApplySubmit').click();"_s.arg(
                 u"'"_s + m_catalog.trial(id)->answer + u"'"_s));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, Patience);
    QVERIFY(loaded.constFirst().constFirst().toBool());
    QCOMPARE(m_page->url().path(), QString::fromLatin1(HtmlPages::resultPagePath));
    QCOMPARE(service.events(u"apply"_s).size(), 1);
    QCOMPARE(service.events(u"apply"_s).constFirst().value(u"accepted"_s).toBool(), !refused);
    QCOMPARE(evaluate(*m_page, u"document.title"_s).toString(), u"申请结果 - 试用中心"_s);
    QCOMPARE(textOf(*m_page, u".result-text"_s), u"申请结果："_s + message);
    QVERIFY(
        evaluate(*m_page, u"document.querySelector('a.back-trial').href === '%1'"_s.arg(trialPage))
            .toBool());

    for (const QSize size : SinglePageBrowserSizes) {
        const QByteArray where = sizeName(size);
        QVERIFY2(showAt(view, size), where.constData());
        QTRY_VERIFY2_WITH_TIMEOUT(allShown(*m_page, u".result-box, .result-links a"_s),
                                  where.constData(), Patience);
        const QVariantMap report = widthReport(*m_page);
        QVERIFY2(report.value(u"scrollWidth"_s).toInt() <= report.value(u"clientWidth"_s).toInt(),
                 where.constData());
        QVERIFY2(report.value(u"outside"_s).toString().isEmpty(),
                 qPrintable(report.value(u"outside"_s).toString()));
    }
}

// A silentreply fault's trial is taken, and its page shows nothing in answer: no text in the
// result line, no alert, no other page.
void TestDemoEngine::silentReplyShowsNothing()
{
    const QString id = trialOfKind(Trial::Kind::Question);
    QVERIFY(!id.isEmpty());
    RunningService service({u"--fault"_s, u"silentreply:"_s + id});
    QVERIFY(service.ready());
    const Settings &settings = service.settings();
    AlertCountingPage page(m_profile.get());
    QWebEngineView view;
    view.setPage(&page);
    QVERIFY(showAt(view, SinglePageBrowserSizes.first()));
    QVERIFY(logIn(page, settings));
    const QString trialPage = u"http://"_s + settings.TrialHost + u"/item.htm?id="_s + id;
    QVERIFY(load(page, trialPage));

    // The page's script reads the reply's body and then handles it in promise callbacks; a task
    // queued when the body has been read runs after all of them.
    evaluate(page, uR"JS((function () {
  var json = Response.prototype.json;
  Response.prototype.json = function () {
    return json.call(this).then(function (value) {
      setTimeout(function () { window.replyHandled = true; }, 0);
      return value;
    });
  };
})())JS"_s);
    QSignalSpy started(&page, &QWebEnginePage::loadStarted);
    evaluate(page,
             u"document.getElementById('J_AnswerInput').value = %1;"
             "document.querySelector('.J_ApplyOpen').click();"
             "document.querySelector('.J_ApplySubmit').click();"_s.arg(
                 u"'"_s + m_catalog.trial(id)->answer + u"'"_s));
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(page, u"window.replyHandled === true"_s).toBool(), Patience);
    QCOMPARE(service.events(u"apply"_s).size(), 1);
    QCOMPARE(service.events(u"apply"_s).constFirst().value(u"accepted"_s).toBool(), true);
    QVERIFY(allShown(page, u".J_ApplyBox"_s));
    QCOMPARE(textOf(page, u".J_ApplyResult"_s), QString());
    QCOMPARE(page.alerts, 0);
    QCOMPARE(started.size(), 0);
    QCOMPARE(page.url().toString(), trialPage);
}

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestDemoEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_demoengine.moc"
