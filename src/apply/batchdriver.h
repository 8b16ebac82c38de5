#pragma once

#include "shownpage.h"
#include "submitrules.h"
#include "trialoutcome.h"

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
// the trial pages before this one that failed to load, in a row. Only the opened trial's own page,
// opened anew, is ever submitted; the login page or a page of the service's own stops the batch,
// and so does a second failed load in a row.
BatchDecision decideOpenedTrial(const QString &openedId, const ShownPage &page,
                                std::optional<SubmitVerdict> verdict, int loadFailuresBefore);

// What became of a submitted trial, from the page shown after the submit (see outcomeOfSubmit):
// the service turning it away with the login page or a page of its own stops the batch, as does
// its reply that today's applications are used up; a refusal in so many words concerns that
// trial alone.
BatchDecision decideSubmittedTrial(const TrialOutcome &outcome, int loadFailuresBefore);

// The one owner of a batch's state, from the press of 批量申请 to its end: which trials it
// applies for, where it is, the trial it has opened and not yet settled, whether a tick is under
// way, and why it stopped. Every question "is a batch running?" is asked of it; the window's
// timer only paces it. It decides; the window clicks, waits and opens.
class BatchDriver
{
public:
    enum class Phase {
        Idle, // never started in this run
        Started, // pressed; no trial opened yet
        Opened, // its trial is opened, the submitting pass to come
        Submitted, // the submit was clicked; the page's reply is still to be read
        Settled, // the trial opened last is settled; the next one comes with the next tick
        Finished, // every trial was dealt with
        Stopped, // stopped before its end, for stopCause()
    };

    // A batch tick: the trial whose submitting pass is due (opened by the previous tick; empty when
    // there is none), the trial to open next (empty on the final tick), and the run it belongs to.
    struct Tick
    {
        QString settle;
        QString open;
        quint64 run = 0;
    };

    using TrialOutcomeOf = std::pair<QString, TrialOutcome>;
    // The time in milliseconds on a clock that only moves forward.
    using Clock = std::function<qint64()>;

    explicit BatchDriver(Clock clock = {});

    // Starts again from the first of `ticked`, in their order. Trials that are settled for this
    // run (sent, or refused with a reason) are left out: each is tried once.
    void start(const QStringList &ticked, const QSet<QString> &settledBefore);
    // After a stop for the login: starts again with those of its trials that are not settled for
    // this run (`settledBefore`). Only once per such stop; false when there is nothing to resume.
    bool resumeAfterLogin(const QSet<QString> &settledBefore);

    // Whether the batch runs: from the press to its final tick or its stop.
    bool running() const;
    Phase phase() const { return m_phase; }
    // Why the batch stopped; nothing unless its phase is Stopped.
    std::optional<TrialOutcome::Cause> stopCause() const { return m_stopCause; }
    // Whether the batch stopped because the login ended, and goes on by itself after a new login.
    bool waitsForLogin() const;

    // Begins the next tick and advances to the next slot: nothing while the batch does not run or
    // a tick is under way (its waits let the timer's next period come).
    std::optional<Tick> beginTick();
    void endTick() { m_tickUnderWay = false; }
    // Whether the tick may go on: its run still runs (not stopped, not started again since).
    bool isCurrent(const Tick &tick) const { return running() && tick.run == m_run; }
    // The final tick has settled the last trial: the batch ends.
    void finish();

    // The batch has opened `id` in the main browser; its submitting pass comes with the next tick.
    void opened(const QString &id);
    // Whether the page shown is the trial the batch opened, opened anew by the batch: `page` its
    // trial page, `visit` the main browser's visit of it, `revisited` reached through the history.
    bool showsItsTrial(const ShownPage &page, const TrialVisit &visit, bool revisited) const;

    // Settles the opened trial with the decision for the page shown, counting failed loads in a
    // row. A decision to submit leaves the trial waiting for its reply (submitted()); a decision
    // that stops the batch is carried out by stop(). Call only with a trial opened.
    BatchDecision settle(const ShownPage &page, std::optional<SubmitVerdict> verdict);
    // The submit of the opened trial was clicked on a page whose body was `bodyBefore`, with
    // `answer` written.
    void submitted(const QString &bodyBefore, const QString &answer);
    // Whether the reply to the submit may still come to the page shown (see awaitsReply).
    bool replyAwaited(const ShownPage &page, QStringView bodyAfter) const;
    // Reads the page shown after the submit (`page`, whose body is `bodyAfter`): the submitted
    // trial's outcome. A decision that stops the batch is carried out by stop().
    std::pair<QString, BatchDecision> settleSubmitted(const ShownPage &page, QStringView bodyAfter);

    // Stops the batch for `cause`: every ticked trial not settled yet (the opened one included)
    // is not reached, except the opened one, which is not sent when the user stopped the batch or
    // left its page, or when its submit was answered so. Returns each of them with its outcome,
    // in the batch's order.
    QList<TrialOutcomeOf> stop(TrialOutcome::Cause cause, const QString &detail = {});

    const QStringList &BatchIds() const { return m_ids; }
    int BatchCount() const { return int(m_ids.size()); }
    int BatchIndex() const { return m_index; }
    // The trial opened and not yet settled (its reply awaited included); empty when there is none.
    const QString &openedTrial() const { return m_opened; }
    // Whether the trial shown as opened by the batch is `id`'s page, opened by the batch.
    bool openedByBatch(const QString &id) const { return !id.isEmpty() && id == m_opened; }
    // The time the trials not yet settled will take, at the mean time between settled trials (the
    // first counted from its opening); unknown before one trial has been settled.
    std::optional<qint64> timeLeftMs() const;

private:
    void settled();

    Clock m_clock;
    Phase m_phase = Phase::Idle;
    std::optional<TrialOutcome::Cause> m_stopCause;
    bool m_resumed = false;
    bool m_tickUnderWay = false;
    QStringList m_ids;
    int m_index = 0;
    QString m_opened;
    QString m_bodyBefore;
    QString m_answer;
    QSet<QString> m_settled;
    int m_loadFailuresInRow = 0;
    quint64 m_run = 0;
    std::optional<qint64> m_firstOpenedMs;
    qint64 m_lastSettledMs = 0;
    int m_settledCount = 0;
};
