#include "trialoutcomes.h"

using namespace Qt::StringLiterals;

TrialOutcomes::TrialOutcomes(Journal journal, QObject *parent)
    : QObject(parent)
    , m_journal(std::move(journal))
{ }

bool TrialOutcomes::record(const QString &trialId, const TrialOutcome &outcome)
{
    if (sent(trialId))
        return false;
    m_outcomes.insert(trialId, outcome);
    m_journal.write(u"apply"_s, outcome.journalFields(trialId));
    Q_EMIT recorded(trialId, outcome);
    return true;
}

bool TrialOutcomes::sent(const QString &trialId) const
{
    const auto known = m_outcomes.constFind(trialId);
    return known != m_outcomes.cend() && known->kind == TrialOutcome::Kind::Submitted;
}

QSet<QString> TrialOutcomes::sentIds() const
{
    QSet<QString> ids;
    for (auto it = m_outcomes.cbegin(); it != m_outcomes.cend(); ++it) {
        if (it->kind == TrialOutcome::Kind::Submitted)
            ids.insert(it.key());
    }
    return ids;
}

QSet<QString> TrialOutcomes::settledIds() const
{
    QSet<QString> ids;
    for (auto it = m_outcomes.cbegin(); it != m_outcomes.cend(); ++it) {
        if (it->isFinal())
            ids.insert(it.key());
    }
    return ids;
}
