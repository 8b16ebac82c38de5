#pragma once

#include "daymachine.h"

#include <QObject>
#include <QStringList>

#include <functional>

class AppliedScanMachine;
class BatchRunner;
class CollectionWiring;
class QPushButton;
class QShortcut;
class TrialListView;

// The day's work wired to the window: the list menu's item that starts and stops it, the ends of
// the scan, the collection and the batch as the day's inputs, and the day's requests carried out
// on the list, the collection and the batch. The user's own collection or 批量申请 takes the
// day's place; Esc and the list menu's stops stop it. The status line gets the day's stage and
// the rule in force.
class DayWiring : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        TrialListView *list = nullptr;
        QPushButton *batchButton = nullptr; // 批量申请
        QShortcut *stopKey = nullptr; // Esc
        CollectionWiring *collecting = nullptr;
        AppliedScanMachine *scan = nullptr;
        BatchRunner *batch = nullptr;
        // The day's piece of the status line (empty: none) has changed.
        std::function<void(const QString &piece)> showPiece;
    };

    DayWiring(const DayRule &rule, const Parts &parts, Journal journal, QObject *parent = nullptr);

    DayMachine &machine() { return m_day; }
    const DayMachine &machine() const { return m_day; }

private:
    void connectInputs();
    void connectRequests();
    // The day's stop from the list's menu: the collection or the batch under way stops with it.
    void stopDay();
    void showStage();

    const Parts m_parts;
    DayMachine m_day;
    QStringList m_picked; // the trials the day applies for, in its order
    QString m_ended; // why a day that applied for nothing is over, until the next day
};
