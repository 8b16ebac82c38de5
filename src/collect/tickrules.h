#pragma once

#include <QList>
#include <QString>
#include <QStringView>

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

// The rows whose name holds `word`, letter case aside; none for an empty word.
QList<int> rowsNamed(const QList<TickCandidate> &rows, QStringView word);

// The `count` rows with the best chance; between equal chances the higher price first, then the
// row shown first. All rows when there are fewer.
QList<int> rowsWithBestChance(const QList<TickCandidate> &rows, int count);

// The `count` rows with the highest price; between equal prices the row shown first.
QList<int> rowsWithHighestPrice(const QList<TickCandidate> &rows, int count);
