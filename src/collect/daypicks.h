#pragma once

#include "dayrule.h"
#include "tickrules.h"

#include <QList>
#include <QString>

// What the day's rule makes of the rows of the list: the rows it applies for, and what each of its
// conditions left out, for the journal.
struct DayPicks
{
    // The rule's conditions, in the order they are applied.
    enum class Condition {
        MinPrice, // priced below DayMinPrice, or the price could not be read
        MinUnits, // fewer trial units than DayMinUnits
        MaxApplicants, // more applicants than DayMaxApplicants
        Words, // the name holds none of DayWords
        SkipWords, // the name holds one of DaySkipWords
        Count, // beyond DayCount, by their chance
    };

    struct LeftOut
    {
        Condition condition;
        QList<int> rows; // in display order

        friend bool operator==(const LeftOut &, const LeftOut &) = default;
    };

    // The rows picked, the best chance first: the order in which the day applies for them.
    QList<int> picked;
    // Each condition in force (Count always is), in its order, with the rows it left out of those
    // that the conditions before it kept, even none.
    QList<LeftOut> leftOut;

    // The journal's names: "min-price", "min-units", "max-applicants", "words", "skip-words",
    // "count".
    static QString conditionName(Condition condition);
};

// The rows (in display order) that the day applies for under `rule`: those that every condition
// in force keeps (rowsPricedAtLeast for the price, rowsNamed for the words, letter case aside),
// and of these the rule's count with the best chance, in the order of rowsWithBestChance (the
// higher price between equal chances, then the row shown first).
DayPicks dayPicks(const QList<TickCandidate> &rows, const DayRule &rule);
