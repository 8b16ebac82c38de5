#pragma once

#include "trialoutcome.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Everything the window remembers during a run. Nothing of it is saved.
struct WindowState
{
    // Keyword of the current trial page's question, lower case.
    QString QuestionKey;
    // Number of entries accepted since the list was last emptied.
    int TrialCount = 0;
    // The id of each entry of the trial table; TrialIds[n] belongs to row number n (slot 0 unused).
    QStringList TrialIds = {QString()};

    // The personal centre page was recognised; the applied-trials scan runs once per run.
    bool LoginSeen = false;

    // What this run did with each trial it applied for or meant to, by trial id.
    QHash<QString, TrialOutcome> Outcomes;

    // The trial whose question the running answer lookup answers.
    QString LookupTrialId;

    // The page the main browser shows, as far as applying for a trial goes. A load that ends
    // begins a new one.
    struct MainPageVisit
    {
        QString trialId; // empty when the page is no trial item page
        bool revisited = false; // reached through the history or by reloading
        bool openedByBatch = false;
        std::optional<QString> answerWritten; // what was written into its answer field
    };
    MainPageVisit Visit;
};
