#pragma once

#include <QObject>
#include <QString>

class TrialListView;
class TrialOutcomes;

// The list's rows as they show what became of their trials: each row its outcome's mark, and the
// row of the trial that the batch applies for now the mark of the current one, until the batch
// moves on and the row shows its outcome again. The one keeper of which row is the current one.
class OutcomeRows : public QObject
{
    Q_OBJECT

public:
    OutcomeRows(TrialListView *list, const TrialOutcomes &outcomes, QObject *parent = nullptr);

    // The trial being applied for now; empty when there is none.
    void markCurrent(const QString &trialId);
    // The list was emptied: no row is the current one any more.
    void listEmptied() { m_current.clear(); }

private:
    void showOutcome(const QString &trialId);

    TrialListView *const m_list;
    const TrialOutcomes &m_outcomes;
    QString m_current;
};
