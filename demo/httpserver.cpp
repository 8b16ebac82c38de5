/*
 * Answers HTTP requests on loopback, one per connection, by handing each parsed request to a
 * handler and writing back what it returns. accept() ties a new socket to readFrom(), which
 * gathers bytes until parseRequest() has a result and passes the response to deliver(), at once or
 * after a delay. What must be remembered between reads, the bytes so far and whether the request
 * was answered, lives in dynamic properties of the socket. serveTls() replaces the server object
 * whose signal listen() connects, so it has to come first.
 */
#include "httpserver.h"

#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype MaxHeadBytes = 64 * 1024;
constexpr qsizetype MaxBodyBytes = 1024 * 1024;
constexpr const char *BufferProperty = "httpBuffer";
constexpr const char *AnsweredProperty = "httpAnswered";

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

QString decodeFormValue(QByteArray value)
{
    // Before the percent decoding, which can itself yield a plus: "a%2Bb+c" becomes "a+b c".
    value.replace('+', ' ');
    return QUrl::fromPercentEncoding(value);
}

// The first field of that name wins: "id=1&id=2" gives "1". A field without "=" gives a null
// string, just as a missing one does.
QString fieldOf(const QByteArray &encoded, const QString &name)
{
    for (const QByteArray &pair : encoded.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        const QByteArray key = equals < 0 ? pair : pair.first(equals);
        if (decodeFormValue(key) == name)
            return equals < 0 ? QString() : decodeFormValue(pair.sliced(equals + 1));
    }
    return {};
}

// Parses one request from the start of `buffer`; false while it is incomplete. Sets `status` to an
// error status when the request cannot be read at all.
bool parseRequest(const QByteArray &buffer, HttpRequest &request, int &status)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (buffer.size() > MaxHeadBytes)
            status = 400;
        // True with status 400 ends the buffering of a head that has outgrown the limit; a shorter
        // one waits for more bytes.
        return buffer.size() > MaxHeadBytes;
    }
    // Splitting at the line feed leaves a carriage return at the line ends, which the trimmed()
    // calls below remove.
    const QList<QByteArray> lines = buffer.first(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(1).startsWith('/')) {
        status = 400;
        return true;
    }
    request.method = requestLine.at(0);
    request.target = requestLine.at(1);
    const qsizetype question = request.target.indexOf('?');
    request.path = question < 0 ? request.target : request.target.first(question);
    request.query = question < 0 ? QByteArray() : request.target.sliced(question + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        // Only the first colon splits, so "Host: localhost:8080" keeps its port in the value. A
        // repeated header replaces the earlier one.
        if (colon > 0)
            request.headers.insert(lines.at(i).first(colon).trimmed().toLower(),
                                   lines.at(i).sliced(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // Judged by the declared length, so a body that is too large is refused before it has arrived.
    if (length < 0 || length > MaxBodyBytes) {
        status = 413;
        return true;
    }
    // The 4 is the blank line's "\r\n\r\n": with headEnd 100 and length 20, the request is
    // complete at 124 bytes. Until then the next read parses everything again into a fresh
    // request.
    if (buffer.size() < headEnd + 4 + length)
        return false;
    request.body = buffer.sliced(headEnd + 4, length);
    return true;
}

// The private key in PEM `encoded`, of whichever algorithm it is.
QSslKey privateKeyFrom(const QByteArray &encoded)
{
    // QSslKey must be told the algorithm and is null when the text does not decode as that one, so
    // each is tried in turn.
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec}) {
        const QSslKey key(encoded, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            return key;
    }
    return {};
}

} // namespace

QByteArray HttpRequest::cookie(const QByteArray &name) const
{
    for (const QByteArray &part : headers.value("cookie").split(';')) {
        const QByteArray trimmed = part.trimmed();
        // The "=" is part of the match, so "id" does not find "idx=1"; a value may itself contain
        // "=".
        if (trimmed.startsWith(name + '='))
            return trimmed.sliced(name.size() + 1);
    }
    return {};
}

QString HttpRequest::queryValue(const QString &name) const
{
    return fieldOf(query, name);
}

QString HttpRequest::formValue(const QString &name) const
{
    return fieldOf(body, name);
}

HttpResponse HttpResponse::redirect(const QByteArray &location)
{
    HttpResponse response;
    response.status = 302;
    response.headers.append({"Location", location});
    response.body = "<html><body><a href=\"" + location + "\">moved</a></body></html>";
    return response;
}

HttpServer::HttpServer(Handler handler, QObject *parent)
    : QObject(parent)
    , m_server(std::make_unique<QTcpServer>())
    , m_handler(std::move(handler))
{ }

bool HttpServer::serveTls(const QString &certificatePath, const QString &keyPath, QString *error)
{
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(certificatePath, QSsl::Pem);
    if (chain.isEmpty()) {
        *error = u"no PEM certificate in %1"_s.arg(certificatePath);
        return false;
    }
    QFile keyFile(keyPath);
    if (!keyFile.open(QIODevice::ReadOnly)) {
        *error = u"cannot read the key %1: %2"_s.arg(keyPath, keyFile.errorString());
        return false;
    }
    const QSslKey key = privateKeyFrom(keyFile.readAll());
    if (key.isNull()) {
        *error = u"no unencrypted PEM private key in %1"_s.arg(keyPath);
        return false;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    // A server asks nothing of its clients' certificates.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(configuration);
    // Replaced only after both files were read, so a failure above leaves the previous server in
    // place.
    m_server = std::move(server);
    return true;
}

bool HttpServer::listen(quint16 port)
{
    // A TLS connection is pending once its handshake is done; a plain one at once.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &HttpServer::accept);
    return m_server->listen(QHostAddress::LocalHost, port);
}

void HttpServer::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // Deletion is deferred because the socket is still emitting its signal here.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HttpServer::readFrom(QTcpSocket *socket)
{
    if (socket->property(AnsweredProperty).toBool()) {
        socket->readAll(); // one request per connection; anything after it is ignored
        return;
    }
    QByteArray buffer = socket->property(BufferProperty).toByteArray() + socket->readAll();
    HttpRequest request;
    int errorStatus = 0;
    if (!parseRequest(buffer, request, errorStatus)) {
        socket->setProperty(BufferProperty, buffer);
        return;
    }
    socket->setProperty(BufferProperty, QVariant());
    // Set before the handler and any delay, so bytes that arrive while a reply waits cannot start
    // a second request.
    socket->setProperty(AnsweredProperty, true);

    HttpResponse response;
    if (errorStatus != 0) {
        response.status = errorStatus;
        response.body = "<html><body>bad request</body></html>";
    } else {
        response = m_handler(request);
    }
    // The delays add up: 200 ms for the server and 300 ms for the response make 500 ms. An error
    // reply waits for the server's part only.
    const int delayMs = m_replyDelayMs + response.delayMs;
    // A delayed reply holds its own copy of the response, and the socket is the timer's context:
    // if the client leaves and the socket is deleted first, the reply is dropped.
    if (delayMs <= 0) {
        deliver(socket, response);
        return;
    }
    // Precise: a coarse timer may fire up to 5 % early, and a late reply is never early.
    QTimer::singleShot(delayMs, Qt::PreciseTimer, socket,
                       [this, socket, response] { deliver(socket, response); });
}

void HttpServer::deliver(QTcpSocket *socket, const HttpResponse &response)
{
    if (response.delivery == HttpResponse::Delivery::Silent)
        return;
    if (response.delivery == HttpResponse::Delivery::Reset) {
        // A zero linger time makes the close send a reset instead of an orderly end.
        const linger noLinger {1, 0};
        // Has to precede abort(), which closes the descriptor.
        setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &noLinger,
                   sizeof noLinger);
        socket->abort();
        socket->deleteLater();
        return;
    }

    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
        + reasonPhrase(response.status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Cache-Control: no-store\r\n";
    head += "Connection: close\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";

    // The head still declares the full length: of a 2000-byte body 512 bytes go out and the client
    // waits for 1488 more. A body of up to 512 bytes is sent whole, and only the close is missing.
    if (response.delivery == HttpResponse::Delivery::Hang) {
        // Promise the whole body, send a little of it, and keep the connection open.
        socket->write(head + response.body.first(qMin<qsizetype>(response.body.size(), 512)));
        return;
    }
    socket->write(head);
    socket->write(response.body);
    // Closes once the written data has gone out; the disconnected signal then deletes the socket,
    // as accept() arranged.
    socket->disconnectFromHost();
}
