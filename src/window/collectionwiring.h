#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class AppliedScanMachine;
class CollectionMachine;
class OutcomeRows;
class QPlainTextEdit;
class QPushButton;
class StatusLine;
class TrialListView;
struct TrialEntry;
struct WindowState;

// The collection and the applied-trials scan wired to the window: the category buttons (a plain
// click empties the list and collects its category; held with Ctrl, the click adds the category
// to the list), the list menu's collection items, the offers into the list and the trial table,
// the collection's notices and progress on the status line, the scan's end in RichTextBox2 and
// on the status line (its count with the wins waiting to be claimed), and the list menu's
// 复制已申请.
class CollectionWiring : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        QList<QPushButton *> categoryButtons; // Command8 to Command16
        TrialListView *list = nullptr;
        QPlainTextEdit *appliedIds = nullptr; // RichTextBox2
        OutcomeRows *rows = nullptr;
        CollectionMachine *collection = nullptr;
        AppliedScanMachine *scan = nullptr;
        WindowState *state = nullptr;
        StatusLine *status = nullptr;
        // The status line's pieces, or whether the collection runs, have changed.
        std::function<void()> changed;
    };

    explicit CollectionWiring(const Parts &parts, QObject *parent = nullptr);

    CollectionMachine *machine() const { return m_parts.collection; }

    // Empties the list, the offers it held with it, and collects `categoryIds` into it in their
    // order.
    void collectAnew(const QList<int> &categoryIds);

Q_SIGNALS:
    // A plain category click, about to empty the list for a collection of the user's own.
    void userCollects();

private:
    void CategoryButton_Click(int category, bool addToList);
    void AddTrialEntry(const TrialEntry &entry);
    void showCollectionProgress(int categoryNumber, int categoryCount, int page);
    void showCollectionRunning(bool running);
    void showAppliedScanEnd(const QString &appliedIds, qsizetype count,
                            const QList<int> &missingPages);
    // 复制已申请: every trial the scan has found so far, with what became of it; before the
    // scan's end the status line says that it had not ended.
    void copyAppliedTrials();

    const Parts m_parts;
};
