#pragma once

#include <QString>

// What this run did with one trial: the one record the batch and the single application write,
// and the list and the journal read.
struct TrialOutcome
{
    enum class Kind {
        Submitted, // the application went out, with `answer` in its answer field
        NoAnswer, // left unsubmitted: no answer was in place when it would have gone out
        NotReached, // the daily limit stopped the batch before this trial
    };

    Kind kind = Kind::NoAnswer;
    QString answer; // for Submitted: the answer written, empty when the page asked none

    friend bool operator==(const TrialOutcome &, const TrialOutcome &) = default;
};
