#include "servicequery.h"

#include "eventloopwait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSet>

using namespace Qt::StringLiterals;

ServiceQuery::ServiceQuery(QString origin)
    : m_origin(std::move(origin))
{ }

QJsonObject ServiceQuery::state()
{
    return get(u"/demo/state"_s);
}

QJsonObject ServiceQuery::trial(const QString &id)
{
    return get(u"/demo/trial?id="_s + id);
}

QList<QStringList> ServiceQuery::categoryPages(int oCatId)
{
    QList<QStringList> pages;
    const QJsonArray categories = state().value(u"categories"_s).toArray();
    for (const QJsonValue &category : categories) {
        // An unknown category matches nothing and yields no pages, which makes the expected
        // collection empty too.
        if (category[u"id"_s].toInt() != oCatId)
            continue;
        for (const QJsonValue &page : category[u"pages"_s].toArray()) {
            QStringList ids;
            for (const QJsonValue &id : page.toArray())
                ids.append(id.toString());
            pages.append(ids);
        }
    }
    return pages;
}

QStringList ServiceQuery::seededApplied()
{
    QStringList ids;
    for (const QJsonValue &id : state().value(u"seededApplied"_s).toArray())
        ids.append(id.toString());
    return ids;
}

QList<ServiceQuery::SeededState> ServiceQuery::seededStates()
{
    if (!m_seededStates) {
        QList<SeededState> states;
        for (const QJsonValue &trial : state().value(u"seededStates"_s).toArray()) {
            states.append({trial[u"id"_s].toString(), trial[u"state"_s].toString(),
                           trial[u"deadline"_s].toString()});
        }
        if (states.isEmpty())
            return states; // the service did not answer: ask again next time
        m_seededStates = states;
    }
    return *m_seededStates;
}

QJsonObject ServiceQuery::get(const QString &pathAndQuery)
{
    QNetworkReply *reply = m_network.get(QNetworkRequest(QUrl(m_origin + pathAndQuery)));
    const bool finished = waitInEventLoop([reply] { return reply->isFinished(); }, Patience);
    const QJsonObject object
        = finished ? QJsonDocument::fromJson(reply->readAll()).object() : QJsonObject();
    reply->deleteLater();
    return object;
}

QStringList ServiceQuery::expectedCollection(int oCatId, const QStringList &applied)
{
    const QList<QStringList> pages = categoryPages(oCatId);
    return expectedFromOffers(
        int(pages.size()),
        [&](int page) {
            // Pages count from 1 and the list from 0. Each id costs one blocking request of its
            // own.
            QJsonArray offers;
            for (const QString &id : pages.at(page - 1))
                offers.append(trial(id));
            return offers;
        },
        applied);
}

QStringList ServiceQuery::expectedCollectionFromListPages(int oCatId, int pages,
                                                          const QStringList &applied)
{
    return expectedFromOffers(
        pages,
        [&](int page) {
            return get(u"/try/json/offers.htm?o_cat_id=%1&page=%2"_s.arg(oCatId).arg(page))
                .value(u"offers"_s)
                .toArray();
        },
        applied);
}

QStringList ServiceQuery::expectedFromOffers(int pages,
                                             const std::function<QJsonArray(int)> &offersOnPage,
                                             const QStringList &applied)
{
    QStringList expected;
    QSet<QString> seen;
    for (int page = 1; page <= pages; ++page) {
        bool ended = false;
        for (const QJsonValue &offer : offersOnPage(page)) {
            const QString id = offer[u"id"_s].toString();
            if (seen.contains(id))
                continue;
            // An ended offer is skipped, but the rest of its page still counts; the loop over the
            // pages stops after that page.
            if (offer[u"ended"_s].toBool()) {
                ended = true;
                continue;
            }
            // An id is marked as seen when it is taken, so an offer passed over here is judged
            // again if a later page repeats it. "1234" is too short, "12345" is long enough.
            if (offer[u"applicants"_s].toInt() > 0 && id.size() > 4 && !applied.contains(id)) {
                expected.append(id);
                seen.insert(id);
            }
        }
        if (ended)
            break;
    }
    return expected;
}
