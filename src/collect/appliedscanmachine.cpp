#include "appliedscanmachine.h"

#include "appliedpagerules.h"

#include <QTimer>

using namespace Qt::StringLiterals;

AppliedScanMachine::AppliedScanMachine(PageFetch fetchPage, const Settings &settings, int tickMs,
                                       const Journal &journal, QObject *parent)
    : QObject(parent)
    , m_fetchPage(std::move(fetchPage))
    , m_settings(settings)
    , m_journal(journal)
    , m_pace(new QTimer(this))
{
    m_pace->setObjectName(u"Timer1"_s);
    m_pace->setInterval(tickMs);
    m_pace->setTimerType(Qt::PreciseTimer);
    connect(m_pace, &QTimer::timeout, this, &AppliedScanMachine::Timer1_Timer);
}

void AppliedScanMachine::loginSeen()
{
    if (m_phase != Phase::Waiting)
        return;
    m_phase = Phase::Resting;
    m_pace->start();
}

void AppliedScanMachine::windowClosed()
{
    if (m_phase == Phase::Resting || m_phase == Phase::Fetching)
        end(u"closed"_s);
    // A window closed before the login also lands here, without an ended signal, and a later
    // loginSeen then starts nothing.
    m_phase = Phase::Ended;
}

void AppliedScanMachine::Timer1_Timer()
{
    // A fetch still out keeps its page: the next one waits for a tick after its answer.
    if (m_phase != Phase::Resting)
        return;
    // The scan rests between the tries of a page that did not come.
    const std::optional<QString> address = m_driver.nextPageAddress(m_settings);
    if (!address)
        return;
    m_phase = Phase::Fetching;
    m_fetchOut = new QObject(this);
    m_fetchPage(*address, u"gb2312"_s, m_fetchOut,
                [this](const QString &page) { pageFetched(page); });
}

void AppliedScanMachine::pageFetched(const QString &page)
{
    if (m_phase != Phase::Fetching)
        return;
    // Deleted later: the fetch that answers may still hold its receiver.
    m_fetchOut->deleteLater();
    m_fetchOut = nullptr;
    m_phase = Phase::Resting;
    const AppliedScanDriver::PageTaken taken = m_driver.take(page, m_settings.TrialHost);
    m_journal.appliedPage(m_driver.AppliedScanPage(), !page.isEmpty(), taken);
    m_journal.appliedTrials(taken.newTrials);
    if (taken.end)
        end(*taken.end);
}

void AppliedScanMachine::end(const QString &reason)
{
    delete m_fetchOut;
    m_pace->stop();
    m_phase = Phase::Ended;
    const qsizetype count = appliedIdCount(m_driver.AppliedIds());
    m_journal.appliedScanEnd(m_driver.AppliedScanPage(), count, m_driver.missingPages(), reason);
    Q_EMIT ended(m_driver.AppliedIds(), count, m_driver.missingPages());
}
