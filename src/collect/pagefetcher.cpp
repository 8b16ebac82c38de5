#include "pagefetcher.h"

#include "bytestotext.h"

#include <QEventLoop>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

bool isRequestable(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

// True when the reply carries a server's answer whose body is the page, whatever its status: the
// HTTP error statuses count as answers, a failed or broken connection does not.
bool isAnswer(const QNetworkReply &reply)
{
    const QNetworkReply::NetworkError error = reply.error();
    const bool httpStatusError = (error >= QNetworkReply::ContentAccessDenied
                                  && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError
            && error <= QNetworkReply::UnknownServerError);
    return error == QNetworkReply::NoError
        || (httpStatusError && reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
}

struct LaterDeleter
{
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

// The address as the journal may show it: a user name or password typed into it stays out, and
// text that is no address with a host is not written at all, since it may be anything the user
// typed.
QString addressForJournal(const QUrl &address)
{
    if (!address.isValid() || address.host().isEmpty())
        return u"(none)"_s;
    return address.toString(QUrl::RemoveUserInfo | QUrl::FullyEncoded);
}

} // namespace

PageFetcher::PageFetcher(QNetworkCookieJar *cookieJar, QObject *parent)
    : QObject(parent)
{
    // The manager adopts the jar it is given; the jar stays with its owner, shared with the
    // browsers, so its parent is put back.
    QObject *const jarOwner = cookieJar->parent();
    m_network.setCookieJar(cookieJar);
    cookieJar->setParent(jarOwner);
}

QString PageFetcher::FetchPage(const QString &url, const QString &charset)
{
    const QUrl address(url, QUrl::TolerantMode);
    const auto failed = [this, &address](const QString &reason) {
        m_lastFailure = reason;
        m_journal.write(u"fetch-failed"_s,
                        {{u"address"_s, addressForJournal(address)}, {u"reason"_s, reason}});
        return QString();
    };
    if (!isRequestable(address))
        return failed(u"not an http address"_s);

    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    const std::unique_ptr<QNetworkReply, LaterDeleter> reply(m_network.get(request));

    // Block on the event loop until the reply ends or the time is up: other events run meanwhile,
    // and nothing spins.
    QEventLoop wait;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer); // a coarse timer may end the wait up to 5 % early
    connect(&deadline, &QTimer::timeout, &wait, &QEventLoop::quit);
    connect(reply.get(), &QNetworkReply::finished, &wait, &QEventLoop::quit);
    if (!reply->isFinished()) {
        deadline.start(m_timeLimit);
        wait.exec();
    }
    if (!reply->isFinished()) {
        reply->abort();
        return failed(u"no reply within %1 ms"_s.arg(m_timeLimit.count()));
    }
    if (!isAnswer(*reply))
        return failed(reply->errorString());
    const QByteArray body = reply->readAll();
    if (body.isEmpty())
        return failed(u"empty reply"_s);
    const QString text = BytesToText(body, charset);
    if (text.isEmpty())
        return failed(u"not readable as %1"_s.arg(charset));
    m_lastFailure.clear();
    return text;
}
