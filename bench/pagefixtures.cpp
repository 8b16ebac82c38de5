#include "pagefixtures.h"

#include "catalog.h"
#include "documentsnapshot.h"
#include "htmlpages.h"

#include <QHash>
#include <QPair>

#include <memory>

namespace {

constexpr quint32 Seed = 20120601;
const QString Origin = u"http://127.0.0.1:8080"_qs;

// A catalogue of nine categories with `pages` pages of `offersPerPage` offers each.
const Catalog &catalog(int pages, int offersPerPage)
{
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
    return QString(Origin).remove(u"http://"_qs) + u"/try"_qs;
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
        const qsizetype step = qMax<qsizetype>(1, rows.size() / 4);
        for (qsizetype k = 0; k < step && rows.size() < listed.size(); ++k)
            rows.append({listed.at(rows.size()), u"2012-05-30"_qs, u"审核中"_qs});
        page = HtmlPages::appliedPage({Origin, u"demo"_qs, false}, rows, 1, 2);
    }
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
