#include "tickrules.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace {

// The first `count` positions in the order `before` gives, then put back in display order.
QList<int>
firstInOrder(const QList<TickCandidate> &rows, int count,
             const std::function<bool(const TickCandidate &, const TickCandidate &)> &before)
{
    QList<int> positions(rows.size());
    std::iota(positions.begin(), positions.end(), 0);
    std::stable_sort(positions.begin(), positions.end(),
                     [&](int a, int b) { return before(rows.at(a), rows.at(b)); });
    positions.resize(std::clamp<qsizetype>(count, 0, positions.size()));
    std::sort(positions.begin(), positions.end());
    return positions;
}

} // namespace

double winningChance(const TickCandidate &row)
{
    return row.units / (row.applicants + 1);
}

QList<int> rowsNamed(const QList<TickCandidate> &rows, QStringView word)
{
    QList<int> positions;
    if (word.isEmpty())
        return positions;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).name.contains(word, Qt::CaseInsensitive))
            positions.append(i);
    }
    return positions;
}

QList<int> rowsWithBestChance(const QList<TickCandidate> &rows, int count)
{
    return firstInOrder(rows, count, [](const TickCandidate &a, const TickCandidate &b) {
        const double chanceA = winningChance(a);
        const double chanceB = winningChance(b);
        if (chanceA != chanceB)
            return chanceA > chanceB;
        return a.price > b.price;
    });
}

QList<int> rowsWithHighestPrice(const QList<TickCandidate> &rows, int count)
{
    return firstInOrder(rows, count, [](const TickCandidate &a, const TickCandidate &b) {
        return a.price > b.price;
    });
}
