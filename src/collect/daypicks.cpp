#include "daypicks.h"

#include <algorithm>
#include <functional>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

using Condition = DayPicks::Condition;

// The rows still kept, as display positions, and the picks as they are made.
class Narrowing
{
public:
    explicit Narrowing(const QList<TickCandidate> &rows)
        : m_rows(rows)
        , m_kept(rows.size())
    {
        std::iota(m_kept.begin(), m_kept.end(), 0);
    }

    // Keeps the rows that `keeps` finds among those kept (it gives their places in the list it is
    // handed), and records the others as left out by `condition`.
    void narrow(Condition condition,
                const std::function<QList<int>(const QList<TickCandidate> &)> &keeps)
    {
        QList<int> kept;
        for (const int place : keeps(candidates()))
            kept.append(m_kept.at(place));
        std::sort(kept.begin(), kept.end());
        record(condition, kept);
        m_kept = kept;
    }

    // The first `count` rows kept by their chance, the best first.
    QList<int> pickBest(int count)
    {
        QList<int> picked;
        for (const int place :
             rowsByChance(candidates()).first(std::clamp<qsizetype>(count, 0, m_kept.size())))
            picked.append(m_kept.at(place));
        QList<int> inDisplayOrder = picked;
        std::sort(inDisplayOrder.begin(), inDisplayOrder.end());
        record(Condition::Count, inDisplayOrder);
        return picked;
    }

    const QList<DayPicks::LeftOut> &leftOut() const { return m_leftOut; }

private:
    QList<TickCandidate> candidates() const
    {
        QList<TickCandidate> kept;
        kept.reserve(m_kept.size());
        for (const int row : m_kept)
            kept.append(m_rows.at(row));
        return kept;
    }

    // Records the rows kept until now that `kept` (in display order) leaves out.
    void record(Condition condition, const QList<int> &kept)
    {
        QList<int> left;
        std::set_difference(m_kept.cbegin(), m_kept.cend(), kept.cbegin(), kept.cend(),
                            std::back_inserter(left));
        m_leftOut.append({condition, left});
    }

    const QList<TickCandidate> &m_rows;
    QList<int> m_kept; // in display order
    QList<DayPicks::LeftOut> m_leftOut;
};

// The places of the rows that `keeps` holds to.
QList<int> placesWhere(const QList<TickCandidate> &rows,
                       const std::function<bool(const TickCandidate &)> &keeps)
{
    QList<int> places;
    for (int i = 0; i < rows.size(); ++i) {
        if (keeps(rows.at(i)))
            places.append(i);
    }
    return places;
}

} // namespace

QString DayPicks::conditionName(Condition condition)
{
    switch (condition) {
    case Condition::MinPrice:
        return u"min-price"_s;
    case Condition::MinUnits:
        return u"min-units"_s;
    case Condition::MaxApplicants:
        return u"max-applicants"_s;
    case Condition::Words:
        return u"words"_s;
    case Condition::SkipWords:
        return u"skip-words"_s;
    case Condition::Count:
        return u"count"_s;
    }
    return {};
}

DayPicks dayPicks(const QList<TickCandidate> &rows, const DayRule &rule)
{
    Narrowing narrowing(rows);
    if (const std::optional<double> floor = rule.minPrice) {
        narrowing.narrow(Condition::MinPrice, [floor](const QList<TickCandidate> &kept) {
            return rowsPricedAtLeast(kept, *floor);
        });
    }
    if (const std::optional<int> least = rule.minUnits) {
        narrowing.narrow(Condition::MinUnits, [least](const QList<TickCandidate> &kept) {
            return placesWhere(kept,
                               [least](const TickCandidate &row) { return row.units >= *least; });
        });
    }
    if (const std::optional<int> most = rule.maxApplicants) {
        narrowing.narrow(Condition::MaxApplicants, [most](const QList<TickCandidate> &kept) {
            return placesWhere(
                kept, [most](const TickCandidate &row) { return row.applicants <= *most; });
        });
    }
    if (!rule.words.isEmpty()) {
        narrowing.narrow(Condition::Words, [&rule](const QList<TickCandidate> &kept) {
            return rowsNamed(kept, rule.words);
        });
    }
    if (!rule.skipWords.isEmpty()) {
        narrowing.narrow(Condition::SkipWords, [&rule](const QList<TickCandidate> &kept) {
            const QList<int> named = rowsNamed(kept, rule.skipWords);
            QList<int> others;
            for (int place = 0; place < kept.size(); ++place) {
                if (!std::binary_search(named.cbegin(), named.cend(), place))
                    others.append(place);
            }
            return others;
        });
    }
    DayPicks picks;
    picks.picked = narrowing.pickBest(rule.count);
    picks.leftOut = narrowing.leftOut();
    return picks;
}
