#pragma once

#include "catalog.h"
#include "demooptions.h"
#include "eventlog.h"
#include "htmlpages.h"
#include "httpserver.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The whole trial-centre service on one loopback port: every host of the service lives under its
// own path prefix (/login, /i, /try, /vip, /item, /mission, /publisher).
class DemoService : public QObject
{
    Q_OBJECT

public:
    DemoService(const DemoOptions &options, EventLog *log, QObject *parent = nullptr);

    // What is wrong with the faults asked for, given this catalogue; empty when nothing is.
    QString faultProblem() const;

    // Listens on the port asked for, over TLS when a certificate and key were given; false, with
    // errorString() set, when it cannot.
    bool listen();
    QString errorString() const { return m_listenError; }
    quint16 port() const { return m_server.port(); }

    // The settings text for `mossbell --settings`, ending with a blank line.
    QString settingsIni() const;

private:
    struct UserState
    {
        QStringList appliedThisRun; // oldest first
        QDate appliedDay;
        int appliedThatDay = 0;
        int coins = 1280;
        int streakDays = 2;
        QDate coinDay;
    };

    struct ApplyOutcome
    {
        bool accepted = false;
        QString reason; // why it was refused
        QString message;
    };

    // What a submit was answered, kept for the result page that its reply leads to.
    struct SubmitResult
    {
        QString trialId;
        QString message;
    };

    HttpResponse handle(const HttpRequest &request);
    HttpResponse route(const HttpRequest &request, const QString &user);
    HttpResponse loginPost(const HttpRequest &request);
    HttpResponse appliedPages(const HttpRequest &request, const QString &user);
    HttpResponse apply(const HttpRequest &request, const QString &user);
    HttpResponse memberCentre(const QString &user);
    HttpResponse verification(const HttpRequest &request, const QString &user);
    HttpResponse resultPage(const HttpRequest &request, const QString &user) const;
    HttpResponse stateJson() const;
    HttpResponse trialJson(const QString &id) const;

    ApplyOutcome decide(const QString &user, const Trial *trial, const QString &answer);
    // Whether this submit comes sooner after the one before than the mingap fault allows; every
    // submit starts the gap to the next one.
    bool comesTooSoon();
    // Whether a trial's address shows the verification page: the verify fault after its count of
    // applications, the busywall fault after its count of answers that a submit came too soon.
    bool showsWall() const;
    // The refusal that a fault of the replies gives `trial`, when one does.
    std::optional<ApplyOutcome> faultyRefusal(const Trial &trial) const;
    // Whether the latelogin fault ends every session at this submit of `user`'s (once).
    bool endsSessionLate(const QString &user);
    // How the reply to the submit of `trialId` comes, by the faults of the replies: by an alert,
    // without a message, or with the turn to the login page a while later.
    void shapeReply(QJsonObject &reply, const QString &trialId, bool lateLogin) const;
    // Keeps what this submit of `trialId` was answered and gives the address of its result page,
    // which the kept answer's own key opens.
    QString keepResult(const QString &trialId, const QString &message);
    int appliedToday(const QString &user);
    bool hasApplied(const QString &user, const QString &trialId) const;
    HtmlPages::Context context(const QString &user) const;
    bool servesTls() const;
    // The Set-Cookie value of the session `token` (empty: the session's end).
    QByteArray sessionCookie(const QByteArray &token) const;
    QString scheme() const; // "https" over TLS, else "http"
    QString origin() const; // the scheme, "://127.0.0.1:" and the port
    HttpResponse html(const QString &page, int status = 200) const;
    // The login page's address, leading back to `from` (a path and query) after the login.
    QByteArray loginAddress(const QByteArray &from = {}) const;
    HttpResponse toLogin(const QByteArray &from = {}) const;

    DemoOptions m_options;
    EventLog *m_log;
    Catalog m_catalog;
    HttpServer m_server;
    QString m_listenError;
    QString m_failingShopItem; // the shop item whose page answers an error status
    QHash<QByteArray, QString> m_sessions; // session cookie -> user name
    int m_applicationsTaken = 0; // by every user, since the service started
    bool m_sessionsEnded = false; // the sessionend fault has ended every session
    bool m_submitTurnedAway = false; // the submitlogin fault has ended every session at a submit
    int m_applicationsAtCode = 0; // applications taken when the last verification code came
    bool m_lateLoginDone = false; // the latelogin fault has ended every session at a submit
    QElapsedTimer m_lastSubmit; // since the submit before, for the mingap fault
    int m_tooSoonAnswers = 0; // submits the mingap fault turned away
    QHash<QString, UserState> m_users;
    QHash<QString, SubmitResult> m_results; // a result page's key -> what its submit was answered
};
