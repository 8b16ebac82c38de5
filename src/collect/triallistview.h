#pragma once

#include "pacerange.h"
#include "trialentry.h"

#include <QIcon>
#include <QTreeWidget>

#include <functional>

class QMenu;
struct TickCandidate;

#include <optional>

// The trial list of the batch panel (ListView1): one checkable row per accepted trial, six columns,
// and the column-click sort.
//
// Row identity: the first cell of every row holds the row's number (1 for the first row added after
// the list was emptied, 2 for the next, ...). Sorting moves whole rows, so the number stays with
// its row and always names that row's slot in the trial table.
//
// Ticking: besides the check boxes, Space ticks or unticks the current row, and the context menu
// (right click, the menu key or Shift+F10) ticks rows by rule: all, none, the inverse, by words
// in the name, the best chances of being picked, the highest prices, a price floor. These change
// check marks only. A rule that needs words or a number asks for it in a small popup; Escape
// cancels it. The menu's 复制列表 copies the whole list, as shown, to the clipboard as
// tab-separated text: the columns but the row number, then each row's outcome (its mark's
// description); its last item, 复制已申请, asks for the trials applied for to be copied. Its first
// item collects every category into the list, and stops a collection under way; while a batch runs,
// an item above it stops the batch. The item after it, 今日一键申请, starts the day's work, and
// stops it while it runs; a batch of the user's own that runs or waits to go on keeps it from
// starting. Its submenu 申请节奏 offers the batch's paces, the current one checked.
//
// Sorting: the list does not sort by itself. The window connects header()->sectionClicked to its
// ListView1_ColumnClick handler, which calls sortByColumnClick() once per click; Qt's own header
// sorting (setSortingEnabled) stays off so that a click sorts exactly once.
class TrialListView : public QTreeWidget
{
    Q_OBJECT

public:
    // Header data role of a column's tag: "NUMBER" sorts the column by numeric value, "DATE" by
    // date, any other tag or none by text (any letter case). Cells may carry a tag in the same
    // role; the list itself never reads or writes the tags of cells.
    static constexpr int TagRole = Qt::UserRole + 1;
    // Read-only cell data role with the sort key of the cell, present only in the column of the
    // latest sort. The sort reads it; it is not cell data and changing it repaints nothing.
    static constexpr int SortKeyRole = Qt::UserRole + 2;

    explicit TrialListView(QWidget *parent = nullptr);

    // Empties the list and gives it its six columns: "ID", "编号", "试品名称" (untagged) and
    // "原价", "试用份数", "申请人数" (tagged "NUMBER"), in report form without in-place editing.
    // The number columns are as wide as their captions need; the name column takes the rest of
    // the list's width, so that all six stay in view.
    void setUp();

    // Adds one trial as a row with an unchecked check box and returns the row's number (the number
    // of rows before it plus one). Columns: number, id, name as cut (shown as plain text), then the
    // leading numbers of price, units and applicants in plain decimal notation. Once the list has
    // been sorted, the row goes where the current sort order puts it (after rows that compare
    // equal).
    int addEntry(const TrialEntry &entry);

    // Removes every row; the columns and the sort state stay.
    void removeAllRows();

    // The ids (column 1) of the ticked rows in display order.
    QStringList checkedIds() const;
    // The ids of every row, in display order.
    QStringList rowIds() const;
    // What the ticking rules read of every row, in display order.
    QList<TickCandidate> tickCandidates() const;
    // Ticks the rows of exactly the trials `ids`, and unticks every other row.
    void tickExactly(const QStringList &ids);

    // Marks the row of the trial `id` with an icon in its first cell and a description that is the
    // tooltip of each of its cells and the row's accessible description; a null icon and an empty
    // description take the mark away. Texts, numbers, check states and columns stay as they are,
    // and the mark moves with its row when the list is sorted. Returns whether such a row exists.
    bool setRowMark(const QString &id, const QIcon &icon, const QString &description);

    // The number in the first cell of the selected row, rounded to a whole number; nullopt when no
    // row is selected or its first cell holds no number that fits an int.
    std::optional<int> selectedRowNumber() const;

    // One header click on a column: every click flips the list's single direction flag (ascending
    // before the first click, so the first click sorts descending), whichever column is clicked,
    // and sorts all rows by that column once. A "NUMBER" column sorts by NumberSortKey, a "DATE"
    // column by DateSortKey (non-values first when ascending), any other column by plain
    // character-code order of the texts; rows with equal keys keep their order. Cell texts and data
    // are left untouched. The wait cursor shows and drawing is suspended for the length of the
    // click.
    void sortByColumnClick(int column);

    void setColumnTag(int column, const QString &tag);
    QString columnTag(int column) const;

    // The context menu with the ticking rules.
    QMenu *tickMenu() const { return m_tickMenu; }

    // Whether a collection is filling the list: the menu's collection item then stops it.
    void setCollecting(bool collecting);
    // Whether a batch is running: the menu's first item then stops it.
    void setBatchRunning(bool running);
    // Whether the day's work runs: its item then stops it.
    void setDayRunning(bool running);
    // The submenu 申请节奏: one checkable item per choice, the one whose range is `current`
    // checked.
    void setPaceChoices(const QList<PaceChoice> &choices, const PaceRange &current);
    QMenu *paceMenu() const { return m_paceMenu; }

Q_SIGNALS:
    // The menu's collection item was chosen: to collect every category into the list, or to stop
    // the collection under way.
    void collectAllRequested();
    void stopCollectionRequested();
    // The menu's item that stops a running batch was chosen.
    void stopBatchRequested();
    // The menu's item of the day was chosen: to start the day's work, or to stop it.
    void dayRequested();
    void stopDayRequested();
    // A pace was chosen in the submenu 申请节奏.
    void paceChosen(const PaceRange &range);
    // The menu's 复制已申请 was chosen: the trials applied for, which the list does not hold, are
    // to be copied.
    void copyAppliedRequested();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    using TickRule = std::function<QList<int>(const QList<TickCandidate> &rows)>;

    void createTickMenu();
    void openTickMenuAtCurrentRow();
    void showDayItem();
    // Sets the check marks of the rows `rule` picks to `state`, leaving the others as they are.
    void setTicks(const TickRule &rule, Qt::CheckState state);
    void askForWord(const QString &label, Qt::CheckState state);
    void askForCount(const QString &label,
                     const std::function<QList<int>(const QList<TickCandidate> &, int)> &rule);
    void askForAmount(const QString &label);
    // The header and every row in display order, as the cells of the copied list.
    QList<QStringList> listLines() const;
    void copyList();

    enum class SortKind { Text, Number, Date };

    static SortKind sortKindOfTag(const QString &tag);
    static QString sortKey(SortKind kind, const QString &cellText);
    int sortedInsertionRow(const QTreeWidgetItem &row) const;

    bool m_sorted = false;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    SortKind m_sortKind = SortKind::Text;
    QMenu *m_tickMenu = nullptr;
    QMenu *m_paceMenu = nullptr;
    QAction *m_collectAll = nullptr;
    QAction *m_stopBatch = nullptr;
    QAction *m_day = nullptr;
    bool m_collecting = false;
    bool m_batchRunning = false;
    bool m_dayRunning = false;
};
