// Fuzzes the reading of the service's reply to a submit: the trial page's body before and after
// the submit (two parts of the input, cut at a NUL byte), and what the reply says of the trial.

#include "fuzzinput.h"
#include "outcomerules.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QList<QString> parts = FuzzInput::splitText(data, size, 2);
    const QString &before = parts.at(0);
    const QString &after = parts.at(1);

    const QString reply = submitReplyText(before, after);
    FuzzInput::require(!reply.contains(u'<') && !reply.contains(u'>'),
                       "the reply is text, without markup", reply);
    FuzzInput::require(reply == reply.simplified(), "the reply has its blanks collapsed", reply);
    FuzzInput::require(submitReplyText(after, after).isEmpty(), "an unchanged page has no reply");

    const ShownPage page {ShownPage::Kind::Trial, u"10001"_s, {}};
    const TrialOutcome outcome = outcomeOfSubmit(u"10001"_s, page, before, after, u"a"_s);
    FuzzInput::require(outcome.reply == reply, "the outcome keeps the reply", outcome.reply);
    if (outcome.kind == TrialOutcome::Kind::Submitted)
        FuzzInput::require(!replyRefuses(reply), "a refusal never reads as sent", reply);
    else
        FuzzInput::require(replyRefuses(reply), "only a refusal turns the trial page away", reply);
    return 0;
}
