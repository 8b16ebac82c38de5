#include "servicequery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSet>
#include <QTest>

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

QJsonObject ServiceQuery::get(const QString &pathAndQuery)
{
    QNetworkReply *reply = m_network.get(QNetworkRequest(QUrl(m_origin + pathAndQuery)));
    const bool finished = QTest::qWaitFor([reply] { return reply->isFinished(); }, 20000);
    const QJsonObject object
        = finished ? QJsonDocument::fromJson(reply->readAll()).object() : QJsonObject();
    reply->deleteLater();
    return object;
}

QStringList ServiceQuery::expectedCollection(int oCatId, const QStringList &applied)
{
    QStringList expected;
    QSet<QString> seen;
    for (const QStringList &page : categoryPages(oCatId)) {
        bool ended = false;
        for (const QString &id : page) {
            if (seen.contains(id))
                continue;
            const QJsonObject offer = trial(id);
            if (offer.value(u"ended"_s).toBool()) {
                ended = true;
                continue;
            }
            if (offer.value(u"applicants"_s).toInt() > 0 && id.size() > 4
                && !applied.contains(id)) {
                expected.append(id);
                seen.insert(id);
            }
        }
        if (ended)
            break;
    }
    return expected;
}
