/*
 * Posts one click when a condition holds, then watches for its effect. One timer drives both
 * phases: m_clicked turns look() from waiting for the moment into watching, and the effect stops
 * the timer. The looks need a running event loop, so a blocked one delays them.
 */
#include "clickprobe.h"

#include <QCoreApplication>
#include <QMouseEvent>

ClickProbe::ClickProbe(QWidget *target, std::function<bool()> when, std::function<bool()> effect,
                       QObject *parent)
    : QObject(parent)
    , m_target(target)
    , m_when(std::move(when))
    , m_effect(std::move(effect))
{
    m_look.setInterval(5);
    m_look.setTimerType(Qt::PreciseTimer);
    connect(&m_look, &QTimer::timeout, this, &ClickProbe::look);
    m_look.start();
}

void ClickProbe::look()
{
    if (!m_clicked) {
        if (m_when())
            postClick();
        return;
    }
    // Asked before the effect, so the look that finds the effect counts too; once false, it stays
    // false.
    m_busyThroughout = m_busyThroughout && m_when();
    if (m_effect()) {
        m_latencyMs = m_clock.elapsed();
        m_answered = true;
        m_look.stop();
    }
}

void ClickProbe::postClick()
{
    // With the widget gone m_clicked stays false, so later looks try again.
    if (!m_target)
        return;
    const QPointF local = m_target->rect().center();
    const QPointF global = m_target->mapToGlobal(local);
    m_clicked = true;
    m_clock.start();
    QCoreApplication::postEvent(m_target,
                                new QMouseEvent(QEvent::MouseButtonPress, local, global,
                                                Qt::LeftButton, Qt::LeftButton, {}));
    QCoreApplication::postEvent(m_target,
                                new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                Qt::LeftButton, Qt::NoButton, {}));
}
