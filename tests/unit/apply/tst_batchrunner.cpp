#include "batchrunner.h"
#include "fakebrowser.h"
#include "faketrialservice.h"
#include "mainbrowserpage.h"
#include "mainpagerules.h"
#include "trialoutcomes.h"

#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(BatchDriver::Phase)

namespace {

using Cause = TrialOutcome::Cause;
using Phase = BatchDriver::Phase;

const QString wallHtml
    = u"<html><head><title>访问受限</title></head><body>请输入验证码</body></html>"_s;
const QString dailyLimit = u"今天申请的次数已经达到上限，请明天再来。"_s;

// The batch on the fake main browser, wired as the window wires it, with periods that never run
// out by themselves: the test makes every timer's time run out by calling its input.
struct Fixture
{
    explicit Fixture(const BatchRunner::Periods &periods = {60000, 60000, 60000})
        : outcomes(Journal([this](const QString &line) { journal.append(line); }))
        , page(&browser, settings, outcomes)
        , runner(&browser, page, outcomes, settings, periods,
                 Journal([this](const QString &line) { journal.append(line); }))
    {
        QObject::connect(&browser, &Browser::downloadComplete, &browser,
                         [this] { page.beginVisit(); });
        // The window's page handler tells the batch of the daily limit before the batch reads the
        // page.
        QObject::connect(&browser, &Browser::documentComplete, &runner, [this] {
            if (showsDailyLimit(page.body()))
                runner.dailyLimitShown();
        });
        QObject::connect(&browser, &Browser::documentComplete, &runner, &BatchRunner::pageComplete);
        QObject::connect(&browser, &Browser::userNavigated, &runner, &BatchRunner::userNavigated);
        QObject::connect(&runner, &BatchRunner::started, &runner,
                         [this] { emitted.append(u"started"_s); });
        QObject::connect(&runner, &BatchRunner::trialOpened, &runner,
                         [this](int position, int count) {
                             emitted.append(u"opened %1/%2"_s.arg(position).arg(count));
                         });
        QObject::connect(&runner, &BatchRunner::currentTrialChanged, &runner,
                         [this](const QString &id) {
                             emitted.append(u"current "_s + (id.isEmpty() ? u"-"_s : id));
                         });
        QObject::connect(&runner, &BatchRunner::finished, &runner,
                         [this] { emitted.append(u"finished"_s); });
        QObject::connect(&runner, &BatchRunner::dropped, &runner,
                         [this] { emitted.append(u"dropped"_s); });
        QObject::connect(&runner, &BatchRunner::stopped, &runner,
                         [this](Cause cause, const QString &, bool goesOn) {
                             emitted.append(u"stopped "_s + TrialOutcome::causeName(cause)
                                            + (goesOn ? u" goes-on"_s : QString()));
                         });
    }

    // The trial the page events concern: the opened one, else the one a waiting batch goes on
    // from, else the first.
    QString trialShown() const
    {
        const QString opened = runner.driver().openedTrial();
        return opened.isEmpty() ? u"1"_s : opened;
    }

    // One input, by its name in the tables:
    //   press    批量申请 with trials 1 and 2 ticked
    //   pace     the pace runs out (Timer3)
    //   time     the phase's time runs out (the load's, the pause's, the next look for the reply)
    //   trial    the trial's page loads, opened anew (its answer field empty)
    //   answer   the answer is written into the page
    //   reply    the page's script shows the service's reply, and the page reports it
    //   busy     the page's script shows the service's word to wait, and the page reports it
    //   login    the service's login page loads
    //   other    a page of the service's own (a verification page) loads at the trial's address
    //   failed   the trial's address fails to load
    //   esc      the user's stop (Esc, the list's menu)
    //   close    the window closes
    //   user     the user follows a link in the page
    //   limit    the trial's page loads again, saying that today's applications are used up
    //   loggedIn the page of a new login
    //   emptied  the list is emptied
    void input(const QString &what)
    {
        if (what == u"press")
            runner.start({u"1"_s, u"2"_s});
        else if (what == u"pace")
            runner.paceElapsed();
        else if (what == u"time")
            runner.phaseTimeElapsed();
        else if (what == u"trial")
            browser.load(trialAddress(trialShown()), trialHtml());
        else if (what == u"answer") {
            page.writeAnswer(u"美思"_s);
            runner.answerWritten();
        } else if (what == u"reply" || what == u"busy") {
            // The browser's watch sees the script's text come, then the changed page completes.
            const QString reply
                = what == u"reply" ? u"申请成功，请等待审核"_s : u"操作过于频繁，请稍后再试"_s;
            browser.setDocument(trialHtml(reply));
            browser.addReplyText(reply);
            Q_EMIT browser.documentComplete();
        } else if (what == u"login")
            browser.load(u"http://login.test/?redirect=x"_s,
                         u"<html><body><form></form></body></html>"_s);
        else if (what == u"other")
            browser.load(trialAddress(trialShown()), wallHtml);
        else if (what == u"failed")
            browser.failLoad(trialAddress(trialShown()), {503, {}},
                             u"<html><body>价值 :</body></html>"_s);
        else if (what == u"esc")
            runner.stopByUser();
        else if (what == u"close")
            runner.windowClosing();
        else if (what == u"user")
            browser.followLinkByUser(u"http://try.test/index.htm"_s);
        else if (what == u"limit")
            browser.load(trialAddress(trialShown()), trialHtml(dailyLimit));
        else if (what == u"loggedIn")
            runner.loggedIn();
        else if (what == u"emptied")
            runner.listEmptied();
        else
            QFAIL(qPrintable(u"no such input: "_s + what));
    }

    QStringList recorded() const { return outcomeLines(outcomes); }

    QTimer *pace() const { return runner.findChild<QTimer *>(u"Timer3"_s); }

    const Settings settings = fakeTrialServiceSettings();
    QStringList journal;
    QStringList emitted;
    FakeBrowser browser;
    TrialOutcomes outcomes;
    MainBrowserPage page;
    BatchRunner runner;
};

// The inputs that bring a batch of trials 1 and 2 to each phase.
QStringList stepsTo(Phase phase)
{
    const QStringList submitted {u"press"_s, u"pace"_s, u"trial"_s, u"answer"_s, u"time"_s};
    switch (phase) {
    case Phase::Idle:
        return {};
    case Phase::Pacing:
        return {u"press"_s};
    case Phase::Opened:
        return {u"press"_s, u"pace"_s};
    case Phase::Pausing:
        return {u"press"_s, u"pace"_s, u"trial"_s, u"answer"_s};
    case Phase::Submitted:
        return submitted;
    case Phase::PacingReplyOpen:
        // The reply's time runs out with nothing on the page (see periodsFor).
        return submitted + QStringList {u"time"_s};
    case Phase::Finished:
        return submitted
            + QStringList {u"reply"_s, u"pace"_s, u"trial"_s, u"answer"_s, u"time"_s, u"reply"_s};
    case Phase::Stopped:
        return {u"press"_s, u"esc"_s};
    case Phase::AwaitingLogin:
        return {u"press"_s, u"pace"_s, u"login"_s};
    case Phase::AwaitingPage:
        return {u"press"_s, u"pace"_s, u"other"_s};
    }
    return {};
}

const char *phaseName(Phase phase)
{
    switch (phase) {
    case Phase::Idle:
        return "idle";
    case Phase::Pacing:
        return "pacing";
    case Phase::Opened:
        return "opened";
    case Phase::Pausing:
        return "pausing";
    case Phase::Submitted:
        return "submitted";
    case Phase::PacingReplyOpen:
        return "pacing, reply open";
    case Phase::Finished:
        return "finished";
    case Phase::Stopped:
        return "stopped";
    case Phase::AwaitingLogin:
        return "awaiting login";
    case Phase::AwaitingPage:
        return "awaiting page";
    }
    return "";
}

// The periods of the batch brought to `phase`: none runs out by itself, and the reply's time,
// which a deadline keeps, has run out at once where the phase needs it to.
BatchRunner::Periods periodsFor(Phase phase)
{
    return {60000, 60000, phase == Phase::PacingReplyOpen ? 0 : 60000};
}

// What an input does in a phase: the phase after it, every outcome recorded by then, what the
// main browser was asked to do and what the runner told, both during the input.
struct Expected
{
    QString input;
    Phase after;
    QStringList outcomes;
    QStringList actions = {};
    QStringList emitted = {};
};

const QString watch = u"beginReplyWatch"_s;
const QString submitClick = u"click javascript:void(0);"_s;
const QString answerWritten = u"setInputValue J_AnswerInput 美思"_s;

} // namespace

class TestBatchRunner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyInputInEveryPhase_data();
    void everyInputInEveryPhase();
    void nextTrialOpensAFullPaceAfterTheLastSettled();
    void ownPageWithoutItsAnswerGetsItsPassesAtItsLimit();
    void replyIsReadFromThePageAtTheSubmit();
    void appliedBeforeIsSettled();
    void lateReplyLandsAndEndsTheWatch();
    void lastTrialsReplyDecidesTheEnd_data();
    void lastTrialsReplyDecidesTheEnd();
    void wallSolvedGoesOnFromItsTrial();
    void journalTellsTheBatchsCourse();
    void gapsAreDrawnWithinThePace();
    void paceChosenHoldsFromTheNextGap();
    void busyTrialIsTriedAgainAtTheEndMoreSlowly();
    void thirdBusyReplyInARowStopsTheBatch();
};

void TestBatchRunner::everyInputInEveryPhase_data()
{
    QTest::addColumn<int>("replyMs");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("input");
    QTest::addColumn<Phase>("after");
    QTest::addColumn<QStringList>("outcomes");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("emitted");

    const QStringList none;
    const QStringList begun {u"current -"_s, u"started"_s};
    const auto stoppedFor = [](const QString &cause) {
        return QStringList {u"current -"_s, u"stopped "_s + cause};
    };
    const auto bothUnreached = [](const QString &cause) {
        return QStringList {u"1=not-reached:"_s + cause, u"2=not-reached:"_s + cause};
    };
    const auto openedStop = [](const QString &cause) {
        return QStringList {u"1=not-sent:"_s + cause, u"2=not-reached:"_s + cause};
    };
    const QStringList loginWait {u"1=not-sent:login-ended+"_s, u"2=not-reached:login-ended+"_s};
    // The submit went out before the service showed its page: it is not taken up again, unless
    // that page is the login page (no session, no application).
    const QStringList wallAfterSubmit {u"1=submitted:other-page"_s, u"2=not-reached:other-page+"_s};
    const QStringList watchEnds {u"endReplyWatch"_s};
    const QStringList loginGone {u"1=not-sent:login-ended"_s, u"2=not-reached:login-ended"_s};
    const QStringList wallWait {u"1=not-sent:other-page+"_s, u"2=not-reached:other-page+"_s};
    const QStringList wallGone {u"1=not-sent:other-page"_s, u"2=not-reached:other-page"_s};
    const QStringList bothSent {u"1=submitted"_s, u"2=submitted"_s};
    const QStringList unread {u"1=submitted:reply-unread"_s};
    const auto unreadAnd = [](const QString &cause) {
        return QStringList {u"1=submitted:reply-unread"_s, u"2=not-reached:"_s + cause};
    };
    const QStringList answer {answerWritten};

    // Nothing but the press starts anything; nothing else is done without a batch.
    const QList<Expected> idle {
        {u"press"_s, Phase::Pacing, none, none, begun},
        {u"pace"_s, Phase::Idle, none},
        {u"time"_s, Phase::Idle, none},
        {u"trial"_s, Phase::Idle, none},
        {u"answer"_s, Phase::Idle, none, answer},
        {u"reply"_s, Phase::Idle, none},
        {u"login"_s, Phase::Idle, none},
        {u"other"_s, Phase::Idle, none},
        {u"failed"_s, Phase::Idle, none},
        {u"esc"_s, Phase::Idle, none},
        {u"close"_s, Phase::Idle, none},
        {u"user"_s, Phase::Idle, none},
        {u"limit"_s, Phase::Idle, none},
        {u"loggedIn"_s, Phase::Idle, none},
        {u"emptied"_s, Phase::Idle, none},
    };
    // Before the first trial: only the pace opens it; pages shown meanwhile are none of its own.
    const QList<Expected> pacing {
        {u"press"_s, Phase::Pacing, none, none, begun},
        {u"pace"_s,
         Phase::Opened,
         none,
         {u"navigate "_s + trialAddress(u"1"_s)},
         {u"current 1"_s, u"opened 1/2"_s}},
        {u"time"_s, Phase::Pacing, none},
        {u"trial"_s, Phase::Pacing, none},
        {u"answer"_s, Phase::Pacing, none, answer},
        {u"reply"_s, Phase::Pacing, none},
        {u"login"_s, Phase::Pacing, none},
        {u"other"_s, Phase::Pacing, none},
        {u"failed"_s, Phase::Pacing, none},
        {u"esc"_s, Phase::Stopped, bothUnreached(u"stopped-by-user"_s), none,
         stoppedFor(u"stopped-by-user"_s)},
        {u"close"_s, Phase::Stopped, bothUnreached(u"window-closed"_s), none,
         stoppedFor(u"window-closed"_s)},
        {u"user"_s, Phase::Stopped, bothUnreached(u"left-by-user"_s), none,
         stoppedFor(u"left-by-user"_s)},
        {u"limit"_s, Phase::Stopped, bothUnreached(u"daily-limit"_s), none,
         stoppedFor(u"daily-limit"_s)},
        {u"loggedIn"_s, Phase::Pacing, none},
        {u"emptied"_s, Phase::Pacing, none},
    };
    // Trial 1 is opened; its page has not come.
    const QList<Expected> opened {
        {u"press"_s, Phase::Pacing, none, none, begun},
        {u"pace"_s, Phase::Opened, none},
        {u"time"_s, Phase::Pacing, {u"1=not-sent:still-loading"_s}, none, {u"current -"_s}},
        // Its own page is watched for its reply from its coming; its answer is still to come.
        {u"trial"_s, Phase::Opened, none, {watch}},
        {u"answer"_s, Phase::Opened, none, answer},
        {u"reply"_s, Phase::Opened, none, {watch}},
        {u"login"_s, Phase::AwaitingLogin, loginWait, none, stoppedFor(u"login-ended goes-on"_s)},
        {u"other"_s, Phase::AwaitingPage, wallWait, none, stoppedFor(u"other-page goes-on"_s)},
        {u"failed"_s, Phase::Pacing, {u"1=not-sent:load-failed"_s}, none, {u"current -"_s}},
        {u"esc"_s, Phase::Stopped, openedStop(u"stopped-by-user"_s), none,
         stoppedFor(u"stopped-by-user"_s)},
        {u"close"_s, Phase::Stopped, openedStop(u"window-closed"_s), none,
         stoppedFor(u"window-closed"_s)},
        {u"user"_s, Phase::Stopped, openedStop(u"left-by-user"_s), none,
         stoppedFor(u"left-by-user"_s)},
        {u"limit"_s, Phase::Stopped, bothUnreached(u"daily-limit"_s), none,
         stoppedFor(u"daily-limit"_s)},
        {u"loggedIn"_s, Phase::Opened, none},
        {u"emptied"_s, Phase::Opened, none},
    };
    // Trial 1's page came with its answer: the first pass is clicked, the pause runs.
    // A new press ends the watch of the batch it replaces.
    const QList<Expected> pausing {
        {u"press"_s, Phase::Pacing, none, watchEnds, begun},
        {u"pace"_s, Phase::Pausing, none},
        {u"time"_s, Phase::Submitted, none, {answerWritten, u"markSubmit"_s, submitClick}},
        {u"trial"_s, Phase::Pausing, none},
        {u"answer"_s, Phase::Pausing, none, answer},
        {u"reply"_s, Phase::Pausing, none},
        {u"login"_s, Phase::AwaitingLogin, loginWait, watchEnds,
         stoppedFor(u"login-ended goes-on"_s)},
        {u"other"_s, Phase::AwaitingPage, wallWait, watchEnds, stoppedFor(u"other-page goes-on"_s)},
        {u"failed"_s, Phase::Pacing, {u"1=not-sent:load-failed"_s}, watchEnds, {u"current -"_s}},
        {u"esc"_s, Phase::Stopped, openedStop(u"stopped-by-user"_s), watchEnds,
         stoppedFor(u"stopped-by-user"_s)},
        {u"close"_s, Phase::Stopped, openedStop(u"window-closed"_s), watchEnds,
         stoppedFor(u"window-closed"_s)},
        // The user's navigation ends the watch in the browser itself.
        {u"user"_s, Phase::Stopped, openedStop(u"left-by-user"_s), none,
         stoppedFor(u"left-by-user"_s)},
        {u"limit"_s, Phase::Stopped, bothUnreached(u"daily-limit"_s), watchEnds,
         stoppedFor(u"daily-limit"_s)},
        {u"loggedIn"_s, Phase::Pausing, none},
        {u"emptied"_s, Phase::Pausing, none},
    };
    // Trial 1's submit went out; its reply is awaited. Whatever comes, it went out and is not
    // sent again.
    const QList<Expected> submitted {
        {u"press"_s, Phase::Pacing, unread, watchEnds, begun},
        {u"pace"_s, Phase::Submitted, none},
        {u"time"_s, Phase::Submitted, none}, // the page is unchanged so far
        {u"trial"_s, Phase::Submitted, none},
        {u"answer"_s, Phase::Submitted, none, answer},
        // A reply read for sure ends the watch.
        {u"reply"_s, Phase::Pacing, {u"1=submitted"_s}, watchEnds, {u"current -"_s}},
        {u"login"_s, Phase::AwaitingLogin, loginWait, watchEnds,
         stoppedFor(u"login-ended goes-on"_s)},
        {u"other"_s, Phase::AwaitingPage, wallAfterSubmit, watchEnds,
         stoppedFor(u"other-page goes-on"_s)},
        {u"failed"_s, Phase::Pacing, {u"1=submitted:load-failed"_s}, watchEnds, {u"current -"_s}},
        {u"esc"_s, Phase::Stopped, unreadAnd(u"stopped-by-user"_s), watchEnds,
         stoppedFor(u"stopped-by-user"_s)},
        {u"close"_s, Phase::Stopped, unreadAnd(u"window-closed"_s), watchEnds,
         stoppedFor(u"window-closed"_s)},
        {u"user"_s, Phase::Stopped, unreadAnd(u"left-by-user"_s), none,
         stoppedFor(u"left-by-user"_s)},
        // The trial's page shows the limit after the submit: that is its reply, and the batch
        // stops.
        {u"limit"_s,
         Phase::Stopped,
         {u"1=not-sent:daily-limit"_s, u"2=not-reached:daily-limit"_s},
         watchEnds,
         stoppedFor(u"daily-limit"_s)},
        {u"loggedIn"_s, Phase::Submitted, none},
        {u"emptied"_s, Phase::Submitted, none},
    };
    // Trial 1's submit went out and its reply's time ran out with nothing on the page: it reads
    // sent, the pace runs, and its page is read on until trial 2 opens. What comes late means what
    // it would have in time.
    const QStringList sent {u"1=submitted"_s};
    const auto sentAnd = [](const QString &cause) {
        return QStringList {u"1=submitted"_s, u"2=not-reached:"_s + cause};
    };
    const QList<Expected> pacingReplyOpen {
        {u"press"_s, Phase::Pacing, sent, watchEnds, begun},
        {u"pace"_s,
         Phase::Opened,
         sent,
         {u"navigate "_s + trialAddress(u"2"_s)},
         {u"current 2"_s, u"opened 2/2"_s}},
        {u"time"_s, Phase::PacingReplyOpen, sent},
        {u"trial"_s, Phase::PacingReplyOpen, sent},
        {u"answer"_s, Phase::PacingReplyOpen, sent, answer},
        {u"reply"_s, Phase::Pacing, sent, watchEnds},
        {u"busy"_s, Phase::Pacing, {u"1=not-sent:busy+"_s}, watchEnds},
        {u"login"_s, Phase::AwaitingLogin, loginWait, watchEnds,
         stoppedFor(u"login-ended goes-on"_s)},
        {u"other"_s, Phase::AwaitingPage, wallAfterSubmit, watchEnds,
         stoppedFor(u"other-page goes-on"_s)},
        {u"failed"_s, Phase::Pacing, {u"1=submitted:load-failed"_s}, watchEnds},
        {u"esc"_s, Phase::Stopped, sentAnd(u"stopped-by-user"_s), watchEnds,
         stoppedFor(u"stopped-by-user"_s)},
        {u"close"_s, Phase::Stopped, sentAnd(u"window-closed"_s), watchEnds,
         stoppedFor(u"window-closed"_s)},
        {u"user"_s, Phase::Stopped, sentAnd(u"left-by-user"_s), none,
         stoppedFor(u"left-by-user"_s)},
        {u"limit"_s,
         Phase::Stopped,
         {u"1=not-sent:daily-limit"_s, u"2=not-reached:daily-limit"_s},
         watchEnds,
         stoppedFor(u"daily-limit"_s)},
        {u"loggedIn"_s, Phase::PacingReplyOpen, sent},
        {u"emptied"_s, Phase::PacingReplyOpen, sent},
    };
    const QList<Expected> finished {
        {u"press"_s, Phase::Pacing, bothSent, none, begun},
        {u"pace"_s, Phase::Finished, bothSent},
        {u"time"_s, Phase::Finished, bothSent},
        {u"trial"_s, Phase::Finished, bothSent},
        {u"answer"_s, Phase::Finished, bothSent, answer},
        {u"reply"_s, Phase::Finished, bothSent},
        {u"login"_s, Phase::Finished, bothSent},
        {u"other"_s, Phase::Finished, bothSent},
        {u"failed"_s, Phase::Finished, bothSent},
        {u"esc"_s, Phase::Finished, bothSent},
        {u"close"_s, Phase::Finished, bothSent},
        {u"user"_s, Phase::Finished, bothSent},
        {u"limit"_s, Phase::Finished, bothSent},
        {u"loggedIn"_s, Phase::Finished, bothSent},
        {u"emptied"_s, Phase::Finished, bothSent},
    };
    const QStringList byUser = bothUnreached(u"stopped-by-user"_s);
    const QList<Expected> stopped {
        {u"press"_s, Phase::Pacing, byUser, none, begun},
        {u"pace"_s, Phase::Stopped, byUser},
        {u"time"_s, Phase::Stopped, byUser},
        {u"trial"_s, Phase::Stopped, byUser},
        {u"answer"_s, Phase::Stopped, byUser, answer},
        {u"reply"_s, Phase::Stopped, byUser},
        {u"login"_s, Phase::Stopped, byUser},
        {u"other"_s, Phase::Stopped, byUser},
        {u"failed"_s, Phase::Stopped, byUser},
        {u"esc"_s, Phase::Stopped, byUser},
        {u"close"_s, Phase::Stopped, byUser},
        {u"user"_s, Phase::Stopped, byUser},
        {u"limit"_s, Phase::Stopped, byUser},
        {u"loggedIn"_s, Phase::Stopped, byUser},
        {u"emptied"_s, Phase::Stopped, byUser},
    };
    // Stopped at trial 1 by the login page: it goes on by itself after a new login, at the first
    // page that is not the login page, wherever the login lands; the user logging in navigates,
    // which stops nothing. A new press or an emptied list replaces it; the user's stop, the close
    // and the daily limit end it; either way its trials no longer say that it goes on.
    const QList<Expected> awaitingLogin {
        {u"press"_s, Phase::Pacing, loginGone, none, begun},
        {u"pace"_s, Phase::AwaitingLogin, loginWait},
        {u"time"_s, Phase::AwaitingLogin, loginWait},
        {u"trial"_s, Phase::Pacing, loginWait, none, begun},
        {u"answer"_s, Phase::AwaitingLogin, loginWait, answer},
        {u"reply"_s, Phase::AwaitingLogin, loginWait}, // the login page is what is shown
        {u"login"_s, Phase::AwaitingLogin, loginWait},
        {u"other"_s, Phase::Pacing, loginWait, none, begun},
        {u"failed"_s, Phase::AwaitingLogin, loginWait},
        {u"esc"_s, Phase::Stopped, loginGone, none, stoppedFor(u"stopped-by-user"_s)},
        {u"close"_s, Phase::Stopped, loginGone, none, stoppedFor(u"window-closed"_s)},
        {u"user"_s, Phase::AwaitingLogin, loginWait},
        {u"limit"_s, Phase::Stopped, loginGone, none, stoppedFor(u"daily-limit"_s)},
        {u"loggedIn"_s, Phase::Pacing, loginWait, none, begun},
        {u"emptied"_s, Phase::Stopped, loginGone, none, {u"dropped"_s}},
    };
    // Stopped at trial 1 by a verification page: it goes on once trial 1's page shows again (the
    // page's script showing it counts as much as a load).
    const QList<Expected> awaitingPage {
        {u"press"_s, Phase::Pacing, wallGone, none, begun},
        {u"pace"_s, Phase::AwaitingPage, wallWait},
        {u"time"_s, Phase::AwaitingPage, wallWait},
        {u"trial"_s, Phase::Pacing, wallWait, none, begun},
        {u"answer"_s, Phase::AwaitingPage, wallWait, answer},
        {u"reply"_s, Phase::Pacing, wallWait, none, begun},
        {u"login"_s, Phase::AwaitingPage, wallWait},
        {u"other"_s, Phase::AwaitingPage, wallWait},
        {u"failed"_s, Phase::AwaitingPage, wallWait},
        {u"esc"_s, Phase::Stopped, wallGone, none, stoppedFor(u"stopped-by-user"_s)},
        {u"close"_s, Phase::Stopped, wallGone, none, stoppedFor(u"window-closed"_s)},
        {u"user"_s, Phase::AwaitingPage, wallWait},
        {u"limit"_s, Phase::Stopped, wallGone, none, stoppedFor(u"daily-limit"_s)},
        {u"loggedIn"_s, Phase::AwaitingPage, wallWait},
        {u"emptied"_s, Phase::Stopped, wallGone, none, {u"dropped"_s}},
    };

    const QList<std::pair<Phase, QList<Expected>>> table {
        {Phase::Idle, idle},
        {Phase::Pacing, pacing},
        {Phase::Opened, opened},
        {Phase::Pausing, pausing},
        {Phase::Submitted, submitted},
        {Phase::PacingReplyOpen, pacingReplyOpen},
        {Phase::Finished, finished},
        {Phase::Stopped, stopped},
        {Phase::AwaitingLogin, awaitingLogin},
        {Phase::AwaitingPage, awaitingPage},
    };
    for (const auto &[phase, rows] : table) {
        for (const Expected &row : rows) {
            QTest::addRow("%s in %s", qPrintable(row.input), phaseName(phase))
                << periodsFor(phase).replyMs << stepsTo(phase) << row.input << row.after
                << row.outcomes << row.actions << row.emitted;
        }
    }
}

void TestBatchRunner::everyInputInEveryPhase()
{
    QFETCH(int, replyMs);
    QFETCH(QStringList, steps);
    QFETCH(QString, input);
    QFETCH(Phase, after);
    QFETCH(QStringList, outcomes);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, emitted);

    Fixture f({60000, 60000, replyMs});
    for (const QString &step : std::as_const(steps))
        f.input(step);
    f.browser.clearActions();
    f.emitted.clear();
    f.input(input);
    QCOMPARE(f.runner.driver().phase(), after);
    QCOMPARE(f.recorded(), outcomes);
    QCOMPARE(f.browser.actions(), actions);
    QCOMPARE(f.emitted, emitted);
    // Only a batch that runs or waits holds the browser.
    QCOMPARE(f.runner.driver().holdsMainBrowser(),
             f.runner.driver().running() || f.runner.driver().waiting());
    // The pace runs exactly while the batch paces.
    QCOMPARE(f.pace()->isActive(), after == Phase::Pacing || after == Phase::PacingReplyOpen);
}

// The reply wait never shortens the next trial's time: the pace starts when a trial is settled,
// and an opened trial gets a full period for its page.
void TestBatchRunner::nextTrialOpensAFullPaceAfterTheLastSettled()
{
    const int paceMs = 30000;
    Fixture f({paceMs, 60000, 60000});
    for (const QString &step : stepsTo(Phase::Submitted))
        f.input(step);
    QVERIFY(!f.pace()->isActive());
    f.input(u"reply"_s);
    QVERIFY(f.pace()->isActive());
    QCOMPARE(f.pace()->interval(), paceMs);
    QVERIFY(f.pace()->remainingTime() > paceMs - 5000);
    f.input(u"pace"_s);
    QCOMPARE(f.runner.driver().openedTrial(), u"2"_s);
    // The last trial settled: the batch ends at once, with no pace after it.
    f.input(u"trial"_s);
    f.input(u"answer"_s);
    f.input(u"time"_s);
    f.input(u"reply"_s);
    QCOMPARE(f.runner.driver().phase(), Phase::Finished);
    QCOMPARE(f.runner.driver().BatchIndex(), 3);
}

void TestBatchRunner::ownPageWithoutItsAnswerGetsItsPassesAtItsLimit()
{
    Fixture f;
    for (const QString &step : stepsTo(Phase::Opened))
        f.input(step);
    f.input(u"trial"_s);
    f.browser.clearActions();
    f.input(u"time"_s); // its time to come is over: the first pass, as the page stands
    QCOMPARE(f.runner.driver().phase(), Phase::Pausing);
    QCOMPARE(f.browser.actions(), QStringList {u"click javascript:void(0)"_s});
    f.input(u"time"_s); // no answer came during the pause either
    QCOMPARE(f.recorded(), QStringList {u"1=not-sent:no-answer"_s});
    QVERIFY(!f.browser.actions().contains(submitClick));
}

// The reply is what the page shows from the submit's mark on, also when the page's script
// answers the click at once (an alert) and when the page's own clock ticks; a page that shows no
// reply within the reply's time counts as taken. Refusals, in whatever words, and the service's
// word that the trial was applied for before settle the trial: a new batch leaves it out.
void TestBatchRunner::replyIsReadFromThePageAtTheSubmit()
{
    Fixture f({60000, 60000, 0});
    for (const QString &step : stepsTo(Phase::Pausing))
        f.input(step);
    // The page's script answers the click at once, before any look at the page.
    f.browser.onClickAnchors = [&f](const QString &href) {
        if (href == submitClick.sliced(6))
            f.browser.raiseAlert(u"申请失败：该试用仅限新用户申请。"_s);
    };
    f.input(u"time"_s);
    QCOMPARE(f.outcomes.value(u"1"_s),
             TrialOutcome::refused(Cause::Refused, u"申请失败：该试用仅限新用户申请。"_s));

    // Only the page's clock ticks within the reply's time: the submit counts as taken.
    f.browser.onClickAnchors = [&f](const QString &href) {
        if (href == submitClick.sliced(6))
            f.browser.addReplyText(u"0天 3小时 5分 08秒"_s);
    };
    f.input(u"pace"_s);
    f.input(u"trial"_s);
    f.input(u"answer"_s);
    f.input(u"time"_s);
    QCOMPARE(f.outcomes.value(u"2"_s), TrialOutcome::submitted(u"美思"_s));

    // Both are settled for this run: a new batch of them has nothing to do.
    f.browser.onClickAnchors = {};
    f.input(u"press"_s);
    QCOMPARE(f.runner.driver().BatchCount(), 0);
}

// The service's word that the trial was applied for before is its own outcome: counted as
// applied, never tried again, and its page is not submitted again in this run.
// The reply's wait is over with nothing on the page: the trial reads sent, and its page stays
// watched. The service's reply that comes before the next trial opens lands on the row, and the
// watch ends with it.
void TestBatchRunner::lateReplyLandsAndEndsTheWatch()
{
    Fixture f({60000, 60000, 0});
    for (const QString &step : stepsTo(Phase::Submitted))
        f.input(step);
    f.input(u"time"_s);
    QCOMPARE(f.runner.driver().phase(), Phase::PacingReplyOpen);
    QCOMPARE(f.outcomes.value(u"1"_s), TrialOutcome::submitted(u"美思"_s));
    QVERIFY(f.runner.driver().awaitsLateReply());
    f.browser.clearActions();

    f.input(u"reply"_s);
    QCOMPARE(f.outcomes.value(u"1"_s),
             TrialOutcome::submitted(u"美思"_s, u"申请成功，请等待审核"_s));
    QCOMPARE(f.browser.actions(), QStringList {u"endReplyWatch"_s});
    QVERIFY(!f.runner.driver().awaitsLateReply());
    QCOMPARE(f.runner.driver().phase(), Phase::Pacing);
}

// The last trial's reply said nothing when its time was over: the batch ends once that reply can
// no longer come (its time again, or the reply for sure), and what comes meanwhile means what it
// would have in time.
void TestBatchRunner::lastTrialsReplyDecidesTheEnd_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<Phase>("after");
    QTest::addColumn<QStringList>("outcomes");
    QTest::addColumn<QStringList>("emitted");

    const QStringList ended {u"current -"_s, u"finished"_s};
    QTest::newRow("its time runs out") << u"pace"_s << Phase::Finished
                                       << QStringList {u"1=submitted"_s, u"2=submitted"_s} << ended;
    QTest::newRow("a late acceptance ends the batch at once")
        << u"reply"_s << Phase::Finished << QStringList {u"1=submitted"_s, u"2=submitted"_s}
        << ended;
    QTest::newRow("a late daily limit stops it")
        << u"limit"_s << Phase::Stopped
        << QStringList {u"1=submitted"_s, u"2=not-sent:daily-limit"_s}
        << QStringList {u"current -"_s, u"stopped daily-limit"_s};
    QTest::newRow("a late login page: it waits for a login, to send that trial again")
        << u"login"_s << Phase::AwaitingLogin
        << QStringList {u"1=submitted"_s, u"2=not-sent:login-ended+"_s}
        << QStringList {u"current -"_s, u"stopped login-ended goes-on"_s};
    QTest::newRow("the user's navigation: the end, as without the reply")
        << u"user"_s << Phase::Finished << QStringList {u"1=submitted"_s, u"2=submitted"_s}
        << ended;
}

void TestBatchRunner::lastTrialsReplyDecidesTheEnd()
{
    QFETCH(QString, input);
    QFETCH(Phase, after);
    QFETCH(QStringList, outcomes);
    QFETCH(QStringList, emitted);

    Fixture f({60000, 60000, 0});
    for (const QString &step : stepsTo(Phase::Submitted) + QStringList {u"reply"_s, u"pace"_s})
        f.input(step);
    for (const QString &step : {u"trial"_s, u"answer"_s, u"time"_s, u"time"_s})
        f.input(step);
    QCOMPARE(f.runner.driver().phase(), Phase::PacingReplyOpen);
    QVERIFY(f.pace()->isActive());
    QCOMPARE(f.pace()->interval(), 0); // the reply's time
    f.emitted.clear();
    f.input(input);
    QCOMPARE(f.runner.driver().phase(), after);
    QCOMPARE(f.recorded(), outcomes);
    QCOMPARE(f.emitted, emitted);
    QVERIFY(!f.pace()->isActive());
    QVERIFY(!f.browser.watching());
}

void TestBatchRunner::appliedBeforeIsSettled()
{
    Fixture f;
    for (const QString &step : stepsTo(Phase::Submitted))
        f.input(step);
    f.browser.addReplyText(u"您已经申请过该试用"_s);
    QCOMPARE(f.outcomes.value(u"1"_s), TrialOutcome::appliedBefore(u"您已经申请过该试用"_s));
    QVERIFY(f.outcomes.appliedIds().contains(u"1"_s));
    QCOMPARE(f.outcomes.appliedIds(), QSet<QString>({u"1"_s}));
    // A later look at its page records nothing over it.
    QVERIFY(!f.outcomes.record(u"1"_s, TrialOutcome::notSent(Cause::NotShownAnew)));
    f.input(u"press"_s);
    QCOMPARE(f.runner.driver().BatchIds(), QStringList({u"2"_s}));
}

// A verification wall costs one fix: once solved, the trial's page shows again, and the batch
// opens it anew after the pace and goes on to the end.
void TestBatchRunner::wallSolvedGoesOnFromItsTrial()
{
    Fixture f;
    for (const QString &step : stepsTo(Phase::AwaitingPage))
        f.input(step);
    // Solving it is the user's navigation, which stops nothing.
    f.input(u"user"_s);
    QVERIFY(f.runner.driver().waiting());
    f.input(u"trial"_s);
    QCOMPARE(f.runner.driver().phase(), Phase::Pacing);
    QCOMPARE(f.runner.driver().BatchIds(), QStringList({u"1"_s, u"2"_s}));
    f.browser.clearActions();
    for (const QString &step : {u"pace"_s, u"trial"_s, u"answer"_s, u"time"_s, u"reply"_s,
                                u"pace"_s, u"trial"_s, u"answer"_s, u"time"_s, u"reply"_s})
        f.input(step);
    QCOMPARE(f.runner.driver().phase(), Phase::Finished);
    QCOMPARE(f.recorded(), QStringList({u"1=submitted"_s, u"2=submitted"_s}));
    QCOMPARE(f.browser.actions().filter(u"navigate"_s),
             QStringList(
                 {u"navigate "_s + trialAddress(u"1"_s), u"navigate "_s + trialAddress(u"2"_s)}));
}

void TestBatchRunner::journalTellsTheBatchsCourse()
{
    Fixture f;
    for (const QString &step : {u"press"_s, u"pace"_s, u"login"_s, u"loggedIn"_s, u"esc"_s})
        f.input(step);
    QCOMPARE(f.journal.filter(u"batch-"_s),
             QStringList({u"mossbell: batch-start trials=2"_s,
                          u"mossbell: batch-stopped cause=login-ended detail=\"\""_s,
                          u"mossbell: batch-resume"_s, u"mossbell: batch-start trials=2"_s,
                          u"mossbell: batch-stopped cause=stopped-by-user detail=\"\""_s}));
    QCOMPARE(f.journal.filter(u"apply trial=1 "_s),
             QStringList({u"mossbell: apply trial=1 outcome=not-sent cause=login-ended "
                          "resumes=yes"_s,
                          u"mossbell: apply trial=1 outcome=not-reached cause=stopped-by-user"_s}));
}

namespace {

// The gaps the journal says were drawn, in order.
QList<int> gapsDrawn(const QStringList &journal)
{
    QList<int> gaps;
    for (const QString &line : journal) {
        if (line.startsWith(u"mossbell: pace ms="_s))
            gaps.append(line.sliced(18).toInt());
    }
    return gaps;
}

} // namespace

// Each gap is drawn anew within the range, runs Timer3 for as long, and is told to the journal.
void TestBatchRunner::gapsAreDrawnWithinThePace()
{
    Fixture f;
    const PaceRange range {100000, 200000};
    f.runner.setPace(range);
    QList<int> intervals;
    for (int batch = 0; batch < 40; ++batch) {
        f.input(u"press"_s);
        QVERIFY(f.pace()->isActive());
        intervals.append(f.pace()->interval());
    }
    QCOMPARE(gapsDrawn(f.journal), intervals);
    for (const int ms : intervals)
        QVERIFY2(ms >= range.minMs && ms <= range.maxMs, qPrintable(QString::number(ms)));
    QVERIFY(QSet<int>(intervals.cbegin(), intervals.cend()).size() > 1);
}

// A pace chosen while the batch runs leaves the gap under way as it was and holds from the next.
void TestBatchRunner::paceChosenHoldsFromTheNextGap()
{
    Fixture f;
    f.runner.start({u"1"_s, u"2"_s, u"3"_s});
    for (const QString &step : {u"pace"_s, u"trial"_s, u"answer"_s, u"time"_s, u"reply"_s})
        f.input(step);
    QCOMPARE(f.pace()->interval(), 60000);
    f.runner.setPace({5000, 10000});
    QVERIFY(f.pace()->isActive());
    QCOMPARE(f.pace()->interval(), 60000);
    QCOMPARE(f.runner.driver().pace(), (PaceRange {5000, 10000}));
    for (const QString &step : {u"pace"_s, u"trial"_s, u"answer"_s, u"time"_s, u"reply"_s})
        f.input(step);
    QCOMPARE(f.runner.driver().openedTrial(), QString());
    QVERIFY(f.pace()->isActive());
    QVERIFY(f.pace()->interval() >= 5000 && f.pace()->interval() <= 10000);
    QCOMPARE(gapsDrawn(f.journal), QList<int>({60000, 60000, f.pace()->interval()}));
}

// The service asks to wait at trial 1: it is not sent, waits at the end of the queue while its row
// says so, every later gap is twice as long, and its page is opened and submitted once more.
void TestBatchRunner::busyTrialIsTriedAgainAtTheEndMoreSlowly()
{
    Fixture f({1000, 60000, 60000});
    for (const QString &step : stepsTo(Phase::Submitted))
        f.input(step);
    f.input(u"busy"_s);
    QCOMPARE(f.outcomes.value(u"1"_s), TrialOutcome::busy(u"操作过于频繁，请稍后再试"_s, 1, true));
    QVERIFY(f.runner.driver().running());
    QCOMPARE(f.runner.driver().BatchIds(), QStringList({u"1"_s, u"2"_s, u"1"_s}));
    QCOMPARE(f.pace()->interval(), 2000);
    QCOMPARE(f.journal.filter(u"apply trial=1 "_s),
             QStringList({u"mossbell: apply trial=1 outcome=not-sent cause=busy "
                          "reply=操作过于频繁，请稍后再试 busy-times=1 resumes=yes"_s}));

    f.browser.clearActions();
    for (const QString &step : {u"pace"_s, u"trial"_s, u"answer"_s, u"time"_s, u"reply"_s,
                                u"pace"_s, u"trial"_s, u"answer"_s, u"time"_s, u"reply"_s})
        f.input(step);
    QCOMPARE(f.runner.driver().phase(), Phase::Finished);
    QCOMPARE(f.recorded(), QStringList({u"1=submitted"_s, u"2=submitted"_s}));
    QCOMPARE(f.browser.actions().filter(u"navigate"_s),
             QStringList(
                 {u"navigate "_s + trialAddress(u"2"_s), u"navigate "_s + trialAddress(u"1"_s)}));
    QCOMPARE(f.browser.actions().count(submitClick), 2);
    QCOMPARE(gapsDrawn(f.journal), QList<int>({1000, 2000, 2000}));
}

// Three busy replies in a row: the batch stops for the service's slowdown, the trials not reached
// say so, and a new press goes on at the slowed pace.
void TestBatchRunner::thirdBusyReplyInARowStopsTheBatch()
{
    Fixture f({1000, 60000, 60000});
    for (const QString &step : stepsTo(Phase::Submitted))
        f.input(step);
    f.input(u"busy"_s);
    for (int i = 0; i < 2; ++i) {
        for (const QString &step : {u"pace"_s, u"trial"_s, u"answer"_s, u"time"_s, u"busy"_s})
            f.input(step);
    }
    QCOMPARE(f.runner.driver().phase(), Phase::Stopped);
    QCOMPARE(f.runner.driver().stopCause(), std::optional(Cause::SlowDown));
    QVERIFY(!f.pace()->isActive());
    QCOMPARE(f.emitted.constLast(), u"stopped slow-down"_s);
    // Trial 1 was asked to wait a second time, last; trial 2 waited in the queue and was not
    // reached again.
    QCOMPARE(f.recorded(), QStringList({u"1=not-sent:busy"_s, u"2=not-reached:slow-down"_s}));
    QCOMPARE(f.outcomes.value(u"1"_s).busyTimes, 2);

    f.input(u"press"_s);
    QCOMPARE(f.runner.driver().BatchIds(), QStringList({u"1"_s, u"2"_s}));
    QCOMPARE(f.pace()->interval(), 8000);
}

QTEST_GUILESS_MAIN(TestBatchRunner)
#include "tst_batchrunner.moc"
