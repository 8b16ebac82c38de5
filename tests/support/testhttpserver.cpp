#include "testhttpserver.h"

using namespace Qt::StringLiterals;

TestHttpServer::TestHttpServer()
    : m_server([this](const HttpRequest &request) { return answer(request); })
{
    m_listening = m_server.listen(0);
}

TestHttpServer::TestHttpServer(const QString &certificatePath, const QString &keyPath)
    : m_server([this](const HttpRequest &request) { return answer(request); })
{
    QString error;
    m_tls = m_server.serveTls(certificatePath, keyPath, &error);
    // A failed TLS setup skips listen(), so isListening() is false for either failure.
    m_listening = m_tls && m_server.listen(0);
}

QString TestHttpServer::url(const QString &target) const
{
    return (m_tls ? u"https"_s : u"http"_s) + u"://127.0.0.1:"_s + QString::number(port()) + target;
}

void TestHttpServer::setReply(const QByteArray &target, const Reply &reply)
{
    // A second reply for the same target replaces the first.
    m_routes.insert(target, reply);
}

void TestHttpServer::setHtml(const QByteArray &target, const QByteArray &html)
{
    Reply reply;
    reply.body = html;
    setReply(target, reply);
}

void TestHttpServer::setNeverAnswer(const QByteArray &target)
{
    Reply reply;
    reply.delivery = Reply::Delivery::Silent;
    setReply(target, reply);
}

void TestHttpServer::setReset(const QByteArray &target)
{
    Reply reply;
    reply.delivery = Reply::Delivery::Reset;
    setReply(target, reply);
}

QList<TestHttpServer::Request> TestHttpServer::requestsFor(const QByteArray &path) const
{
    QList<Request> found;
    for (const Request &request : m_requests) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

TestHttpServer::Reply TestHttpServer::answer(const Request &request)
{
    m_requests.append(request);
    // The full target is tried before the bare path, so a reply set for /a?x=1 wins over one set
    // for /a.
    auto found = m_routes.constFind(request.target);
    if (found == m_routes.cend())
        found = m_routes.constFind(request.path);
    if (found != m_routes.cend())
        return *found;
    Reply notFound;
    notFound.status = 404;
    notFound.body = QByteArrayLiteral("<html><body>not found</body></html>");
    return notFound;
}
