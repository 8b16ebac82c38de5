// The demo service as a program: started with its command line, asked over HTTP at the exact
// addresses the program builds from the printed settings, and judged by its replies and its log.

#include "appliedpagerules.h"
#include "catalog.h"
#include "demooptions.h"
#include "gbcodec.h"
#include "runningservice.h"
#include "settings.h"
#include "testcertificates.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The service is started here without a --seed argument, so it fills its catalogue from its
// default. m_catalog has to use the same number, or the trial ids and answers the tests send would
// not be the ones the running service knows.
constexpr quint32 Seed = 20120601; // the service's default seed

// What the tests need of a network reply, copied out by request() so that it can still be read
// after the QNetworkReply is gone.
struct Reply
{
    // Stays 0 when the connection broke before an HTTP status line came, because a missing
    // attribute converts to 0. The reset fault and the plain http check on a TLS port rely on
    // that.
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray contentType;
    QByteArray location;
    QByteArray setCookie;
    // request() writes 0 here when the header is missing, since an invalid QVariant converts to 0.
    // The -1 remains only where request() did not fill the reply, as in LateReply.
    qint64 announcedLength = -1;
    // Tells that the reply came to an end in time, not that it succeeded: a connection that was
    // reset is finished too, and has its reason in error.
    bool finished = false;
};

// Sends one request and runs a nested event loop until the reply ends, so a test reads as plain
// sequential steps. A null form makes it a GET, any other form a POST. Cookies live in the given
// manager, so the caller picks the session by picking the manager.
Reply request(QNetworkAccessManager &network, const QString &address, const QByteArray &form = {},
              int transferTimeoutMs = 0)
{
    // Qt 6 follows redirects by default. Handling them by hand lets the tests see the 302 itself
    // and its Location, on which the login checks depend.
    QNetworkRequest request {QUrl(address)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // Zero leaves the request without a transfer timeout. The hang fault needs one, because its
    // body stops midway and would otherwise hold the test for the full wait below.
    if (transferTimeoutMs > 0)
        request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply *reply;
    // The test is for null, not empty: the default argument {} is a null array and means GET,
    // while an empty but non-null form would still be posted.
    if (form.isNull()) {
        reply = network.get(request);
    } else {
        request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
        reply = network.post(request, form);
    }
    // The spy is connected before anything runs the event loop, so the signal cannot have been
    // sent already.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    Reply result;
    // A failed reply emits finished() as well, so wait() gives true for it. False means that
    // nothing ended within 60 seconds.
    result.finished = finished.wait(60000);
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.error = reply->error();
    // A reply aborted by its timeout may already be closed, and reading a closed device yields
    // only a warning. The body then stays empty.
    if (reply->isOpen())
        result.body = reply->readAll();
    result.contentType = reply->rawHeader("Content-Type");
    result.location = reply->rawHeader("Location");
    result.setCookie = reply->rawHeader("Set-Cookie");
    result.announcedLength = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    // The reply belongs to the manager and would otherwise stay until the manager is destroyed.
    // Deferring the deletion lets any event still under way for it finish first.
    reply->deleteLater();
    return result;
}

// Both values are percent-encoded, so an "&" or "=" in one cannot split the form. "erin" and
// "demo" give "TPL_username=erin&TPL_password=demo"; a null user gives an empty value, with the
// field still present.
QByteArray loginForm(const QString &user, const QString &password)
{
    return "TPL_username=" + QUrl::toPercentEncoding(user)
        + "&TPL_password=" + QUrl::toPercentEncoding(password);
}

// The id goes in as it is, being plain catalogue text, while the answer is encoded as UTF-8 bytes:
// 不知道 becomes "%E4%B8%8D%E7%9F%A5%E9%81%93". A null answer is sent as an empty field.
QByteArray applyForm(const QString &id, const QString &answer)
{
    return "id=" + id.toUtf8() + "&answer=" + QUrl::toPercentEncoding(answer);
}

// Applies for trial `id` of `catalog` at the address `apply`, with its right answer; the service's
// JSON answer.
QJsonObject applyAnswered(QNetworkAccessManager &network, const QString &apply,
                          const Catalog &catalog, const QString &id)
{
    // The id must be one of the catalogue's, as its trial is dereferenced without a check. A body
    // that is not JSON becomes an empty object, in which "success" reads as false and no key is
    // contained, so callers check a value that must be there besides those that must not.
    return QJsonDocument::fromJson(
               request(network, apply, applyForm(id, catalog.trial(id)->answer)).body)
        .object();
}

// Logs in with the password "demo" and reports whether the service answered with its redirect; a
// refused login comes back as a 200 page instead. The session cookie stays in the manager's jar,
// so later requests through the same manager are made as this user.
bool logIn(QNetworkAccessManager &network, const RunningService &service, const QString &user)
{
    const Reply reply = request(network, service.address(service.settings().LoginHost),
                                loginForm(user, u"demo"_s));
    return reply.status == 302;
}

// GB18030 is a superset of GB2312, so this reads the pages announced as gb2312. Bytes that do not
// decode give an empty text, in which no expected words are found.
QString decodedText(const Reply &reply)
{
    return GbCodec::fromGb18030(reply.body).value_or(QString());
}

// Trials of the seeded catalogue that suit each case.
struct Picks
{
    QStringList questions; // running question trials nobody applied for
    QString report; // a running report trial
    // An ended trial that is not among the seeded applications, so a refusal can only be for its
    // having ended.
    QString ended;
    // A trial that counts as applied for from the start, for a user who has submitted nothing yet.
    QString seededApplied;
};

// Walks categories, pages and ids in the catalogue's own order, so the same seed gives the same
// picks in each test and in the data functions. Questions are collected in that order; for the
// report and the ended trial the last one met wins.
Picks pick(const Catalog &catalog)
{
    Picks picks;
    for (const Category &category : catalog.categories()) {
        for (const QStringList &ids : category.pages) {
            for (const QString &id : ids) {
                const Trial &trial = *catalog.trial(id);
                // The service refuses a seeded trial as already applied for, so it would spoil the
                // tests that need a fresh one.
                if (catalog.seededApplied().contains(id))
                    continue;
                // Ended is asked first. An ended question trial would otherwise land in questions,
                // and the submits that count on being accepted would be refused.
                if (trial.ended)
                    picks.ended = id;
                else if (trial.kind == Trial::Kind::Question)
                    picks.questions.append(id);
                else
                    picks.report = id;
            }
        }
    }
    // Needs a catalogue with at least one seeded application, as first() may not be called on an
    // empty list.
    picks.seededApplied = catalog.seededApplied().first();
    return picks;
}

// A reply that comes late, and whether a request sent while it was under way came back first.
struct LateReply
{
    // lateReply() fills only status, body and finished; the other members keep their defaults and
    // say nothing about the reply.
    Reply reply;
    // Counted from just before the late request is sent until its end is noticed, so it is never
    // shorter than the service's own delay.
    qint64 elapsedMs = 0;
    bool overtaken = false;
};

// Asks for `late`, and while that is under way for `quick`, which the service answers at once.
LateReply lateReply(QNetworkAccessManager &network, const QString &late, const QString &quick)
{
    QElapsedTimer clock;
    clock.start();
    QNetworkReply *pending = network.get(QNetworkRequest(QUrl(late)));
    const Reply quickReply = request(network, quick);
    LateReply result;
    // Read before the event loop runs again, so it shows the state at the moment the quick reply
    // was in. The status check keeps a quick request that failed from counting as having
    // overtaken.
    result.overtaken = quickReply.status == 200 && !pending->isFinished();
    QSignalSpy finished(pending, &QNetworkReply::finished);
    // The late reply may have ended while request() was waiting. Its signal would then be gone
    // before the spy existed, and waiting for it would take the whole minute and fail, so
    // isFinished() is asked first.
    result.reply.finished = pending->isFinished() || finished.wait(60000);
    result.elapsedMs = clock.elapsed();
    result.reply.status = pending->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.reply.body = pending->readAll();
    pending->deleteLater();
    return result;
}

} // namespace

// Drives the service from outside. The slots that need no options share the process in m_service,
// and each of those that apply or collect coins there logs in under a name of its own, since the
// service keeps state per user. Tests of faults, limits and TLS start their own RunningService. Qt
// Test runs the slots in the order declared and feeds a slot from the one with the same name and
// "_data".
class TestDemoService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void printsLoadableSettings();
    void servesEveryPage_data();
    void servesEveryPage();
    void loginFlow();
    void applications();
    void dailyLimit();
    void appliedPagesAreGb2312();
    void coinsOncePerDay();
    void faults_data();
    void faults();
    void submitFaults();
    void verificationAndLateSubmits();
    void replyFaults();
    void tooSoonSubmitsAndTheirWall();
    void resultPages();
    void silentReplies();
    void lateAndRewrittenReplies();
    void badArguments_data();
    void badArguments();
    void busyPortIsAnError();
    void endsOnSignalAndClosedInput();
    void servesHttpsWithTheGivenCertificate();

private:
    // Built in initTestCase() rather than with the object, so that a service that does not start
    // is reported as a failed test.
    std::unique_ptr<RunningService> m_service;
    // The test's own copy of what the service offers. It knows nothing of a service's faults, so
    // under a fault it tells what the trial would be without it.
    Catalog m_catalog {Seed};
};

void TestDemoService::initTestCase()
{
    // When this check fails Qt Test runs none of the tests, which would all fail for the same
    // cause. The message shows what the service printed.
    m_service = std::make_unique<RunningService>();
    QVERIFY2(m_service->ready(), m_service->ini().constData());
}

void TestDemoService::cleanupTestCase()
{
    m_service.reset();
}

// Checks the settings as the program loads them and then the printed text itself, since a key
// printed twice would not show in the loaded values.
void TestDemoService::printsLoadableSettings()
{
    const Settings &settings = m_service->settings();
    const QString host = settings.TrialHost.section(u'/', 0, 0);
    QVERIFY(host.startsWith(u"127.0.0.1:"_s));
    QCOMPARE(settings.TrialHost, host + u"/try"_s);
    QCOMPARE(settings.LoginHost, host + u"/login"_s);
    QCOMPARE(settings.PersonalHost, host + u"/i"_s);
    QCOMPARE(settings.MemberHost, host + u"/vip"_s);
    QCOMPARE(settings.ItemHost, host + u"/item"_s);
    QCOMPARE(settings.MissionHost, host + u"/mission"_s);
    QCOMPARE(settings.PublisherSite, u"http://"_s + host + u"/publisher"_s);
    // The demo speaks plain http on loopback, whatever the built-in scheme.
    QCOMPARE(settings.Scheme, Settings::AddressScheme::Http);
    // Every setting once, then the blank line that ends the text.
    const QList<QByteArray> lines = m_service->ini().split('\n');
    // split() gives one piece more than there are newlines, so 12 pieces stand for 11 newlines. A
    // setting added to or dropped from the printed text changes this number.
    QCOMPARE(lines.size(), 12);
    const QStringList keys = Settings::keys() << u"Scheme"_s;
    // A key counts only at the start of a line, so one that ends with another's name is not
    // mistaken for it. The very first line has no newline before it, and startsWith() adds the 1
    // that count() misses there.
    for (const QString &key : keys)
        QCOMPARE(m_service->ini().count((u"\n"_s + key + u"="_s).toUtf8())
                     + int(m_service->ini().startsWith((key + u"="_s).toUtf8())),
                 1);
}

// Each row names a setting, what follows it in the address, the status expected and a text the
// body must contain. servesEveryPage() turns the setting's name into the address the running
// service printed.
void TestDemoService::servesEveryPage_data()
{
    QTest::addColumn<QString>("host"); // a setting's name
    QTest::addColumn<QString>("rest");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");

    // Category 58 must have at least two pages. Addresses count pages from 1 and the list from 0,
    // so pages.at(1) holds the offers of "page=2".
    const Category &food = *m_catalog.category(58);
    const QString trialId = food.pages.at(1).first();
    QString shopItemId;
    // Only a question trial will do for the shop page row. With several on the page the last one
    // is kept.
    for (const QString &id : food.pages.first())
        if (m_catalog.trial(id)->kind == Trial::Kind::Question)
            shopItemId = m_catalog.trial(id)->shopItemId;

    QTest::newRow("login page") << u"LoginHost"_s << QString() << 200 << u"TPL_password"_s;
    QTest::newRow("login page view")
        << u"LoginHost"_s << u"/pv.gif?page=login"_s << 200 << u"GIF89a"_s;
    QTest::newRow("trial centre") << u"TrialHost"_s << QString() << 200 << u"试用分类"_s;
    QTest::newRow("trial centre /") << u"TrialHost"_s << u"/"_s << 200 << u"试用分类"_s;
    // The category and page after the "#" stay with the client, so the service sees only
    // "/list.htm?&catid=40" and answers with the frame of the list. The offers come from the JSON
    // address in a later row.
    QTest::newRow("list page") << u"TrialHost"_s
                               << u"/list.htm?&catid=40#!/search/?o_cat_id=58&page=2&tab=0"_s << 200
                               << u"J_OfferList"_s;
    QTest::newRow("list script") << u"TrialHost"_s << u"/js/list.js"_s << 200 << u"hashchange"_s;
    QTest::newRow("offers of a page")
        << u"TrialHost"_s << u"/json/offers.htm?o_cat_id=58&page=2&tab=0"_s << 200 << trialId;
    QTest::newRow("trial item page")
        << u"TrialHost"_s << u"/item.htm?id="_s + trialId << 200 << u"价值 :"_s;
    QTest::newRow("trial item page's news line")
        << u"TrialHost"_s << u"/item.htm?id="_s + trialId << 200 << u"J_News\" data-start=\""_s;
    QTest::newRow("trial script") << u"TrialHost"_s << u"/js/item.js"_s << 200
                                  << u"J_AnswerInput"_s;
    QTest::newRow("trial script's news line")
        << u"TrialHost"_s << u"/js/item.js"_s << 200 << u"\"%1 刚刚成功申请了该试用\""_s;
    // The address has an id but no key, and a result page is found only by the two together.
    QTest::newRow("result page of no submit")
        << u"TrialHost"_s << u"/apply_result.htm?id="_s + trialId << 404 << u"没有找到"_s;
    QTest::newRow("unknown trial") << u"TrialHost"_s << u"/item.htm?id=1"_s << 404 << u"不存在"_s;
    QTest::newRow("shop item page")
        << u"ItemHost"_s << u"/item.htm?id="_s + shopItemId << 200 << u"attributes-list"_s;
    QTest::newRow("mission list") << u"MissionHost"_s << u"/umissionList.htm"_s << 200
                                  << u"任务盒子"_s;
    QTest::newRow("publisher site") << u"PublisherSite"_s << QString() << 200 << u"Mossbell"_s;
    // Without a session this address gives the login form in place, with status 200, whereas the
    // personal and member centres in the next rows redirect. A client cannot tell from the status
    // alone that it is logged out.
    QTest::newRow("applied trials, logged out")
        << u"TrialHost"_s << u"/item/my_try_item.htm?type=2"_s << 200 << u"TPL_password"_s;
    // A redirect has no text to look for. The null string is contained in any body, so for these
    // rows the status and the Location decide.
    QTest::newRow("personal centre, logged out") << u"PersonalHost"_s << u"/"_s << 302 << QString();
    QTest::newRow("member centre, logged out")
        << u"MemberHost"_s << u"/vip_home.htm"_s << 302 << QString();
}

void TestDemoService::servesEveryPage()
{
    QFETCH(QString, host);
    QFETCH(QString, rest);
    QFETCH(int, status);
    QFETCH(QString, text);
    const Settings &settings = m_service->settings();
    const QHash<QString, QString> hosts {
        {u"LoginHost"_s, settings.LoginHost},       {u"TrialHost"_s, settings.TrialHost},
        {u"PersonalHost"_s, settings.PersonalHost}, {u"MemberHost"_s, settings.MemberHost},
        {u"ItemHost"_s, settings.ItemHost},         {u"MissionHost"_s, settings.MissionHost}};
    // The publisher's setting is a complete address with its scheme, while the others are a host
    // and path to which address() adds the scheme.
    const QString address = host == u"PublisherSite" ? settings.PublisherSite + rest
                                                     : m_service->address(hosts.value(host), rest);

    // A new manager for each row has an empty cookie jar, so the rows see the service as a client
    // that is logged out, whatever other tests did.
    QNetworkAccessManager network;
    const Reply reply = request(network, address);
    QCOMPARE(reply.status, status);
    QVERIFY(QString::fromUtf8(reply.body).contains(text));
    if (status == 302)
        QCOMPARE(QString::fromUtf8(reply.location), m_service->address(settings.LoginHost));

    // The log names what was asked for (the server never sees the part after "#").
    const QString path
        = QUrl(address).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    // The shared service's log also holds the requests of other rows and tests, so one entry with
    // this path, status and exact body size is looked for among all of them.
    bool logged = false;
    for (const QJsonObject &event : m_service->events(u"page"_s))
        logged |= event.value(u"path"_s).toString() == (path.isEmpty() ? u"/"_s : path)
            && event.value(u"status"_s).toInt() == status
            && event.value(u"bytes"_s).toInt() == reply.body.size();
    QVERIFY2(logged, qPrintable(path));
}

// Goes through one session from refused logins to logging out, all with the same manager, so the
// cookie of each step is in force for the next.
void TestDemoService::loginFlow()
{
    const Settings &settings = m_service->settings();
    QNetworkAccessManager network;
    const QString login = m_service->address(settings.LoginHost);

    // A wrong password gives the login page again with status 200 and a reason. No cookie may come
    // with it, since a cookie is what makes a session.
    const Reply wrong = request(network, login, loginForm(u"erin"_s, u"nope"_s));
    QCOMPARE(wrong.status, 200);
    QVERIFY(QString::fromUtf8(wrong.body).contains(u"密码和账户名不匹配"_s));
    QVERIFY(wrong.setCookie.isEmpty());
    // A missing name has its own message and is noticed although the password is right.
    const Reply noName = request(network, login, loginForm(QString(), u"demo"_s));
    QVERIFY(QString::fromUtf8(noName.body).contains(u"请输入账户名"_s));

    const Reply right = request(network, login, loginForm(u"erin"_s, u"demo"_s));
    QCOMPARE(right.status, 302);
    QVERIFY(right.setCookie.contains("HttpOnly"));
    // Kept as the service sent it and requested unchanged below, so the test follows the redirect
    // just as a client would.
    const QString personal = QString::fromUtf8(right.location);
    QVERIFY(personal.contains(u"http://"_s + settings.PersonalHost + u"/"_s));

    const Reply centre = request(network, personal);
    QCOMPARE(centre.status, 200);
    QVERIFY(QString::fromUtf8(centre.body).contains(u"查看我的会员特权"_s));
    // Searched through the whole log, as the shared service also records the logins of other
    // tests.
    bool loggedIn = false;
    for (const QJsonObject &event : m_service->events(u"login"_s))
        loggedIn |= event.value(u"user"_s).toString() == u"erin";
    QVERIFY(loggedIn);

    // Another client, without the session cookie, is sent to the login page.
    QNetworkAccessManager stranger;
    QCOMPARE(request(stranger, personal).status, 302);

    // Logging out ends the session.
    request(network, m_service->address(settings.LoginHost, u"/logout.htm"_s));
    QCOMPARE(request(network, personal).status, 302);
}

// Sends submits one after another as one user and compares each reply with the log entry it
// caused. The cases depend on their order: the first trial has to be accepted before the same
// submit can be refused as a repeat.
void TestDemoService::applications()
{
    const Settings &settings = m_service->settings();
    const Picks picks = pick(m_catalog);
    const QString apply = m_service->address(settings.TrialHost, u"/json/apply.htm"_s);
    QNetworkAccessManager network;
    QVERIFY(logIn(network, *m_service, u"frank"_s));

    const Trial &first = *m_catalog.trial(picks.questions.at(0));
    const Trial &second = *m_catalog.trial(picks.questions.at(1));
    // One submit and what must come of it. Whether the answer is right and whether the application
    // is accepted are separate: a wrong answer is still accepted.
    struct Case
    {
        QString trial;
        QString answer;
        bool right;
        bool accepted;
        QString reason;
    };
    // For the seeded and the ended trial "right" is worked out from the catalogue, because the log
    // judges the answer even when the submit is refused. The last case has an empty answer and is
    // refused for that alone.
    const QList<Case> cases = {
        {first.id, first.answer, true, true, {}},
        {first.id, first.answer, true, false, u"applied"_s}, // at most once
        {second.id, u"不知道"_s, false, true, {}},
        {picks.report, u"试用报告"_s, true, true, {}},
        {picks.seededApplied, u"试用报告"_s,
         m_catalog.trial(picks.seededApplied)->answer == u"试用报告", false, u"applied"_s},
        {picks.ended, u"x"_s, m_catalog.trial(picks.ended)->answer == u"x", false, u"ended"_s},
        {picks.questions.at(2), QString(), false, false, u"answer"_s},
    };
    for (const Case &c : cases) {
        const Reply reply = request(network, apply, applyForm(c.trial, c.answer));
        QCOMPARE(reply.status, 200);
        const QJsonObject result = QJsonDocument::fromJson(reply.body).object();
        QCOMPARE(result.value(u"success"_s).toBool(), c.accepted);
        // The last entry belongs to this submit, because the next one is sent only after the reply
        // has been read and no one else applies meanwhile.
        const QJsonObject event = m_service->events(u"apply"_s).constLast();
        QCOMPARE(event.value(u"trial"_s).toString(), c.trial);
        QCOMPARE(event.value(u"user"_s).toString(), u"frank"_s);
        QCOMPARE(event.value(u"answer"_s).toString(), c.answer);
        QCOMPARE(event.value(u"right"_s).toBool(), c.right);
        QCOMPARE(event.value(u"accepted"_s).toBool(), c.accepted);
        QCOMPARE(event.value(u"reason"_s).toString(), c.reason);
    }

    // Without a session nothing is accepted.
    QNetworkAccessManager stranger;
    // A manager without the cookie stands for a client that never logged in. The submit is still
    // logged, with the missing login as its reason.
    request(stranger, apply, applyForm(picks.questions.at(3), u"x"_s));
    QCOMPARE(m_service->events(u"apply"_s).constLast().value(u"reason"_s).toString(), u"login"_s);

    // The trial page says so, and the applied list shows the new trials first.
    const Reply page
        = request(network, m_service->address(settings.TrialHost, u"/item.htm?id="_s + first.id));
    QVERIFY(QString::fromUtf8(page.body).contains(u"您已经申请过该试用"_s));
    const Reply applied = request(
        network,
        m_service->address(settings.TrialHost, u"/item/my_try_item.htm?&type=2&area=1&page=1"_s));
    // The page is lower-cased before it is read, as in the other uses of this function here. The
    // empty last argument says that no ids are known yet, so whatever the page lists comes back as
    // new.
    const AppliedPageRead read
        = readAppliedPage(decodedText(applied).toLower(), settings.TrialHost, QString());
    for (const QString &id : {first.id, second.id, picks.report})
        QVERIFY(read.newIds.contains(id));
}

// Needs its own service, since a limit of 2 would stop the submits of the other tests. The answers
// are made up on purpose: wrong ones are accepted too and use up the day's count.
void TestDemoService::dailyLimit()
{
    RunningService service({u"--daily-limit"_s, u"2"_s});
    QVERIFY(service.ready());
    const Picks picks = pick(m_catalog);
    const QString apply = service.address(service.settings().TrialHost, u"/json/apply.htm"_s);
    QNetworkAccessManager network;
    QVERIFY(logIn(network, service, u"gina"_s));

    request(network, apply, applyForm(picks.questions.at(0), u"a"_s));
    QVERIFY(service.events(u"limit"_s).isEmpty());
    request(network, apply, applyForm(picks.questions.at(1), u"b"_s));
    // The limit is logged with the application that reaches it, the second, and not first with the
    // one that is refused.
    QCOMPARE(service.events(u"limit"_s).size(), 1);

    const Reply refused = request(network, apply, applyForm(picks.questions.at(2), u"c"_s));
    QCOMPARE(QJsonDocument::fromJson(refused.body).object().value(u"success"_s).toBool(), false);
    const QJsonObject event = service.events(u"apply"_s).constLast();
    QCOMPARE(event.value(u"accepted"_s).toBool(), false);
    QCOMPARE(event.value(u"reason"_s).toString(), u"limit"_s);

    // The report trial has not been applied for, so its page can mention the limit only because of
    // the user's count for the day.
    const Reply page = request(
        network, service.address(service.settings().TrialHost, u"/item.htm?id="_s + picks.report));
    QVERIFY(QString::fromUtf8(page.body).contains(u"今天申请的次数已经达到上限"_s));
}

void TestDemoService::appliedPagesAreGb2312()
{
    const Settings &settings = m_service->settings();
    QNetworkAccessManager network;
    QVERIFY(logIn(network, *m_service, u"hana"_s));
    const QStringList &seeded = m_catalog.seededApplied();
    // Ten trials to a page, rounded up: 23 trials give (23 + 9) / 10 = 3 pages, 20 give 29 / 10 =
    // 2. This user applies for nothing, so the list holds the seeded trials alone.
    const int pages = int((seeded.size() + 9) / 10);

    // The short address without area and page must lead to the start of the list.
    const Reply shortcut = request(
        network, m_service->address(settings.TrialHost, u"/item/my_try_item.htm?type=2"_s));
    QCOMPARE(shortcut.status, 200);
    QVERIFY(decodedText(shortcut).contains(m_catalog.trial(seeded.first())->name));

    QString applied;
    for (int page = 1; page <= pages; ++page) {
        const Reply reply
            = request(network,
                      m_service->address(settings.TrialHost,
                                         u"/item/my_try_item.htm?&type=2&area=1&page="_s
                                             + QString::number(page)));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.contentType, QByteArray("text/html; charset=gb2312"));
        // Chinese in GB2312 is not UTF-8.
        QStringDecoder utf8(QStringDecoder::Utf8);
        // hasError() is meaningful only once the body has gone through the decoder, so the
        // conversion comes first. A page sent as UTF-8 under the gb2312 label would decode cleanly
        // and fail the next check.
        const QString asUtf8 = utf8(reply.body);
        QVERIFY(utf8.hasError());
        const QString text = decodedText(reply);
        QVERIFY(text.contains(u"我申请的试用"_s));
        // Page n begins at index (n - 1) * 10, so page 3 must show the trial at index 20. This
        // holds the service's order to the catalogue's.
        QVERIFY(text.contains(m_catalog.trial(seeded.at((page - 1) * 10))->name));
        QVERIFY(text.contains(u"到第"_s));
        // The link to the next page must be there on all pages but the last, and missing on that
        // one.
        QCOMPARE(text.contains(u"下一页"_s), page < pages);
        // The ids found so far are passed in again, so newIds holds only what this page adds. The
        // reader's own idea of the last page is checked against the page count.
        const AppliedPageRead read = readAppliedPage(text.toLower(), settings.TrialHost, applied);
        applied = withAppliedIds(applied, read.newIds);
        QCOMPARE(read.lastPage, page == pages);
    }
    // Equal only if the pages together show each seeded trial, with none lost or counted twice
    // where one page ends and the next begins.
    QCOMPARE(appliedIdCount(applied), seeded.size());
}

void TestDemoService::coinsOncePerDay()
{
    QNetworkAccessManager network;
    QVERIFY(logIn(network, *m_service, u"ivan"_s));
    const QString member = m_service->address(m_service->settings().MemberHost, u"/vip_home.htm"_s);
    const Reply first = request(network, member);
    QCOMPARE(first.status, 200);
    const QString text = QString::fromUtf8(first.body);
    QVERIFY(text.contains(u"天，明天可领"_s));
    // Reads the log afresh at each call and keeps only this user's entries. No other test uses the
    // name, so the list is exactly the visits made here.
    const auto coinsOf = [this] {
        QList<int> totals;
        for (const QJsonObject &event : m_service->events(u"coins"_s))
            if (event.value(u"user"_s).toString() == u"ivan")
                totals.append(event.value(u"total"_s).toInt());
        return totals;
    };
    const int total = coinsOf().constLast();
    QVERIFY(total > 1280); // the seeded balance plus the day's coins
    // The page must show the same total that was logged, closed by its tag so that a longer number
    // beginning with the same digits does not pass.
    QVERIFY(text.contains(u">"_s + QString::number(total) + u"</strong>"_s));
    request(network, member);
    // The second visit is logged too, but with the same total: two entries and no second payment.
    QCOMPARE(coinsOf(), (QList<int> {total, total}));
}

// Each string is handed to --fault and then compared in faults() to choose the checks, so the two
// must be spelt alike. A new row needs its own branch there, as otherwise only the login is
// tested.
void TestDemoService::faults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("slow") << u"slow:300"_s;
    QTest::newRow("status") << u"status:503"_s;
    QTest::newRow("reset") << u"reset"_s;
    QTest::newRow("hang") << u"hang"_s;
    QTest::newRow("badbytes") << u"badbytes"_s;
    QTest::newRow("loginpage") << u"loginpage"_s;
    QTest::newRow("huge") << u"huge"_s;
    QTest::newRow("nomarkers") << u"nomarkers"_s;
    // The id depends on the seed, so it is picked from the catalogue. faults() therefore
    // recognises this row by its prefix.
    QTest::newRow("shopfail") << u"shopfail:"_s + pick(m_catalog).questions.first();
    QTest::newRow("shopslow") << u"shopslow:3000"_s;
    QTest::newRow("endless") << u"endless:58"_s;
    QTest::newRow("slowlist") << u"slowlist:3000"_s;
    QTest::newRow("latelist") << u"latelist:58"_s;
}

// Each row gets a fresh service with one fault. The login must work under all of them, because the
// pages checked afterwards need a session.
void TestDemoService::faults()
{
    QFETCH(QString, fault);
    RunningService service({u"--fault"_s, fault});
    QVERIFY(service.ready());
    const Settings &settings = service.settings();
    QNetworkAccessManager network;
    QElapsedTimer clock;
    // Started before the login, because for the slow fault it is the login reply itself that must
    // take at least 300 ms.
    clock.start();
    QVERIFY(logIn(network, service, u"jack"_s));
    const QString appliedAddress
        = service.address(settings.TrialHost, u"/item/my_try_item.htm?&type=2&area=1&page=1"_s);

    if (fault == u"slow:300") {
        QVERIFY(clock.elapsed() >= 300);
    } else if (fault == u"status:503") {
        QCOMPARE(request(network, appliedAddress).status, 503);
    } else if (fault == u"reset") {
        // The connection is dropped before any HTTP answer. The reply therefore ends with an error
        // and status 0, and only the service's log can name the fault.
        const Reply reply = request(network, appliedAddress);
        QVERIFY(reply.finished);
        QVERIFY(reply.error != QNetworkReply::NoError);
        QCOMPARE(reply.status, 0);
        QCOMPARE(service.events(u"page"_s).constLast().value(u"fault"_s).toString(), u"reset"_s);
    } else if (fault == u"hang") {
        // The headers arrive and promise a length, but the body stops short. The timeout of 1500
        // ms ends the request, and what came until then must be less than was announced.
        const Reply reply = request(network, appliedAddress, {}, 1500);
        QVERIFY(reply.error != QNetworkReply::NoError);
        QVERIFY(reply.body.size() < reply.announcedLength);
    } else if (fault == u"badbytes") {
        // Status 200 and a body that came whole: the fault shows only when the text is decoded,
        // which must fail rather than give a damaged text.
        const Reply reply = request(network, appliedAddress);
        QCOMPARE(reply.status, 200);
        QVERIFY(!GbCodec::fromGb18030(reply.body));
    } else if (fault == u"loginpage") {
        // The user is logged in, yet the applied list's address gives the login form, so only the
        // content tells that something is wrong.
        QVERIFY(
            QString::fromUtf8(request(network, appliedAddress).body).contains(u"TPL_password"_s));
    } else if (fault == u"huge") {
        const Reply reply
            = request(network, service.address(settings.TrialHost, u"/list.htm?&catid=40"_s));
        QCOMPARE(reply.status, 200);
        // At least 20 MiB, which is 20,971,520 bytes, and all of it must arrive.
        QVERIFY(reply.body.size() >= 20 * 1024 * 1024);
    } else if (fault == u"nomarkers") {
        // The pages stay recognisable but lose the marks a reader goes by. The checks for what
        // must still be there come before those for what must be missing, so an empty or failed
        // reply cannot pass.
        const QString id = m_catalog.categories().first().pages.first().first();
        const QString item = QString::fromUtf8(
            request(network, service.address(settings.TrialHost, u"/item.htm?id="_s + id)).body);
        QVERIFY(item.contains(u"J_AnswerInput"_s));
        QVERIFY(!item.contains(u"价值 :"_s));
        const QString applied = decodedText(request(network, appliedAddress));
        QVERIFY(applied.contains(u"我申请的试用"_s));
        QVERIFY(!applied.contains(u"到第"_s));
        QVERIFY(!applied.contains(u"item.htm?id="_s));
    } else if (fault.startsWith(u"shopfail:")) {
        // That trial's shop page fails; its trial page still points to it, and other shop pages
        // answer as ever.
        const Trial &failing = *m_catalog.trial(fault.section(u':', 1));
        const Trial &other = *m_catalog.trial(pick(m_catalog).questions.at(1));
        const QString trialPage = QString::fromUtf8(
            request(network, service.address(settings.TrialHost, u"/item.htm?id="_s + failing.id))
                .body);
        QVERIFY(trialPage.contains(u"/item/item.htm?id="_s + failing.shopItemId));
        const Reply failed = request(
            network, service.address(settings.ItemHost, u"/item.htm?id="_s + failing.shopItemId));
        QCOMPARE(failed.status, 503);
        // The answer to the question must not slip out with the error page.
        QVERIFY(!QString::fromUtf8(failed.body).contains(failing.answer));
        const Reply served = request(
            network, service.address(settings.ItemHost, u"/item.htm?id="_s + other.shopItemId));
        QCOMPARE(served.status, 200);
        QVERIFY(QString::fromUtf8(served.body).contains(u"attributes-list"_s));
    } else if (fault == u"shopslow:3000") {
        // Shop pages come late; a trial page asked for meanwhile comes at once.
        const Trial &question = *m_catalog.trial(pick(m_catalog).questions.first());
        // The trial page serves as the quick request. If the service held up all its replies
        // behind the slow one, overtaken would be false.
        const LateReply shop = lateReply(
            network, service.address(settings.ItemHost, u"/item.htm?id="_s + question.shopItemId),
            service.address(settings.TrialHost, u"/item.htm?id="_s + question.id));
        QVERIFY(shop.overtaken);
        QVERIFY(shop.reply.finished);
        QVERIFY2(shop.elapsedMs >= 3000, qPrintable(QString::number(shop.elapsedMs)));
        QCOMPARE(shop.reply.status, 200);
        QVERIFY(QString::fromUtf8(shop.reply.body).contains(u"attributes-list"_s));
    } else if (fault == u"endless:58") {
        // The last page of that category shows its offers running, and a page past the last
        // shows none; another category still ends.
        for (const int categoryId : {58, 40}) {
            const Category &category = *m_catalog.category(categoryId);
            const qsizetype pages = category.pages.size();
            // Takes a page number as the address does, counting from 1, so offersOf(pages) is the
            // last page and offersOf(pages + 1) lies past the end.
            const auto offersOf = [&](qsizetype page) {
                const QString address
                    = u"/json/offers.htm?o_cat_id=%1&page=%2&tab=0"_s.arg(categoryId).arg(page);
                return QJsonDocument::fromJson(
                           request(network, service.address(settings.TrialHost, address)).body)
                    .object()
                    .value(u"offers"_s)
                    .toArray();
            };
            QStringList lastIds;
            QStringList ended;
            for (const QJsonValue &offer : offersOf(pages)) {
                lastIds.append(offer[u"id"_s].toString());
                if (offer[u"ended"_s].toBool())
                    ended.append(offer[u"id"_s].toString());
            }
            QCOMPARE(lastIds, category.pages.constLast());
            // For 58 no offer on the last page may be marked as ended; for 40 at least one must
            // be, or the comparison fails.
            QCOMPARE(ended.isEmpty(), categoryId == 58);
            QVERIFY(offersOf(pages + 1).isEmpty());
        }
        // The trials that end elsewhere run on, on their own pages too.
        const QString lastOfCategory = m_catalog.category(58)->pages.constLast().constLast();
        // The test's catalogue is built without the fault, so the trial counts as ended here. That
        // is what makes the service's differing answer below mean something.
        QVERIFY(m_catalog.trial(lastOfCategory)->ended);
        const QJsonObject trial
            = QJsonDocument::fromJson(
                  request(network,
                          service.address(settings.TrialHost.section(u'/', 0, 0),
                                          u"/demo/trial?id="_s + lastOfCategory))
                      .body)
                  .object();
        // The default is true, so a reply without the field, or one that is not JSON, fails here
        // instead of passing as a trial still running.
        QCOMPARE(trial.value(u"ended"_s).toBool(true), false);
        const QString page = QString::fromUtf8(
            request(network,
                    service.address(settings.TrialHost, u"/item.htm?id="_s + lastOfCategory))
                .body);
        QVERIFY(!page.contains(u"该试用已结束"_s));
    } else if (fault == u"slowlist:3000") {
        // The offers come late; the list page that asks for them comes at once.
        const LateReply offers = lateReply(
            network,
            service.address(settings.TrialHost, u"/json/offers.htm?o_cat_id=58&page=2&tab=0"_s),
            service.address(settings.TrialHost,
                            u"/list.htm?&catid=40#!/search/?o_cat_id=58&page=2&tab=0"_s));
        QVERIFY(offers.overtaken);
        QVERIFY(offers.reply.finished);
        QVERIFY2(offers.elapsedMs >= 3000, qPrintable(QString::number(offers.elapsedMs)));
        QCOMPARE(offers.reply.status, 200);
        QVERIFY(QString::fromUtf8(offers.reply.body)
                    .contains(m_catalog.category(58)->pages.at(1).constFirst()));
    } else if (fault == u"latelist:58") {
        // That category's offers come long after another category's, and the list script shows
        // a reply whenever it comes.
        const LateReply offers = lateReply(
            network,
            service.address(settings.TrialHost, u"/json/offers.htm?o_cat_id=58&page=1&tab=0"_s),
            service.address(settings.TrialHost, u"/json/offers.htm?o_cat_id=1&page=1&tab=0"_s));
        QVERIFY(offers.overtaken);
        QVERIFY(offers.reply.finished);
        // The delay is read from the service's own constant, so the test follows when that
        // changes.
        QVERIFY2(offers.elapsedMs >= DemoOptions::lateListMs,
                 qPrintable(QString::number(offers.elapsedMs)));
        QVERIFY(QString::fromUtf8(offers.reply.body)
                    .contains(m_catalog.category(58)->pages.at(0).constFirst()));
        const QString script = QString::fromUtf8(
            request(network, service.address(settings.TrialHost, u"/js/list.js"_s)).body);
        // The script declares its own behaviour in this line, which is compared as text. Rewording
        // it in the script breaks the test.
        QVERIFY(script.contains(u"var SHOWS_LATE_REPLIES = true;"_s));
    }
}

// The answer to a submit is a message the page shows; the submitlogin and refuse faults turn a
// submit away, with the login page or with a reason.
void TestDemoService::submitFaults()
{
    const Picks picks = pick(m_catalog);
    const QString refused = picks.questions.at(1);
    RunningService service(
        {u"--fault"_s, u"submitlogin:2"_s, u"--fault"_s, u"refuse:"_s + refused});
    QVERIFY(service.ready());
    const Settings &settings = service.settings();
    const QString apply = service.address(settings.TrialHost, u"/json/apply.htm"_s);
    QNetworkAccessManager network;
    QVERIFY(logIn(network, service, u"kate"_s));
    const auto submit
        = [&](const QString &id) { return applyAnswered(network, apply, m_catalog, id); };

    const QJsonObject accepted = submit(picks.questions.at(0));
    QCOMPARE(accepted.value(u"success"_s).toBool(), true);
    QCOMPARE(accepted.value(u"message"_s).toString(), u"申请成功，请等待审核"_s);
    QVERIFY(!accepted.contains(u"location"_s));

    // The refused submit is a proper reply with a message, and the log calls it "refused", apart
    // from the service's ordinary reasons.
    const QJsonObject refusal = submit(refused);
    QCOMPARE(refusal.value(u"success"_s).toBool(), false);
    QCOMPARE(refusal.value(u"message"_s).toString(), u"申请失败：该试用仅限新用户申请。"_s);
    QCOMPARE(service.events(u"apply"_s).constLast().value(u"reason"_s).toString(), u"refused"_s);

    submit(picks.report);
    // Two accepted submits have not ended the session yet; only the next submit does.
    QVERIFY(service.events(u"session-end"_s).isEmpty());
    // After two accepted applications the next submit ends the session: its page is to turn to
    // the login page, which leads back to the trial.
    const QJsonObject turnedAway = submit(picks.questions.at(2));
    QCOMPARE(turnedAway.value(u"success"_s).toBool(), false);
    QCOMPARE(turnedAway.value(u"code"_s).toString(), u"login"_s);
    // The way back is encoded so that its own "?" and "=" remain part of the redirect value:
    // "/try/item.htm?id=123" becomes "%2Ftry%2Fitem.htm%3Fid%3D123".
    QCOMPARE(turnedAway.value(u"location"_s).toString(),
             service.address(settings.LoginHost, u"?redirect="_s)
                 + QString::fromLatin1(
                     QUrl::toPercentEncoding(u"/try/item.htm?id="_s + picks.questions.at(2))));
    QCOMPARE(service.events(u"session-end"_s).size(), 1);
    QCOMPARE(service.events(u"apply"_s).constLast().value(u"accepted"_s).toBool(), false);
    // A new login is accepted again.
    QVERIFY(logIn(network, service, u"kate"_s));
    // The same trial as before the new login. Being accepted now, it shows that the submit that
    // was turned away had taken nothing.
    QCOMPARE(submit(picks.questions.at(2)).value(u"success"_s).toBool(), true);
}

// The mingap fault turns away a submit that comes too soon after the one before, in words that ask
// to wait, and takes nothing; the busywall fault shows the verification page at every trial's
// address once it has turned away that many.
void TestDemoService::tooSoonSubmitsAndTheirWall()
{
    const Picks picks = pick(m_catalog);
    // A gap no test run waits out: every submit after the first comes too soon.
    RunningService service({u"--fault"_s, u"mingap:600000"_s, u"--fault"_s, u"busywall:2"_s});
    QVERIFY(service.ready());
    const Settings &settings = service.settings();
    const QString apply = service.address(settings.TrialHost, u"/json/apply.htm"_s);
    QNetworkAccessManager network;
    QVERIFY(logIn(network, service, u"kate"_s));
    const auto submit
        = [&](const QString &id) { return applyAnswered(network, apply, m_catalog, id); };
    const auto trialPage = [&](const QString &id) {
        return QString::fromUtf8(
            request(network, service.address(settings.TrialHost, u"/item.htm?id="_s + id)).body);
    };

    QCOMPARE(submit(picks.questions.at(0)).value(u"success"_s).toBool(), true);
    const QString second = picks.questions.at(1);
    // The first submit turned away. One is still below the wall's two, so the trial's page must be
    // unchanged just after it.
    const QJsonObject tooSoon = submit(second);
    QCOMPARE(tooSoon.value(u"success"_s).toBool(), false);
    QCOMPARE(tooSoon.value(u"message"_s).toString(), u"操作过于频繁，请稍后再试"_s);
    const QJsonObject logged = service.events(u"apply"_s).constLast();
    QCOMPARE(logged.value(u"reason"_s).toString(), u"too-soon"_s);
    QCOMPARE(logged.value(u"accepted"_s).toBool(), false);
    // Nothing was taken: the trial's page still offers it, and no wall stands yet.
    QVERIFY(trialPage(second).contains(u"价值 :"_s));
    QVERIFY(service.events(u"wall"_s).isEmpty());

    QCOMPARE(submit(second).value(u"message"_s).toString(), u"操作过于频繁，请稍后再试"_s);
    // Of the three submits only the first was accepted. The log is used because it holds each
    // decision, also those whose reply gives just a message.
    const QList<QJsonObject> applications = service.events(u"apply"_s);
    QCOMPARE(
        std::count_if(applications.cbegin(), applications.cend(),
                      [](const QJsonObject &event) { return event.value(u"accepted"_s).toBool(); }),
        1);
    // Two turned away: every trial's address shows the verification page now.
    for (const QString &id : {second, picks.questions.at(2)}) {
        const QString page = trialPage(id);
        QVERIFY(page.contains(u"访问受限"_s));
        QVERIFY(!page.contains(u"价值 :"_s));
    }
    // One entry for each of the two pages just asked for, as the log was still empty before the
    // second submit was turned away.
    QCOMPARE(service.events(u"wall"_s).size(), 2);
}

// The verify fault asks for a code after N applications, and a code entered leads back to the trial
// page that was asked for, the count beginning again. The slowsubmit fault takes an application at
// once and answers it late.
void TestDemoService::verificationAndLateSubmits()
{
    const Picks picks = pick(m_catalog);
    RunningService service({u"--fault"_s, u"verify:1"_s, u"--fault"_s, u"slowsubmit:2000"_s});
    QVERIFY(service.ready());
    const Settings &settings = service.settings();
    QNetworkAccessManager network;
    QVERIFY(logIn(network, service, u"kate"_s));
    const auto trialAddress = [&](const QString &id) {
        return service.address(settings.TrialHost, u"/item.htm?id="_s + id);
    };
    // Fetches the address anew at each call, so the same question can be put before and after a
    // step that should change the page.
    const auto shows = [&](const QString &address, const QString &text) {
        return QString::fromUtf8(request(network, address).body).contains(text);
    };

    const QString first = picks.questions.at(0);
    QVERIFY(shows(trialAddress(first), u"价值 :"_s));
    QElapsedTimer clock;
    clock.start();
    // Posted by hand, because request() returns only when the reply is in, and here the log has to
    // be read while the reply is still held back.
    QNetworkRequest post {QUrl(service.address(settings.TrialHost, u"/json/apply.htm"_s))};
    post.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    QNetworkReply *submit = network.post(post, applyForm(first, m_catalog.trial(first)->answer));
    // Connected before the polling below runs the event loop, so the end of the reply cannot be
    // missed.
    QSignalSpy answered(submit, &QNetworkReply::finished);
    // Polls until the submit is in the log. The reply must still be open right after that, which
    // shows that the service took the application first and only then delayed its answer.
    QTRY_COMPARE_WITH_TIMEOUT(service.events(u"apply"_s).size(), 1, 5000);
    QVERIFY(!submit->isFinished());
    QVERIFY(answered.wait(10000));
    QVERIFY2(clock.elapsed() >= 2000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(QJsonDocument::fromJson(submit->readAll()).object().value(u"success"_s).toBool());
    submit->deleteLater();

    // One application taken: the next trial page asks for a code, and knows where it leads back.
    const QString second = picks.questions.at(1);
    // The path as the service sees it, "/try" included. The next check ties it to the full
    // address, as the wall page must hold the path and not the address.
    const QString back = u"/try/item.htm?id="_s + second;
    QVERIFY(trialAddress(second).endsWith(back));
    const QString wall = QString::fromUtf8(request(network, trialAddress(second)).body);
    QVERIFY(wall.contains(u"访问受限"_s));
    QVERIFY(wall.contains(u"name=\"back\" value=\""_s + back + u'"'));
    // Encoded because the path has a "?" and "=" of its own, which would otherwise mix with the
    // query of the verification address.
    const QString verify = service.address(settings.TrialHost, u"/verify.htm?back="_s)
        + QString::fromLatin1(QUrl::toPercentEncoding(back));
    // Without a code the page comes again; with one it leads back to the trial page.
    QVERIFY(shows(verify + u"&code="_s, u"访问受限"_s));
    // Any code will do here; the service knows no particular one that the test would have to look
    // up. The redirect gives the full address, although the path alone was sent.
    const Reply passed = request(network, verify + u"&code=1234"_s);
    QCOMPARE(passed.status, 302);
    QCOMPARE(QString::fromUtf8(passed.location), trialAddress(second));
    QCOMPARE(service.events(u"verified"_s).size(), 1);
    QVERIFY(shows(trialAddress(second), u"价值 :"_s));
    // It leads nowhere but to a trial page of its own.
    const Reply elsewhere = request(
        network,
        service.address(settings.TrialHost, u"/verify.htm?code=1&back=http%3A%2F%2Fa.b%2F"_s));
    QCOMPARE(QString::fromUtf8(elsewhere.location), service.address(settings.TrialHost, u"/"_s));
}

// The replies a trial service gives in other ways than the result line: an alert, a word to wait,
// "applied for already" for a trial no list shows, and the login page that the page's script turns
// to a while after the reply.
void TestDemoService::replyFaults()
{
    const Picks picks = pick(m_catalog);
    const QString alerted = picks.questions.at(0);
    const QString busy = picks.questions.at(1);
    const QString appliedBefore = picks.questions.at(2);
    RunningService service({u"--fault"_s, u"alertreply:"_s + alerted, u"--fault"_s,
                            u"busy:"_s + busy, u"--fault"_s, u"appliedbefore:"_s + appliedBefore,
                            u"--fault"_s, u"latelogin:1"_s});
    QVERIFY(service.ready());
    const Settings &settings = service.settings();
    const QString apply = service.address(settings.TrialHost, u"/json/apply.htm"_s);
    QNetworkAccessManager network;
    QVERIFY(logIn(network, service, u"lena"_s));
    const auto submit
        = [&](const QString &id) { return applyAnswered(network, apply, m_catalog, id); };
    // Reads the log at each call, so it gives the reason of the submit sent just before.
    const auto lastReason
        = [&] { return service.events(u"apply"_s).constLast().value(u"reason"_s).toString(); };

    const QJsonObject refusedBusy = submit(busy);
    QCOMPARE(refusedBusy.value(u"success"_s).toBool(), false);
    QCOMPARE(refusedBusy.value(u"message"_s).toString(), u"活动太火爆了，请稍后再试"_s);
    QVERIFY(!refusedBusy.contains(u"alert"_s));
    QCOMPARE(lastReason(), u"busy"_s);

    const QJsonObject refusedBefore = submit(appliedBefore);
    QCOMPARE(refusedBefore.value(u"success"_s).toBool(), false);
    QCOMPARE(refusedBefore.value(u"message"_s).toString(), u"您已经申请过该试用，请勿重复申请。"_s);
    // The reason is the same as for a real repeat, though this user never applied. The checks
    // below show the difference: neither the trial's page nor the applied list knows of it.
    QCOMPARE(lastReason(), u"applied"_s);
    // No list of the user's shows it, and its page does not say so.
    const Reply page
        = request(network, service.address(settings.TrialHost, u"/item.htm?id="_s + appliedBefore));
    QVERIFY(!QString::fromUtf8(page.body).contains(u"您已经申请过"_s));
    const Reply applied = request(
        network,
        service.address(settings.TrialHost, u"/item/my_try_item.htm?&type=2&area=1&page=1"_s));
    QVERIFY(!readAppliedPage(decodedText(applied).toLower(), settings.TrialHost, QString())
                 .newIds.contains(appliedBefore));

    const QJsonObject alert = submit(alerted);
    // The submit succeeds as usual, with the usual message. Only the alert flag differs, and it
    // tells the page how to show that message.
    QCOMPARE(alert.value(u"success"_s).toBool(), true);
    QCOMPARE(alert.value(u"alert"_s).toBool(), true);
    QCOMPARE(alert.value(u"message"_s).toString(), u"申请成功，请等待审核"_s);
    QVERIFY(service.events(u"session-end"_s).isEmpty());

    // One application accepted: the next submit ends the session, and its page turns to the login
    // page by its script, a while after the reply.
    const QString late = picks.questions.at(3);
    const QJsonObject turnedAway = submit(late);
    QCOMPARE(turnedAway.value(u"success"_s).toBool(), false);
    QCOMPARE(turnedAway.value(u"code"_s).toString(), u"login"_s);
    QCOMPARE(turnedAway.value(u"location"_s).toString(),
             service.address(settings.LoginHost, u"?redirect="_s)
                 + QString::fromLatin1(QUrl::toPercentEncoding(u"/try/item.htm?id="_s + late)));
    // The reply itself comes at once. The delay travels in it as a number, for the page's script
    // to wait before it turns to the login page.
    QCOMPARE(turnedAway.value(u"delay"_s).toInt(), DemoOptions::lateLoginMs);
    QCOMPARE(service.events(u"session-end"_s).size(), 1);
    // Once only: after a new login the trial is taken.
    QVERIFY(logIn(network, service, u"lena"_s));
    const QJsonObject taken = submit(late);
    QCOMPARE(taken.value(u"success"_s).toBool(), true);
    QVERIFY(!taken.contains(u"delay"_s));
}

// The resultpage fault: the reply to a submit of its trials sends the page to a result page of the
// submit's own, which says what the service decided and logged for that submit, whenever it is
// asked for; an address that no submit's reply gave shows no result.
void TestDemoService::resultPages()
{
    const Picks picks = pick(m_catalog);
    const QString taken = picks.questions.at(0);
    const QString refused = picks.questions.at(1);
    const QString plain = picks.questions.at(2);
    // The trial in refused has two faults together, so its refusal is also told on a result page
    // and not only in the reply.
    RunningService service({u"--fault"_s, u"resultpage:"_s + taken, u"--fault"_s,
                            u"resultpage:"_s + refused, u"--fault"_s, u"refuse:"_s + refused});
    QVERIFY(service.ready());
    const Settings &settings = service.settings();
    const QString apply = service.address(settings.TrialHost, u"/json/apply.htm"_s);
    const QString resultAddress = service.address(settings.TrialHost, u"/apply_result.htm"_s);
    QNetworkAccessManager network;
    QVERIFY(logIn(network, service, u"mona"_s));

    // Each submit is decided and logged as ever; its reply leads to its own result page.
    struct Submit
    {
        QString trial;
        bool accepted;
        QString message;
        QString location;
    };
    // The third entry repeats the first trial. Its refusal must get a page of its own and leave
    // the first submit's page as it was.
    QList<Submit> submits = {
        {taken, true, u"申请成功，请等待审核"_s, {}},
        {refused, false, u"申请失败：该试用仅限新用户申请。"_s, {}},
        {taken, false, u"您已经申请过该试用，请勿重复申请。"_s, {}},
    };
    // A reference that is not const, since the loop stores each location in the list for the
    // checks after it.
    for (Submit &submit : submits) {
        const QJsonObject reply = applyAnswered(network, apply, m_catalog, submit.trial);
        QCOMPARE(reply.value(u"success"_s).toBool(), submit.accepted);
        const QJsonObject event = service.events(u"apply"_s).constLast();
        QCOMPARE(event.value(u"trial"_s).toString(), submit.trial);
        QCOMPARE(event.value(u"accepted"_s).toBool(), submit.accepted);
        submit.location = reply.value(u"location"_s).toString();
        // The closing "&" ends the id, so that 12 does not pass for 123, and shows that something
        // more than the id follows.
        QVERIFY2(submit.location.startsWith(resultAddress + u"?id="_s + submit.trial + u'&'),
                 qPrintable(submit.location));
    }
    QCOMPARE(service.events(u"apply"_s).size(), submits.size());
    // The same trial was submitted both times, so the difference must lie in the key that belongs
    // to the submit.
    QVERIFY(submits.at(0).location != submits.at(2).location);
    // A trial without the fault is answered in its page as ever.
    const QJsonObject inPage = applyAnswered(network, apply, m_catalog, plain);
    QCOMPARE(inPage.value(u"message"_s).toString(), u"申请成功，请等待审核"_s);
    QVERIFY(!inPage.contains(u"location"_s));

    // Asked for after all the submits, each page says its own submit's answer, also to a client
    // that was not logged in.
    QNetworkAccessManager stranger;
    // Every page is fetched twice, with the session and without. Going through all submits again
    // also shows that reading a result does not use it up.
    for (QNetworkAccessManager *client : {&network, &stranger}) {
        for (const Submit &submit : submits) {
            const Reply page = request(*client, submit.location);
            QCOMPARE(page.status, 200);
            const QString text = QString::fromUtf8(page.body);
            QVERIFY(text.contains(u"<title>申请结果 - 试用中心</title>"_s));
            QVERIFY2(text.contains(u"申请结果：<span class=\"result-message J_ResultMessage\">"_s
                                   + submit.message + u"</span>"_s),
                     qPrintable(submit.location));
            // The word for success may stand only on the page of an accepted submit. Neither of
            // the refusal messages contains it, so its presence must equal the accepted flag.
            QCOMPARE(text.contains(u"成功"_s), submit.accepted);
            QVERIFY(text.contains(u"href=\""_s
                                  + service.address(settings.TrialHost, u"/item.htm?id="_s)
                                  + submit.trial + u'"'));
        }
    }

    // Addresses no reply gave: another trial's id with a submit's key, a key made up, no key, a
    // trial never submitted. None says a result.
    const QString takenKey = QUrlQuery(QUrl(submits.at(0).location)).queryItemValue(u"key"_s);
    QVERIFY(!takenKey.isEmpty());
    // replace() changes the string it is called on, so the altered key is made from a copy and
    // takenKey stays whole for the entry after it.
    const QStringList madeUp = {
        resultAddress + u"?id="_s + refused + u"&key="_s + takenKey,
        resultAddress + u"?id="_s + plain + u"&key="_s + takenKey,
        resultAddress + u"?id="_s + taken + u"&key="_s + QString(takenKey).replace(0, 1, u'x'),
        resultAddress + u"?id="_s + taken,
        resultAddress + u"?id="_s + picks.questions.at(3) + u"&key=1"_s,
        resultAddress + u"?key="_s + takenKey,
    };
    for (const QString &address : madeUp) {
        const Reply page = request(network, address);
        QCOMPARE(page.status, 404);
        const QString text = QString::fromUtf8(page.body);
        QVERIFY2(!text.contains(u"申请结果："_s) && !text.contains(u"成功"_s), qPrintable(address));
        QVERIFY(text.contains(u"没有找到这次申请的结果"_s));
    }
    // Three submits from the list and the one for the plain trial make four. Asking for result
    // pages, real or made up, must log no application. The check stands before the last submit,
    // which would be logged as well.
    QCOMPARE(service.events(u"apply"_s).size(), submits.size() + 1);

    // Nobody logged in: the page still turns to the login page.
    const QJsonObject loggedOut = applyAnswered(stranger, apply, m_catalog, picks.questions.at(3));
    QVERIFY(
        loggedOut.value(u"location"_s).toString().startsWith(service.address(settings.LoginHost)));
}

// The silentreply fault: the submit of its trials is taken and logged as ever, and its reply
// carries no message, no alert and no address to go to.
void TestDemoService::silentReplies()
{
    const Picks picks = pick(m_catalog);
    const QString silent = picks.questions.at(0);
    const QString alsoSilent = picks.report;
    RunningService service(
        {u"--fault"_s, u"silentreply:"_s + silent, u"--fault"_s, u"silentreply:"_s + alsoSilent});
    QVERIFY(service.ready());
    const Settings &settings = service.settings();
    const QString apply = service.address(settings.TrialHost, u"/json/apply.htm"_s);
    QNetworkAccessManager network;
    QVERIFY(logIn(network, service, u"nina"_s));

    for (const QString &id : {silent, alsoSilent}) {
        const QJsonObject reply = applyAnswered(network, apply, m_catalog, id);
        QCOMPARE(reply.value(u"success"_s).toBool(), true);
        // The missing keys mean something only because success was read as true just before: a
        // reply that was not JSON would lack them as well.
        QVERIFY(!reply.contains(u"message"_s));
        QVERIFY(!reply.contains(u"alert"_s));
        QVERIFY(!reply.contains(u"location"_s));
        const QJsonObject event = service.events(u"apply"_s).constLast();
        QCOMPARE(event.value(u"trial"_s).toString(), id);
        QCOMPARE(event.value(u"user"_s).toString(), u"nina"_s);
        QCOMPARE(event.value(u"accepted"_s).toBool(), true);
    }
    // Taken as usual: the applied list shows both, and a refusal is silent too.
    const Reply applied = request(
        network,
        service.address(settings.TrialHost, u"/item/my_try_item.htm?&type=2&area=1&page=1"_s));
    const QStringList newIds
        = readAppliedPage(decodedText(applied).toLower(), settings.TrialHost, QString()).newIds;
    QVERIFY(newIds.contains(silent) && newIds.contains(alsoSilent));
    // The repeat is refused without a word. Only the success flag in the reply and the reason in
    // the log tell what happened.
    const QJsonObject again = applyAnswered(network, apply, m_catalog, silent);
    QCOMPARE(again.value(u"success"_s).toBool(), false);
    QVERIFY(!again.contains(u"message"_s));
    QCOMPARE(service.events(u"apply"_s).constLast().value(u"reason"_s).toString(), u"applied"_s);
    // Another trial's reply still has its message.
    QCOMPARE(applyAnswered(network, apply, m_catalog, picks.questions.at(1))
                 .value(u"message"_s)
                 .toString(),
             u"申请成功，请等待审核"_s);
}

// The latereply fault: the service takes the submit when it comes, and its answer comes
// lateReplyMs later. The rerender fault's answer asks its page to write the reply line anew.
void TestDemoService::lateAndRewrittenReplies()
{
    const Picks picks = pick(m_catalog);
    const QString late = picks.questions.at(0);
    const QString rewritten = picks.questions.at(1);
    RunningService service(
        {u"--fault"_s, u"latereply:"_s + late, u"--fault"_s, u"rerender:"_s + rewritten});
    QVERIFY(service.ready());
    const Settings &settings = service.settings();
    const QString apply = service.address(settings.TrialHost, u"/json/apply.htm"_s);
    QNetworkAccessManager network;
    QVERIFY(logIn(network, service, u"olga"_s));

    // Sent without request(), which would wait for the answer, because the state between taking
    // and answering is what has to be seen.
    QNetworkRequest post {QUrl(apply)};
    post.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    QNetworkReply *pending = network.post(post, applyForm(late, m_catalog.trial(late)->answer));
    // A failing check returns from the function at once. The guard hands the reply over for
    // deletion on each of those ways out as well as at the end.
    const auto deleteLater = qScopeGuard([pending] { pending->deleteLater(); });
    // Taken when it came, answered later.
    QTRY_COMPARE_WITH_TIMEOUT(service.events(u"apply"_s).size(), 1, 60000);
    QVERIFY(!pending->isFinished());
    QSignalSpy finished(pending, &QNetworkReply::finished);
    // The reply may end while the lines above run the event loop, so its state is asked before
    // waiting for a signal that might be past.
    QVERIFY(pending->isFinished() || finished.wait(60000));
    const QJsonObject answer = QJsonDocument::fromJson(pending->readAll()).object();
    QCOMPARE(answer.value(u"message"_s).toString(), u"申请成功，请等待审核"_s);
    QCOMPARE(service.events(u"apply"_s).constLast().value(u"accepted"_s).toBool(), true);

    const QJsonObject again = applyAnswered(network, apply, m_catalog, rewritten);
    QCOMPARE(again.value(u"message"_s).toString(), u"申请成功，请等待审核"_s);
    QCOMPARE(again.value(u"rerender"_s).toInt(), DemoOptions::rerenderMs);
    // The first trial's answer has no such field, so the rerender fault touches only the trial it
    // names.
    QVERIFY(!answer.contains(u"rerender"_s));
}

// Command lines that badArguments() expects to be refused before the service starts. The ids and
// categories come from the seeded catalogue or are ones it does not have, so some rows depend on
// the seed.
void TestDemoService::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("unknown option") << QStringList {u"--verbose"_s};
    QTest::newRow("missing value") << QStringList {u"--seed"_s};
    QTest::newRow("bad port") << QStringList {u"--port"_s, u"-3"_s};
    QTest::newRow("unknown fault") << QStringList {u"--fault"_s, u"explode"_s};
    QTest::newRow("bad fault argument") << QStringList {u"--fault"_s, u"slow:soon"_s};
    // A real, running trial, but of the report kind, for which the shopfail fault is not accepted.
    QTest::newRow("shop page of a report trial")
        << QStringList {u"--fault"_s, u"shopfail:"_s + pick(m_catalog).report};
    QTest::newRow("shop page of no trial") << QStringList {u"--fault"_s, u"shopfail:99999999"_s};
    QTest::newRow("busy reply of no trial") << QStringList {u"--fault"_s, u"busy:99999999"_s};
    QTest::newRow("alert reply of no trial")
        << QStringList {u"--fault"_s, u"alertreply:99999999"_s};
    QTest::newRow("applied-before reply of no trial")
        << QStringList {u"--fault"_s, u"appliedbefore:99999999"_s};
    QTest::newRow("result page of no trial")
        << QStringList {u"--fault"_s, u"resultpage:99999999"_s};
    QTest::newRow("silent reply of no trial")
        << QStringList {u"--fault"_s, u"silentreply:99999999"_s};
    const Picks picks = pick(m_catalog);
    // The first value is valid and the second is not, so each value of a repeated fault has to be
    // checked, not just the first.
    QTest::newRow("a second result page of no trial")
        << QStringList {u"--fault"_s, u"resultpage:"_s + picks.questions.at(0), u"--fault"_s,
                        u"resultpage:99999999"_s};
    QTest::newRow("a silent reply that is an alert too")
        << QStringList {u"--fault"_s, u"silentreply:"_s + picks.questions.at(0), u"--fault"_s,
                        u"alertreply:"_s + picks.questions.at(0)};
    // The clash is between the first and the last fault, with a harmless silentreply for another
    // trial in between. Comparing only neighbours or only the first silent trial would miss it.
    QTest::newRow("a silent reply with a result page")
        << QStringList {u"--fault"_s, u"resultpage:"_s + picks.questions.at(1),
                        u"--fault"_s, u"silentreply:"_s + picks.report,
                        u"--fault"_s, u"silentreply:"_s + picks.questions.at(1)};
    QTest::newRow("an alert on a result page")
        << QStringList {u"--fault"_s, u"alertreply:"_s + picks.questions.at(1), u"--fault"_s,
                        u"resultpage:"_s + picks.questions.at(1)};
    QTest::newRow("endless unknown category") << QStringList {u"--fault"_s, u"endless:7"_s};
    QTest::newRow("latelist unknown category") << QStringList {u"--fault"_s, u"latelist:7"_s};
    QTest::newRow("unwritable log") << QStringList {u"--log"_s, u"/nonexistent/dir/log"_s};
    QTest::newRow("a certificate without its key")
        << QStringList {u"--tls-cert"_s, u"/nonexistent/server.pem"_s};
    // Both options are given, so this gets past the rule that they belong together and fails at
    // reading the files.
    QTest::newRow("an unreadable certificate and key")
        << QStringList {u"--tls-cert"_s, u"/nonexistent/server.pem"_s, u"--tls-key"_s,
                        u"/nonexistent/server.key"_s};
}

// Holds each bad command line to the same outcome: exit code 2, one line on standard error and
// nothing on standard output, where a caller would look for the settings.
void TestDemoService::badArguments()
{
    QFETCH(QStringList, arguments);
    QProcess process;
    process.start(servicePath(), arguments);
    // Also false when the program could not be started or went on running, as it would if it
    // accepted the arguments.
    QVERIFY(process.waitForFinished(10000));
    // Checked before the exit code, which has no meaning after a crash.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardOutput().isEmpty());
    const QByteArray error = process.readAllStandardError();
    QVERIFY(!error.isEmpty());
    // Exactly one newline, and it is the last character: a single complete line, with no usage
    // text after it.
    QCOMPARE(error.count('\n'), 1);
    QVERIFY(error.endsWith('\n'));
}

void TestDemoService::busyPortIsAnError()
{
    const QString port = m_service->settings().TrialHost.section(u':', 1).section(u'/', 0, 0);
    QProcess second;
    second.start(servicePath(), {u"--port"_s, port});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 2);
    QVERIFY(second.readAllStandardError().contains(port.toUtf8()));
}

void TestDemoService::endsOnSignalAndClosedInput()
{
    {
        RunningService service;
        QVERIFY(service.ready());
        // terminate() sends SIGTERM on Unix. A program that did not handle it would be reported as
        // crashed, so a normal exit with code 0 shows that the service shuts itself down.
        service.process().terminate();
        QVERIFY(service.process().waitForFinished(5000));
        QCOMPARE(service.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(service.process().exitCode(), 0);
    }
    {
        RunningService service;
        QVERIFY(service.ready());
        // Closing the write channel gives the service the end of its standard input. It must take
        // that as the sign to stop, so that it does not outlive the program that started it.
        service.process().closeWriteChannel();
        QVERIFY(service.process().waitForFinished(5000));
        QCOMPARE(service.process().exitCode(), 0);
    }
}

// With a certificate and its key the same service is served over https, and its addresses, the
// settings it prints and its session cookie are those of a service served over https.
void TestDemoService::servesHttpsWithTheGivenCertificate()
{
    // Declared before the service, so it is destroyed after it and the certificate is there for as
    // long as the service runs.
    const TestCertificates certificates;
    QVERIFY2(certificates.ok(), qPrintable(certificates.error()));
    RunningService service({u"--tls-cert"_s, certificates.serverCertificate(), u"--tls-key"_s,
                            certificates.serverKey()});
    QVERIFY(service.ready());
    const Settings &settings = service.settings();
    const QString host = settings.TrialHost.section(u'/', 0, 0);
    QCOMPARE(settings.Scheme, Settings::AddressScheme::Https);
    QCOMPARE(settings.PublisherSite, u"https://"_s + host + u"/publisher"_s);

    // Plain http on its port gets no page.
    QNetworkAccessManager network;
    // No redirect and no error page: without a TLS handshake there is no HTTP answer at all, hence
    // status 0 together with a network error.
    const Reply plain = request(network, u"http://"_s + host + u"/login"_s);
    QCOMPARE(plain.status, 0);
    QVERIFY(plain.error != QNetworkReply::NoError);

    // This process trusts the test's authority from here on.
    certificates.trustForPageFetches();
    const Reply login
        = request(network, service.address(settings.LoginHost), loginForm(u"erin"_s, u"demo"_s));
    QCOMPARE(login.status, 302);
    // The attribute keeps the cookie from being sent over plain http. The centre page fetched
    // below shows that it still comes back over https.
    QVERIFY2(login.setCookie.contains("; Secure"), login.setCookie.constData());
    const QString personal = QString::fromUtf8(login.location);
    QVERIFY2(personal.startsWith(u"https://"_s + settings.PersonalHost + u"/"_s),
             qPrintable(personal));
    const Reply centre = request(network, personal);
    QCOMPARE(centre.status, 200);
    QVERIFY(QString::fromUtf8(centre.body).contains(u"查看我的会员特权"_s));
    // Its pages link to its https addresses.
    QVERIFY(QString::fromUtf8(centre.body).contains(u"href=\"https://"_s + host + u"/try"_s));
}

// Supplies a main() with a QCoreApplication, enough for the network and process classes used here
// and in no need of a display. The moc file included after it is required because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDemoService)
#include "tst_demoservice.moc"
