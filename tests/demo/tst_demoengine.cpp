// The demo service's own scripts in the real browser engine: the list page writes the offers of
// the page named after "#!" and rewrites them when that part changes, and the trial page sends
// the application with the answer field's value when its submit link is clicked, also when the
// page is left right after the click; the login page reports its view once it has loaded.

#include "appliedpagerules.h"
#include "catalog.h"
#include "documentsnapshot.h"
#include "htmlpages.h"
#include "listpagerules.h"
#include "runningservice.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 Seed = 20120601;
constexpr int Patience = 20000;

QVariant evaluate(QWebEnginePage &page, const QString &script)
{
    QVariant result;
    bool done = false;
    page.runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    return QTest::qWaitFor([&] { return done; }, Patience) ? result : QVariant();
}

bool load(QWebEnginePage &page, const QString &address)
{
    QSignalSpy finished(&page, &QWebEnginePage::loadFinished);
    page.load(QUrl(address));
    return finished.wait(Patience) && finished.constLast().constFirst().toBool();
}

QList<TrialEntry> offersOf(const QString &html, const Catalog &catalog)
{
    return cutTrialList(DocumentSnapshot::fromHtml(html).pageText(), {},
                        appliedIdSet(withAppliedIds(QString(), catalog.seededApplied())))
        .accepted;
}

} // namespace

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

private:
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
    QVERIFY(load(*m_page, u"http://"_s + settings.LoginHost));
    evaluate(*m_page,
             u"document.getElementById('TPL_username_1').value = 'lily';"
             "document.getElementById('TPL_password_1').value = 'demo';"
             "document.getElementById('J_StaticForm').submit();"_s);
    QTRY_VERIFY_WITH_TIMEOUT(
        evaluate(*m_page, u"document.body.innerHTML.indexOf('查看我的会员特权') >= 0"_s).toBool(),
        Patience);
    QVERIFY(m_page->url().toString().contains(settings.PersonalHost + u"/"_s));

    QString id;
    for (const QString &candidate : m_catalog.categories().at(1).pages.first())
        if (m_catalog.trial(candidate)->kind == Trial::Kind::Question
            && !m_catalog.seededApplied().contains(candidate))
            id = candidate;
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

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestDemoEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_demoengine.moc"
