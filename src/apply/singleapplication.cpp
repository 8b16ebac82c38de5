#include "singleapplication.h"

void SingleApplication::requested(const QString &trialId)
{
    m_requested = trialId;
}

void SingleApplication::cancel()
{
    m_requested.clear();
    m_awaited.clear();
}

std::optional<SingleApplication::TrialOutcomeOf>
SingleApplication::pageShown(const ShownPage &page, bool revisited, bool openedByBatch)
{
    using Cause = TrialOutcome::Cause;
    m_awaited.clear();
    std::optional<TrialOutcomeOf> elsewhere;
    switch (page.kind) {
    case ShownPage::Kind::Loading:
        return std::nullopt; // the page asked for may still come
    case ShownPage::Kind::Trial:
        if (!revisited && !openedByBatch)
            m_awaited = page.trialId;
        break;
    case ShownPage::Kind::Login:
        if (!m_requested.isEmpty())
            elsewhere = TrialOutcomeOf {m_requested, TrialOutcome::notSent(Cause::LoginEnded)};
        break;
    case ShownPage::Kind::Other:
        if (!m_requested.isEmpty())
            elsewhere = TrialOutcomeOf {m_requested,
                                        TrialOutcome::notSent(Cause::OtherPage, page.detail)};
        break;
    case ShownPage::Kind::LoadFailed:
        if (!m_requested.isEmpty())
            elsewhere = TrialOutcomeOf {m_requested,
                                        TrialOutcome::notSent(Cause::LoadFailed, page.detail)};
        break;
    }
    m_requested.clear();
    return elsewhere;
}

std::optional<SingleApplication::Decision> SingleApplication::decide(SubmitVerdict verdict)
{
    using Cause = TrialOutcome::Cause;
    if (m_awaited.isEmpty() || verdict == SubmitVerdict::AwaitAnswer)
        return std::nullopt;
    m_awaited.clear();
    switch (verdict) {
    case SubmitVerdict::Submit:
        return Decision {true, std::nullopt};
    case SubmitVerdict::DailyLimit:
        return Decision {false, TrialOutcome::notReached(Cause::DailyLimit)};
    case SubmitVerdict::NoAnswerField:
        return Decision {false, TrialOutcome::notSent(Cause::NoAnswerField)};
    case SubmitVerdict::NoSubmitLink:
        return Decision {false, TrialOutcome::notSent(Cause::NoSubmitLink)};
    case SubmitVerdict::AwaitAnswer:
    case SubmitVerdict::Revisited:
    case SubmitVerdict::AlreadySubmitted:
        break;
    }
    return Decision {};
}

std::optional<SingleApplication::TrialOutcomeOf> SingleApplication::answerTimedOut()
{
    if (m_awaited.isEmpty())
        return std::nullopt;
    return TrialOutcomeOf {std::exchange(m_awaited, {}),
                           TrialOutcome::notSent(TrialOutcome::Cause::NoAnswer)};
}
