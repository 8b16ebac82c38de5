#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests: it answers each path with a given reply, can
// leave a request unanswered or reset its connection, and records every request it receives.
// Each connection carries one request and is closed after the answer.
class TestHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Reply
    {
        int status = 200;
        QByteArray contentType = QByteArrayLiteral("text/html; charset=utf-8");
        QByteArray body;
        QList<QByteArray> headers; // further header lines, e.g. "Set-Cookie: a=1; HttpOnly"
    };

    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query as sent
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    };

    explicit TestHttpServer(QObject *parent = nullptr);

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>" followed by `target`.
    QString url(const QString &target) const;

    // A target given with a query answers only that query; one without answers its path with
    // any query. Unknown targets get 404.
    void setReply(const QByteArray &target, const Reply &reply);
    void setHtml(const QByteArray &target, const QByteArray &html);
    void setNeverAnswer(const QByteArray &target); // the connection stays open, unanswered
    void setReset(const QByteArray &target); // the connection is reset at once

    const QList<Request> &requests() const { return m_requests; }
    // The requests received for `path` (query and fragment ignored).
    QList<Request> requestsFor(const QByteArray &path) const;

Q_SIGNALS:
    void requestReceived(const TestHttpServer::Request &request);

private:
    enum class Behaviour { Answer, NeverAnswer, Reset };
    struct Route
    {
        Behaviour behaviour = Behaviour::Answer;
        Reply reply;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Request &request);
    const Route *routeFor(const QByteArray &target) const;

    QTcpServer m_server;
    QHash<QByteArray, Route> m_routes;
    QList<Request> m_requests;
};
