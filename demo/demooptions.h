#pragma once

#include <QString>
#include <QStringList>

#include <variant>

// What the demo service is asked to do, read from its command line.
struct DemoOptions
{
    // Ways of misbehaving on purpose, for the reliability tests of the program that reads us.
    struct Faults
    {
        int slowMs = 0; // slow:MS   every reply waits this long
        int appliedStatus = 0; // status:N  applied-trials pages answer with this error status
        bool appliedReset = false; // reset    applied-trials pages: connection closed, no reply
        bool appliedHang = false; // hang     applied-trials pages: a reply that never completes
        bool appliedBadBytes
            = false; // badbytes  applied-trials pages carry bytes no GB decoder takes
        bool appliedLoginPage = false; // loginpage applied-trials pages show the login page
        bool hugeList = false; // huge     the list page weighs about 20 MB
        bool noMarkers = false; // nomarkers pages carry none of the texts a reader looks for
        // quietlimit  trial pages never show that today's limit is reached: only the answer to a
        // submit says so, as on services that count at the submit
        bool quietLimit = false;
        QString shopFailTrial; // shopfail:TRIALID  the shop page of that question trial fails
        int shopSlowMs = 0; // shopslow:MS  shop item pages answer this late
        int endlessCategory = 0; // endless:OCATID  that category shows no ended offer
        int slowListMs = 0; // slowlist:MS  the offers a list page asks for answer this late
        // latelist:OCATID  the offers of that category answer lateListMs late, and list pages
        // show every reply they get, a late one too, as some real sites do
        int lateListCategory = 0;
        int sessionEndAfter = 0; // sessionend:N  the N-th application ends every session
        // verify:N  after N applications trial pages ask for a code; once one is entered the page
        // goes back to the trial asked for, and the count begins again
        int verifyAfter = 0;
        int submitLoginAfter = 0; // submitlogin:N  then a submit is answered by the login page
        QString refusedTrial; // refuse:TRIALID  that trial's submit is refused in so many words
        int slowSubmitMs = 0; // slowsubmit:MS  the answer to a submit comes this late
        // Replies to a submit in the other ways trial services give them:
        QString alertTrial; // alertreply:TRIALID  that trial's reply comes as an alert
        QString busyTrial; // busy:TRIALID  that trial's submit is answered "too busy, try later"
        // appliedbefore:TRIALID  that trial is answered "applied for already", though the
        // applied-trials pages do not list it
        QString appliedBeforeTrial;
        // latelogin:N  after N accepted applications the next submit ends every session, and its
        // page's script turns to the login page lateLoginMs after the reply, in a timer
        int lateLoginAfter = 0;
        // mingap:MS  a submit that comes less than MS after the one before is answered with
        // tooSoonReply and not taken
        int minGapMs = 0;
        // busywall:N  after N such answers every trial page shows the verification page
        int busyWallAfter = 0;
        // resultpage:TRIALID, once for each such trial: the reply to that trial's submit sends
        // the page on to a result page of its own, as many services answer a form
        QStringList resultPageTrials;
        // silentreply:TRIALID, once for each such trial: the reply to that trial's submit carries
        // no message, and the page shows nothing in answer
        QStringList silentReplyTrials;
        // latereply:TRIALID, once for each such trial: the reply to that trial's submit comes
        // lateReplyMs late
        QStringList lateReplyTrials;
        // rerender:TRIALID, once for each such trial: the page writes its reply line anew, with the
        // same words, rerenderMs after the reply, as a page built with a script framework does
        QStringList rerenderTrials;
    };

    // The words of the mingap fault's answer.
    static constexpr char16_t tooSoonReply[] = u"操作过于频繁，请稍后再试";

    // How late the offers of the latelist fault's category answer: far longer than the program's
    // patience for a list page at any pace, so that its pages only ever come late.
    static constexpr int lateListMs = 20000;
    // How long after its reply the latelogin fault's page turns to the login page: within the
    // time a reader gives a reply, and long enough for a key of the user's to come before.
    static constexpr int lateLoginMs = 500;
    // How late the latereply fault's answers come: after the program's wait for a reply (3 s from
    // the click at its default periods) and well before its next trial (a pace of 4 s later).
    static constexpr int lateReplyMs = 5000;
    // How long after its reply the rerender fault's page writes the line anew.
    static constexpr int rerenderMs = 2000;

    quint16 port = 0;
    // --tls-cert FILE --tls-key FILE: served over https with this certificate and key (PEM)
    QString tlsCertificate;
    QString tlsKey;
    QString logFile;
    quint32 seed = 20120601;
    int dailyLimit = 50;
    QString password = QStringLiteral("demo");
    int pages = 0; // 0: each category's own seeded page count
    int offersPerPage = 0; // 0: each page's own seeded size
    Faults faults;

    static QString usage();

    // The options, or one line saying what is wrong with the arguments (program name excluded).
    static std::variant<DemoOptions, QString> parse(const QStringList &arguments);
};
