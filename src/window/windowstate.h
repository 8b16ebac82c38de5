#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Everything the window remembers during a run. Nothing of it is saved.
struct WindowState
{
    // Keyword of the current trial page's question, lower case.
    QString QuestionKey;
    // The applied-trials page requested last; stays at its maximum once it gets there.
    int AppliedScanPage = 0;
    // Ids of the trials already applied for: " id " per entry, in the order found.
    QString AppliedIds;
    // The same ids as a set, for the list page's applied test.
    QSet<QString> AppliedIdSet;
    // List-page address of the chosen category up to and including "&page=".
    QString CategoryUrl;
    // The list page requested last.
    int CategoryPage = 0;
    // Number of entries accepted since the list was last emptied.
    int TrialCount = 0;
    // Ids taken for the batch, in list order; BatchIds[i - 1] is the id of slot i.
    QStringList BatchIds;
    int BatchCount = 0;
    // The slot the batch is at; 0 before the first tick.
    int BatchIndex = 0;
    // The id of each entry of the trial table; TrialIds[n] belongs to row number n (slot 0 unused).
    QStringList TrialIds = {QString()};

    // Whole ids accepted into the list during this run, so that a page read again adds nothing.
    QSet<QString> SeenIds;
    // The personal centre page was recognised; the applied-trials scan runs once per run.
    bool LoginSeen = false;
};
