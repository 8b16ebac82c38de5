#include "batchdriver.h"

#include "outcomerules.h"
#include "pacerules.h"
#include "replyrules.h"

#include <chrono>

namespace {

using Cause = TrialOutcome::Cause;

// Failed loads of trial pages in a row that mean the service, not one page, is failing.
constexpr int loadFailuresToStop = 2;
// Busy replies in a row that stop the batch: the service wants it to slow down more than it can.
constexpr int busyRepliesToStop = 3;
// How often a trial that the service asked to wait is tried again in a batch.
constexpr int busyRetries = 2;

// A steady clock keeps the measured spans right when the system time is changed.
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

// Whether a later look at the page may still change what a submit's outcome says: it went out
// with no reply, its reply was in words of no table (a news line that the page turns again by
// itself drops out of the reply), or a load was still under way when the wait for it was over.
bool mayStillChange(const TrialOutcome &outcome)
{
    if (outcome.kind == TrialOutcome::Kind::Submitted)
        return (outcome.cause == Cause::None && outcome.reply.isEmpty())
            || outcome.cause == Cause::StillLoading;
    return outcome.cause == Cause::Refused && !holdsKnownReplyWords(outcome.reply);
}

// Why the batch stops at a submit whose reply, read from `after`, stops it: the login page, which
// may follow a reply of success, ends the login whatever the reply said.
Cause stopCauseOf(const TrialOutcome &outcome, const ShownPage &after)
{
    return after.kind == ShownPage::Kind::Login ? Cause::LoginEnded : outcome.cause;
}

} // namespace

BatchDecision decideOpenedTrial(const QString &openedId, const ShownPage &page,
                                std::optional<SubmitVerdict> verdict, int loadFailuresBefore)
{
    // Without the opened trial's own page and a verdict on it nothing may be submitted, so the
    // outcome comes from what is shown instead.
    if (page.kind != ShownPage::Kind::Trial || page.trialId != openedId || !verdict) {
        const TrialOutcome outcome = outcomeOfShownPage(page);
        // The count before leaves out the present page: with 1 before, a failure here makes 2 and
        // stops the batch; with 0 the batch goes on.
        const bool stop = page.kind == ShownPage::Kind::Login || page.kind == ShownPage::Kind::Other
            || (page.kind == ShownPage::Kind::LoadFailed
                && loadFailuresBefore + 1 >= loadFailuresToStop);
        return {false, outcome, stop};
    }
    if (*verdict == SubmitVerdict::Submit)
        return {true, std::nullopt, false};
    const std::optional<TrialOutcome> outcome = outcomeOfVerdict(*verdict);
    // settle() dereferences the outcome of a stop, so outcomeOfVerdict() has to give one for
    // DailyLimit.
    return {false, outcome, *verdict == SubmitVerdict::DailyLimit};
}

BatchDecision decideSubmittedTrial(const TrialOutcome &outcome, const ShownPage &after,
                                   int loadFailuresBefore)
{
    const bool stop = after.kind == ShownPage::Kind::Login || outcome.cause == Cause::OtherPage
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
    // A batch that came to its end leaves no slowdown behind; one that stopped, or waits, or gives
    // way, goes on as slowly as it had come to.
    if (m_phase == Phase::Finished)
        m_busyReplies = 0;
    m_phase = Phase::Pacing;
    m_stopCause.reset();
    m_stopDetail.clear();
    m_index = 0;
    m_opened.clear();
    m_answer.clear();
    m_settled.clear();
    m_waiting.clear();
    m_loadFailuresInRow = 0;
    m_openedMs = 0;
    m_workMs = 0;
    m_settledCount = 0;
    m_busyInRow = 0;
    m_busyTimes.clear();
    m_busyQueued.clear();
}

PaceRange BatchDriver::pace() const
{
    return slowedPace(m_pace, m_busyReplies);
}

QList<BatchDriver::TrialOutcomeOf> BatchDriver::giveWay()
{
    QList<TrialOutcomeOf> outcomes;
    if (m_phase == Phase::Submitted)
        outcomes.append({m_opened, TrialOutcome::submittedUnread(m_answer)});
    for (const auto &[id, outcome] : std::as_const(m_waiting))
        outcomes.append({id, outcome.resuming(false)});
    for (auto it = m_busyQueued.cbegin(); it != m_busyQueued.cend(); ++it)
        outcomes.append({it.key(), it->resuming(false)});
    m_busyQueued.clear();
    // The batch is over, with nothing to tell of it.
    if (running() || waiting())
        m_phase = Phase::Stopped;
    m_stopCause.reset();
    m_stopDetail.clear();
    m_opened.clear();
    m_waiting.clear();
    return outcomes;
}

bool BatchDriver::running() const
{
    switch (m_phase) {
    case Phase::Pacing:
    case Phase::Opened:
    case Phase::Pausing:
    case Phase::Submitted:
    case Phase::PacingReplyOpen:
        return true;
    case Phase::Idle:
    case Phase::Finished:
    case Phase::Stopped:
    case Phase::AwaitingLogin:
    case Phase::AwaitingPage:
        break;
    }
    return false;
}

bool BatchDriver::waiting() const
{
    return m_phase == Phase::AwaitingLogin || m_phase == Phase::AwaitingPage;
}

bool BatchDriver::goesOnAt(const ShownPage &page)
{
    switch (m_phase) {
    case Phase::AwaitingLogin:
        // The batch began to wait on the login page: a page that the login page leads to, not the
        // login page again, comes after a login.
        if (page.kind == ShownPage::Kind::Login)
            m_loginPageShown = true;
        return m_loginPageShown
            && (page.kind == ShownPage::Kind::Trial || page.kind == ShownPage::Kind::Other);
    case Phase::AwaitingPage:
        return page.kind == ShownPage::Kind::Trial && !m_waiting.isEmpty()
            && page.trialId == m_waiting.constFirst().first;
    default:
        return false;
    }
}

bool BatchDriver::resume(const QSet<QString> &settledBefore)
{
    if (!waiting())
        return false;
    // The ids are copied out first because start() clears m_waiting.
    QStringList ids;
    for (const auto &[id, outcome] : std::as_const(m_waiting))
        ids.append(id);
    start(ids, settledBefore);
    if (!m_ids.isEmpty())
        return true;
    // Every waiting trial was settled in the meantime. start() has left the phase at Pacing, which
    // would count as running with nothing to open.
    m_phase = Phase::Finished;
    return false;
}

std::optional<QString> BatchDriver::openNext()
{
    if (!pacing())
        return std::nullopt;
    ++m_index;
    if (m_index > m_ids.size()) {
        m_phase = Phase::Finished;
        return std::nullopt;
    }
    m_opened = m_ids[m_index - 1];
    m_busyQueued.remove(m_opened);
    m_phase = Phase::Opened;
    m_openedMs = m_clock();
    return m_opened;
}

bool BatchDriver::showsItsTrial(const ShownPage &page, bool revisited) const
{
    return (m_phase == Phase::Opened || m_phase == Phase::Pausing)
        && page.kind == ShownPage::Kind::Trial && !m_opened.isEmpty() && page.trialId == m_opened
        && !revisited;
}

void BatchDriver::firstPassClicked()
{
    // In other phases the click changes nothing, so a late one cannot take a submitted or ended
    // batch back to Pausing.
    if (m_phase == Phase::Opened)
        m_phase = Phase::Pausing;
}

BatchDriver::Step BatchDriver::settle(const ShownPage &page, std::optional<SubmitVerdict> verdict)
{
    if (m_phase != Phase::Opened && m_phase != Phase::Pausing)
        return {};
    const BatchDecision decision = decideOpenedTrial(m_opened, page, verdict, m_loadFailuresInRow);
    if (decision.submit)
        return {true, {}};
    countLoad(page.kind);
    return decision.stop ? stoppedAt(m_opened, *decision.outcome, decision.outcome->cause)
                         : settled(decision.outcome);
}

// Must follow a settle() that asked for the submission, while m_opened still names the trial. The
// answer is kept for the outcome.
void BatchDriver::submitted(const QString &answer)
{
    m_phase = Phase::Submitted;
    m_answer = answer;
}

bool BatchDriver::replyAwaited(const ShownPage &page, const PageReply &reply) const
{
    return m_phase == Phase::Submitted && awaitsSubmitReply(m_opened, page, reply);
}

BatchDriver::Step BatchDriver::settleSubmitted(const ShownPage &page, const PageReply &reply)
{
    if (m_phase != Phase::Submitted)
        return {};
    const TrialOutcome outcome = outcomeOfReply(m_opened, page, reply, m_answer);
    const BatchDecision decision = decideSubmittedTrial(outcome, page, m_loadFailuresInRow);
    countLoad(page.kind);
    const int busyInRowBefore = std::exchange(m_busyInRow, 0);
    if (outcome.cause == Cause::Busy)
        return busyReply(m_opened, outcome, busyInRowBefore);
    if (decision.stop)
        return stoppedAt(m_opened, outcome, stopCauseOf(outcome, page));
    const LastSubmit last {m_opened, m_answer, outcome, busyInRowBefore};
    const Step step = settled(outcome);
    if (mayStillChange(outcome)) {
        m_lastSubmit = last;
        m_phase = Phase::PacingReplyOpen;
    }
    return step;
}

QList<BatchDriver::TrialOutcomeOf> BatchDriver::limitShown()
{
    const TrialOutcome limit = TrialOutcome::refused(Cause::DailyLimit, {});
    if (m_phase == Phase::Submitted)
        return stoppedAt(m_opened, limit, Cause::DailyLimit).outcomes;
    // The page that shows the limit came after the last submit, whose reply was still awaited:
    // it is that submit's reply, as it would have been in time.
    if (m_phase == Phase::PacingReplyOpen)
        return stoppedAt(m_lastSubmit.trialId, limit, Cause::DailyLimit).outcomes;
    return stop(Cause::DailyLimit);
}

bool BatchDriver::readsThePage() const
{
    switch (m_phase) {
    case Phase::Opened:
    case Phase::Pausing:
    case Phase::Submitted:
    case Phase::PacingReplyOpen:
        return true;
    default:
        return false;
    }
}

BatchDriver::Step BatchDriver::lateReply(const ShownPage &page, const PageReply &reply)
{
    if (m_phase != Phase::PacingReplyOpen)
        return {};
    const LastSubmit last = m_lastSubmit;
    const TrialOutcome outcome = outcomeOfReply(last.trialId, page, reply, last.answer);
    if (outcome == last.outcome || !replacesReading(last.outcome, outcome))
        return {};
    m_lastSubmit.outcome = outcome;
    if (outcome.cause == Cause::Busy) {
        // Queued again as it would have been in time, after the busy replies before it.
        return busyReply(last.trialId, outcome, last.busyInRowBefore);
    }
    // A failed load alone never stops the batch: the trial pages around it were not counted.
    if (decideSubmittedTrial(outcome, page, 0).stop)
        return stoppedAt(last.trialId, outcome, stopCauseOf(outcome, page));
    if (!mayStillChange(outcome))
        endLateReply();
    return {false, {{last.trialId, outcome}}};
}

void BatchDriver::endLateReply()
{
    if (m_phase != Phase::PacingReplyOpen)
        return;
    m_phase = Phase::Pacing;
}

QList<BatchDriver::TrialOutcomeOf> BatchDriver::stop(TrialOutcome::Cause cause,
                                                     const QString &detail)
{
    QList<TrialOutcomeOf> outcomes;
    if (waiting()) {
        for (const auto &[id, outcome] : std::as_const(m_waiting))
            outcomes.append({id, outcome.resuming(false)});
        m_waiting.clear();
    } else if (!running()) {
        return outcomes;
    }
    if (!m_opened.isEmpty()) {
        m_settled.insert(m_opened);
        outcomes.append({m_opened, stoppedOpenedTrial(cause, detail)});
    }
    if (running()) {
        for (const QString &id : std::as_const(m_ids)) {
            if (m_settled.contains(id))
                continue;
            m_settled.insert(id);
            outcomes.append({id, TrialOutcome::notReached(cause, detail)});
        }
    }
    m_phase = Phase::Stopped;
    m_stopCause = cause;
    m_stopDetail = detail;
    m_opened.clear();
    m_busyQueued.clear();
    return outcomes;
}

TrialOutcome BatchDriver::stoppedOpenedTrial(Cause cause, const QString &detail) const
{
    // A submit whose reply was awaited went out, whatever stopped the batch.
    if (m_phase == Phase::Submitted)
        return cause == Cause::DailyLimit ? TrialOutcome::refused(Cause::DailyLimit, {})
                                          : TrialOutcome::submittedUnread(m_answer);
    return stoppedByTheUser(cause) ? TrialOutcome::notSent(cause)
                                   : TrialOutcome::notReached(cause, detail);
}

std::optional<qint64> BatchDriver::timeLeftMs() const
{
    if (m_settledCount < 1)
        return std::nullopt;
    const qint64 trialMs = m_workMs / m_settledCount;
    const qint64 unopened = std::max<qint64>(0, m_ids.size() - m_index);
    const qint64 trials = unopened + (m_opened.isEmpty() ? 0 : 1);
    return trials * trialMs + unopened * pace().meanMs();
}

BatchDriver::Step BatchDriver::settled(const std::optional<TrialOutcome> &outcome, bool settles)
{
    Step step;
    const QString id = std::exchange(m_opened, {});
    if (settles)
        m_settled.insert(id);
    if (outcome)
        step.outcomes.append({id, *outcome});
    m_phase = Phase::Pacing;
    ++m_settledCount;
    m_workMs += m_clock() - m_openedMs;
    return step;
}

BatchDriver::Step BatchDriver::busyReply(const QString &trialId, TrialOutcome outcome,
                                         int busyInRowBefore)
{
    ++m_busyReplies;
    m_busyInRow = busyInRowBefore + 1;
    outcome.busyTimes = ++m_busyTimes[trialId];
    if (m_busyInRow >= busyRepliesToStop)
        return stoppedAt(trialId, outcome, Cause::SlowDown);
    // Tried again at the end of the queue, unless it has been tried often enough in this batch.
    outcome.resumes = outcome.busyTimes <= busyRetries;
    if (outcome.resumes) {
        m_ids.append(trialId);
        m_busyQueued.insert(trialId, outcome);
    }
    // A reply read late: the trial was settled when its wait was over, and the pace runs on.
    if (trialId != m_opened) {
        if (outcome.resumes)
            m_settled.remove(trialId);
        endLateReply();
        return {false, {{trialId, outcome}}};
    }
    return settled(outcome, !outcome.resumes);
}

BatchDriver::Step BatchDriver::stoppedAt(const QString &trialId, const TrialOutcome &outcome,
                                         Cause cause)
{
    // The service may let the batch go on from here: after a new login, or once the page of its
    // own has been dealt with in the browser and the trial's page shows again.
    const bool waits = cause == Cause::LoginEnded || cause == Cause::OtherPage;
    Step step;
    step.outcomes.append({trialId, outcome});
    m_settled.insert(trialId);
    m_opened.clear();
    for (const QString &id : std::as_const(m_ids)) {
        if (m_settled.contains(id))
            continue;
        m_settled.insert(id);
        step.outcomes.append({id, TrialOutcome::notReached(cause, outcome.detail)});
    }
    m_busyQueued.clear();
    if (waits) {
        // A trial whose submit went out is not taken up again (one the login page answered was
        // not taken, and is); it stays first in the queue, whose page the batch goes on from.
        for (auto &[id, waiting] : step.outcomes)
            waiting = waiting.resuming(waiting.maySendAgain());
        m_waiting = step.outcomes;
    }
    m_phase = !waits                 ? Phase::Stopped
        : cause == Cause::LoginEnded ? Phase::AwaitingLogin
                                     : Phase::AwaitingPage;
    // The login ends where the service shows its login page.
    m_loginPageShown = cause == Cause::LoginEnded;
    m_stopCause = cause;
    m_stopDetail = outcome.detail;
    return step;
}

// Only failures in a row add up: a failure, a trial page and another failure leave the count at 1.
void BatchDriver::countLoad(ShownPage::Kind kind)
{
    // A page still loading says nothing about the service either way.
    if (kind == ShownPage::Kind::LoadFailed)
        ++m_loadFailuresInRow;
    else if (kind != ShownPage::Kind::Loading)
        m_loadFailuresInRow = 0;
}
