#pragma once

#include <QString>
#include <QStringList>

// Everything the window remembers during a run. Nothing of it is saved.
struct WindowState
{
    // Number of entries accepted since the list was last emptied.
    int TrialCount = 0;
    // The id of each entry of the trial table; TrialIds[n] belongs to row number n (slot 0 unused).
    QStringList TrialIds = {QString()};

    // The personal centre page was recognised; the applied-trials scan runs once per run.
    bool LoginSeen = false;
};
