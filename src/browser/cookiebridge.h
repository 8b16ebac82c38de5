#pragma once

#include <QNetworkCookieJar>

class QWebEngineCookieStore;

// A cookie jar for plain HTTP requests that holds the browsers' cookies.
//
// It follows the web profile's cookie store (every cookie the store adds or removes, HttpOnly
// session cookies included), and every cookie that a reply to one of its requests sets goes back
// into the store, so the browsers and the page fetch share one logged-in state.
class CookieBridge : public QNetworkCookieJar
{
    Q_OBJECT

public:
    // `store` belongs to the browsers' profile and must outlive the bridge.
    explicit CookieBridge(QWebEngineCookieStore *store, QObject *parent = nullptr);

    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url) override;

private:
    QWebEngineCookieStore *m_store;
};
