// Fuzzes the reading of the service's reply to a submit: two texts the page showed and the words
// of an alert, and the text of a result page (four parts of the input, cut at NUL bytes), and what
// each says of the trial.

#include "fuzzinput.h"
#include "replyrules.h"

using namespace Qt::StringLiterals;

// The rules are checked against one another, not against expected texts: what replySays and
// resultPageSays read in a text settles which outcome, wait and quote must go with it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QList<QString> parts = FuzzInput::splitText(data, size, 4);
    const PageReply reply {{parts.at(0), parts.at(1)}, {parts.at(2)}};

    const QString quote = replyQuote(reply);
    // size() counts UTF-16 units, and a closing "…" counts towards the limit too.
    FuzzInput::require(quote.size() <= replyQuoteLength, "the quote fits its row", quote);
    FuzzInput::require(quote == quote.simplified(), "the quote has its blanks collapsed", quote);
    // Text decoded from UTF-8 holds no lone surrogate, so a high one at the end could come only
    // from a cut through a pair. The empty quote is let through first, since back() needs a
    // character.
    FuzzInput::require(quote.isEmpty() || !quote.back().isHighSurrogate(),
                       "the quote ends on a whole character", quote);
    const QString words = replyWords(reply);
    // "…" is a single unit, so chopped(1) leaves the kept beginning: for the words "abcdef", the
    // quote "abc…" passes because they start with "abc".
    FuzzInput::require(quote == words
                           || (quote.endsWith(u'…') && words.startsWith(quote.chopped(1))),
                       "the quote is the reply, or its beginning and \"…\"", quote);

    const ReplySays says = replySays(reply);
    // Words that match no rule must therefore not read as Nothing.
    FuzzInput::require((says == ReplySays::Nothing) == quote.isEmpty(),
                       "only a reply that says nothing has no words", quote);

    // The page shows the very trial that was submitted, so the reply alone has to decide the
    // outcome.
    const ShownPage page {ShownPage::Kind::Trial, u"10001"_s, {}};
    const TrialOutcome outcome = outcomeOfReply(u"10001"_s, page, reply, u"a"_s);
    FuzzInput::require(outcome.reply == quote, "the outcome quotes the reply", outcome.reply);
    // The equality binds both ways: silence counts as sent, while words that read as Other must
    // not.
    FuzzInput::require((outcome.kind == TrialOutcome::Kind::Submitted)
                           == (says == ReplySays::Success || says == ReplySays::Nothing),
                       "sent needs a reply that says so, or none", quote);
    FuzzInput::require((outcome.kind == TrialOutcome::Kind::AppliedBefore)
                           == (says == ReplySays::AppliedBefore),
                       "applied before is its own outcome", quote);
    FuzzInput::require((outcome.cause == TrialOutcome::Cause::Busy) == (says == ReplySays::Busy),
                       "a reply that asks to wait is its own outcome", quote);
    FuzzInput::require(outcome.clicked, "every outcome of a submit is of a click", quote);
    FuzzInput::require(outcome.maySendAgain() == (says == ReplySays::Busy),
                       "a submit is never sent again, but for a word to wait", quote);
    // A reply without words keeps the wait going, though outcomeOfReply takes the same reply as
    // Submitted.
    FuzzInput::require(awaitsSubmitReply(u"10001"_s, page, reply)
                           == (says == ReplySays::Nothing || says == ReplySays::Other),
                       "the wait goes on only for a reply that settles nothing yet", quote);

    // The page the submit led to, read by its words alone.
    const QString &text = parts.at(3);
    PageReply led;
    // Only the result page is filled in, so no shown text or alert takes part.
    led.resultPage = PageReply::ResultPage {u"http://try.test/result.htm"_s, u"结果"_s, text};
    const ResultPageSays pageSays = resultPageSays(text);
    const QString pageQuote = resultPageQuote(text);
    FuzzInput::require(pageQuote.size() <= replyQuoteLength, "the page's quote fits its row",
                       pageQuote);
    FuzzInput::require((pageSays == ResultPageSays::Nothing) == pageQuote.isEmpty(),
                       "the page is quoted by the lines that say what it says", pageQuote);
    const TrialOutcome onPage = outcomeOfReply(
        u"10001"_s, ShownPage {ShownPage::Kind::Other, {}, u"结果"_s}, led, u"a"_s);
    FuzzInput::require(onPage.clicked, "a result page answers a click", pageQuote);
    // The outcome of a text with this label need not follow resultPageSays, so the two checks
    // below are waived for it; the checks above still hold.
    const bool trialPage = text.contains(u"价值 :"_s);
    FuzzInput::require(trialPage || onPage.maySendAgain() == (pageSays == ResultPageSays::Busy),
                       "a result page sends nothing again, but for a word to wait", pageQuote);
    // Verification comes with a quote, as required above, and still gives OtherPage, so this cause
    // does not imply an empty quote.
    FuzzInput::require(trialPage
                           || (onPage.cause == TrialOutcome::Cause::OtherPage)
                               == (pageSays == ResultPageSays::Nothing
                                   || pageSays == ResultPageSays::Verification),
                       "a page that says nothing the rules know is a page of the service's own",
                       pageQuote);
    return 0;
}
