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

    // Records what became of `trialId`, unless it was applied for before: once sent, or said by
    // the service to be applied for already, a trial stays so whatever a later look at its page
    // finds. Returns whether it was recorded.
    bool record(const QString &trialId, const TrialOutcome &outcome);

    bool contains(const QString &trialId) const { return m_outcomes.contains(trialId); }
    // The outcome of `trialId`; a default one (not sent, no cause) when there is none.
    TrialOutcome value(const QString &trialId) const { return m_outcomes.value(trialId); }

    // Whether `trialId` is applied for: its application went out in this run, or the service
    // answered its submit that it was applied for before. It is never sent again.
    bool applied(const QString &trialId) const;
    // The trials applied for in this run (see applied()): the collection keeps them out of the
    // list, as it keeps out those the scan found applied for.
    QSet<QString> appliedIds() const;
    // The trials settled for this run (sent, or turned away with the service's reason): a new
    // batch leaves them out.
    QSet<QString> settledIds() const;

Q_SIGNALS:
    void recorded(const QString &trialId, const TrialOutcome &outcome);

private:
    const Journal m_journal;
    QHash<QString, TrialOutcome> m_outcomes;
};
