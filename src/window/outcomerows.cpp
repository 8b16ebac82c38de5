/*
 * Two events drive the row marks, an outcome being recorded and the batch moving to another trial;
 * both end in showOutcome, which reads the outcome store afresh.
 */
#include "outcomerows.h"

#include "outcomemarks.h"
#include "triallistview.h"
#include "trialoutcomes.h"

OutcomeRows::OutcomeRows(TrialListView *list, const TrialOutcomes &outcomes, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_outcomes(outcomes)
{
    // The current row keeps its mark until the batch moves on; it shows its outcome then.
    connect(&m_outcomes, &TrialOutcomes::recorded, this, [this](const QString &trialId) {
        if (trialId != m_current)
            showOutcome(trialId);
    });
}

void OutcomeRows::markCurrent(const QString &trialId)
{
    // The current mark is set last, after the previous row's outcome, so marking the same id twice
    // leaves that mark standing.
    const QString previous = std::exchange(m_current, trialId);
    if (!previous.isEmpty())
        showOutcome(previous);
    if (!trialId.isEmpty())
        m_list->setRowMark(trialId, OutcomeMarks::currentIcon(),
                           OutcomeMarks::currentDescription());
}

void OutcomeRows::showOutcome(const QString &trialId)
{
    // Without an outcome the mark is emptied, which also takes off a leftover current mark.
    if (!m_outcomes.contains(trialId)) {
        m_list->setRowMark(trialId, {}, {});
        return;
    }
    const TrialOutcome outcome = m_outcomes.value(trialId);
    m_list->setRowMark(trialId, OutcomeMarks::icon(outcome.kind),
                       OutcomeMarks::description(outcome));
}
