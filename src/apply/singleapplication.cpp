#include "singleapplication.h"

#include "outcomerules.h"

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
    case ShownPage::Kind::Other:
    case ShownPage::Kind::LoadFailed:
        if (!m_requested.isEmpty())
            elsewhere = TrialOutcomeOf {m_requested, outcomeOfShownPage(page)};
        break;
    }
    m_requested.clear();
    return elsewhere;
}

std::optional<SingleApplication::Decision> SingleApplication::decide(SubmitVerdict verdict)
{
    if (m_awaited.isEmpty() || verdict == SubmitVerdict::AwaitAnswer)
        return std::nullopt;
    m_awaited.clear();
    if (verdict == SubmitVerdict::Submit)
        return Decision {true, std::nullopt};
    // A page shown again, or a trial that went out before, is left as it is.
    if (verdict == SubmitVerdict::Revisited)
        return Decision {};
    return Decision {false, outcomeOfVerdict(verdict)};
}

std::optional<SingleApplication::TrialOutcomeOf> SingleApplication::answerTimedOut()
{
    if (m_awaited.isEmpty())
        return std::nullopt;
    return TrialOutcomeOf {std::exchange(m_awaited, {}),
                           TrialOutcome::notSent(TrialOutcome::Cause::NoAnswer)};
}

void SingleApplication::submitted(const QString &trialId, const QString &bodyBefore,
                                  const QString &answer)
{
    m_replied = trialId;
    m_bodyBefore = bodyBefore;
    m_answer = answer;
}

bool SingleApplication::replyAwaited(const ShownPage &page, QStringView bodyAfter) const
{
    return !m_replied.isEmpty() && awaitsReply(m_replied, page, m_bodyBefore, bodyAfter);
}

std::optional<SingleApplication::TrialOutcomeOf>
SingleApplication::replyShown(const ShownPage &page, QStringView bodyAfter)
{
    if (m_replied.isEmpty())
        return std::nullopt;
    const QString id = std::exchange(m_replied, {});
    return TrialOutcomeOf {id, outcomeOfSubmit(id, page, m_bodyBefore, bodyAfter, m_answer)};
}
