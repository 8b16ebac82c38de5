// Fuzzes the day's rule over rows cut from pages: whatever the names and figures, and whatever
// rule the settings file holds, every row is picked or left out by exactly one condition, the
// picks are the rule's count at most, each meets every condition in force, and they come the best
// chance first. Two parts of the input, cut at a NUL byte: the settings file's text, then the
// rows, one a line, as "name TAB price TAB units TAB applicants".

#include "daypicks.h"
#include "fuzzinput.h"
#include "leadingnumber.h"
#include "settings.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

QList<TickCandidate> rowsOf(const QString &text)
{
    QList<TickCandidate> rows;
    for (const QString &line : text.split(u'\n')) {
        const QStringList cells = line.split(u'\t');
        rows.append({cells.value(0), LeadingNumber(cells.value(1)), LeadingNumber(cells.value(2)),
                     LeadingNumber(cells.value(3))});
    }
    return rows;
}

bool named(const QString &name, const QStringList &words)
{
    return std::any_of(words.cbegin(), words.cend(), [&name](const QString &word) {
        return name.contains(word, Qt::CaseInsensitive);
    });
}

void checkPicks(const QList<TickCandidate> &rows, const DayRule &rule)
{
    const DayPicks picks = dayPicks(rows, rule);
    QList<int> every = picks.picked;
    for (const DayPicks::LeftOut &left : picks.leftOut)
        every += left.rows;
    std::sort(every.begin(), every.end());
    QList<int> all(rows.size());
    std::iota(all.begin(), all.end(), 0);
    FuzzInput::require(every == all, "each row picked or left out, once");
    FuzzInput::require(picks.picked.size() <= rule.count, "no more picks than the count");
    for (qsizetype i = 0; i < picks.picked.size(); ++i) {
        const TickCandidate &row = rows.at(picks.picked.at(i));
        FuzzInput::require(!rule.minPrice || (row.price > 0 && row.price >= *rule.minPrice),
                           "a pick meets the price floor", row.name);
        FuzzInput::require(!rule.minUnits || row.units >= *rule.minUnits,
                           "a pick offers the least units", row.name);
        FuzzInput::require(!rule.maxApplicants || row.applicants <= *rule.maxApplicants,
                           "a pick has no more than the most applicants", row.name);
        FuzzInput::require(rule.words.isEmpty() || named(row.name, rule.words),
                           "a pick holds a word", row.name);
        FuzzInput::require(!named(row.name, rule.skipWords), "a pick holds no word to skip",
                           row.name);
        if (i > 0) {
            const TickCandidate &before = rows.at(picks.picked.at(i - 1));
            FuzzInput::require(!(winningChance(row) > winningChance(before)),
                               "the picks come the best chance first", row.name);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QList<QString> parts = FuzzInput::splitText(data, size, 2);
    QString error;
    const std::optional<Settings> settings = Settings::fromIni(parts.at(0), u"fuzz"_s, &error);
    FuzzInput::require(settings || (!error.isEmpty() && !error.contains(u'\n')),
                       "a settings file is read, or refused in one line", error);
    checkPicks(rowsOf(parts.at(1)), settings ? settings->Day : DayRule());
    return 0;
}
