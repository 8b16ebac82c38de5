#pragma once

#include "shownpage.h"
#include "submitrules.h"
#include "trialoutcome.h"

#include <QString>

#include <optional>

// What became of a trial whose page the main browser does not show as its own, opened anew: the
// login page, a page of the service's own, a failed load, a load still under way, or a trial page
// that was not opened anew for it.
TrialOutcome outcomeOfShownPage(const ShownPage &page);

// What became of a trial whose page the submitting rule will not submit; nothing when it submits
// (Submit) and when the trial went out before and stays so (AlreadySubmitted).
std::optional<TrialOutcome> outcomeOfVerdict(SubmitVerdict verdict);
