#pragma once

#include "httpserver.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// The demo's HTTP server on 127.0.0.1 set up for tests: it answers each path with a given reply,
// can leave a request unanswered or reset its connection, and records every request it receives.
// Each connection carries one request and is closed after the answer.
class TestHttpServer
{
public:
    using Reply = HttpResponse;
    using Request = HttpRequest;

    TestHttpServer();
    // Over https, with this certificate and key (PEM files).
    TestHttpServer(const QString &certificatePath, const QString &keyPath);

    bool isListening() const { return m_listening; }
    quint16 port() const { return m_server.port(); }
    // "http://127.0.0.1:<port>" (or "https://…") followed by `target`.
    QString url(const QString &target) const;

    // A target given with a query answers only that query; one without answers its path with
    // any query. Unknown targets get 404.
    void setReply(const QByteArray &target, const Reply &reply);
    void setHtml(const QByteArray &target, const QByteArray &html);
    void setNeverAnswer(const QByteArray &target); // the connection stays open, unanswered
    void setReset(const QByteArray &target); // the connection is reset at once

    // The requests received for `path` (query and fragment ignored).
    QList<Request> requestsFor(const QByteArray &path) const;

private:
    Reply answer(const Request &request);

    HttpServer m_server;
    bool m_tls = false;
    bool m_listening = false;
    QHash<QByteArray, Reply> m_routes;
    QList<Request> m_requests;
};
