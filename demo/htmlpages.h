#pragma once

#include "catalog.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The pages of the demo trial centre. They are written the way a browser writes a document back
// (lower-case tags, double-quoted attributes, explicit html/head/body), so that what a reader sees
// after the browser has parsed and serialised them is predictable, and they carry the markup a
// real shopping site wraps around its content: navigation, images, scripts, styles, footers.
namespace HtmlPages {

struct Context
{
    QString origin; // "http://127.0.0.1:PORT"
    QString user; // empty when nobody is logged in
    bool noMarkers = false; // write every page without the texts a reader looks for
    // The list page shows every reply of its offers, also one that comes after the page moved on.
    bool showsLateReplies = false;
};

struct TrialState
{
    bool applied = false; // the user has applied for this trial already
    bool limitReached = false; // the user has used up today's applications
};

struct AppliedRow
{
    const Trial *trial = nullptr;
    QString appliedOn; // yyyy-MM-dd
    QString status;
    QString note {}; // a line under the status, or nothing
    QString action = QStringLiteral("查看详情"); // the words of the row's operation link
};

// The row of a trial applied for on `appliedOn` whose application came to `outcome`: its status and
// note, and a link to claim a win or to write the report of one claimed.
AppliedRow appliedRow(const Trial *trial, const QString &appliedOn, const AppliedOutcome &outcome);

// The login page reports its page view once it has loaded, as the real one does; the report is
// a GET of loginPageViewPath under the origin, answered with pixelImage().
QString loginPage(const Context &context, const QString &message, const QString &userName);
inline constexpr char loginPageViewPath[] = "/login/pv.gif";
// The login page's script links report each click as a GET of this path, "?link=" + which.
inline constexpr char loginClickPath[] = "/login/click.gif";
QByteArray pixelImage();
QString personalPage(const Context &context);
QString homePage(const Context &context, const Catalog &catalog);

// The list page as the server sends it: the offers are filled in by its script.
QString listPage(const Context &context, const Catalog &catalog, bool huge);
// The list page as its script leaves it after showing one page of a category.
QString renderedListPage(const Context &context, const Catalog &catalog, int categoryId, int page);
QString listScript(const Context &context);
QByteArray offersJson(const Catalog &catalog, int categoryId, int page);

// A trial page carries, near its summary and outside the application box, two lines that its
// script changes by itself, as real trial pages do: the news line of who applied last (a masked
// name and words of success, though nobody's submit is answered by them) and the viewer line of
// how many looked at the trial and follow it, whose numbers grow. Each shows its first text as
// served, changes first the given time after the page came, and then every linePeriodMs.
QString trialPage(const Context &context, const Catalog &catalog, const Trial &trial,
                  TrialState state);
QString itemScript();
// The first texts of a trial's news and viewer lines, chosen from its id so that every run of a
// seed serves the same.
QString newsLine(const Trial &trial);
QString viewerLine(const Trial &trial);
inline constexpr int newsFirstChangeMs = 4000;
inline constexpr int viewerFirstChangeMs = 5000;
inline constexpr int linePeriodMs = 3000;

// The page that answers a submit with its outcome (the resultpage fault): the site's own frame,
// and a box with "申请结果：" and the service's `message` for that submit, with links back to the
// trial and to the trial centre. It is served at resultPagePath.
QString resultPage(const Context &context, const Trial &trial, const QString &message);
inline constexpr char resultPagePath[] = "/try/apply_result.htm";
QString shopPage(const Context &context, const ShopItem &item);
QString appliedPage(const Context &context, const QList<AppliedRow> &rows, int page, int pages);
QString memberPage(const Context &context, int coins, int streakDays, int tomorrowCoins);
QString missionPage(const Context &context);
QString publisherSite(const Context &context);
QString publisherNotice();
QString notFoundPage(const Context &context, const QString &message);
// What the service shows at a trial's address once it wants a verification code: its script links
// report each click as a GET of verificationClickPath, "?link=" + which. Its form sends the code to
// verificationPath with `back`, the path and query of the page that was asked for.
QString verificationPage(const Context &context, const QString &back);
inline constexpr char verificationPath[] = "/try/verify.htm";
inline constexpr char verificationClickPath[] = "/try/verify/click.gif";

} // namespace HtmlPages
