#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Measures how soon the window acts on a click that comes while it is busy with something else,
// as a user's click would come: once `when` holds, a press and a release of the left button are
// posted to `target` (not sent directly, so they wait in the event queue like real input), and
// the time until `effect` holds is taken.
//
// The probe looks every few milliseconds from a timer of its own, so it sees and clicks while the
// window's work (a page fetch, a batch) is still under way.
class ClickProbe : public QObject
{
    Q_OBJECT

public:
    ClickProbe(QWidget *target, std::function<bool()> when, std::function<bool()> effect,
               QObject *parent = nullptr);

    bool clicked() const { return m_clicked; }
    bool answered() const { return m_answered; }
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
    qint64 m_latencyMs = -1;
};
