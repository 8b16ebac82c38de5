#pragma once

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>

// Asks the running demo service what it holds, through its own JSON addresses: /demo/state
// (users, applications, coins, the categories' list pages) and /demo/trial?id= (a trial's kind,
// state and right answer). Blocking calls that let events run while they wait.
class ServiceQuery
{
public:
    // `origin` is "http://127.0.0.1:PORT".
    explicit ServiceQuery(QString origin);

    QJsonObject state();
    QJsonObject trial(const QString &id);

    // The ids listed on each page of a category, in page order.
    QList<QStringList> categoryPages(int oCatId);
    // The trials applied for before this run.
    QStringList seededApplied();

private:
    QJsonObject get(const QString &pathAndQuery);

    QString m_origin;
    QNetworkAccessManager m_network;
};
