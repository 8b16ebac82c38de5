#pragma once

#include "livetestconstants.h"
#include "livewindow.h"
#include "runningservice.h"
#include "servicequery.h"

#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;

// Steps and checks shared by the reliability tests.

// The list and the window's trial table as they stand, to compare before and after a step.
struct ListContents
{
    QStringList numbers; // column 0, top to bottom
    QStringList ids; // column 1, top to bottom
    QStringList trialIds; // the window's table, slot 0 included
    int trialCount = 0;

    static ListContents of(const LiveWindow &window)
    {
        return {window.columnTexts(0), window.columnTexts(1), window.state().TrialIds,
                window.state().TrialCount};
    }
    bool operator==(const ListContents &) const = default;
};

// What is wrong with the list of a collection that was not sorted: the rows must be numbered
// 1 … N from the top, no id may show twice, the count must be N, and slot n of the trial table
// must hold the id of row n. Empty when all holds.
inline QString listProblems(const LiveWindow &window)
{
    const ListContents list = ListContents::of(window);
    QStringList problems;
    if (list.trialCount != list.ids.size())
        problems.append(u"TrialCount %1 for %2 rows"_s.arg(list.trialCount).arg(list.ids.size()));
    QSet<QString> seen;
    for (qsizetype row = 0; row < list.ids.size(); ++row) {
        const QString &id = list.ids.at(row);
        const qsizetype number = row + 1;
        if (list.numbers.at(row) != QString::number(number))
            problems.append(u"row %1 numbered %2"_s.arg(number).arg(list.numbers.at(row)));
        if (seen.contains(id))
            problems.append(u"id %1 listed again in row %2"_s.arg(id).arg(number));
        seen.insert(id);
        if (list.trialIds.value(number) != id)
            problems.append(u"slot %1 holds \"%2\", row %1 shows %3"_s.arg(number).arg(
                list.trialIds.value(number), id));
        if (problems.size() > 10)
            break;
    }
    return problems.join(u"; "_s);
}
