#pragma once

#include "shownpage.h"
#include "submitrules.h"
#include "trialoutcome.h"

#include <QString>

#include <optional>
#include <utility>

// The application for one trial the user opens outside a batch: the trial asked for from the list
// until its page has come, and the trial page opened anew whose application waits for its answer.
// It decides; the window clicks, and keeps the time limit of the wait.
class SingleApplication
{
public:
    using TrialOutcomeOf = std::pair<QString, TrialOutcome>;

    // What to do with the awaited trial's page once the submitting rule has its word.
    struct Decision
    {
        bool submit = false;
        std::optional<TrialOutcome> outcome; // otherwise, what became of the trial, if anything
    };

    // The user opened `trialId` from the list.
    void requested(const QString &trialId);
    // The batch or the user took the main browser: nothing is awaited any more.
    void cancel();

    // A load of the main browser ended outside a batch with `page` shown. The trial asked for from
    // the list that landed on the login page, a page of the service's own or a failed load is not
    // sent, and says why; a trial page opened anew (not from the history, not by the batch) now
    // waits for its answer.
    std::optional<TrialOutcomeOf> pageShown(const ShownPage &page, bool revisited,
                                            bool openedByBatch);

    // The trial whose application waits for its answer; empty when none does.
    const QString &awaitedTrial() const { return m_awaited; }
    // The submitting rule's word on the awaited trial's page: nothing while its answer is awaited.
    std::optional<Decision> decide(SubmitVerdict verdict);
    // The answer did not come in time: the page is left for the user to answer by hand.
    std::optional<TrialOutcomeOf> answerTimedOut();

    // The submit of `trialId` was clicked on a page whose body was `bodyBefore`, with `answer`
    // written; its reply is read from the page shown a moment later.
    void submitted(const QString &trialId, const QString &bodyBefore, const QString &answer);
    // The trial whose reply is awaited; empty when none is.
    const QString &repliedTrial() const { return m_replied; }
    // Whether the reply to the submit may still come to the page shown (see awaitsReply).
    bool replyAwaited(const ShownPage &page, QStringView bodyAfter) const;
    // The page shown after the submit (`page`, its body `bodyAfter`): what became of the trial.
    std::optional<TrialOutcomeOf> replyShown(const ShownPage &page, QStringView bodyAfter);

private:
    QString m_requested;
    QString m_awaited;
    QString m_replied;
    QString m_bodyBefore;
    QString m_answer;
};
