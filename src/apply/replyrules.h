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

// What the words that the page showed after the submit (its texts and alerts) say; the result
// page, if one came, is read apart (resultPageSays).
ReplySays replySays(const PageReply &reply);

// What a page of the service's own that a submit led to says (a result page), from its text.
// Such a page holds the site's own words around its message, so only the words of a table count:
// whatever else it says, it is a page that says nothing the rules know.
enum class ResultPageSays {
    Nothing, // no word of any table: a page that is no answer to the submit
    Verification, // the service asks for a code or a check before it goes on
    DailyLimit,
    AppliedBefore,
    Success, // a word of success, and no word that turns it around
    Busy,
    Refusal, // a word of refusal ("申请失败", "该试用已结束")
};

ResultPageSays resultPageSays(QStringView text);

// The result page as a trial's row quotes it: its lines that hold a word of the tables, blanks
// collapsed, joined by blanks, cut as replyQuote() cuts.
QString resultPageQuote(QStringView text);

// Whether the words quoted from a reply hold a word of the tables (success, applied before, the
// daily limit, busy, a refusal, a verification): such words say what became of the application
// for sure. Words of no table may be a line of the page's own that the reply watch has not yet
// learnt to leave out.
bool holdsKnownReplyWords(QStringView words);

// Whether `later`, a later reading of the submit that `earlier` was read from, replaces it: a
// later reading never says less. Once the reply has been read in words of the tables, only a
// reading in such words too replaces it; a reading with nothing in it, or in words of no table
// (a line of the page's own), never does.
bool replacesReading(const TrialOutcome &earlier, const TrialOutcome &later);

// How often the page is looked at while the service's reply to a submit is awaited, besides each
// change of the reply: a load under way that ends, and the end of the wait, say nothing else.
inline constexpr int replyCheckMs = 50;

// Whether the service's reply to the submit of `trialId` may still come: a load is under way and
// no result page has come yet, or the trial's page is shown and its reply says nothing yet that
// settles the trial (success, applied before, the daily limit, busy). A reply in other words may
// be a step on the way ("提交中…"): it is read as a refusal only once the wait for it is over.
bool awaitsSubmitReply(const QString &trialId, const ShownPage &after, const PageReply &reply);

// What became of the submit of `trialId`, written with `answer`, from the page shown after it
// and the page's reply. Every outcome is of a click; only a busy one and one of the login page
// may be sent again.
// - the page's words first: the daily limit (not taken, the batch stops), the trial applied for
//   before, a word of success (sent, also when the login page follows it), the service asking to
//   wait (busy);
// - the login page, with no such word before it: the session had ended, and the service took
//   nothing (sessionEnded, any reply quoted, a refusal's words too);
// - a result page (one that is no trial's page): read by resultPageSays: a verification page, or
//   a page that says nothing the rules know, is a page of the service's own (sent, its reply
//   unreadable); the rest as above, a word of refusal reading as refused;
// - another page, a failed load, a load still under way: sent, its reply unreadable for that
//   cause (a reply quoted);
// - the trial's page with no reply at all: sent;
// - the trial's page with any other reply: refused, in the reply's words.
TrialOutcome outcomeOfReply(const QString &trialId, const ShownPage &after, const PageReply &reply,
                            const QString &answer);
