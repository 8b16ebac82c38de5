#include "batchrunner.h"

#include "browser.h"
#include "mainbrowserpage.h"
#include "pacerules.h"
#include "replyrules.h"
#include "trialoutcomes.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

using Cause = TrialOutcome::Cause;
using Phase = BatchDriver::Phase;

QTimer *singleShotTimer(QObject *parent)
{
    auto *timer = new QTimer(parent);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    return timer;
}

// Where the batch's trial should be, the service showed its login page, a page of its own or a
// failed load: the trial is settled at once, without waiting for its time to run out.
bool serviceSaysNo(const ShownPage &page)
{
    return page.kind == ShownPage::Kind::Login || page.kind == ShownPage::Kind::Other
        || page.kind == ShownPage::Kind::LoadFailed;
}

} // namespace

BatchRunner::BatchRunner(Browser *mainBrowser, MainBrowserPage &page, TrialOutcomes &outcomes,
                         const Settings &settings, const Periods &periods, Journal journal,
                         QObject *parent)
    : QObject(parent)
    , m_browser(mainBrowser)
    , m_page(page)
    , m_outcomes(outcomes)
    , m_settings(settings)
    , m_periods(periods)
    , m_journal(std::move(journal))
    , m_pace(singleShotTimer(this))
    , m_random(QRandomGenerator::global()->generate())
    , m_phaseTime(singleShotTimer(this))
{
    m_driver.setPace({m_periods.paceMs, m_periods.paceMs});
    m_pace->setObjectName(u"Timer3"_s);
    m_pace->setInterval(m_periods.paceMs);
    connect(m_pace, &QTimer::timeout, this, &BatchRunner::paceElapsed);
    connect(m_phaseTime, &QTimer::timeout, this, &BatchRunner::phaseTimeElapsed);
    connect(m_browser, &Browser::replyChanged, this, &BatchRunner::readReply);
}

BatchRunner::~BatchRunner() = default;

bool BatchRunner::openedByBatch(const QString &trialId) const
{
    return !trialId.isEmpty() && trialId == m_lastOpened;
}

void BatchRunner::setPace(const PaceRange &range)
{
    m_driver.setPace(range);
    m_journal.write(
        u"pace-set"_s,
        {{u"min-ms"_s, QString::number(range.minMs)}, {u"max-ms"_s, QString::number(range.maxMs)}});
}

void BatchRunner::start(const QStringList &ticked)
{
    // A submit of the batch under way whose reply is awaited went out: it is never sent again.
    record(m_driver.giveWay());
    m_driver.start(ticked, m_outcomes.settledIds());
    begin();
}

void BatchRunner::stopByUser()
{
    stopFor(Cause::StoppedByUser);
}

void BatchRunner::windowClosing()
{
    stopFor(Cause::WindowClosed);
}

void BatchRunner::userNavigated()
{
    m_lastOpened.clear();
    // The page is the user's now: nothing on it is the service's reply to the batch's submit.
    const bool lastGap = m_driver.awaitsLateReply() && !trialsLeft();
    m_driver.endLateReply();
    releaseWatchOnceRead();
    // The batch's end waited for the last reply alone: it ends, as it would have without it.
    if (lastGap)
        paceElapsed();
    else if (m_driver.running())
        stopFor(Cause::LeftByUser);
}

void BatchRunner::windowNavigates()
{
    m_driver.windowNavigates();
}

void BatchRunner::dailyLimitShown()
{
    // The day's applications are over: a batch waiting to go on stops waiting too.
    const bool holds = m_driver.holdsMainBrowser();
    m_journal.write(u"daily-limit"_s, {{u"batch-stopped"_s, holds ? u"yes"_s : u"no"_s}});
    if (holds)
        announceStop(m_driver.limitShown());
}

void BatchRunner::loggedIn()
{
    if (m_driver.waitsForLogin())
        resume();
}

void BatchRunner::listEmptied()
{
    if (!m_driver.waiting())
        return;
    record(m_driver.giveWay());
    m_journal.write(u"batch-dropped"_s);
    Q_EMIT dropped();
}

void BatchRunner::pageComplete()
{
    // The batch's own trial page is watched from its coming: its clocks and counters are learnt
    // during the pause, so that what the submit brings is told apart from them.
    if (m_driver.phase() == Phase::Opened && showsItsTrial(m_page.shown())) {
        m_watching = true;
        m_browser->beginReplyWatch();
    }
    lookAtPage();
}

void BatchRunner::answerWritten()
{
    lookAtPage();
}

void BatchRunner::paceElapsed()
{
    m_pace->stop();
    openNext();
}

void BatchRunner::openNext()
{
    if (!m_driver.pacing())
        return;
    const std::optional<QString> next = m_driver.openNext();
    if (!next) {
        end();
        return;
    }
    m_lastOpened = *next;
    Q_EMIT currentTrialChanged(*next);
    Q_EMIT trialOpened(m_driver.BatchIndex(), m_driver.BatchCount(), m_driver.timeLeftMs());
    // The trial's page and its answer get a full period to come.
    m_phaseTime->start(m_periods.paceMs);
    m_browser->navigate(trialItemAddress(m_settings, *next));
}

void BatchRunner::phaseTimeElapsed()
{
    m_phaseTime->stop();
    switch (m_driver.phase()) {
    case Phase::Opened:
        // Its time is over: its own page gets its passes as it stands, any other page settles it.
        if (showsItsTrial(m_page.shown()))
            firstPass();
        else
            settleOpened();
        break;
    case Phase::Pausing:
        settleOpened();
        break;
    case Phase::Submitted:
        readReply();
        break;
    default:
        break;
    }
}

void BatchRunner::begin()
{
    m_pace->stop();
    m_phaseTime->stop();
    releaseWatchOnceRead();
    m_lastOpened.clear();
    m_journal.write(u"batch-start"_s, {{u"trials"_s, QString::number(m_driver.BatchCount())}});
    Q_EMIT currentTrialChanged({});
    Q_EMIT started();
    startPace();
}

bool BatchRunner::trialsLeft() const
{
    return m_driver.BatchIndex() < m_driver.BatchCount();
}

void BatchRunner::startGap()
{
    if (trialsLeft())
        startPace();
    else if (m_driver.awaitsLateReply())
        m_pace->start(m_periods.replyMs); // the end waits for the last trial's reply for as long
    else
        openNext(); // which ends the batch
}

void BatchRunner::startPace()
{
    const int ms = drawPaceMs(m_driver.pace(), m_random);
    m_journal.write(u"pace"_s, {{u"ms"_s, QString::number(ms)}});
    m_pace->start(ms);
    Q_EMIT gapStarted(ms);
}

void BatchRunner::lookAtPage()
{
    const ShownPage page = m_page.shown();
    switch (m_driver.phase()) {
    case Phase::Opened:
        if (serviceSaysNo(page))
            settleOpened();
        else if (readyForFirstPass(page))
            firstPass();
        break;
    case Phase::Pausing:
        if (serviceSaysNo(page))
            settleOpened();
        break;
    case Phase::Submitted:
        readReply();
        break;
    case Phase::PacingReplyOpen:
        readLateReply(page, m_browser->reply());
        break;
    case Phase::AwaitingLogin:
    case Phase::AwaitingPage:
        if (m_driver.goesOnAt(page))
            resume();
        break;
    case Phase::Idle:
    case Phase::Pacing:
    case Phase::Finished:
    case Phase::Stopped:
        break;
    }
}

bool BatchRunner::showsItsTrial(const ShownPage &page) const
{
    return m_driver.showsItsTrial(page, m_browser->revisited());
}

bool BatchRunner::readyForFirstPass(const ShownPage &page) const
{
    if (!showsItsTrial(page))
        return false;
    const std::optional<TrialPageFacts> facts = m_page.trialFacts(page);
    return facts && submitVerdict(*facts) != SubmitVerdict::AwaitAnswer;
}

void BatchRunner::firstPass()
{
    m_driver.firstPassClicked();
    m_phaseTime->start(m_periods.pauseMs);
    // Everything is in place before the click: the page may answer it at once.
    m_browser->clickAnchors(TrialPage::OpenHref);
}

void BatchRunner::settleOpened()
{
    m_phaseTime->stop();
    const ShownPage page = m_page.shown();
    const std::optional<TrialPageFacts> facts
        = showsItsTrial(page) ? m_page.trialFacts(page) : std::nullopt;
    const BatchDriver::Step step
        = m_driver.settle(page, facts ? std::optional(submitVerdict(*facts)) : std::nullopt);
    if (step.submit)
        submit(*facts);
    else
        afterStep(step);
}

void BatchRunner::submit(const TrialPageFacts &facts)
{
    const QString answer
        = facts.hasAnswerField ? facts.answerWritten.value_or(QString()) : QString();
    // Written once more: a page that built its answer field after the first writing (when the
    // first pass opened its form) still sends the answer.
    if (facts.hasAnswerField && facts.answerWritten)
        m_browser->setInputValue(TrialPage::AnswerField, *facts.answerWritten);
    m_driver.submitted(answer);
    m_replyDeadline.setRemainingTime(m_periods.replyMs);
    m_phaseTime->start(replyCheckMs);
    // The reply is what the page shows from the mark on: nothing may come between the two.
    m_browser->markSubmit();
    m_browser->clickAnchors(TrialPage::SubmitHref);
}

void BatchRunner::readReply()
{
    if (m_driver.awaitsLateReply()) {
        readLateReply(m_page.shown(), m_browser->reply());
        return;
    }
    if (m_driver.phase() != Phase::Submitted)
        return;
    const ShownPage page = m_page.shown();
    const PageReply reply = m_browser->reply();
    if (m_driver.replyAwaited(page, reply) && !m_replyDeadline.hasExpired()) {
        if (!m_phaseTime->isActive())
            m_phaseTime->start(replyCheckMs);
        return;
    }
    m_phaseTime->stop();
    afterStep(m_driver.settleSubmitted(page, reply));
}

void BatchRunner::readLateReply(const ShownPage &page, const PageReply &reply)
{
    const bool lastGap = !trialsLeft();
    const BatchDriver::Step step = m_driver.lateReply(page, reply);
    if (step.outcomes.isEmpty())
        return;
    // The late reply means what it would have in time: the batch stops on it as it would have.
    if (!m_driver.running()) {
        announceStop(step.outcomes);
        return;
    }
    record(step.outcomes);
    releaseWatchOnceRead();
    // The batch's end waited for this reply alone; a trial queued again by it is opened after a
    // gap.
    if (lastGap && !m_driver.awaitsLateReply()) {
        m_pace->stop();
        startGap();
    }
}

void BatchRunner::releaseWatchOnceRead()
{
    if (m_watching && !m_driver.readsThePage()) {
        m_watching = false;
        m_browser->endReplyWatch();
    }
}

void BatchRunner::afterStep(const BatchDriver::Step &step)
{
    releaseWatchOnceRead();
    if (m_driver.pacing()) {
        Q_EMIT currentTrialChanged({});
        record(step.outcomes);
        startGap();
    } else if (!m_driver.running() && !step.outcomes.isEmpty()) {
        announceStop(step.outcomes);
    }
}

void BatchRunner::stopFor(Cause cause)
{
    if (m_driver.running() || m_driver.waiting())
        announceStop(m_driver.stop(cause));
}

void BatchRunner::announceStop(const QList<BatchDriver::TrialOutcomeOf> &outcomes)
{
    m_pace->stop();
    m_phaseTime->stop();
    // Nothing the page shows from now on is read.
    releaseWatchOnceRead();
    const Cause cause = m_driver.stopCause().value_or(Cause::None);
    const QString &detail = m_driver.stopDetail();
    Q_EMIT currentTrialChanged({});
    record(outcomes);
    m_journal.write(u"batch-stopped"_s,
                    {{u"cause"_s, TrialOutcome::causeName(cause)}, {u"detail"_s, detail}});
    Q_EMIT stopped(cause, detail, m_driver.waiting());
}

void BatchRunner::resume()
{
    if (m_driver.resume(m_outcomes.settledIds())) {
        m_journal.write(u"batch-resume"_s);
        begin();
    } else if (m_driver.phase() == Phase::Finished) {
        end();
    }
}

void BatchRunner::end()
{
    m_pace->stop();
    m_phaseTime->stop();
    releaseWatchOnceRead();
    m_journal.write(u"batch-end"_s);
    Q_EMIT currentTrialChanged({});
    Q_EMIT finished();
}

void BatchRunner::record(const QList<BatchDriver::TrialOutcomeOf> &outcomes)
{
    for (const auto &[id, outcome] : outcomes)
        m_outcomes.record(id, outcome);
}
