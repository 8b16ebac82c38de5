#pragma once

#include <QString>

// What this run did with one trial: the one record the batch and the single application write,
// and the list and the journal read. Nothing that did not go out is ever Submitted, and every
// trial that did not go out says why.
struct TrialOutcome
{
    enum class Kind {
        Submitted, // the application went out, with `answer` in its answer field
        NotSent, // the trial's page was reached, and the application did not go out
        NotReached, // the batch stopped before this trial
    };

    enum class Cause {
        None, // Submitted
        NoAnswer, // no answer was found: the shop page failed or does not name the keyword
        NoAnswerField, // the page asks a question and has no field for its answer
        LoginEnded, // the service showed its login page instead of the trial
        OtherPage, // the service showed a page of its own (`detail`: its title)
        LoadFailed, // the trial page did not load (`detail`: the status or error)
        StillLoading, // the trial page had not finished loading when it was to be submitted
        NotOpened, // the browser showed a page from its history or another trial's page
        NoSubmitLink, // the trial page holds no link that submits the application
        DailyLimit, // today's applications are used up
    };

    Kind kind = Kind::NotSent;
    Cause cause = Cause::None;
    QString answer; // for Submitted: the answer written, empty when the page asked none
    QString detail; // what the cause names: a page's title, a load's status or error

    static TrialOutcome submitted(const QString &answer)
    {
        return {Kind::Submitted, Cause::None, answer, {}};
    }
    static TrialOutcome notSent(Cause cause, const QString &detail = {})
    {
        return {Kind::NotSent, cause, {}, detail};
    }
    static TrialOutcome notReached(Cause cause, const QString &detail = {})
    {
        return {Kind::NotReached, cause, {}, detail};
    }

    // The journal's names: "submitted", "not-sent", "not-reached"; "login-ended", "other-page", …
    static QString kindName(Kind kind);
    static QString causeName(Cause cause);

    friend bool operator==(const TrialOutcome &, const TrialOutcome &) = default;
};
