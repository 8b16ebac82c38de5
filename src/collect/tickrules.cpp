/*
 * Picks rows by name, price or rank and answers with positions, leaving the rows themselves
 * untouched. The name and price rules scan once, so their positions come out ascending; the
 * ranking rules sort a list of indexes, cut it to the count and sort it back, while rowsByChance
 * keeps the ranking. Positions hold only while the caller's rows keep their order.
 */
#include "tickrules.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace {

using RowOrder = std::function<bool(const TickCandidate &, const TickCandidate &)>;

// Every position in the order `before` gives; rows it holds equal keep their display order.
QList<int> inOrder(const QList<TickCandidate> &rows, const RowOrder &before)
{
    QList<int> positions(rows.size());
    std::iota(positions.begin(), positions.end(), 0);
    std::stable_sort(positions.begin(), positions.end(),
                     [&](int a, int b) { return before(rows.at(a), rows.at(b)); });
    return positions;
}

// The first `count` positions in the order `before` gives, then put back in display order.
QList<int> firstInOrder(const QList<TickCandidate> &rows, int count, const RowOrder &before)
{
    QList<int> positions = inOrder(rows, before);
    // A negative count gives no rows, and a count of 20 for 5 rows keeps all 5.
    positions.resize(std::clamp<qsizetype>(count, 0, positions.size()));
    std::sort(positions.begin(), positions.end());
    return positions;
}

// Compares chances exactly, since a tolerance could break the consistent ordering that the sort
// needs. 10 units with 99 applicants and 1 unit with 9 both give 0.1, so price decides.
bool betterChance(const TickCandidate &a, const TickCandidate &b)
{
    const double chanceA = winningChance(a);
    const double chanceB = winningChance(b);
    if (chanceA != chanceB)
        return chanceA > chanceB;
    return a.price > b.price;
}

} // namespace

double winningChance(const TickCandidate &row)
{
    // The added 1 also keeps zero applicants from dividing by zero; 5 units then give 5, so this
    // is a score that can exceed 1.
    return row.units / (row.applicants + 1);
}

QList<int> rowsNamed(const QList<TickCandidate> &rows, QStringView typed)
{
    return rowsNamed(rows, tickWords(typed));
}

QList<int> rowsNamed(const QList<TickCandidate> &rows, const QStringList &words)
{
    QList<int> positions;
    for (int i = 0; i < rows.size(); ++i) {
        const QString &name = rows.at(i).name;
        // A row is added once however many words match. An empty word would match every name, so
        // `words` must hold none.
        if (std::any_of(words.cbegin(), words.cend(), [&name](const QString &word) {
                return name.contains(word, Qt::CaseInsensitive);
            }))
            positions.append(i);
    }
    return positions;
}

QList<int> rowsPricedAtLeast(const QList<TickCandidate> &rows, double floor)
{
    QList<int> positions;
    for (int i = 0; i < rows.size(); ++i) {
        const double price = rows.at(i).price;
        if (price > 0 && price >= floor)
            positions.append(i);
    }
    return positions;
}

QList<int> rowsWithBestChance(const QList<TickCandidate> &rows, int count)
{
    return firstInOrder(rows, count, betterChance);
}

QList<int> rowsByChance(const QList<TickCandidate> &rows)
{
    return inOrder(rows, betterChance);
}

QList<int> rowsWithHighestPrice(const QList<TickCandidate> &rows, int count)
{
    // Prices 50, 80, 80 with a count of 1 give position 1, as the stable sort keeps ties in place.
    return firstInOrder(rows, count, [](const TickCandidate &a, const TickCandidate &b) {
        return a.price > b.price;
    });
}
