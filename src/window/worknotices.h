#pragma once

#include "notifier.h"
#include "trialoutcome.h"

#include <QObject>
#include <QStringList>

class BatchRunner;
class DayMachine;
class TrialOutcomes;
class QWidget;

// Hands the ends of the batch and of the day on to the desktop (see workNotice): a batch or a day
// that ends, or stops for another reason than the user's own doing, and a batch that stops to
// wait for the user. The counts are those of the whole batch, across its stops and its going on
// by itself. Choosing a notification's default action brings the window to the front, on the
// panel where the user acts.
class WorkNotices : public QObject
{
    Q_OBJECT

public:
    struct Panels
    {
        QWidget *window = nullptr;
        QWidget *browser = nullptr; // the single-page panel, with the main browser
        QWidget *list = nullptr; // the batch panel, with the trial list
    };

    WorkNotices(Notifier *notifier, const BatchRunner *batch, const DayMachine *day,
                const TrialOutcomes &outcomes, const Panels &panels, QObject *parent = nullptr);

private:
    // A batch begins: a new one with its own trials, or the one that waited, going on.
    void batchStarted();
    void batchStopped(TrialOutcome::Cause cause, const QString &detail, bool goesOnByItself);
    void tell(std::optional<TrialOutcome::Cause> cause, const QString &detail, bool waits);
    void bringToFront(Notifier::Panel panel);

    Notifier *const m_notifier;
    const BatchRunner *const m_batch;
    const DayMachine *const m_day;
    const TrialOutcomes &m_outcomes;
    const Panels m_panels;
    QStringList m_trials; // the batch's, across its stops and its going on
    bool m_goesOn = false; // the batch's last stop was one to go on from by itself
};
