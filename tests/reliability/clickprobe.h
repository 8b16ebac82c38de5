#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Tells whether the window acts on a click that comes while it is busy with something else, before
// that work is over, as a user's click would come: once `when` holds, a press and a release of the
// left button are posted to `target` (not sent directly, so they wait in the event queue like real
// input), and the probe notes whether `when` still held on every look until `effect` held. The
// time that took is kept for the test's report only: a loaded machine stretches it, while the
// order of the two events is the window's own.
//
// The probe looks every few milliseconds from a timer of its own, so it sees and clicks while the
// window's work (a page fetch, a batch) is still under way, and sees that work end.
class ClickProbe : public QObject
{
    Q_OBJECT

public:
    ClickProbe(QWidget *target, std::function<bool()> when, std::function<bool()> effect,
               QObject *parent = nullptr);

    bool clicked() const { return m_clicked; }
    bool answered() const { return m_answered; }
    // The click took effect while `when` still held: `when` held on every look from the click to
    // the effect, the effect's own included.
    bool answeredWhileBusy() const { return m_answered && m_busyThroughout; }
    qint64 latencyMs() const { return m_latencyMs; }

private:
    void look();
    void postClick();

    QPointer<QWidget> m_target;
    std::function<bool()> m_when;
    std::function<bool()> m_effect;
    QTimer m_look;
    QElapsedTimer m_clock;
    bool m_clicked = false;
    bool m_answered = false;
    bool m_busyThroughout = true;
    qint64 m_latencyMs = -1;
};
