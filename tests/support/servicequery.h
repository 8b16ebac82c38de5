#pragma once

#include "runningservice.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

// Asks the running demo service what it holds, through its own JSON addresses: /demo/state
// (users, applications, coins, the categories' list pages) and /demo/trial?id= (a trial's kind,
// state and right answer), and through the list pages' /try/json/offers.htm. Blocking calls that
// let events run while they wait.
class ServiceQuery
{
public:
    // `origin` is "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT".
    explicit ServiceQuery(QString origin);

    QJsonObject state();
    QJsonObject trial(const QString &id);

    // The ids listed on each page of a category, in page order.
    QList<QStringList> categoryPages(int oCatId);
    // The trials applied for before this run.
    QStringList seededApplied();
    // What became of each of them as the applied-trials pages show it, in the same order; asked for
    // once, since it stays as it is for the service's life.
    struct SeededState
    {
        QString id;
        QString state; // as the journal names it: "to-claim", "pending", …
        QString deadline;
    };
    QList<SeededState> seededStates();

    // What the collection of a category must list, in order, worked out from the service's own
    // data: every offer of the category's pages up to the page that shows an ended offer, each
    // once, leaving out offers nobody applied for yet, short ids of four digits or fewer, and the
    // ids in `applied` (the trials the window knew as applied for while it collected).
    QStringList expectedCollection(int oCatId, const QStringList &applied);
    // The same, from the offers that the first `pages` list pages' own script receives: one
    // request per page, where asking for each trial would take thousands on a long run.
    QStringList expectedCollectionFromListPages(int oCatId, int pages, const QStringList &applied);

private:
    QJsonObject get(const QString &pathAndQuery);
    // The rule that both of the above apply, to the offers as the service describes them (id,
    // ended, applicants) that `offersOnPage` gives for each page from 1 on; it is asked for no
    // page after the first that shows an ended offer.
    static QStringList expectedFromOffers(int pages,
                                          const std::function<QJsonArray(int)> &offersOnPage,
                                          const QStringList &applied);

    QString m_origin;
    QNetworkAccessManager m_network;
    std::optional<QList<SeededState>> m_seededStates;
};

// The address of the running service's own pages, "http://127.0.0.1:PORT" (https when it serves
// https).
inline QString serviceOrigin(const RunningService &service)
{
    const QString host = service.settings().TrialHost;
    return service.settings().address(host.left(host.indexOf(u'/')));
}
