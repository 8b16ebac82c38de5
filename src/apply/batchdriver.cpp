#include "batchdriver.h"

namespace {

// Failed loads of trial pages in a row that mean the service, not one page, is failing.
constexpr int loadFailuresToStop = 2;

BatchDecision notSent(TrialOutcome::Cause cause, const QString &detail = {}, bool stop = false)
{
    return {false, TrialOutcome::notSent(cause, detail), stop};
}

} // namespace

BatchDecision decideOpenedTrial(const QString &openedId, const ShownPage &page,
                                std::optional<SubmitVerdict> verdict, int loadFailuresBefore)
{
    using Cause = TrialOutcome::Cause;
    switch (page.kind) {
    case ShownPage::Kind::Login:
        return notSent(Cause::LoginEnded, {}, true);
    case ShownPage::Kind::Other:
        return notSent(Cause::OtherPage, page.detail, true);
    case ShownPage::Kind::LoadFailed:
        return notSent(Cause::LoadFailed, page.detail,
                       loadFailuresBefore + 1 >= loadFailuresToStop);
    case ShownPage::Kind::Loading:
        return notSent(Cause::StillLoading);
    case ShownPage::Kind::Trial:
        break;
    }
    if (page.trialId != openedId || !verdict)
        return notSent(Cause::NotOpened);
    switch (*verdict) {
    case SubmitVerdict::Submit:
        return {true, std::nullopt, false};
    case SubmitVerdict::AwaitAnswer:
        return notSent(Cause::NoAnswer);
    case SubmitVerdict::NoAnswerField:
        return notSent(Cause::NoAnswerField);
    case SubmitVerdict::NoSubmitLink:
        return notSent(Cause::NoSubmitLink);
    case SubmitVerdict::Revisited:
        return notSent(Cause::NotOpened);
    case SubmitVerdict::AlreadySubmitted:
        return {}; // it went out before and stays so
    case SubmitVerdict::DailyLimit:
        return {false, TrialOutcome::notReached(Cause::DailyLimit), true};
    }
    return {};
}

void BatchDriver::start(const QStringList &ticked, const QSet<QString> &sentBefore)
{
    m_ids.clear();
    for (const QString &id : ticked) {
        if (!sentBefore.contains(id))
            m_ids.append(id);
    }
    m_index = 0;
    m_opened.clear();
    m_settled.clear();
    m_loadFailuresInRow = 0;
    m_stopped = false;
    ++m_run;
}

BatchDriver::Tick BatchDriver::nextTick()
{
    ++m_index;
    Tick tick {m_opened, {}};
    if (m_index <= m_ids.size())
        tick.open = m_ids[m_index - 1];
    return tick;
}

void BatchDriver::opened(const QString &id)
{
    m_opened = id;
}

std::optional<std::pair<QString, TrialOutcome>> BatchDriver::leftOpenedTrial()
{
    if (m_opened.isEmpty())
        return std::nullopt;
    m_settled.insert(m_opened);
    return std::pair {std::exchange(m_opened, {}),
                      TrialOutcome::notSent(TrialOutcome::Cause::NotOpened)};
}

BatchDecision BatchDriver::settle(const ShownPage &page, std::optional<SubmitVerdict> verdict)
{
    const BatchDecision decision = decideOpenedTrial(m_opened, page, verdict, m_loadFailuresInRow);
    if (page.kind == ShownPage::Kind::LoadFailed)
        ++m_loadFailuresInRow;
    else if (page.kind != ShownPage::Kind::Loading)
        m_loadFailuresInRow = 0;
    m_settled.insert(std::exchange(m_opened, {}));
    return decision;
}

QList<std::pair<QString, TrialOutcome>> BatchDriver::stop(TrialOutcome::Cause cause,
                                                          const QString &detail)
{
    m_stopped = true;
    m_opened.clear();
    QList<std::pair<QString, TrialOutcome>> unreached;
    for (const QString &id : std::as_const(m_ids)) {
        if (m_settled.contains(id))
            continue;
        m_settled.insert(id);
        unreached.append({id, TrialOutcome::notReached(cause, detail)});
    }
    return unreached;
}
