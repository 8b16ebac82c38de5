#include "singleapplication.h"

#include "batchrunner.h"
#include "browser.h"
#include "mainbrowserpage.h"
#include "outcomerules.h"
#include "replyrules.h"
#include "trialoutcomes.h"

#include <QTimer>

SingleApplication::SingleApplication(Browser *mainBrowser, MainBrowserPage &page,
                                     TrialOutcomes &outcomes, const BatchRunner &batch,
                                     const Periods &periods, QObject *parent)
    : QObject(parent)
    , m_browser(mainBrowser)
    , m_page(page)
    , m_outcomes(outcomes)
    , m_batch(batch)
    , m_periods(periods)
    , m_answerWait(new QTimer(this))
    , m_watchTime(new QTimer(this))
    , m_replyCheck(new QTimer(this))
{
    m_answerWait->setSingleShot(true);
    m_answerWait->setInterval(m_periods.answerMs);
    m_watchTime->setSingleShot(true);
    m_watchTime->setInterval(m_periods.watchMs);
    m_replyCheck->setSingleShot(true);
    m_replyCheck->setInterval(replyCheckMs);
    connect(m_answerWait, &QTimer::timeout, this, &SingleApplication::answerTimeElapsed);
    connect(m_watchTime, &QTimer::timeout, this, &SingleApplication::watchTimeElapsed);
    connect(m_replyCheck, &QTimer::timeout, this, &SingleApplication::replyCheckDue);
    connect(m_browser, &Browser::replyChanged, this, &SingleApplication::readReply);
}

SingleApplication::~SingleApplication() = default;

void SingleApplication::requested(const QString &trialId)
{
    m_requested = trialId;
}

void SingleApplication::pageArrived()
{
    // The batch does its own clicking, also while it waits to go on.
    if (m_batch.driver().holdsMainBrowser()) {
        end();
        return;
    }
    // After the submit, the page that came is the service's reply.
    if (!m_replied.isEmpty()) {
        readReply();
        return;
    }
    m_answerWait->stop();
    m_watchTime->stop();
    pageShown(m_page.shown());
    if (m_awaited.isEmpty())
        return;
    m_answerWait->start();
    // Watched from its coming, while its answer is awaited and for a while at the least: the
    // page's own clocks and counters are learnt meanwhile, and told apart from the reply to the
    // submit.
    m_watchTime->start();
    m_browser->beginReplyWatch();
}

void SingleApplication::pageComplete()
{
    if (!m_replied.isEmpty())
        readReply();
    if (m_awaited.isEmpty())
        return;
    const std::optional<TrialPageFacts> facts = m_page.trialFacts();
    if (!facts)
        return;
    const SubmitVerdict verdict = submitVerdict(*facts);
    if (verdict == SubmitVerdict::AwaitAnswer)
        return;
    // The watch's time still running: the submit goes out when it is over.
    if (verdict == SubmitVerdict::Submit && m_watchTime->isActive())
        return;
    m_answerWait->stop();
    m_watchTime->stop();
    const QString id = std::exchange(m_awaited, {});
    if (verdict == SubmitVerdict::Submit) {
        submit(id, *facts);
        return;
    }
    // A page shown again is left as it is, and a trial that went out before stays so.
    if (verdict == SubmitVerdict::Revisited)
        return;
    if (const std::optional<TrialOutcome> outcome = outcomeOfVerdict(verdict))
        m_outcomes.record(id, *outcome);
}

void SingleApplication::end()
{
    m_answerWait->stop();
    m_watchTime->stop();
    m_replyCheck->stop();
    m_requested.clear();
    m_awaited.clear();
    m_backSteps = 0;
    // The submit went out and its reply was not read: it is never sent again.
    if (!m_replied.isEmpty())
        m_outcomes.record(std::exchange(m_replied, {}), TrialOutcome::submittedUnread(m_answer));
}

void SingleApplication::answerTimeElapsed()
{
    m_answerWait->stop();
    // An answer in place goes out once the page has been watched long enough.
    if (m_awaited.isEmpty() || answerCame())
        return;
    m_watchTime->stop();
    m_outcomes.record(std::exchange(m_awaited, {}),
                      TrialOutcome::notSent(TrialOutcome::Cause::NoAnswer));
}

void SingleApplication::watchTimeElapsed()
{
    m_watchTime->stop();
    pageComplete();
}

bool SingleApplication::answerCame() const
{
    const std::optional<TrialPageFacts> facts = m_page.trialFacts();
    return facts && submitVerdict(*facts) != SubmitVerdict::AwaitAnswer;
}

void SingleApplication::replyCheckDue()
{
    m_replyCheck->stop();
    readReply();
}

void SingleApplication::pageShown(const ShownPage &page)
{
    m_awaited.clear();
    switch (page.kind) {
    case ShownPage::Kind::Loading:
        return; // the page asked for may still come
    case ShownPage::Kind::Trial:
        if (!m_page.visit().revisited && !m_batch.openedByBatch(page.trialId))
            m_awaited = page.trialId;
        break;
    case ShownPage::Kind::Login:
    case ShownPage::Kind::Other:
    case ShownPage::Kind::LoadFailed:
        // The trial asked for from the list did not come, and its row says why.
        if (!m_requested.isEmpty())
            m_outcomes.record(m_requested, outcomeOfShownPage(page));
        break;
    }
    m_requested.clear();
}

void SingleApplication::submit(const QString &trialId, const TrialPageFacts &facts)
{
    m_replied = trialId;
    m_answer = facts.hasAnswerField ? facts.answerWritten.value_or(QString()) : QString();
    m_backSteps = facts.submitLinks;
    m_replyDeadline.setRemainingTime(m_periods.replyMs);
    m_replyCheck->start();
    // The reply is what the page shows from the mark on: nothing may come between the two.
    m_browser->markSubmit();
    m_browser->clickAnchors(TrialPage::SubmitHref);
}

void SingleApplication::readReply()
{
    if (m_replied.isEmpty())
        return;
    const ShownPage page = m_page.shown();
    const PageReply reply = m_browser->reply();
    if (awaitsSubmitReply(m_replied, page, reply) && !m_replyDeadline.hasExpired()) {
        if (!m_replyCheck->isActive())
            m_replyCheck->start();
        return;
    }
    m_replyCheck->stop();
    const QString id = std::exchange(m_replied, {});
    const qsizetype steps = std::exchange(m_backSteps, 0);
    // Read before stepping back: the navigation empties the reply.
    m_outcomes.record(id, outcomeOfReply(id, page, reply, m_answer));
    // Back off the page applied on, once per link clicked, as a click there would have left it.
    for (qsizetype i = 0; i < steps; ++i)
        m_browser->goBack();
}
