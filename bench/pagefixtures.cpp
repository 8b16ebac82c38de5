/*
 * Makes the benchmarks' input from seeded catalogues: page texts, whole pages, trial rows and id
 * lists. Catalogues are built on first use and kept, and the page functions render them through
 * the service's templates. The ticking page is the applied-trials page with a countdown put in, so
 * a change to the latter's rows or size changes both.
 */
#include "pagefixtures.h"

#include "catalog.h"
#include "documentsnapshot.h"
#include "htmlpages.h"

#include <QHash>
#include <QPair>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 Seed = 20120601;
const QString Origin = u"http://127.0.0.1:8080"_s;

// A catalogue of nine categories with `pages` pages of `offersPerPage` offers each.
const Catalog &catalog(int pages, int offersPerPage)
{
    // One catalogue per pair of sizes, kept until the program ends. The references handed out, and
    // the Trial pointers taken from them, rely on that; the shared pointer keeps a catalogue in
    // place when the hash grows.
    static QHash<QPair<int, int>, std::shared_ptr<Catalog>> made;
    auto &slot = made[{pages, offersPerPage}];
    if (!slot)
        slot = std::make_shared<Catalog>(Seed, CatalogSize {pages, offersPerPage});
    return *slot;
}

// Every trial listed in the catalogue, in list order.
QList<const Trial *> listedTrials(const Catalog &trials)
{
    QList<const Trial *> listed;
    for (const Category &category : trials.categories())
        for (const QStringList &page : category.pages)
            for (const QString &id : page)
                listed.append(trials.trial(id));
    return listed;
}

} // namespace

namespace PageFixtures {

QString trialHost()
{
    return QString(Origin).remove(u"http://"_s) + u"/try"_s;
}

QString listPageText(int offers)
{
    const Catalog &trials = catalog(2, offers);
    const int categoryId = trials.categories().constFirst().id;
    const QString html = HtmlPages::renderedListPage({Origin, {}, false}, trials, categoryId, 1);
    return DocumentSnapshot::fromHtml(html).pageText();
}

QString appliedPage(qsizetype bytes)
{
    const QList<const Trial *> listed = listedTrials(catalog(6, 56));
    QList<HtmlPages::AppliedRow> rows;
    QString page;
    // Rows are added in steps, since the page's size is only known once it is written.
    while (page.toUtf8().size() < bytes && rows.size() < listed.size()) {
        // Grows by a quarter, at least one row, so that the whole page is written far fewer times
        // than it has rows: 3 rows become 4, 40 become 50. The result can therefore pass the
        // wanted size by the last step, and it stays below it when the listed trials run out.
        const qsizetype step = qMax<qsizetype>(1, rows.size() / 4);
        for (qsizetype k = 0; k < step && rows.size() < listed.size(); ++k)
            rows.append({listed.at(rows.size()), u"2012-05-30"_s, u"审核中"_s});
        page = HtmlPages::appliedPage({Origin, u"demo"_s, false}, rows, 1, 2);
    }
    return page;
}

QString tickingPage(qsizetype bytes, int tickMs, const QString &loadReportPath)
{
    // Only %1 and %2 are filled in; the space after the script's own % operators keeps them from
    // reading as place markers.
    const QString countdown
        = u"<div class=\"countdown\">距结束还剩 <span id=\"J_Countdown\">3天 "
          u"00:00:00.000</span></div>\n"
          "<script>\n"
          "(function () {\n"
          "    var node = document.getElementById('J_Countdown').firstChild;\n"
          "    var end = Date.now() + 3 * 86400000;\n"
          "    var two = function (n) { return (n < 10 ? '0' : '') + n; };\n"
          "    setInterval(function () {\n"
          "        var left = Math.max(0, end - Date.now());\n"
          "        var s = Math.floor(left / 1000);\n"
          "        node.data = Math.floor(s / 86400) + '天 ' + two(Math.floor(s / 3600) % 24) + "
          "':'\n"
          "            + two(Math.floor(s / 60) % 60) + ':' + two(s % 60) + '.'\n"
          "            + ('00' + left % 1000).slice(-3);\n"
          "    }, %1);\n"
          "    window.addEventListener('load', function () {\n"
          "        new Image().src = '%2';\n"
          "    });\n"
          "})();\n"
          "</script>\n"_s.arg(tickMs)
              .arg(loadReportPath);
    // The countdown's share is taken off in UTF-8 bytes, not characters, since its Chinese
    // characters take three bytes each.
    QString page = appliedPage(bytes - countdown.toUtf8().size());
    page.insert(page.lastIndexOf(u"</body>"_s), countdown);
    return page;
}

QList<TrialEntry> trialEntries(int count)
{
    const QList<const Trial *> listed = listedTrials(catalog(6, 56));
    QList<TrialEntry> entries;
    for (int k = 0; k < count; ++k) {
        const Trial &trial = *listed.at(k % listed.size());
        // Past the catalogue's end the ids go on as other trials would have them.
        const QString id = k < listed.size() ? trial.id : QString::number(90000000 + k);
        // Beyond the listed trials, names and prices repeat from the first one on, and only the id
        // is new: k = 5000 would get 90005000.
        entries.append({id, trial.name, trial.price, QString::number(trial.units),
                        QString::number(trial.applicants)});
    }
    return entries;
}

QString appliedIdsText(int count)
{
    QString text;
    for (int k = 0; k < count; ++k)
        text += u' ' + QString::number(70000000 + k) + u' ';
    return text;
}

} // namespace PageFixtures
