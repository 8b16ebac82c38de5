#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Rules for ticking rows of the trial list by what they show. Each takes the rows in display
// order and gives the display positions of the rows to tick, in display order.
struct TickCandidate
{
    QString name; // the name cell as shown
    double price = 0;
    double units = 0; // trial units offered
    double applicants = 0; // applicants so far
};

// The chance of being picked, roughly: units offered ÷ (applicants + 1).
double winningChance(const TickCandidate &row);

// The words of what was typed into a word popup: the pieces between blanks (any Unicode white
// space, the ideographic space of Chinese input included) and commas, ASCII "," as well as the
// full-width "，" and "、" that Chinese input gives. Empty pieces are left out, so a stray
// separator is no word; the words keep their order and letter case.
QStringList tickWords(QStringView typed);

// The rows whose name holds any of the words of `typed` (see tickWords), letter case aside; none
// when `typed` has no word, so that a popup answered with only separators ticks nothing.
QList<int> rowsNamed(const QList<TickCandidate> &rows, QStringView typed);

// The amount typed into the price popup: ASCII digits with at most one "." between digits
// ("99", "99.5", "0"), or the same in the full-width digits and "．" of Chinese input, blanks
// around it aside. Nothing for anything else (empty, a sign, a currency mark, grouping, an
// exponent, a number too large for a double): such an answer ticks nothing.
std::optional<double> tickAmount(QStringView typed);

// The rows whose price is `floor` or more. A price of 0 is what a price cell that could not be read
// shows, so such a row is never ticked, even for a floor of 0: its real price is not known.
QList<int> rowsPricedAtLeast(const QList<TickCandidate> &rows, double floor);

// The `count` rows with the best chance; between equal chances the higher price first, then the
// row shown first. All rows when there are fewer.
QList<int> rowsWithBestChance(const QList<TickCandidate> &rows, int count);

// The `count` rows with the highest price; between equal prices the row shown first.
QList<int> rowsWithHighestPrice(const QList<TickCandidate> &rows, int count);
