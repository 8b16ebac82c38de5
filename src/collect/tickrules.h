#pragma once

#include "popupinput.h"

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

// The rows whose name holds any of the words of `typed` (see tickWords), letter case aside; none
// when `typed` has no word, so that a popup answered with only separators ticks nothing.
QList<int> rowsNamed(const QList<TickCandidate> &rows, QStringView typed);
// The rows whose name holds any of `words`, letter case aside; none when there is no word.
QList<int> rowsNamed(const QList<TickCandidate> &rows, const QStringList &words);

// The rows whose price is `floor` or more. A price of 0 is what a price cell that could not be read
// shows, so such a row is never ticked, even for a floor of 0: its real price is not known.
QList<int> rowsPricedAtLeast(const QList<TickCandidate> &rows, double floor);

// The `count` rows with the best chance; between equal chances the higher price first, then the
// row shown first. All rows when there are fewer.
QList<int> rowsWithBestChance(const QList<TickCandidate> &rows, int count);
// Every row, the best chance first, in the order that rowsWithBestChance picks them.
QList<int> rowsByChance(const QList<TickCandidate> &rows);

// The `count` rows with the highest price; between equal prices the row shown first.
QList<int> rowsWithHighestPrice(const QList<TickCandidate> &rows, int count);
