#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <memory>

class QTcpSocket;

struct HttpRequest
{
    QByteArray method;
    QByteArray target; // path and query as sent, e.g. "/try/item.htm?id=1"
    QByteArray path;
    QByteArray query; // without the "?"
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    // The value of the header `name`, in any case.
    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    QByteArray cookie(const QByteArray &name) const;
    QString queryValue(const QString &name) const;
    // A field of an application/x-www-form-urlencoded body.
    QString formValue(const QString &name) const;
};

struct HttpResponse
{
    enum class Delivery {
        Complete, // the whole reply
        Reset, // no reply: the connection is reset
        Hang, // the head and part of the body, then nothing until the client gives up
        Silent, // nothing at all, the connection left open until the client gives up
    };

    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    Delivery delivery = Delivery::Complete;
    // How long this reply waits before it is sent, on top of the server's reply delay.
    int delayMs = 0;

    static HttpResponse redirect(const QByteArray &location);
};

// A small HTTP/1.1 server for loopback use: one request per connection, answered by a handler
// on the event loop's thread, so the handler needs no locking. It speaks plain HTTP, or HTTPS
// once it has been given a certificate and its key.
class HttpServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;

    explicit HttpServer(Handler handler, QObject *parent = nullptr);

    // Serves every connection over TLS with the certificate (PEM, the server's own first, then
    // any intermediate ones) and the private key (PEM, RSA or EC, unencrypted) in these files.
    // Before listen(); false, with `error` set, when either cannot be read.
    bool serveTls(const QString &certificatePath, const QString &keyPath, QString *error);

    // Listens on 127.0.0.1 only; port 0 takes a free port.
    bool listen(quint16 port);
    quint16 port() const { return m_server->serverPort(); }
    QString errorString() const { return m_server->errorString(); }

    // Every reply waits this long before it is sent.
    void setReplyDelay(int ms) { m_replyDelayMs = ms; }

private:
    void accept();
    void readFrom(QTcpSocket *socket);
    void deliver(QTcpSocket *socket, const HttpResponse &response);

    std::unique_ptr<QTcpServer> m_server; // a QSslServer once serveTls has taken its files
    Handler m_handler;
    int m_replyDelayMs = 0;
};
