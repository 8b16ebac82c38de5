/*
 * Answers the requests of a demo trial site from a seeded catalogue and state kept in memory, and
 * misbehaves where the options ask for it. handle() turns the session cookie into a user name,
 * route() picks the reply by path, and handle() then logs the result. A submit goes through
 * apply(), which may end the session first, gets its verdict from decide() unless it came too
 * soon, counts an accepted application and shapes the JSON reply. Those counts steer later
 * requests: the verification page, the daily limit and the end of sessions.
 */
#include "demoservice.h"

#include "gbcodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

const QByteArray SessionCookie = "_demo_sid";
constexpr int AppliedPerPage = 10;

// A key nobody can guess: of a session's cookie, or of a result page's address.
QByteArray newToken()
{
    QByteArray token;
    // Four random 32-bit words of eight hex digits each make 32 characters. The padding keeps
    // short numbers at full width, so that ab becomes 000000ab and the length never varies.
    for (int k = 0; k < 4; ++k)
        token += QByteArray::number(QRandomGenerator::system()->generate(), 16)
                     .rightJustified(8, '0');
    return token;
}

HttpResponse jsonReply(const QJsonObject &object)
{
    HttpResponse response;
    response.contentType = "application/json; charset=utf-8";
    response.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return response;
}

HttpResponse scriptReply(const QString &script)
{
    HttpResponse response;
    response.contentType = "application/javascript; charset=utf-8";
    response.body = script.toUtf8();
    return response;
}

QString formName(AttributeForm form)
{
    // There is no default label, so that a compiler can warn when a form is added to the enum and
    // has no name here.
    switch (form) {
    case AttributeForm::ColonNbsp:
        return u"colon-nbsp"_s;
    case AttributeForm::FullColonBlank:
        return u"fullcolon-blank"_s;
    case AttributeForm::ColonBlank:
        return u"colon-blank"_s;
    case AttributeForm::FullColonTight:
        return u"fullcolon-tight"_s;
    }
    return {};
}

// The bare page a failing server behind the site answers with.
HttpResponse errorReply(int status)
{
    HttpResponse response;
    response.status = status;
    response.body = "<html><body><h1>" + QByteArray::number(status)
        + "</h1><p>service unavailable</p></body></html>";
    return response;
}

// A missing, unreadable, zero or negative number counts as page 1. There is no upper bound here,
// so callers must cope with a page past their last.
int pageNumber(const QString &text)
{
    bool ok = false;
    const int page = text.toInt(&ok);
    return ok && page >= 1 ? page : 1;
}

} // namespace

// The handler given to the server holds this object's address, so requests are answered with the
// state of this very service. The faults that change the catalogue or need a look into it are
// settled here, before any request comes.
DemoService::DemoService(const DemoOptions &options, EventLog *log, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_log(log)
    , m_catalog(options.seed, {options.pages, options.offersPerPage})
    , m_server([this](const HttpRequest &request) { return handle(request); })
{
    m_server.setReplyDelay(options.faults.slowMs);
    if (options.faults.endlessCategory != 0)
        m_catalog.keepRunning(options.faults.endlessCategory);
    // The fault names a trial, but it is the trial's shop page that fails, so the item's id is
    // what is kept. For an unknown trial or one without a question m_failingShopItem stays empty,
    // and faultProblem() takes that as its sign.
    if (const Trial *trial = m_catalog.trial(options.faults.shopFailTrial);
        trial && trial->kind == Trial::Kind::Question)
        m_failingShopItem = trial->shopItemId;
}

// Checks what the command line could not: that the trials named by faults exist in the catalogue
// built from this seed and size. Returns one line for the first problem found, or an empty text.
QString DemoService::faultProblem() const
{
    const QString &id = m_options.faults.shopFailTrial;
    if (!id.isEmpty() && m_failingShopItem.isEmpty())
        return u"--fault shopfail:%1 names no question trial of this catalogue"_s.arg(id);
    // A fault that was not asked for has an empty id in its single field, which becomes a list of
    // one empty text. The loop has to skip those, or every plain start would be refused.
    const std::pair<QString, QStringList> trialFaults[] = {
        {u"refuse"_s, {m_options.faults.refusedTrial}},
        {u"busy"_s, {m_options.faults.busyTrial}},
        {u"appliedbefore"_s, {m_options.faults.appliedBeforeTrial}},
        {u"latereply"_s, m_options.faults.lateReplyTrials},
        {u"rerender"_s, m_options.faults.rerenderTrials},
    };
    for (const auto &[fault, trials] : trialFaults) {
        for (const QString &trial : trials) {
            if (!trial.isEmpty() && !m_catalog.trial(trial))
                return u"--fault %1:%2 names no trial of this catalogue"_s.arg(fault, trial);
        }
    }
    // A reply comes in one way only: in the result line or by an alert, on a page of its own, or
    // not at all.
    const std::pair<QString, QStringList> replyForms[] = {
        {u"alertreply"_s, {m_options.faults.alertTrial}},
        {u"resultpage"_s, m_options.faults.resultPageTrials},
        {u"silentreply"_s, m_options.faults.silentReplyTrials},
    };
    QHash<QString, QString> formOf; // trial -> the fault that shapes its reply
    for (const auto &[fault, trials] : replyForms) {
        for (const QString &trial : trials) {
            if (trial.isEmpty())
                continue;
            if (!m_catalog.trial(trial))
                return u"--fault %1:%2 names no trial of this catalogue"_s.arg(fault, trial);
            // The fallback is the fault at hand, so a trial not yet seen compares equal and is
            // recorded. With alertreply:1234 and resultpage:1234 the first is recorded, and the
            // second then finds "alertreply" and reports the clash. The same fault given twice for
            // one trial passes.
            const QString other = formOf.value(trial, fault);
            if (other != fault)
                return u"--fault %1:%3 and --fault %2:%3 cannot both shape one reply"_s.arg(
                    other, fault, trial);
            formOf.insert(trial, fault);
        }
    }
    return {};
}

// The certificate and key are handed over before the port is opened, so a failure there leaves
// nothing listening. Either way of failing leaves its reason in m_listenError.
bool DemoService::listen()
{
    if (servesTls()
        && !m_server.serveTls(m_options.tlsCertificate, m_options.tlsKey, &m_listenError))
        return false;
    if (m_server.listen(m_options.port))
        return true;
    m_listenError
        = u"cannot listen on 127.0.0.1:%1: %2"_s.arg(m_options.port).arg(m_server.errorString());
    return false;
}

QByteArray DemoService::sessionCookie(const QByteArray &token) const
{
    // Over https the session goes nowhere else, as a real service's does.
    return SessionCookie + '=' + token + "; Path=/; HttpOnly" + (servesTls() ? "; Secure" : "");
}

// Looking at the certificate alone is enough for options that come from DemoOptions::parse(),
// which refuses a certificate without a key and a key without a certificate.
bool DemoService::servesTls() const
{
    return !m_options.tlsCertificate.isEmpty();
}

QString DemoService::scheme() const
{
    return servesTls() ? u"https"_s : u"http"_s;
}

QString DemoService::origin() const
{
    // The port is asked of the server and not of the options, so addresses built from here belong
    // to a service that is already listening.
    return scheme() + u"://127.0.0.1:"_s + QString::number(m_server.port());
}

// Settings that point a reader at this service. The path after each host, such as /try or /vip,
// has to match the prefixes that route() compares with, so the two must change together. Only
// PublisherSite carries the scheme in its value; the others leave it to the Scheme line.
QString DemoService::settingsIni() const
{
    const QString host = u"127.0.0.1:"_s + QString::number(m_server.port());
    return u"Scheme=%2\n"
           "TrialHost=%1/try\n"
           "LoginHost=%1/login\n"
           "PersonalHost=%1/i\n"
           "MemberHost=%1/vip\n"
           "ItemHost=%1/item\n"
           "MissionHost=%1/mission\n"
           "PublisherSite=%2://%1/publisher\n"
           "CreditsAuthor=Mossbell 演示\n"
           "CreditsContact=10001\n"
           "\n"_s.arg(host, scheme());
}

HtmlPages::Context DemoService::context(const QString &user) const
{
    // The last flag is set as soon as any category has the latelist fault, and so holds for every
    // page built with this context, not just for that category's offers.
    return {origin(), user, m_options.faults.noMarkers, m_options.faults.lateListCategory != 0};
}

HttpResponse DemoService::html(const QString &page, int status) const
{
    HttpResponse response;
    response.status = status;
    response.body = page.toUtf8();
    return response;
}

QByteArray DemoService::loginAddress(const QByteArray &from) const
{
    QByteArray target = (origin() + u"/login"_s).toUtf8();
    // Encoding the whole target keeps its own question mark and ampersands out of this query:
    // /try/item.htm?id=1234 becomes %2Ftry%2Fitem.htm%3Fid%3D1234, one single value.
    if (!from.isEmpty())
        target += "?redirect=" + from.toPercentEncoding();
    return target;
}

HttpResponse DemoService::toLogin(const QByteArray &from) const
{
    return HttpResponse::redirect(loginAddress(from));
}

HttpResponse DemoService::handle(const HttpRequest &request)
{
    // An absent or unknown cookie gives an empty name, which stands for nobody logged in
    // throughout. The name is a copy, so it remains valid when route() clears m_sessions on the
    // way.
    const QString user = m_sessions.value(request.cookie(SessionCookie));
    HttpResponse response = route(request, user);
    // Written after route() has returned, so the events of the request itself, such as "login" or
    // "apply", stand before its "page" event in the log.
    QJsonObject event {{u"event"_s, u"page"_s},
                       {u"method"_s, QString::fromLatin1(request.method)},
                       {u"path"_s, QString::fromUtf8(request.target)},
                       {u"status"_s, response.status},
                       {u"bytes"_s, response.body.size()}};
    // A reset connection delivers neither status nor body, so zeros replace what the prepared
    // response holds. A hanging reply keeps its figures, which are then those of the response as
    // prepared.
    if (response.delivery == HttpResponse::Delivery::Reset) {
        event.insert(u"status"_s, 0);
        event.insert(u"bytes"_s, 0);
        event.insert(u"fault"_s, u"reset"_s);
    } else if (response.delivery == HttpResponse::Delivery::Hang) {
        event.insert(u"fault"_s, u"hang"_s);
    }
    m_log->write(event);
    return response;
}

// The order of the tests matters. Paths that answer a POST stand before the check of the method,
// and below it only GET and HEAD are left. A GET of the apply address matches nothing and ends at
// the 404 page.
HttpResponse DemoService::route(const HttpRequest &request, const QString &user)
{
    const QByteArray &path = request.path;
    const bool get = request.method == "GET" || request.method == "HEAD";

    if (path == "/login" || path == "/login/") {
        if (request.method == "POST")
            return loginPost(request);
        return html(HtmlPages::loginPage(context(user), {}, {}));
    }
    // These addresses change no state and all get the same image. What counts is the request,
    // which handle() logs with its full target.
    if (path == HtmlPages::loginPageViewPath || path == HtmlPages::loginClickPath
        || path == HtmlPages::verificationClickPath) {
        HttpResponse response;
        response.contentType = "image/gif";
        response.body = HtmlPages::pixelImage();
        return response;
    }
    // The session is dropped here and the cookie in the browser as well: Max-Age=0 makes it expire
    // at once. It is built by sessionCookie() because a browser replaces a cookie only when name
    // and path are the same.
    if (path == "/login/logout.htm") {
        m_sessions.remove(request.cookie(SessionCookie));
        HttpResponse response = toLogin();
        response.headers.append({"Set-Cookie", sessionCookie({}) + "; Max-Age=0"});
        return response;
    }
    if (path == "/try/json/apply.htm" && request.method == "POST")
        return apply(request, user);
    if (!get)
        return html(HtmlPages::notFoundPage(context(user), u"不支持的请求。"_s), 405);

    if (path == "/i" || path == "/i/" || path == "/i/my_taobao.htm")
        return user.isEmpty() ? toLogin() : html(HtmlPages::personalPage(context(user)));
    if (path == "/try" || path == "/try/" || path == "/try/index.htm")
        return html(HtmlPages::homePage(context(user), m_catalog));
    if (path == "/try/list.htm")
        return html(HtmlPages::listPage(context(user), m_catalog, m_options.faults.hugeList));
    if (path == "/try/js/list.js")
        return scriptReply(HtmlPages::listScript(context(user)));
    if (path == "/try/js/item.js")
        return scriptReply(HtmlPages::itemScript());
    if (path == "/try/json/offers.htm") {
        HttpResponse response;
        response.contentType = "application/json; charset=utf-8";
        const int category = request.queryValue(u"o_cat_id"_s).toInt();
        response.body
            = HtmlPages::offersJson(m_catalog, category, pageNumber(request.queryValue(u"page"_s)));
        // A missing or unreadable category is 0, and so is lateListCategory when the fault is off.
        // Without the first test the two would match and such a request would wait 20 s. The late
        // category's delay replaces that of slowlist and is not added to it.
        response.delayMs = category != 0 && category == m_options.faults.lateListCategory
            ? DemoOptions::lateListMs
            : m_options.faults.slowListMs;
        return response;
    }
    if (path == HtmlPages::verificationPath)
        return verification(request, user);
    if (path == HtmlPages::resultPagePath)
        return resultPage(request, user);
    if (path == "/try/item.htm") {
        // The wall comes first, before the session and the catalogue are looked at, so it also
        // covers trials that do not exist. The page is given the full target, which verification()
        // gets back as the way to return.
        if (showsWall()) {
            m_log->write({{u"event"_s, u"wall"_s}, {u"path"_s, QString::fromUtf8(request.target)}});
            return html(
                HtmlPages::verificationPage(context(user), QString::fromUtf8(request.target)));
        }
        // Visitors who are not logged in can normally read trial pages. Only after a fault has
        // ended the sessions are they sent to the login page, with this address to come back to.
        if (m_sessionsEnded && user.isEmpty())
            return toLogin(request.target);
        const Trial *trial = m_catalog.trial(request.queryValue(u"id"_s));
        if (!trial)
            return html(HtmlPages::notFoundPage(context(user), u"您访问的试用不存在或已下线。"_s),
                        404);
        // The name is tested first in both fields, since appliedToday() creates an entry in
        // m_users for whatever name it is given. With quietlimit the page stays silent about the
        // limit, while decide() still enforces it.
        const HtmlPages::TrialState state {!user.isEmpty() && hasApplied(user, trial->id),
                                           !user.isEmpty() && !m_options.faults.quietLimit
                                               && appliedToday(user) >= m_options.dailyLimit};
        return html(HtmlPages::trialPage(context(user), m_catalog, *trial, state));
    }
    if (path == "/try/item/item_detail.htm")
        return HttpResponse::redirect(
            (origin() + u"/try/item.htm?id="_s + request.queryValue(u"item_id"_s)).toUtf8());
    if (path == "/try/item/my_try_item.htm")
        return appliedPages(request, user);
    if (path == "/vip/vip_home.htm")
        return memberCentre(user);
    if (path == "/mission/umissionList.htm")
        return html(HtmlPages::missionPage(context(user)));
    if (path == "/item/item.htm") {
        const ShopItem *item = m_catalog.shopItem(request.queryValue(u"id"_s));
        if (!item)
            return html(HtmlPages::notFoundPage(context(user), u"很抱歉，您查看的宝贝不存在。"_s),
                        404);
        // The delay is set after the choice, so the failing page is late as well when both shop
        // faults are on. The 404 above is not delayed.
        HttpResponse response = item->id == m_failingShopItem
            ? errorReply(503)
            : html(HtmlPages::shopPage(context(user), *item));
        response.delayMs = m_options.faults.shopSlowMs;
        return response;
    }
    if (path == "/publisher" || path == "/publisher/")
        return html(HtmlPages::publisherSite(context(user)));
    if (path == "/publisher/tb.asp") {
        // The notice page comes from an older site, written in GB2312.
        HttpResponse response;
        response.contentType = "text/html; charset=gb2312";
        // A notice that could not be encoded would be sent as an empty body, unlike the
        // applied-trials page, which answers with status 500 in that case.
        response.body = GbCodec::toGb2312(HtmlPages::publisherNotice()).value_or(QByteArray());
        return response;
    }
    if (path == "/demo/state")
        return stateJson();
    if (path == "/demo/trial")
        return trialJson(request.queryValue(u"id"_s));
    return html(HtmlPages::notFoundPage(context(user), u"很抱歉，您要访问的页面不存在。"_s), 404);
}

// Any name is welcome as long as the one password of the options comes with it. A failed try
// returns the form with the name filled in and leaves sessions and users untouched.
HttpResponse DemoService::loginPost(const HttpRequest &request)
{
    const QString user = request.formValue(u"TPL_username"_s).trimmed();
    const QString password = request.formValue(u"TPL_password"_s);
    if (user.isEmpty())
        return html(HtmlPages::loginPage(context({}), u"请输入账户名。"_s, user));
    if (password != m_options.password)
        return html(
            HtmlPages::loginPage(context({}), u"您输入的密码和账户名不匹配，请重新输入。"_s, user));

    const QByteArray token = newToken();
    m_sessions.insert(token, user);
    // A returning user keeps applications and coins: inserting without this test would replace the
    // state with an empty one. Sessions from earlier logins stay valid next to the new one.
    if (!m_users.contains(user))
        m_users.insert(user, {});
    m_log->write({{u"event"_s, u"login"_s}, {u"user"_s, user}});
    HttpResponse response = HttpResponse::redirect((origin() + u"/i/my_taobao.htm"_s).toUtf8());
    response.headers.append({"Set-Cookie", sessionCookie(token)});
    return response;
}

// The faults are tried in a fixed order when several are on: an error status wins over a reset,
// and both over the login page. badbytes and hang act on the finished page, so those two can be
// combined.
HttpResponse DemoService::appliedPages(const HttpRequest &request, const QString &user)
{
    const DemoOptions::Faults &faults = m_options.faults;
    if (faults.appliedStatus != 0)
        return errorReply(faults.appliedStatus);
    HttpResponse response;
    if (faults.appliedReset) {
        response.delivery = HttpResponse::Delivery::Reset;
        return response;
    }
    if (user.isEmpty() || faults.appliedLoginPage)
        return html(HtmlPages::loginPage(context({}), {}, {}));

    // This run's applications first, the newest at the top, then those of before.
    QList<HtmlPages::AppliedRow> rows;
    const UserState &state = m_users[user];
    for (qsizetype k = state.appliedThisRun.size() - 1; k >= 0; --k)
        rows.append({m_catalog.trial(state.appliedThisRun.at(k)),
                     state.appliedDay.toString(u"yyyy-MM-dd"_s), u"审核中"_s});
    // The seeded entries get fixed dates two days apart, whatever today is: the first 2012-05-30,
    // the second 2012-05-28, the third 2012-05-26.
    const QDate seededDay(2012, 5, 30);
    for (qsizetype k = 0; k < m_catalog.seededApplied().size(); ++k) {
        rows.append(HtmlPages::appliedRow(m_catalog.trial(m_catalog.seededApplied().at(k)),
                                          seededDay.addDays(-2 * k).toString(u"yyyy-MM-dd"_s),
                                          Catalog::seededOutcome(k)));
    }

    // Rounds up: 23 rows give (23 + 9) / 10 = 3 pages. With no rows the division gives 0, and qMax
    // makes that one empty page.
    const int pages = qMax(1, int((rows.size() + AppliedPerPage - 1) / AppliedPerPage));
    const int page = pageNumber(request.queryValue(u"page"_s));
    // Page 3 of 23 rows starts at 20 and shows the last three. A page past the end gives an empty
    // list and no error. The cast comes before the multiplication so that on a 64-bit build a huge
    // page number does not overflow an int.
    const QList<HtmlPages::AppliedRow> shown
        = rows.mid(qsizetype(page - 1) * AppliedPerPage, AppliedPerPage);

    const auto encoded
        = GbCodec::toGb2312(HtmlPages::appliedPage(context(user), shown, page, pages));
    if (!encoded) {
        response.status = 500;
        response.body = "<html><body>encoding failed</body></html>";
        return response;
    }
    response.contentType = "text/html; charset=gb2312";
    response.body = *encoded;
    if (faults.appliedBadBytes) {
        // Bytes no GB decoder accepts, in the middle of the list.
        const qsizetype at = response.body.indexOf("<table");
        // Done after the encoding, because toGb2312() works on text and these are raw bytes. If
        // the page has no table they go to the very start, so the fault shows in either case.
        response.body.insert(at < 0 ? 0 : at, "\xFF\xFE\x81\x20\x80 broken \xFF");
    }
    if (faults.appliedHang)
        response.delivery = HttpResponse::Delivery::Hang;
    return response;
}

bool DemoService::hasApplied(const QString &user, const QString &trialId) const
{
    // The seeded applications count for every user. value() works on a copy and gives an empty
    // state for an unknown name, so asking does not add a user.
    return m_catalog.seededApplied().contains(trialId)
        || m_users.value(user).appliedThisRun.contains(trialId);
}

// Gives the day's count, setting it back to 0 first when the date has changed. It must run before
// appliedThatDay is raised on a new day; for apply() that is so because decide() calls it before
// it can accept.
int DemoService::appliedToday(const QString &user)
{
    UserState &state = m_users[user];
    if (state.appliedDay != QDate::currentDate()) {
        state.appliedDay = QDate::currentDate();
        state.appliedThatDay = 0;
    }
    return state.appliedThatDay;
}

// The first check that fails gives the reason, so the order is part of the behaviour: a trial
// applied for already is answered "applied" even when the daily limit is reached as well. The
// checks for a user and a trial must stay on top, since the later ones rely on both. The refusals
// made by faults come last and touch only applications that would have succeeded.
DemoService::ApplyOutcome DemoService::decide(const QString &user, const Trial *trial,
                                              const QString &answer)
{
    if (user.isEmpty())
        return {false, u"login"_s, u"请先登录后再申请试用。"_s};
    if (!trial)
        return {false, u"unknown"_s, u"您申请的试用不存在。"_s};
    if (hasApplied(user, trial->id))
        return {false, u"applied"_s, u"您已经申请过该试用，请勿重复申请。"_s};
    if (appliedToday(user) >= m_options.dailyLimit)
        return {false, u"limit"_s, u"今天申请的次数已经达到上限，请明天再来。"_s};
    if (trial->ended)
        return {false, u"ended"_s, u"该试用已结束。"_s};
    // Only a blank answer is turned down. A wrong one is accepted like a right one, and apply()
    // merely notes the difference in the log.
    if (trial->kind == Trial::Kind::Question && answer.trimmed().isEmpty())
        return {false, u"answer"_s, u"请先回答申请问题。"_s};
    if (trial->id == m_options.faults.refusedTrial)
        return {false, u"refused"_s, u"申请失败：该试用仅限新用户申请。"_s};
    if (const auto refusal = faultyRefusal(*trial))
        return *refusal;
    return {true, {}, u"申请成功，请等待审核"_s};
}

bool DemoService::comesTooSoon()
{
    const bool tooSoon = m_options.faults.minGapMs > 0 && m_lastSubmit.isValid()
        && !m_lastSubmit.hasExpired(m_options.faults.minGapMs);
    // The clock restarts at each submit, including those answered as too soon. With mingap:3000
    // and submits at 0, 2 and 4 seconds, both the second and the third are too soon. The method
    // must therefore be called just once for each submit.
    m_lastSubmit.start();
    return tooSoon;
}

bool DemoService::showsWall() const
{
    const int verifyAfter = m_options.faults.verifyAfter;
    const int busyWallAfter = m_options.faults.busyWallAfter;
    // With verify:3 the wall stands after three applications; a code entered then stores 3 in
    // m_applicationsAtCode, and the next wall comes at six. The busywall part has no such starting
    // point: a code does not lower m_tooSoonAnswers, so that wall stays up.
    return (verifyAfter > 0 && m_applicationsTaken - m_applicationsAtCode >= verifyAfter)
        || (busyWallAfter > 0 && m_tooSoonAnswers >= busyWallAfter);
}

std::optional<DemoService::ApplyOutcome> DemoService::faultyRefusal(const Trial &trial) const
{
    if (trial.id == m_options.faults.busyTrial)
        return ApplyOutcome {false, u"busy"_s, u"活动太火爆了，请稍后再试"_s};
    if (trial.id == m_options.faults.appliedBeforeTrial)
        return ApplyOutcome {false, u"applied"_s, u"您已经申请过该试用，请勿重复申请。"_s};
    // No value means that neither fault concerns this trial, and decide() goes on to accept it.
    return std::nullopt;
}

bool DemoService::endsSessionLate(const QString &user)
{
    const int after = m_options.faults.lateLoginAfter;
    // Works once in the life of the service, and only on a submit by someone logged in: a submit
    // without a user leaves the fault waiting. With latelogin:2 two applications are taken and the
    // next such submit loses its session.
    if (after <= 0 || m_applicationsTaken < after || user.isEmpty() || m_lateLoginDone)
        return false;
    m_lateLoginDone = true;
    m_sessions.clear();
    m_sessionsEnded = true;
    m_log->write({{u"event"_s, u"session-end"_s}, {u"applications"_s, m_applicationsTaken}});
    return true;
}

// Changes only what the page is told. The outcome has been logged and counted by then, so a silent
// or alerted reply can belong to an accepted application.
void DemoService::shapeReply(QJsonObject &reply, const QString &trialId, bool lateLogin) const
{
    if (trialId == m_options.faults.alertTrial)
        reply.insert(u"alert"_s, true);
    if (m_options.faults.silentReplyTrials.contains(trialId))
        reply.remove(u"message"_s);
    // The delay says when to follow the location, so it is added only if there is one. A submit
    // for an unknown trial gets none and thus no delay.
    if (lateLogin && reply.contains(u"location"_s))
        reply.insert(u"delay"_s, DemoOptions::lateLoginMs);
    if (m_options.faults.rerenderTrials.contains(trialId))
        reply.insert(u"rerender"_s, DemoOptions::rerenderMs);
}

HttpResponse DemoService::apply(const HttpRequest &request, const QString &sessionUser)
{
    // The submitlogin fault: the session ends at this submit, once, which finds nobody logged in.
    QString user = sessionUser;
    const int loginAfter = m_options.faults.submitLoginAfter;
    // The exchange stands last so that the flag is used up only when everything else holds. It
    // returns the old value, which is false the first time and true from then on.
    if (loginAfter > 0 && m_applicationsTaken >= loginAfter && !user.isEmpty()
        && !std::exchange(m_submitTurnedAway, true)) {
        m_sessions.clear();
        m_sessionsEnded = true;
        user.clear();
        m_log->write({{u"event"_s, u"session-end"_s}, {u"applications"_s, m_applicationsTaken}});
    }
    // Asked after the submitlogin fault. If that one has just cleared the user, this one does
    // nothing and is kept for a later submit.
    const bool lateLogin = endsSessionLate(user);
    if (lateLogin)
        user.clear();
    const QString id = request.formValue(u"id"_s);
    const QString answer = request.formValue(u"answer"_s);
    const Trial *trial = m_catalog.trial(id);
    // comesTooSoon() is called first so that its clock restarts for every submit, even one without
    // a user or a known trial. Those are never answered as too soon but go on to decide(), which
    // has its own reply for them.
    const bool tooSoon = comesTooSoon() && !user.isEmpty() && trial;
    if (tooSoon)
        ++m_tooSoonAnswers;
    const ApplyOutcome outcome = tooSoon
        ? ApplyOutcome {false, u"too-soon"_s, QString::fromUtf16(DemoOptions::tooSoonReply)}
        : decide(user, trial, answer);
    // Goes into the log only; the verdict does not depend on it.
    const bool right = trial && answer.trimmed() == trial->answer;

    QJsonObject event {{u"event"_s, u"apply"_s}, {u"trial"_s, id},
                       {u"user"_s, user},        {u"answer"_s, answer},
                       {u"right"_s, right},      {u"accepted"_s, outcome.accepted}};
    if (!outcome.accepted)
        event.insert(u"reason"_s, outcome.reason);
    m_log->write(event);

    if (outcome.accepted) {
        UserState &state = m_users[user];
        state.appliedThisRun.append(id);
        ++state.appliedThatDay;
        ++m_applicationsTaken;
        // The comparison is for equality, so this happens at the N-th application alone, and never
        // when the fault is off, as the count is at least 1 here. The submit itself is still
        // answered as a success; the next request finds no session.
        if (m_applicationsTaken == m_options.faults.sessionEndAfter) {
            m_sessions.clear();
            m_sessionsEnded = true;
            m_log->write(
                {{u"event"_s, u"session-end"_s}, {u"applications"_s, m_applicationsTaken}});
        }
        // Equality again, so that the event is written once for a day: with a limit of 50, at the
        // fiftieth application.
        if (state.appliedThatDay == m_options.dailyLimit)
            m_log->write(
                {{u"event"_s, u"limit"_s}, {u"user"_s, user}, {u"count"_s, state.appliedThatDay}});
    }
    QJsonObject reply {{u"success"_s, outcome.accepted},
                       {u"code"_s, outcome.accepted ? u"ok"_s : outcome.reason},
                       {u"message"_s, outcome.message}};
    // Nobody is logged in: the page turns to the login page, as real trial centres do. The
    // resultpage fault's trials are answered by a page of the submit's own instead of a message
    // in the page.
    if (user.isEmpty() && trial) {
        reply.insert(u"location"_s,
                     QString::fromUtf8(loginAddress((u"/try/item.htm?id="_s + id).toUtf8())));
    } else if (m_options.faults.resultPageTrials.contains(id)) {
        reply.insert(u"location"_s, keepResult(id, outcome.message));
    }
    // Has to follow the choice of a location, because the login delay is added only to a reply
    // that already holds one.
    shapeReply(reply, id, lateLogin);
    HttpResponse response = jsonReply(reply);
    // The latereply delay takes the place of slowsubmit's for its trials. Either way the
    // application has been counted already, so the applied-trials pages can list it before the
    // reply arrives.
    response.delayMs = m_options.faults.lateReplyTrials.contains(id)
        ? DemoOptions::lateReplyMs
        : m_options.faults.slowSubmitMs;
    return response;
}

// Stores the answer under a fresh key and gives the address of the page that shows it. Trial and
// key both go into the address, as resultPage() wants them to agree. Showing the page does not
// remove the entry, so a reload gives the same answer.
QString DemoService::keepResult(const QString &trialId, const QString &message)
{
    const QString key = QString::fromLatin1(newToken());
    m_results.insert(key, {trialId, message});
    return origin() + QString::fromLatin1(HtmlPages::resultPagePath) + u"?id="_s + trialId
        + u"&key="_s + key;
}

// The page says what its own submit was answered, however late it is asked for. An address made
// up, or a key given with another trial, finds no submit: the page claims nothing then.
HttpResponse DemoService::resultPage(const HttpRequest &request, const QString &user) const
{
    const auto kept = m_results.constFind(request.queryValue(u"key"_s));
    const Trial *trial = m_catalog.trial(request.queryValue(u"id"_s));
    // The tests run from left to right: the entry must be known to exist before its trial id is
    // read, and the trial before its own id is.
    if (kept == m_results.cend() || !trial || kept->trialId != trial->id)
        return html(HtmlPages::notFoundPage(context(user), u"没有找到这次申请的结果。"_s), 404);
    return html(HtmlPages::resultPage(context(user), *trial, kept->message));
}

// The verify fault's code page sends its code here: any code passes, and leads back to the trial
// page that was asked for, as real walls do.
HttpResponse DemoService::verification(const HttpRequest &request, const QString &user)
{
    const QString back = request.queryValue(u"back"_s);
    // A blank code brings the same page again and changes nothing, so the wall stays. The address
    // to return to is handed on for the next try.
    if (request.queryValue(u"code"_s).trimmed().isEmpty())
        return html(HtmlPages::verificationPage(context(user), back));
    // Starts the verify count anew from the present total, which takes that wall down for the next
    // N applications.
    m_applicationsAtCode = m_applicationsTaken;
    m_log->write({{u"event"_s, u"verified"_s}, {u"back"_s, back}});
    // Only an address of a trial page is followed. Anything else, an empty one included, leads to
    // the start page of the trials.
    const bool trialPage = back.startsWith(u"/try/item.htm?"_s);
    return HttpResponse::redirect((origin() + (trialPage ? back : u"/try/"_s)).toUtf8());
}

HttpResponse DemoService::memberCentre(const QString &user)
{
    if (user.isEmpty())
        return toLogin();
    UserState &state = m_users[user];
    const QDate today = QDate::currentDate();
    // A visit on the day after the last one, or a first visit, adds a day to the streak, and a
    // longer gap puts it back to 1. The first day brings 10 + 5 = 15 coins, the sixth 40, and from
    // there it stays at 40. Further visits on the same day add nothing, though each is logged.
    if (state.coinDay != today) {
        // The day's first visit collects the day's coins.
        state.streakDays = state.coinDay == today.addDays(-1) || !state.coinDay.isValid()
            ? state.streakDays + 1
            : 1;
        state.coins += 10 + 5 * qMin(state.streakDays, 6);
        state.coinDay = today;
    }
    m_log->write({{u"event"_s, u"coins"_s}, {u"user"_s, user}, {u"total"_s, state.coins}});
    // The last figure is what the next day in a row will bring: after a streak of 1 it is 10 + 5 *
    // 2 = 20.
    return html(HtmlPages::memberPage(context(user), state.coins, state.streakDays,
                                      10 + 5 * qMin(state.streakDays + 1, 6)));
}

// Shows what the service knows, so that a test can compare it with what a reader found: the users'
// counts, the seeded applications with their outcomes, and the trial ids of each category page by
// page.
HttpResponse DemoService::stateJson() const
{
    QJsonArray users;
    for (auto it = m_users.cbegin(); it != m_users.cend(); ++it)
        users.append(QJsonObject {{u"user"_s, it.key()},
                                  {u"applied"_s, QJsonArray::fromStringList(it->appliedThisRun)},
                                  {u"appliedToday"_s, it->appliedThatDay},
                                  {u"coins"_s, it->coins}});
    QJsonArray seededStates;
    // The outcome goes by position in the list, as in appliedPages(), so both give the same state
    // for the same trial.
    for (qsizetype k = 0; k < m_catalog.seededApplied().size(); ++k) {
        const AppliedOutcome outcome = Catalog::seededOutcome(k);
        seededStates.append(QJsonObject {{u"id"_s, m_catalog.seededApplied().at(k)},
                                         {u"state"_s, outcome.state},
                                         {u"deadline"_s, outcome.deadline}});
    }
    QJsonArray categories;
    for (const Category &category : m_catalog.categories()) {
        QJsonArray pages;
        for (const QStringList &ids : category.pages)
            pages.append(QJsonArray::fromStringList(ids));
        categories.append(
            QJsonObject {{u"id"_s, category.id}, {u"name"_s, category.name}, {u"pages"_s, pages}});
    }
    return jsonReply({{u"users"_s, users},
                      {u"dailyLimit"_s, m_options.dailyLimit},
                      {u"seededApplied"_s, QJsonArray::fromStringList(m_catalog.seededApplied())},
                      {u"seededStates"_s, seededStates},
                      {u"categories"_s, categories}});
}

// Gives away what a reader has to find out for itself, the right answer included. An unknown id
// gets status 404 with a JSON body and not the site's page.
HttpResponse DemoService::trialJson(const QString &id) const
{
    const Trial *trial = m_catalog.trial(id);
    if (!trial) {
        HttpResponse response = jsonReply({{u"error"_s, u"no such trial"_s}});
        response.status = 404;
        return response;
    }
    QJsonObject object = offerFigures(*trial);
    object.insert(u"category"_s, trial->categoryId);
    object.insert(u"kind"_s, trial->kind == Trial::Kind::Question ? u"question"_s : u"report"_s);
    object.insert(u"answer"_s, trial->answer);
    // Only a question trial has a key and a shop item, so these fields are missing for the other
    // kind. The form describes how the attribute asked for is written, and it is added only when
    // the item has an attribute of that name.
    if (trial->kind == Trial::Kind::Question) {
        object.insert(u"questionKey"_s, trial->questionKey);
        object.insert(u"shopItem"_s, trial->shopItemId);
        const ShopItem *item = m_catalog.shopItem(trial->shopItemId);
        for (const Attribute &attribute : item->attributes)
            if (attribute.name == trial->questionKey)
                object.insert(u"answerForm"_s, formName(attribute.form));
    }
    return jsonReply(object);
}
