#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The answer lookup of one trial's question: which trial asked it and with which keyword, while
// its shop's item page is on its way. The keyword and the lookup of one trial never serve another:
// a trial page read since either starts its own lookup or ends the one under way.
class QuestionLookup
{
public:
    // The trial page of `trialId` asks about `keyword` (lower case); its shop page is asked for.
    // An empty `trialId` (the page read is not the one the main browser now shows) answers none.
    void start(const QString &trialId, const QString &keyword);
    // A trial page without a question of its own to look up was read: nothing is looked up.
    void forget();

    // The answer that the shop page (`shopBody`, asked for last) gives to the question under way.
    std::optional<QString> answer(QStringView shopBody) const;
    // Whether an answer of the lookup under way belongs in the trial page of `trialId`.
    bool answers(const QString &trialId) const;

    // The keyword of the question looked up, lower case; empty when no lookup is under way.
    const QString &QuestionKey() const { return m_questionKey; }
    // The trial whose question the lookup answers; empty when it answers none.
    const QString &LookupTrialId() const { return m_lookupTrialId; }

private:
    QString m_questionKey;
    QString m_lookupTrialId;
};
