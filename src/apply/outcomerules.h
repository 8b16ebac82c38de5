#pragma once

#include "shownpage.h"
#include "submitrules.h"
#include "trialoutcome.h"

#include <QString>
#include <QStringView>

#include <optional>

// What became of a trial whose page the main browser does not show as its own, opened anew: the
// login page, a page of the service's own, a failed load, a load still under way, or a trial page
// that was not opened anew for it.
TrialOutcome outcomeOfShownPage(const ShownPage &page);

// What became of a trial whose page the submitting rule will not submit; nothing when it submits
// (Submit) and when the trial went out before and stays so (AlreadySubmitted).
std::optional<TrialOutcome> outcomeOfVerdict(SubmitVerdict verdict);

// The text that the submit brought onto the trial page: what the page's text after the submit
// holds beyond its text before (tags left out, blanks trimmed); empty when the text is unchanged.
QString submitReplyText(QStringView bodyBefore, QStringView bodyAfter);

// Whether a reply of the service turns the submit away: it holds one of the words of refusal.
bool replyRefuses(QStringView reply);

// Whether a reply of the service says that today's applications are used up.
bool replyShowsDailyLimit(QStringView reply);

// Whether the service's reply to the submit of `trialId` may still come: the trial page is shown
// with no new text yet, or a load is under way.
bool awaitsReply(const QString &trialId, const ShownPage &after, QStringView bodyBefore,
                 QStringView bodyAfter);

// The submitting rule's word on the page shown after the submit of `trialId`, written with
// `answer`: the login page, another page or a failed load turned it away; the trial page with a
// reply that refuses turned it away in so many words; the trial page unchanged, or with a reply
// that does not refuse, means that it went out.
TrialOutcome outcomeOfSubmit(const QString &trialId, const ShownPage &after, QStringView bodyBefore,
                             QStringView bodyAfter, const QString &answer);
