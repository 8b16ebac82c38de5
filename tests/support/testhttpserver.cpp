#include "testhttpserver.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <sys/socket.h>

namespace {

QByteArray pathOf(const QByteArray &target)
{
    const qsizetype end = target.indexOf('?');
    return end < 0 ? target : target.left(end);
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return QByteArrayLiteral("OK");
    case 302:
        return QByteArrayLiteral("Found");
    case 404:
        return QByteArrayLiteral("Not Found");
    case 500:
        return QByteArrayLiteral("Internal Server Error");
    default:
        return QByteArrayLiteral("Status");
    }
}

// Closes the connection with a reset (RST) rather than an orderly end.
void resetConnection(QTcpSocket *socket)
{
    const linger immediate {1, 0};
    setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &immediate,
               sizeof immediate);
    socket->abort();
}

} // namespace

TestHttpServer::TestHttpServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &TestHttpServer::onNewConnection);
    m_server.listen(QHostAddress::LocalHost);
}

QString TestHttpServer::url(const QString &target) const
{
    return u"http://127.0.0.1:"_qs + QString::number(port()) + target;
}

void TestHttpServer::setReply(const QByteArray &target, const Reply &reply)
{
    m_routes.insert(target, {Behaviour::Answer, reply});
}

void TestHttpServer::setHtml(const QByteArray &target, const QByteArray &html)
{
    Reply reply;
    reply.body = html;
    setReply(target, reply);
}

void TestHttpServer::setNeverAnswer(const QByteArray &target)
{
    m_routes.insert(target, {Behaviour::NeverAnswer, {}});
}

void TestHttpServer::setReset(const QByteArray &target)
{
    m_routes.insert(target, {Behaviour::Reset, {}});
}

QList<TestHttpServer::Request> TestHttpServer::requestsFor(const QByteArray &path) const
{
    QList<Request> found;
    for (const Request &request : m_requests) {
        if (pathOf(request.target) == path)
            found.append(request);
    }
    return found;
}

void TestHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void TestHttpServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("buffer", QByteArray());
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Request request;
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                   lines.at(i).mid(colon + 1).trimmed());
    }
    m_requests.append(request);
    Q_EMIT requestReceived(request);
    respond(socket, request);
}

void TestHttpServer::respond(QTcpSocket *socket, const Request &request)
{
    const Route *route = routeFor(request.target);
    if (route && route->behaviour == Behaviour::NeverAnswer)
        return;
    if (route && route->behaviour == Behaviour::Reset) {
        resetConnection(socket);
        return;
    }
    Reply reply;
    if (route) {
        reply = route->reply;
    } else {
        reply.status = 404;
        reply.body = QByteArrayLiteral("<html><body>not found</body></html>");
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
        + reasonPhrase(reply.status) + "\r\nContent-Type: " + reply.contentType
        + "\r\nContent-Length: " + QByteArray::number(reply.body.size())
        + "\r\nCache-Control: no-store\r\nConnection: close\r\n";
    for (const QByteArray &header : reply.headers)
        head += header + "\r\n";
    socket->write(head + "\r\n" + reply.body);
    socket->disconnectFromHost();
}

const TestHttpServer::Route *TestHttpServer::routeFor(const QByteArray &target) const
{
    auto found = m_routes.constFind(target);
    if (found == m_routes.cend())
        found = m_routes.constFind(pathOf(target));
    return found == m_routes.cend() ? nullptr : &*found;
}
