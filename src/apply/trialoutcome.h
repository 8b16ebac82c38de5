#pragma once

#include "journal.h"

#include <QList>
#include <QString>

// What this run did with one trial: the one record the batch and the single application write,
// and the list and the journal read. Nothing that did not go out is ever Submitted, and every
// trial that did not go out says why. A trial whose submit was clicked is never sent again in the
// run, unless the service said that it did not take it (see maySendAgain).
struct TrialOutcome
{
    enum class Kind {
        Submitted, // the application went out and the service did not turn it away
        NotSent, // the trial's page was reached, and the application did not go out
        NotReached, // the batch stopped before this trial
        // The service answered the submit that the trial was applied for before: nothing went out
        // now, and the trial counts as applied for.
        AppliedBefore,
    };

    enum class Cause {
        None, // Submitted
        NoAnswer, // no answer was found: the shop page failed or does not name the keyword
        NoAnswerField, // the page asks a question and has no field for its answer
        QuestionUnreadable, // the page asks a question whose keyword could not be read
        // The service showed its login page instead of the trial, or in answer to the submit (an
        // application needs a session: the service did not take it)
        LoginEnded,
        OtherPage, // the service showed a page of its own (`detail`: its title)
        LoadFailed, // the trial page did not load (`detail`: the status or error)
        StillLoading, // the trial page had not finished loading when it was to be submitted
        NotShownAnew, // the browser showed a page from its history or another trial's page
        LeftByUser, // the user opened another page in the main browser while the batch ran
        StoppedByUser, // the user stopped the batch (Esc, the list menu)
        WindowClosed, // the window was closed while the batch ran
        NoSubmitLink, // the trial page holds no link that submits the application
        Refused, // the service answered the submit with a refusal (`reply`: its words)
        DailyLimit, // today's applications are used up
        // Submitted: the work was stopped before the service's reply was read. A Submitted outcome
        // with OtherPage, LoadFailed or StillLoading says, in the same way, what came after the
        // click instead of a reply that could be read.
        ReplyUnread,
        // The service asked to wait, or said it was busy (`reply`: its words): the application
        // did not go out, and the trial is tried again later (`busyTimes`: how often it was so)
        Busy,
        SlowDown, // the service asked the batch to wait three times in a row: it stopped
    };

    Kind kind = Kind::NotSent;
    Cause cause = Cause::None;
    QString answer; // for Submitted: the answer written, empty when the page asked none
    QString detail; // what the cause names: a page's title, a load's status or error
    QString reply; // the text the service showed on the trial page in answer to the submit
    // The batch takes the trial up again by itself: after a new login, once the main browser
    // shows the trial's page again after a page of the service's own, or, when the service asked
    // it to wait, at the end of its queue.
    bool resumes = false;
    // For Busy: how many times in this batch the service asked this trial to wait.
    int busyTimes = 0;
    // The submit link was clicked for this trial: the application went out, whatever the service
    // made of it.
    bool clicked = false;

    static TrialOutcome submitted(const QString &answer, const QString &reply = {})
    {
        return {Kind::Submitted, Cause::None, answer, {}, reply, false, 0, true};
    }
    // The submit went out and was stopped before its reply could be read: it counts as sent, so
    // that it never goes out twice.
    static TrialOutcome submittedUnread(const QString &answer)
    {
        return {Kind::Submitted, Cause::ReplyUnread, answer, {}, {}, false, 0, true};
    }
    // The submit went out, and what came after it was no reply that could be read: `cause` says
    // what came instead (a page of the service's own, a failed load, a load still under way), with
    // its `detail` and any `reply` read before it. It counts as sent.
    static TrialOutcome submittedUnreadable(const QString &answer, Cause cause,
                                            const QString &detail = {}, const QString &reply = {})
    {
        return {Kind::Submitted, cause, answer, detail, reply, false, 0, true};
    }
    static TrialOutcome notSent(Cause cause, const QString &detail = {})
    {
        return {Kind::NotSent, cause, {}, detail, {}};
    }
    static TrialOutcome notReached(Cause cause, const QString &detail = {})
    {
        return {Kind::NotReached, cause, {}, detail, {}};
    }
    // The service turned the submit away in so many words (Refused), or said that today's
    // applications are used up (DailyLimit).
    static TrialOutcome refused(Cause cause, const QString &reply)
    {
        return {Kind::NotSent, cause, {}, {}, reply, false, 0, true};
    }
    // The service answered the submit with its login page, and no word before it that the
    // application was taken (`reply`: any words there were): the session had ended, so the service
    // took nothing, and the trial goes out again after a new login.
    static TrialOutcome sessionEnded(const QString &reply = {})
    {
        return {Kind::NotSent, Cause::LoginEnded, {}, {}, reply, false, 0, true};
    }
    // The service asked to wait in `reply`: it did not take the submit, and the trial may be sent
    // again.
    static TrialOutcome busy(const QString &reply, int times = 1, bool triedAgain = false)
    {
        return {Kind::NotSent, Cause::Busy, {}, {}, reply, triedAgain, times, true};
    }
    // This outcome, with the batch's word that it takes the trial up again by itself (or not).
    TrialOutcome resuming(bool byItself = true) const
    {
        TrialOutcome outcome = *this;
        outcome.resumes = byItself;
        return outcome;
    }
    // The service said, in `reply`, that the trial was applied for before.
    static TrialOutcome appliedBefore(const QString &reply)
    {
        return {Kind::AppliedBefore, Cause::None, {}, {}, reply, false, 0, true};
    }

    // Whether anything in this run may submit the trial again: only when its submit was never
    // clicked, or when the service said that it did not take the submit: it asked for a later try
    // (Busy), or answered with its login page (sessionEnded). Whatever else followed a click (a
    // reply, a result page, a failed load, another page, the daily limit, the work stopped), the
    // application went out once and stays so.
    bool maySendAgain() const
    {
        return !clicked || cause == Cause::Busy
            || (kind == Kind::NotSent && cause == Cause::LoginEnded);
    }

    // The journal's names: "submitted", "not-sent", "not-reached", "applied-before"; "login-ended",
    // "other-page", …
    static QString kindName(Kind kind);
    static QString causeName(Cause cause);
    // The fields of the journal's "apply" line for `trialId` with this outcome.
    QList<Journal::Field> journalFields(const QString &trialId) const;

    friend bool operator==(const TrialOutcome &, const TrialOutcome &) = default;
};
