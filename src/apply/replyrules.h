#pragma once

#include "pagereply.h"
#include "shownpage.h"
#include "trialoutcome.h"

#include <QString>

// What the service's reply to a submit says of the application.
enum class ReplySays {
    Nothing, // no reply: the page stayed as it was
    Success, // a word of success, and no word that turns it around
    AppliedBefore, // the trial was applied for before
    DailyLimit, // today's applications are used up
    Busy, // the service asks to wait, or is busy: it did not take the application, for now
    Other, // anything else, in whatever words: the application was not shown to be taken
};

// The longest reply quoted on a trial's row, in characters.
inline constexpr qsizetype replyQuoteLength = 200;

// The reply's words, read from what the page showed after the submit: the texts that say
// something (digits and signs alone are a count; with the units of time, a clock), then the
// alerts' words, each once, its blanks collapsed, joined by blanks.
QString replyWords(const PageReply &reply);

// The reply as a trial's row quotes it: replyWords(), cut to replyQuoteLength characters with
// "…" where it was cut.
QString replyQuote(const PageReply &reply);

ReplySays replySays(const PageReply &reply);

// How often the page is looked at while the service's reply to a submit is awaited, besides each
// change of the reply: a load under way that ends, and the end of the wait, say nothing else.
inline constexpr int replyCheckMs = 50;

// Whether the service's reply to the submit of `trialId` may still come: a load is under way, or
// the trial's page is shown and its reply says nothing yet that settles the trial (success,
// applied before, the daily limit, busy). A reply in other words may be a step on the way
// ("提交中…"): it is read as a refusal only once the wait for the reply is over.
bool awaitsSubmitReply(const QString &trialId, const ShownPage &after, const PageReply &reply);

// What became of the submit of `trialId`, written with `answer`, from the page shown after it
// and the page's reply:
// - the daily limit in the reply: not sent, and the batch stops;
// - the trial applied for before: its own outcome, counted as applied;
// - the login page: not sent, the login ended (a reply quoted);
// - a word of success: sent, with the reply;
// - the service asks to wait, on any page but the login page: busy, not sent, to be tried again;
// - another page, a failed load, a load still under way: not sent, for that cause (a reply
//   quoted);
// - the trial's page with no reply at all: sent;
// - the trial's page with any other reply: refused, in the reply's words.
TrialOutcome outcomeOfReply(const QString &trialId, const ShownPage &after, const PageReply &reply,
                            const QString &answer);
