#pragma once

#include "notifier.h"
#include "trialoutcome.h"

#include <QList>

#include <optional>

// What the desktop is told when a batch or a day ends, or stops and waits for the user.

// A batch's or a day's trials by what became of them, across its stops and its going on.
struct OutcomeCounts
{
    int submitted = 0; // the application went out and the service did not turn it away
    int refused = 0; // the submit went out and the service did not take it
    int notSent = 0; // nothing went out: not sent, not reached, applied for before

    static OutcomeCounts of(const QList<TrialOutcome> &outcomes);

    friend bool operator==(const OutcomeCounts &, const OutcomeCounts &) = default;
};

struct WorkEnd
{
    enum class Work { Batch, Day };

    Work work = Work::Batch;
    // Why it stopped, or waits; none when it dealt with every trial.
    std::optional<TrialOutcome::Cause> cause;
    QString detail; // what the cause names, as BatchRunner::stopped tells it
    bool waits = false; // it goes on by itself once the user has dealt with the service
    OutcomeCounts counts;
};

// The notification of `end`: the summary says which work ended, stopped or waits; the body gives
// the counts ("已提交 N 个", then "网站没有受理 N 个" and "未提交 N 个" where not zero) and the
// reason as the status line words it. Its default action brings the browser panel to the front
// for a login or a page of the service's, the list otherwise. None for a stop of the user's own
// making: the user's stop, the user's browsing, the window's close.
std::optional<Notifier::Notification> workNotice(const WorkEnd &end);

// The day's rule picked none of the `listed` rows of the day's collection.
Notifier::Notification nothingPickedNotice(qsizetype listed);
