// Fuzzes the list-page rule with a page text, the ids seen earlier in the run and the
// applied-trials text (three parts of the input, cut at NUL bytes; the seen ids one per line).

#include "appliedpagerules.h"
#include "fuzzinput.h"
#include "listpagerules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QList<QString> parts = FuzzInput::splitText(data, size, 3);
    const QString &pageText = parts.at(0);
    const QStringList seenList = parts.at(1).split(u'\n');
    const QSet<QString> seenIds(seenList.begin(), seenList.end());
    const QString &appliedIds = parts.at(2);

    const ListPageCut cut = cutTrialList(pageText, seenIds, appliedIdSet(appliedIds));

    if (!cut.recognised) {
        FuzzInput::require(!cut.ended && cut.accepted.isEmpty(),
                           "a page that is not a list page yields nothing");
    }
    FuzzInput::require(cut.accepted.size() <= 56, "at most 56 offers are read from one page");
    QSet<QString> accepted;
    for (const TrialEntry &entry : cut.accepted) {
        // The id is the number read after "?id=" as NumberText writes it; only its length counts.
        FuzzInput::require(entry.id.size() > 4, "an accepted id is longer than 4 characters",
                           entry.id);
        FuzzInput::require(!seenIds.contains(entry.id), "an id seen earlier is not accepted again",
                           entry.id);
        FuzzInput::require(!containsAppliedId(appliedIds, entry.id),
                           "an applied-for id is not accepted", entry.id);
        FuzzInput::require(!accepted.contains(entry.id), "an id is accepted once per page",
                           entry.id);
        accepted.insert(entry.id);
    }
    return 0;
}
