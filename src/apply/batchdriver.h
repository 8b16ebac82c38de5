#pragma once

#include "pacerange.h"
#include "pagereply.h"
#include "shownpage.h"
#include "submitrules.h"
#include "trialoutcome.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the batch does with the trial it opened, once the submitting pass is due or the service
// has shown something else in its place.
struct BatchDecision
{
    bool submit = false; // click the page's submitting links, then read the page's reply
    std::optional<TrialOutcome> outcome; // otherwise, what became of the trial
    bool stop = false; // the service said no: the batch ends here, the trials after it unreached
};

// Decides from what the main browser shows, never from the time that has passed. `verdict` is the
// submitting rule's word on the page, for a trial page of `openedId`; `loadFailuresBefore` counts
// the trials before this one whose pages failed to load, in a row. Only the opened trial's own
// page, opened anew, is ever submitted; the login page or a page of the service's own stops the
// batch, and so does a second failed load in a row.
BatchDecision decideOpenedTrial(const QString &openedId, const ShownPage &page,
                                std::optional<SubmitVerdict> verdict, int loadFailuresBefore);

// What became of a submitted trial, read from `after`, the page shown after the submit (see
// outcomeOfReply): the login page stops the batch, whatever its reply said before it, and so does
// a page of the service's own that says nothing the rules know, a reply that today's applications
// are used up, and a failed load that follows another one; a result page, and a refusal in so many
// words, concern that trial alone.
BatchDecision decideSubmittedTrial(const TrialOutcome &outcome, const ShownPage &after,
                                   int loadFailuresBefore);

// The one owner of a batch's state, from the press of 批量申请 to its end: which trials it
// applies for, where it is, the trial it has opened and not yet settled, and why it stopped or
// what it waits for to go on. Every question "is a batch running?" is asked of it. It decides
// from facts; BatchRunner clicks, opens and keeps the time.
//
// A trial's road: the pace runs (Pacing), the trial is opened (Opened) until its own page is
// there with its answer, the first pass is clicked and the page given a pause (Pausing), the
// submit is clicked and the service's reply awaited (Submitted); the trial is settled and the pace
// runs again before the next one (Pacing, or PacingReplyOpen while its reply may still come). A
// stop for the ended login or for a page of the service's own leaves the batch waiting to go on by
// itself from the trial where it stopped.
//
// A trial whose submit was clicked is never submitted again in the run, whatever followed the
// click (TrialOutcome::maySendAgain), with two exceptions, each the service's word that it did not
// take the submit. The login page in answer to it: the batch waits for a new login and goes on
// with that trial first. A reply that asks to wait (busy): the trial goes to the end of the queue,
// at most twice in a batch, and every later gap is slower (slowedPace); the third busy reply in a
// row stops the batch. A new press after a batch that did not end goes on at the slowed pace.
//
// A reply may come after its wait is over: until the next trial opens (PacingReplyOpen), a later
// look at the page of the trial last submitted still reads it (lateReply), with the meaning it
// would have had in time: the login page, a page of the service's own or the daily limit stops the
// batch there.
class BatchDriver
{
public:
    enum class Phase {
        Idle, // never started in this run
        Pacing, // the pace runs before the next trial is opened, or before the end
        Opened, // its trial is opened: its own page, and the answer, are awaited
        Pausing, // the first pass is clicked; the page is given a pause before the submit
        Submitted, // the submit is clicked; the page's reply is awaited
        // The pace runs, and the reply to the trial last submitted may still come: it said nothing
        // for sure when its wait was over. Ends when the next trial opens, or at a reply for sure.
        PacingReplyOpen,
        Finished, // every trial was dealt with
        Stopped, // stopped before its end, for stopCause()
        AwaitingLogin, // the login ended; goes on by itself after a new login
        AwaitingPage, // a page of the service's own came; goes on once its trial's page shows
    };

    using TrialOutcomeOf = std::pair<QString, TrialOutcome>;
    // The time in milliseconds on a clock that only moves forward.
    using Clock = std::function<qint64()>;

    // What settling a trial gives: whether its submit is to be clicked now (its reply awaited
    // afterwards), or else the outcomes to record, in the batch's order: the trial's own, and those
    // of the trials after it when the batch stopped there.
    struct Step
    {
        bool submit = false;
        QList<TrialOutcomeOf> outcomes;
    };

    explicit BatchDriver(Clock clock = {});

    // Starts again from the first of `ticked`, in their order, with the pace before it. Trials
    // that are settled for this run (sent, or refused with a reason) are left out: each is tried
    // once. The slowdown of the batch before stays unless that batch came to its end.
    void start(const QStringList &ticked, const QSet<QString> &settledBefore);
    // The batch gives way to a new one, or to an emptied list: a submit whose reply is awaited
    // counts as sent with its reply unread, and the trials of a batch waiting to go on no longer
    // do. Returns those outcomes; the batch is over, with no cause of a stop.
    QList<TrialOutcomeOf> giveWay();

    // The range the user set for the gaps between trials; it holds from the next gap on.
    void setPace(const PaceRange &range) { m_pace = range; }
    // The range the next gap is drawn from: the user's, slowed by the service's busy replies.
    PaceRange pace() const;
    // The service's busy replies that slow this batch down.
    int busyReplies() const { return m_busyReplies; }

    // Whether the batch runs: from the press to its end or its stop, its waits left out.
    bool running() const;
    // Whether the batch waits to go on by itself (after a new login, or for its trial's page).
    bool waiting() const;
    // Whether the main browser is the batch's: it runs, or waits to go on. The single application
    // stays out of the browser meanwhile.
    bool holdsMainBrowser() const { return running() || waiting(); }
    Phase phase() const { return m_phase; }
    // Whether the pace runs before the next trial (or the end), the last reply open or not.
    bool pacing() const { return m_phase == Phase::Pacing || m_phase == Phase::PacingReplyOpen; }
    // Why the batch stopped, or waits; nothing unless it stopped or waits.
    std::optional<TrialOutcome::Cause> stopCause() const { return m_stopCause; }
    // What the cause of the stop names (a page's title, a load's failure); empty when nothing.
    const QString &stopDetail() const { return m_stopDetail; }
    bool waitsForLogin() const { return m_phase == Phase::AwaitingLogin; }
    // Whether a waiting batch goes on now that the main browser shows `page`: after the login
    // ended, the first page that the login page led to (a login lands wherever the service sends
    // it), not one that the window's own buttons opened; after a page of the service's own, the
    // page of the trial it stopped at.
    bool goesOnAt(const ShownPage &page);
    // The window's own buttons, address box or list take the main browser elsewhere: a page they
    // open is no landing of a login.
    void windowNavigates() { m_loginPageShown = false; }
    // A waiting batch goes on, after the pace, with the trials from the one where it stopped that
    // are not settled for this run (`settledBefore`). False, and the batch over, when none is left;
    // false and nothing changed when the batch does not wait.
    bool resume(const QSet<QString> &settledBefore);

    // The pace has run: opens the next trial and returns it, or ends the batch after the last one
    // and returns nothing. Nothing, too, when the batch is not pacing. Nothing more is read of the
    // trial submitted before.
    std::optional<QString> openNext();
    // Whether the page shown is the trial the batch opened, opened anew: `page` its trial page,
    // `revisited` reached through the history or by reloading.
    bool showsItsTrial(const ShownPage &page, bool revisited) const;
    // The first pass has been clicked on the opened trial's page.
    void firstPassClicked();

    // Settles the opened trial with the decision for the page shown, counting failed loads in a
    // row. A decision to submit leaves the trial waiting for its reply (call submitted() before the
    // click); a decision that stops the batch stops it (or leaves it waiting) at once.
    Step settle(const ShownPage &page, std::optional<SubmitVerdict> verdict);
    // The submit of the opened trial is to be clicked, with `answer` written.
    void submitted(const QString &answer);
    // Whether the reply to the submit may still come to the page shown, with what the page has
    // replied so far (see awaitsSubmitReply).
    bool replyAwaited(const ShownPage &page, const PageReply &reply) const;
    // Reads the page shown after the submit (`page`) and the page's reply to it: the submitted
    // trial's outcome, counting a failed load towards the failures in a row. A reply that said
    // nothing for sure (no reply, words of no table, a load under way) leaves its page read on
    // while the pace runs (PacingReplyOpen).
    Step settleSubmitted(const ShownPage &page, const PageReply &reply);
    // A page shows that today's applications are used up: the batch stops there, or stops waiting
    // to go on. A trial whose submit is awaiting its reply, in time or late, has that for its
    // reply.
    QList<TrialOutcomeOf> limitShown();

    // Whether the page shown is the batch's to read: its trial's page from its opening to the
    // reply read for sure (the watch of the page's reply runs that long).
    bool readsThePage() const;
    // Whether what the page of the trial last submitted shows may still change its outcome.
    bool awaitsLateReply() const { return m_phase == Phase::PacingReplyOpen; }
    // A later look at that page (awaitsLateReply): the outcome it reads now, when it differs from
    // the one recorded and says no less (replacesReading). It means what it would have in time:
    // where it stops the batch (the login page, a page of the service's own, the daily limit) the
    // Step holds the outcomes of the stop, that trial's first; where it asks to wait, the trial is
    // queued again. Empty when nothing changed.
    Step lateReply(const ShownPage &page, const PageReply &reply);
    // Nothing more is read of the trial last submitted: the pace runs on.
    void endLateReply();

    // Stops the batch for `cause`, the user's or the window's: every trial not settled yet is not
    // reached, except the opened one, which was: it is not sent, unless its submit went out, which
    // then counts as sent with its reply unread when the user stopped the batch. A waiting batch
    // stops waiting: its trials keep their outcomes, without going on by themselves. Returns each
    // outcome in the batch's order; nothing when no batch runs or waits.
    QList<TrialOutcomeOf> stop(TrialOutcome::Cause cause, const QString &detail = {});

    const QStringList &BatchIds() const { return m_ids; }
    int BatchCount() const { return int(m_ids.size()); }
    int BatchIndex() const { return m_index; }
    // The trial opened and not yet settled (its reply awaited included); empty when there is none.
    const QString &openedTrial() const { return m_opened; }
    // The time the rest of the queue will take: each trial at the mean time that a settled trial
    // took from its opening, and each gap before a trial not yet opened at the pace's mean;
    // unknown before one trial has been settled.
    std::optional<qint64> timeLeftMs() const;

private:
    // The opened trial is dealt with, `outcome` recorded (none: it stays as it was), the batch goes
    // on; `settles`: the trial is done with for this batch, not queued again.
    Step settled(const std::optional<TrialOutcome> &outcome, bool settles = true);
    // The service said no at `trialId` (the opened trial, or the one whose reply came late) with
    // `outcome`: the batch stops there for `cause`, or waits to go on from it.
    Step stoppedAt(const QString &trialId, const TrialOutcome &outcome, TrialOutcome::Cause cause);
    // The outcome of the trial opened when the batch stops for `cause`, as far as it got.
    TrialOutcome stoppedOpenedTrial(TrialOutcome::Cause cause, const QString &detail) const;
    // The service asked to wait, in `outcome`, at the submit of `trialId`, whose reply was read
    // after `busyInRowBefore` busy replies in a row: the trial is queued again, or the batch stops.
    Step busyReply(const QString &trialId, TrialOutcome outcome, int busyInRowBefore);
    void countLoad(ShownPage::Kind kind);

    Clock m_clock;
    Phase m_phase = Phase::Idle;
    std::optional<TrialOutcome::Cause> m_stopCause;
    QString m_stopDetail;
    QStringList m_ids;
    int m_index = 0;
    QString m_opened;
    QString m_answer;
    QSet<QString> m_settled;
    QList<TrialOutcomeOf> m_waiting; // a waiting batch's trials, with their outcomes
    int m_loadFailuresInRow = 0;
    qint64 m_openedMs = 0;
    qint64 m_workMs = 0; // the time the settled trials took, each from its opening
    int m_settledCount = 0;
    PaceRange m_pace;
    int m_busyReplies = 0;
    int m_busyInRow = 0;
    QHash<QString, int> m_busyTimes; // per trial, in this batch
    QHash<QString, TrialOutcome> m_busyQueued; // the busy trials queued again, not yet reopened
    // The trial last submitted, the outcome its reply was read as, and the busy replies in a row
    // before that reading: set on entering PacingReplyOpen, and read in that phase alone.
    struct LastSubmit
    {
        QString trialId;
        QString answer;
        TrialOutcome outcome;
        int busyInRowBefore = 0;
    };
    LastSubmit m_lastSubmit;
    // While the batch waits for a login: the login page is what the main browser came to last.
    bool m_loginPageShown = false;
};
