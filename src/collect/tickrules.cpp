/*
 * Picks rows by position and leaves the rows themselves untouched; no function here keeps state
 * between calls. The name and price filters walk the rows once and append matching indexes, so
 * their results are in display order by construction. The two rankings share firstInOrder, which
 * sorts positions by a given comparison, cuts the list and restores display order. Typed text is
 * parsed first: tickWords feeds rowsNamed, while rowsPricedAtLeast takes a number.
 */
#include "tickrules.h"

#include "asciidigit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace {

bool separatesWords(QChar c)
{
    return c.isSpace() || c == u',' || c == u'，' || c == u'、';
}

// Full-width digits and the full-width full stop, as Chinese input in full-width mode types them,
// in their ASCII form; any other character as it is.
QChar asciiForm(QChar c)
{
    if (c.unicode() >= u'０' && c.unicode() <= u'９')
        return QChar(c.unicode() - u'０' + u'0');
    if (c == u'．')
        return u'.';
    return c;
}

// The first `count` positions in the order `before` gives, then put back in display order.
QList<int>
firstInOrder(const QList<TickCandidate> &rows, int count,
             const std::function<bool(const TickCandidate &, const TickCandidate &)> &before)
{
    QList<int> positions(rows.size());
    std::iota(positions.begin(), positions.end(), 0);
    // Positions start ascending, so a stable sort leaves rows that compare equal in display order,
    // which decides who survives the cut.
    std::stable_sort(positions.begin(), positions.end(),
                     [&](int a, int b) { return before(rows.at(a), rows.at(b)); });
    // A negative count gives no rows, and 5 asked of 3 rows gives 3.
    positions.resize(std::clamp<qsizetype>(count, 0, positions.size()));
    std::sort(positions.begin(), positions.end());
    return positions;
}

} // namespace

double winningChance(const TickCandidate &row)
{
    // The added 1 keeps the division defined with no applicants; 2 units and 0 applicants give 2,
    // so this is a score for ranking and may exceed 1.
    return row.units / (row.applicants + 1);
}

QStringList tickWords(QStringView typed)
{
    QStringList words;
    qsizetype start = 0;
    // Runs one step past the end so that the last word is closed like the others; the size test
    // must come before typed[i].
    for (qsizetype i = 0; i <= typed.size(); ++i) {
        if (i < typed.size() && !separatesWords(typed[i]))
            continue;
        if (i > start)
            words.append(typed.sliced(start, i - start).toString());
        start = i + 1;
    }
    return words;
}

QList<int> rowsNamed(const QList<TickCandidate> &rows, QStringView typed)
{
    const QStringList words = tickWords(typed);
    QList<int> positions;
    for (int i = 0; i < rows.size(); ++i) {
        const QString &name = rows.at(i).name;
        if (std::any_of(words.cbegin(), words.cend(), [&name](const QString &word) {
                return name.contains(word, Qt::CaseInsensitive);
            }))
            positions.append(i);
    }
    return positions;
}

std::optional<double> tickAmount(QStringView typed)
{
    QString amount;
    for (const QChar c : typed.trimmed())
        amount += asciiForm(c);
    const qsizetype whole = Text::leadingAsciiDigits(amount);
    qsizetype end = whole;
    // "99.5" moves end from 2 to 4, the full length; "99." leaves it at 2 of 3 and is refused
    // below.
    if (whole > 0 && end < amount.size() && amount[end] == u'.') {
        const qsizetype fraction = Text::leadingAsciiDigits(QStringView(amount).sliced(end + 1));
        if (fraction > 0)
            end += 1 + fraction;
    }
    if (whole == 0 || end != amount.size())
        return std::nullopt;
    bool ok = false;
    const double value = amount.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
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
    return firstInOrder(rows, count, [](const TickCandidate &a, const TickCandidate &b) {
        const double chanceA = winningChance(a);
        const double chanceB = winningChance(b);
        // 1 unit with 9 applicants ties with 2 units with 19, both 0.1, so price decides.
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
