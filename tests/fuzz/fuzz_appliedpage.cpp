// Fuzzes the applied-trials rules with a fetched page, the trial host and the applied-trials text
// (three parts of the input, cut at NUL bytes): the ids a page adds, and what became of each trial
// it links to.

#include "appliedpagerules.h"
#include "appliedstaterules.h"
#include "fuzzinput.h"

namespace {

void requireStatesHold(const QString &page, const QString &trialHost, const AppliedPageRead &read)
{
    const AppliedStatesRead states = readAppliedStates(page, trialHost, {});
    QStringList ids;
    for (const AppliedTrial &trial : states.trials) {
        ids.append(trial.id);
        const bool mayHaveDeadline = trial.state == AppliedState::ToClaim
            || trial.state == AppliedState::Claimed || trial.state == AppliedState::Expired;
        FuzzInput::require(mayHaveDeadline || trial.deadline.isEmpty(),
                           "only a win or its claim run out has a deadline", trial.id);
        FuzzInput::require(trial.name == trial.name.simplified(), "a name is one line of words",
                           trial.name);
    }
    QStringList distinct = ids;
    FuzzInput::require(distinct.removeDuplicates() == 0, "each trial is read once");
    for (const QString &id : read.newIds)
        FuzzInput::require(ids.contains(id), "every id taken has its state read", id);

    // What the page taught reads it the same way again: its boilerplate is its own.
    FuzzInput::require(readAppliedStates(page, trialHost, states.pageTemplate).trials
                           == states.trials,
                       "a page read with what it taught reads the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QList<QString> parts = FuzzInput::splitText(data, size, 3);
    const QString &page = parts.at(0);
    const QString &trialHost = parts.at(1);
    const QString &appliedIds = parts.at(2);

    const AppliedPageRead read = readAppliedPage(page, trialHost, appliedIds);

    FuzzInput::require(read.newIds.size() <= 60, "at most 30 links of each form are read");
    QStringList distinct = read.newIds;
    FuzzInput::require(distinct.removeDuplicates() == 0, "a new id is listed once");
    for (const QString &id : read.newIds) {
        FuzzInput::require(id.size() >= 4 && !id.contains(u' '),
                           "a new id is a single word of at least 4 characters", id);
        FuzzInput::require(!containsAppliedId(appliedIds, id), "a known id is not new again", id);
    }

    // Adding what the page gave makes every id known, counts each once, and a second reading of
    // the same page then finds nothing new.
    const QString extended = withAppliedIds(appliedIds, read.newIds);
    FuzzInput::require(appliedIdCount(extended) == appliedIdCount(appliedIds) + read.newIds.size(),
                       "each added id is one more entry", extended);
    for (const QString &id : read.newIds)
        FuzzInput::require(containsAppliedId(extended, id), "an added id is known", id);
    FuzzInput::require(readAppliedPage(page, trialHost, extended).newIds.isEmpty(),
                       "a page read again adds nothing");

    requireStatesHold(page, trialHost, read);
    return 0;
}
