/*
 * Keeps the latest accepted outcome of each trial and passes it on to the journal, then to the
 * signal's receivers. Once a trial is settled, only a clicked outcome that replacesReading admits
 * gets in. The queries work from the stored outcomes alone.
 */
#include "trialoutcomes.h"

#include "replyrules.h"

using namespace Qt::StringLiterals;

TrialOutcomes::TrialOutcomes(Journal journal, QObject *parent)
    : QObject(parent)
    , m_journal(std::move(journal))
{ }

bool TrialOutcomes::record(const QString &trialId, const TrialOutcome &outcome)
{
    const auto known = m_outcomes.constFind(trialId);
    // A trial that goes out no more: only a later reading of its submit replaces what the row
    // says, and only one that says as much.
    if (known != m_outcomes.cend() && !known->maySendAgain()
        && (!outcome.clicked || !replacesReading(*known, outcome)))
        return false;
    // Stored before the signal goes out, so that a directly connected slot already reads the new
    // outcome.
    m_outcomes.insert(trialId, outcome);
    m_journal.write(u"apply"_s, outcome.journalFields(trialId));
    Q_EMIT recorded(trialId, outcome);
    return true;
}

namespace {

bool isApplied(const TrialOutcome &outcome)
{
    return outcome.kind == TrialOutcome::Kind::Submitted
        || outcome.kind == TrialOutcome::Kind::AppliedBefore;
}

} // namespace

QSet<QString> TrialOutcomes::appliedIds() const
{
    QSet<QString> ids;
    for (auto it = m_outcomes.cbegin(); it != m_outcomes.cend(); ++it) {
        if (isApplied(*it))
            ids.insert(it.key());
    }
    return ids;
}

bool TrialOutcomes::maySendAgain(const QString &trialId) const
{
    const auto known = m_outcomes.constFind(trialId);
    return known == m_outcomes.cend() || known->maySendAgain();
}

// A Refused trial is in this set but not in appliedIds: it was clicked, yet its kind is NotSent.
QSet<QString> TrialOutcomes::settledIds() const
{
    QSet<QString> ids;
    for (auto it = m_outcomes.cbegin(); it != m_outcomes.cend(); ++it) {
        if (!it->maySendAgain())
            ids.insert(it.key());
    }
    return ids;
}
