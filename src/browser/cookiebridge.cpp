/*
 * Mirrors the browsers' cookie store into a jar for plain HTTP requests through the store's
 * signals, and hands cookies set by replies back to the store in setCookiesFromUrl.
 */
#include "cookiebridge.h"

#include <QNetworkCookie>
#include <QWebEngineCookieStore>

CookieBridge::CookieBridge(QWebEngineCookieStore *store, QObject *parent)
    : QNetworkCookieJar(parent)
    , m_store(store)
{
    connect(m_store, &QWebEngineCookieStore::cookieAdded, this,
            [this](const QNetworkCookie &cookie) { insertCookie(cookie); });
    connect(m_store, &QWebEngineCookieStore::cookieRemoved, this,
            [this](const QNetworkCookie &cookie) { deleteCookie(cookie); });
    // Called after connecting, because the cookies already stored are reported through
    // cookieAdded.
    m_store->loadAllCookies();
}

bool CookieBridge::setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url)
{
    bool added = false;
    for (const QNetworkCookie &cookie : cookies) {
        QNetworkCookie normalized = cookie;
        normalized.normalize(url);
        if (!validateCookie(normalized, url))
            continue;
        // insertCookie stands left of || so that it still runs once added is true.
        added = insertCookie(normalized) || added;
        // The store works out domain and path from the address as a browser would.
        m_store->setCookie(cookie, url);
    }
    return added;
}
