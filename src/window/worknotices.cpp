#include "worknotices.h"

#include "batchrunner.h"
#include "daymachine.h"
#include "trialoutcomes.h"
#include "worknotice.h"

#include <QWidget>

WorkNotices::WorkNotices(Notifier *notifier, const BatchRunner *batch, const DayMachine *day,
                         const TrialOutcomes &outcomes, const Panels &panels, QObject *parent)
    : QObject(parent)
    , m_notifier(notifier)
    , m_batch(batch)
    , m_day(day)
    , m_outcomes(outcomes)
    , m_panels(panels)
{
    connect(batch, &BatchRunner::started, this, &WorkNotices::batchStarted);
    connect(batch, &BatchRunner::finished, this, [this] { tell(std::nullopt, {}, false); });
    connect(batch, &BatchRunner::stopped, this, &WorkNotices::batchStopped);
    connect(batch, &BatchRunner::dropped, this, [this] { m_goesOn = false; });
    connect(day, &DayMachine::nothingPicked, this,
            [this](qsizetype listed) { m_notifier->show(nothingPickedNotice(listed)); });
    connect(notifier, &Notifier::actionChosen, this, &WorkNotices::bringToFront);
}

void WorkNotices::batchStarted()
{
    if (!m_goesOn)
        m_trials.clear();
    m_goesOn = false;
    for (const QString &id : m_batch->driver().BatchIds()) {
        if (!m_trials.contains(id))
            m_trials.append(id);
    }
}

void WorkNotices::batchStopped(TrialOutcome::Cause cause, const QString &detail,
                               bool goesOnByItself)
{
    m_goesOn = goesOnByItself;
    tell(cause, detail, goesOnByItself);
}

void WorkNotices::tell(std::optional<TrialOutcome::Cause> cause, const QString &detail, bool waits)
{
    QList<TrialOutcome> outcomes;
    for (const QString &id : std::as_const(m_trials)) {
        if (m_outcomes.contains(id))
            outcomes.append(m_outcomes.value(id));
    }
    const WorkEnd end {m_day->ranTheLastBatch() ? WorkEnd::Work::Day : WorkEnd::Work::Batch, cause,
                       detail, waits, OutcomeCounts::of(outcomes)};
    if (const std::optional<Notifier::Notification> notice = workNotice(end))
        m_notifier->show(*notice);
}

void WorkNotices::bringToFront(Notifier::Panel panel)
{
    QWidget *window = m_panels.window;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    (panel == Notifier::Panel::Browser ? m_panels.browser : m_panels.list)->raise();
}
