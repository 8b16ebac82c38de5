#pragma once

#include "journal.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include <chrono>

class QNetworkCookieJar;

// Reads a web page without showing it: an HTTP GET that carries the browsers' cookies.
//
// While a fetch waits for its reply, the window's other events keep running (timers, clicks,
// browser notifications); a handler that runs meanwhile may start another fetch, which then
// returns first. A fetch never waits longer than its time limit.
class PageFetcher : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultTimeLimit = std::chrono::seconds(30);

    // `cookieJar` is shared with whoever owns it (normally the browsers' CookieBridge); the
    // fetcher does not take it over, and it must outlive the fetcher.
    explicit PageFetcher(QNetworkCookieJar *cookieJar, QObject *parent = nullptr);

    // The body of the page at `url`, decoded with `charset` (see BytesToText). Redirects are
    // followed and the HTTP status is not examined, so an error page's body comes back like any
    // other. The result is the empty text when the body is empty, when the address cannot be
    // requested (then at once), when the connection fails or breaks off, and when the reply has
    // not completed within the time limit.
    QString FetchPage(const QString &url, const QString &charset);

    // Why the latest fetch to return brought the empty text; empty when it brought a page.
    const QString &lastFailure() const { return m_lastFailure; }

    // Each fetch that brings nothing is written to `journal` with its address and why.
    void setJournal(const Journal &journal) { m_journal = journal; }

    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

private:
    QNetworkAccessManager m_network;
    std::chrono::milliseconds m_timeLimit = defaultTimeLimit;
    QString m_lastFailure;
    Journal m_journal;
};
