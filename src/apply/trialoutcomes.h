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

    // Records what became of `trialId`, unless it went out before: once sent, an application
    // stays sent whatever a later look at its page finds. Returns whether it was recorded.
    bool record(const QString &trialId, const TrialOutcome &outcome);

    bool contains(const QString &trialId) const { return m_outcomes.contains(trialId); }
    // The outcome of `trialId`; a default one (not sent, no cause) when there is none.
    TrialOutcome value(const QString &trialId) const { return m_outcomes.value(trialId); }

    // Whether the application of `trialId` went out in this run: it is never sent again.
    bool sent(const QString &trialId) const;
    // The trials sent in this run: the collection keeps them out of the list, as it keeps out
    // those applied for before.
    QSet<QString> sentIds() const;
    // The trials settled for this run (sent, or turned away with the service's reason): a new
    // batch leaves them out.
    QSet<QString> settledIds() const;

Q_SIGNALS:
    void recorded(const QString &trialId, const TrialOutcome &outcome);

private:
    const Journal m_journal;
    QHash<QString, TrialOutcome> m_outcomes;
};
