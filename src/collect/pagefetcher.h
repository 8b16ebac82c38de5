#pragma once

#include "journal.h"
#include "pagefetch.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include <chrono>

class QNetworkCookieJar;
class QNetworkReply;
class QUrl;

// Reads a web page without showing it: an HTTP GET that carries the browsers' cookies.
//
// A fetch never waits: FetchPage sends the request and returns, and the answer comes later from
// the event loop, after the reply has ended or the time limit has passed.
class PageFetcher : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultTimeLimit = std::chrono::seconds(30);

    // `cookieJar` is shared with whoever owns it (normally the browsers' CookieBridge); the
    // fetcher does not take it over, and it must outlive the fetcher.
    explicit PageFetcher(QNetworkCookieJar *cookieJar, QObject *parent = nullptr);
    // Fetches still out are abandoned: none of them answers.
    ~PageFetcher() override;

    // Asks for the page at `url` and gives `answer` its body decoded with `charset` (see
    // BytesToText), once, later (never within this call). Redirects are followed (never from https
    // to http) and the HTTP status is not examined, so an error page's body comes back like any
    // other. An https server's certificate is checked against what the system trusts, always. The
    // answer is the empty text when the body is empty, when the address cannot be requested (then
    // at the next turn of the event loop), when the connection fails or breaks off, when the
    // server's certificate fails its check, and when the reply has not ended within the time
    // limit. The browsers' cookies go with the request as a browser sends them: a Secure cookie
    // over https only.
    //
    // The fetch belongs to `receiver`: when the receiver goes before the answer, the request is
    // aborted and nothing is answered or journalled.
    void FetchPage(const QString &url, const QString &charset, QObject *receiver,
                   PageAnswer answer);

    // Why the latest fetch to answer brought the empty text; empty when it brought a page.
    const QString &lastFailure() const { return m_lastFailure; }

    // Each fetch that brings nothing is written to `journal` with its address and why.
    void setJournal(const Journal &journal) { m_journal = journal; }

    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

private:
    // What the ended `reply` brought: its decoded body, or the empty text and why.
    std::pair<QString, QString> readReply(QNetworkReply &reply, const QString &charset) const;
    // Gives the answer, after the journal has been told why it is empty (`failure`).
    void answerWith(const PageAnswer &answer, const QUrl &address, const QString &text,
                    const QString &failure);

    QNetworkAccessManager m_network;
    std::chrono::milliseconds m_timeLimit = defaultTimeLimit;
    QString m_lastFailure;
    Journal m_journal;
};
