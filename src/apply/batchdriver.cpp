#include "batchdriver.h"

#include "outcomerules.h"

#include <chrono>

namespace {

using Cause = TrialOutcome::Cause;

// Failed loads of trial pages in a row that mean the service, not one page, is failing.
constexpr int loadFailuresToStop = 2;

qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Whether the stop is the user's doing: the trial the batch had opened was then not sent for it.
bool stoppedByTheUser(Cause cause)
{
    return cause == Cause::StoppedByUser || cause == Cause::LeftByUser
        || cause == Cause::WindowClosed;
}

} // namespace

BatchDecision decideOpenedTrial(const QString &openedId, const ShownPage &page,
                                std::optional<SubmitVerdict> verdict, int loadFailuresBefore)
{
    if (page.kind != ShownPage::Kind::Trial || page.trialId != openedId || !verdict) {
        const TrialOutcome outcome = outcomeOfShownPage(page);
        const bool stop = page.kind == ShownPage::Kind::Login || page.kind == ShownPage::Kind::Other
            || (page.kind == ShownPage::Kind::LoadFailed
                && loadFailuresBefore + 1 >= loadFailuresToStop);
        return {false, outcome, stop};
    }
    if (*verdict == SubmitVerdict::Submit)
        return {true, std::nullopt, false};
    const std::optional<TrialOutcome> outcome = outcomeOfVerdict(*verdict);
    return {false, outcome, *verdict == SubmitVerdict::DailyLimit};
}

BatchDecision decideSubmittedTrial(const TrialOutcome &outcome, int loadFailuresBefore)
{
    const bool stop = outcome.cause == Cause::LoginEnded || outcome.cause == Cause::OtherPage
        || outcome.cause == Cause::DailyLimit
        || (outcome.cause == Cause::LoadFailed && loadFailuresBefore + 1 >= loadFailuresToStop);
    return {false, outcome, stop};
}

BatchDriver::BatchDriver(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock(steadyMs))
{ }

void BatchDriver::start(const QStringList &ticked, const QSet<QString> &settledBefore)
{
    QStringList ids;
    for (const QString &id : ticked) {
        if (!settledBefore.contains(id))
            ids.append(id);
    }
    m_ids = ids;
    m_phase = Phase::Started;
    m_stopCause.reset();
    m_resumed = false;
    m_index = 0;
    m_opened.clear();
    m_bodyBefore.clear();
    m_answer.clear();
    m_settled.clear();
    m_loadFailuresInRow = 0;
    m_firstOpenedMs.reset();
    m_lastSettledMs = 0;
    m_settledCount = 0;
    ++m_run;
}

bool BatchDriver::resumeAfterLogin(const QSet<QString> &settledBefore)
{
    if (!waitsForLogin())
        return false;
    start(m_ids, settledBefore);
    return true;
}

bool BatchDriver::running() const
{
    switch (m_phase) {
    case Phase::Started:
    case Phase::Opened:
    case Phase::Submitted:
    case Phase::Settled:
        return true;
    case Phase::Idle:
    case Phase::Finished:
    case Phase::Stopped:
        break;
    }
    return false;
}

bool BatchDriver::waitsForLogin() const
{
    return m_phase == Phase::Stopped && m_stopCause == Cause::LoginEnded && !m_resumed;
}

std::optional<BatchDriver::Tick> BatchDriver::beginTick()
{
    if (!running() || m_tickUnderWay)
        return std::nullopt;
    m_tickUnderWay = true;
    ++m_index;
    Tick tick {m_opened, {}, m_run};
    if (m_index <= m_ids.size())
        tick.open = m_ids[m_index - 1];
    return tick;
}

void BatchDriver::finish()
{
    m_phase = Phase::Finished;
    m_opened.clear();
}

void BatchDriver::opened(const QString &id)
{
    m_opened = id;
    m_phase = Phase::Opened;
    if (!m_firstOpenedMs)
        m_firstOpenedMs = m_clock();
}

bool BatchDriver::showsItsTrial(const ShownPage &page, const TrialVisit &visit,
                                bool revisited) const
{
    return m_phase == Phase::Opened && page.kind == ShownPage::Kind::Trial
        && openedByBatch(page.trialId) && visit.openedByBatch && visit.trialId == page.trialId
        && !revisited;
}

BatchDecision BatchDriver::settle(const ShownPage &page, std::optional<SubmitVerdict> verdict)
{
    const BatchDecision decision = decideOpenedTrial(m_opened, page, verdict, m_loadFailuresInRow);
    if (page.kind == ShownPage::Kind::LoadFailed)
        ++m_loadFailuresInRow;
    else if (page.kind != ShownPage::Kind::Loading)
        m_loadFailuresInRow = 0;
    if (!decision.submit) {
        m_settled.insert(std::exchange(m_opened, {}));
        m_phase = Phase::Settled;
        settled();
    }
    return decision;
}

void BatchDriver::submitted(const QString &bodyBefore, const QString &answer)
{
    m_phase = Phase::Submitted;
    m_bodyBefore = bodyBefore;
    m_answer = answer;
}

bool BatchDriver::replyAwaited(const ShownPage &page, QStringView bodyAfter) const
{
    return m_phase == Phase::Submitted && awaitsReply(m_opened, page, m_bodyBefore, bodyAfter);
}

std::pair<QString, BatchDecision> BatchDriver::settleSubmitted(const ShownPage &page,
                                                               QStringView bodyAfter)
{
    const TrialOutcome outcome = outcomeOfSubmit(m_opened, page, m_bodyBefore, bodyAfter, m_answer);
    const BatchDecision decision = decideSubmittedTrial(outcome, m_loadFailuresInRow);
    if (page.kind == ShownPage::Kind::LoadFailed)
        ++m_loadFailuresInRow;
    const QString id = std::exchange(m_opened, {});
    m_settled.insert(id);
    m_bodyBefore.clear();
    m_phase = Phase::Settled;
    settled();
    return {id, decision};
}

QList<BatchDriver::TrialOutcomeOf> BatchDriver::stop(TrialOutcome::Cause cause,
                                                     const QString &detail)
{
    QList<TrialOutcomeOf> unsettled;
    // The opened trial was reached: it is not sent when the user stopped the batch, and when the
    // service stopped it in answer to its submit.
    if (!m_opened.isEmpty() && (stoppedByTheUser(cause) || m_phase == Phase::Submitted)) {
        m_settled.insert(m_opened);
        unsettled.append({m_opened, TrialOutcome::notSent(cause)});
    }
    m_phase = Phase::Stopped;
    m_stopCause = cause;
    m_opened.clear();
    for (const QString &id : std::as_const(m_ids)) {
        if (m_settled.contains(id))
            continue;
        m_settled.insert(id);
        unsettled.append({id, TrialOutcome::notReached(cause, detail)});
    }
    return unsettled;
}

std::optional<qint64> BatchDriver::timeLeftMs() const
{
    if (m_settledCount < 1 || !m_firstOpenedMs)
        return std::nullopt;
    const qint64 mean = (m_lastSettledMs - *m_firstOpenedMs) / m_settledCount;
    qsizetype left = 0;
    for (const QString &id : m_ids) {
        if (!m_settled.contains(id))
            ++left;
    }
    return mean * left;
}

void BatchDriver::settled()
{
    ++m_settledCount;
    m_lastSettledMs = m_clock();
}
