#pragma once

#include "journal.h"
#include "trialoutcome.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

// What this run did with each trial it applied for or meant to: the one record that the batch and
// the single application write, and that everyone else asks. Each outcome recorded is told once,
// to the journal and to whoever shows it.
class TrialOutcomes : public QObject
{
    Q_OBJECT

public:
    explicit TrialOutcomes(Journal journal = {}, QObject *parent = nullptr);

    // Records what became of `trialId`. Once it goes out no more (TrialOutcome::maySendAgain),
    // only what came of its click replaces the outcome (a reply read late), and never with less
    // (replacesReading): a later look at its page, or a stop, finds nothing more to say of it.
    // Returns whether it was recorded.
    bool record(const QString &trialId, const TrialOutcome &outcome);

    bool contains(const QString &trialId) const { return m_outcomes.contains(trialId); }
    // The outcome of `trialId`; a default one (not sent, no cause) when there is none.
    TrialOutcome value(const QString &trialId) const { return m_outcomes.value(trialId); }

    // The trials applied for in this run: the application went out, or the service answered its
    // submit that it was applied for before. The collection keeps them out of the list, as it
    // keeps out those the scan found applied for.
    QSet<QString> appliedIds() const;
    // Whether anything in this run may still submit `trialId` (see TrialOutcome::maySendAgain):
    // a trial with no outcome yet may.
    bool maySendAgain(const QString &trialId) const;
    // The trials that nothing in this run submits again: a new batch leaves them out.
    QSet<QString> settledIds() const;

Q_SIGNALS:
    void recorded(const QString &trialId, const TrialOutcome &outcome);

private:
    const Journal m_journal;
    QHash<QString, TrialOutcome> m_outcomes;
};
