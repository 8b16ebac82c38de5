#pragma once

#include "trialoutcome.h"

#include <QIcon>
#include <QString>

// How a trial's row in the list shows what the run did with it: an icon (each outcome its own
// shape, never its colour alone) and a sentence that serves as the row's tooltip and accessible
// description. A trial that did not go out always says why.
namespace OutcomeMarks {

QString description(const TrialOutcome &outcome);
QIcon icon(TrialOutcome::Kind kind);

// The status line's sentence when a batch stopped for `cause`, with how to go on: by itself (after
// a new login, or once its trial's page shows again) when `goesOnByItself`.
QString batchStopped(TrialOutcome::Cause cause, const QString &detail, bool goesOnByItself = false);

// The row the batch is applying for now.
QString currentDescription();
QIcon currentIcon();

} // namespace OutcomeMarks
