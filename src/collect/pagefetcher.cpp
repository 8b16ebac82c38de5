#include "pagefetcher.h"

#include "bytestotext.h"

#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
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

// Ends `reply` for good: neither its end nor its time limit reaches `fetcher` any more.
void abandon(QNetworkReply *reply, const QObject *fetcher)
{
    for (QTimer *deadline : reply->findChildren<QTimer *>(Qt::FindDirectChildrenOnly))
        deadline->disconnect(fetcher);
    reply->disconnect(fetcher);
    reply->abort();
    reply->deleteLater();
}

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

PageFetcher::~PageFetcher()
{
    for (QNetworkReply *reply : m_network.findChildren<QNetworkReply *>())
        abandon(reply, this);
}

void PageFetcher::FetchPage(const QString &url, const QString &charset, QObject *receiver,
                            PageAnswer answer)
{
    const QUrl address(url, QUrl::TolerantMode);
    if (!isRequestable(address)) {
        // Answered from the event loop, as every fetch is, so that no caller is re-entered.
        QTimer::singleShot(0, this,
                           [this, owner = QPointer(receiver), address, answer = std::move(answer)] {
                               if (owner)
                                   answerWith(answer, address, {}, u"not an http address"_s);
                           });
        return;
    }

    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    QNetworkReply *const reply = m_network.get(request);
    auto *const deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    deadline->setTimerType(Qt::PreciseTimer); // a coarse timer may end the wait up to 5 % early

    // A certificate that fails the check against what the system trusts is never ignored: the
    // request fails, and its failure names the certificate's errors.
    const auto certificateErrors = std::make_shared<QStringList>();
    connect(reply, &QNetworkReply::sslErrors, this,
            [certificateErrors](const QList<QSslError> &errors) {
                for (const QSslError &error : errors)
                    certificateErrors->append(error.errorString());
            });
    // The first of the reply's end and the time limit answers, and cuts the other off.
    connect(reply, &QNetworkReply::finished, this, [=, this] {
        deadline->stop();
        reply->deleteLater();
        const auto [text, failure] = certificateErrors->isEmpty()
            ? readReply(*reply, charset)
            : std::pair(QString(), u"certificate error: "_s + certificateErrors->join(u"; "_s));
        answerWith(answer, address, text, failure);
    });
    connect(deadline, &QTimer::timeout, this, [=, this, limit = m_timeLimit] {
        abandon(reply, this);
        answerWith(answer, address, {}, u"no reply within %1 ms"_s.arg(limit.count()));
    });
    connect(receiver, &QObject::destroyed, reply, [this, reply] { abandon(reply, this); });
    deadline->start(m_timeLimit);
}

std::pair<QString, QString> PageFetcher::readReply(QNetworkReply &reply,
                                                   const QString &charset) const
{
    if (!isAnswer(reply))
        return {{}, reply.errorString()};
    const QByteArray body = reply.readAll();
    if (body.isEmpty())
        return {{}, u"empty reply"_s};
    const QString text = BytesToText(body, charset);
    if (text.isEmpty())
        return {{}, u"not readable as %1"_s.arg(charset)};
    return {text, {}};
}

void PageFetcher::answerWith(const PageAnswer &answer, const QUrl &address, const QString &text,
                             const QString &failure)
{
    m_lastFailure = failure;
    if (!failure.isEmpty()) {
        m_journal.write(u"fetch-failed"_s,
                        {{u"address"_s, addressForJournal(address)}, {u"reason"_s, failure}});
    }
    answer(text);
}
