/*
 * Holds one question at a time: start() overwrites both fields and forget() empties both.
 */
#include "questionlookup.h"

#include "answerlookup.h"

void QuestionLookup::start(const QString &trialId, const QString &keyword)
{
    m_lookupTrialId = trialId;
    m_questionKey = keyword;
}

void QuestionLookup::forget()
{
    m_lookupTrialId.clear();
    m_questionKey.clear();
}

std::optional<QString> QuestionLookup::answer(QStringView shopBody) const
{
    if (m_questionKey.isEmpty())
        return std::nullopt;
    return answerFromShopPage(shopBody, m_questionKey);
}

bool QuestionLookup::answers(const QString &trialId) const
{
    // Without the empty check, a lookup started with no trial would match an empty `trialId`.
    return !m_lookupTrialId.isEmpty() && m_lookupTrialId == trialId;
}
