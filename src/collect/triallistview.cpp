#include "triallistview.h"

#include "leadingnumber.h"
#include "sortkeys.h"
#include "tabseparatedtext.h"
#include "tickrules.h"
#include "triallistheader.h"
#include "twips.h"

#include <QActionGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSet>

#include <array>
#include <climits>
#include <cmath>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// A row of the list. It keeps the sort key of one column beside its cells, so that a sort compares
// ready-made texts instead of computing a key or unpacking cell data for every comparison.
class SortableRow : public QTreeWidgetItem
{
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 1;

    SortableRow()
        : QTreeWidgetItem(Type)
    { }

    void setSortKey(int column, QString key)
    {
        m_keyColumn = column;
        m_sortKey = std::move(key);
    }

    QVariant data(int column, int role) const override
    {
        if (role == TrialListView::SortKeyRole)
            return column == m_keyColumn ? QVariant(m_sortKey) : QVariant();
        return QTreeWidgetItem::data(column, role);
    }

    bool operator<(const QTreeWidgetItem &other) const override
    {
        // A row about to be inserted is in no list yet: the row it is compared with tells the
        // column.
        const QTreeWidget *list = treeWidget() ? treeWidget() : other.treeWidget();
        const int column = list ? list->sortColumn() : 0;
        if (other.type() == Type) {
            const auto &otherRow = static_cast<const SortableRow &>(other);
            if (m_keyColumn == column && otherRow.m_keyColumn == column)
                return m_sortKey < otherRow.m_sortKey;
        }
        return QTreeWidgetItem::operator<(other);
    }

private:
    int m_keyColumn = -1;
    QString m_sortKey;
};

struct ColumnSpec
{
    const char16_t *caption;
    int widthTwips; // 0: the header's default width
    const char16_t *tag;
};

constexpr int NameColumn = 2;
// The columns the copied list holds, by caption: every one but the row number.
constexpr int FirstCopiedColumn = 1;
// The number of rows a rule with a count ticks unless the user says otherwise.
constexpr int DefaultTickCount = 20;

constexpr std::array<ColumnSpec, 6> TrialColumns = {{
    {u"ID", 1000, u""},
    {u"编号", 1000, u""},
    {u"试品名称", 3400, u""},
    {u"原价", 0, u"NUMBER"},
    {u"试用份数", 0, u"NUMBER"},
    {u"申请人数", 0, u"NUMBER"},
}};

// The caption of the copied list's last column, the outcome a row shows.
constexpr char16_t OutcomeCaption[] = u"结果";

// Shows the wait cursor over the list and suspends its drawing until the guard goes out of scope,
// then puts both back as they were.
class BusyListGuard
{
public:
    explicit BusyListGuard(QWidget *list)
        : m_list(list)
        , m_hadOwnCursor(list->testAttribute(Qt::WA_SetCursor))
        , m_cursor(list->cursor())
        , m_drawingWasOff(list->testAttribute(Qt::WA_ForceUpdatesDisabled))
    {
        m_list->setCursor(Qt::WaitCursor);
        m_list->setUpdatesEnabled(false);
    }

    ~BusyListGuard()
    {
        // Only a switch-off of the list's own is put back; one inherited from a parent stays the
        // parent's business.
        m_list->setUpdatesEnabled(!m_drawingWasOff);
        if (m_hadOwnCursor)
            m_list->setCursor(m_cursor);
        else
            m_list->unsetCursor();
    }

    BusyListGuard(const BusyListGuard &) = delete;
    BusyListGuard &operator=(const BusyListGuard &) = delete;

private:
    QWidget *m_list;
    bool m_hadOwnCursor;
    QCursor m_cursor;
    bool m_drawingWasOff;
};

// A popup that asks for one value and goes away once answered. The popups are opened without a
// loop of their own: the window's timers and pages go on meanwhile.
QInputDialog *newPopup(QWidget *parent, const QString &title, const QString &label,
                       QInputDialog::InputMode mode)
{
    auto *popup = new QInputDialog(parent);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setWindowTitle(title);
    popup->setLabelText(label);
    popup->setInputMode(mode);
    return popup;
}

} // namespace

TrialListView::TrialListView(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeader(new TrialListHeader(this));
    createTickMenu();
}

void TrialListView::createTickMenu()
{
    m_tickMenu = new QMenu(this);
    m_tickMenu->setObjectName(u"TickMenu"_s);
    const auto add = [this](const QString &name, const QString &caption, auto handler) {
        QAction *action = m_tickMenu->addAction(caption, this, handler);
        action->setObjectName(name);
    };
    const auto every = [](const QList<TickCandidate> &rows) {
        QList<int> all(rows.size());
        std::iota(all.begin(), all.end(), 0);
        return all;
    };
    // Shown only while a batch runs, as the menu's first item.
    add(u"stopBatch"_s, u"停止批量申请"_s, [this] { Q_EMIT stopBatchRequested(); });
    m_stopBatch = m_tickMenu->actions().constLast();
    m_stopBatch->setVisible(false);
    // The day starts with an empty list: its first item fills it.
    add(u"collectAll"_s, u"采集全部栏目"_s, [this] {
        if (m_collecting)
            Q_EMIT stopCollectionRequested();
        else
            Q_EMIT collectAllRequested();
    });
    m_collectAll = m_tickMenu->actions().constLast();
    add(u"day"_s, u"今日一键申请"_s, [this] {
        if (m_dayRunning)
            Q_EMIT stopDayRequested();
        else
            Q_EMIT dayRequested();
    });
    m_day = m_tickMenu->actions().constLast();
    m_tickMenu->addSeparator();
    add(u"tickAll"_s, u"全部勾选"_s, [this, every] { setTicks(every, Qt::Checked); });
    add(u"untickAll"_s, u"全部取消勾选"_s, [this, every] { setTicks(every, Qt::Unchecked); });
    add(u"invertTicks"_s, u"反向勾选"_s, [this] {
        for (int i = 0; i < topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = topLevelItem(i);
            row->setCheckState(0, row->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
    });
    m_tickMenu->addSeparator();
    add(u"tickNamed"_s, u"勾选名称含关键词的试品..."_s,
        [this] { askForWord(u"勾选名称含有此关键词的试品："_s, Qt::Checked); });
    add(u"untickNamed"_s, u"取消勾选名称含关键词的试品..."_s,
        [this] { askForWord(u"取消勾选名称含有此关键词的试品："_s, Qt::Unchecked); });
    m_tickMenu->addSeparator();
    add(u"tickBestChance"_s, u"勾选中选机会最大的前N个..."_s, [this] {
        askForCount(u"勾选中选机会（试用份数÷(申请人数+1)）最大的试品个数："_s, rowsWithBestChance);
    });
    add(u"tickHighestPrice"_s, u"勾选原价最高的前N个..."_s,
        [this] { askForCount(u"勾选原价最高的试品个数："_s, rowsWithHighestPrice); });
    add(u"tickPricedAtLeast"_s, u"勾选原价不低于…元的试品"_s,
        [this] { askForAmount(u"勾选原价不低于此金额（元）的试品："_s); });
    m_tickMenu->addSeparator();
    m_paceMenu = m_tickMenu->addMenu(u"申请节奏"_s);
    m_paceMenu->setObjectName(u"paceMenu"_s);
    m_tickMenu->addSeparator();
    add(u"copyList"_s, u"复制列表"_s, [this] { copyList(); });
    add(u"copyApplied"_s, u"复制已申请"_s, [this] { Q_EMIT copyAppliedRequested(); });
}

void TrialListView::setPaceChoices(const QList<PaceChoice> &choices, const PaceRange &current)
{
    m_paceMenu->clear();
    qDeleteAll(m_paceMenu->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
    auto *group = new QActionGroup(m_paceMenu);
    for (qsizetype i = 0; i < choices.size(); ++i) {
        const PaceChoice &choice = choices.at(i);
        QAction *action = m_paceMenu->addAction(choice.text);
        action->setObjectName(u"pace%1"_s.arg(i));
        action->setCheckable(true);
        action->setChecked(choice.range == current);
        action->setActionGroup(group);
        connect(action, &QAction::triggered, this,
                [this, range = choice.range] { Q_EMIT paceChosen(range); });
    }
}

void TrialListView::setCollecting(bool collecting)
{
    m_collecting = collecting;
    m_collectAll->setText(collecting ? u"停止采集"_s : u"采集全部栏目"_s);
}

void TrialListView::setBatchRunning(bool running)
{
    m_batchRunning = running;
    m_stopBatch->setVisible(running);
    showDayItem();
}

void TrialListView::setDayRunning(bool running)
{
    m_dayRunning = running;
    showDayItem();
}

// The day's batch is the day's to stop; a batch of the user's own is not the day's to replace.
void TrialListView::showDayItem()
{
    m_day->setText(m_dayRunning ? u"停止今日申请"_s : u"今日一键申请"_s);
    m_day->setEnabled(m_dayRunning || !m_batchRunning);
}

QList<TickCandidate> TrialListView::tickCandidates() const
{
    QList<TickCandidate> rows;
    rows.reserve(topLevelItemCount());
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = topLevelItem(i);
        rows.append({row->text(2), LeadingNumber(row->text(3)), LeadingNumber(row->text(4)),
                     LeadingNumber(row->text(5))});
    }
    return rows;
}

void TrialListView::setTicks(const TickRule &rule, Qt::CheckState state)
{
    for (const int position : rule(tickCandidates()))
        topLevelItem(position)->setCheckState(0, state);
}

void TrialListView::askForWord(const QString &label, Qt::CheckState state)
{
    QInputDialog *popup = newPopup(this, u"按关键词勾选"_s, label, QInputDialog::TextInput);
    // The label keeps its words; the hint that several words work goes in the empty box.
    if (auto *box = popup->findChild<QLineEdit *>())
        box->setPlaceholderText(u"多个关键词用空格或逗号隔开"_s);
    connect(popup, &QInputDialog::textValueSelected, this, [this, state](const QString &words) {
        setTicks([words](const QList<TickCandidate> &rows) { return rowsNamed(rows, words); },
                 state);
    });
    popup->open();
}

// A text box rather than a number box: the amount is read by the rule that the table test holds,
// and an answer it cannot read ticks nothing instead of being turned into some number.
void TrialListView::askForAmount(const QString &label)
{
    QInputDialog *popup = newPopup(this, u"按规则勾选"_s, label, QInputDialog::TextInput);
    connect(popup, &QInputDialog::textValueSelected, this, [this](const QString &typed) {
        const std::optional<double> floor = tickAmount(typed);
        if (!floor)
            return;
        setTicks(
            [floor](const QList<TickCandidate> &rows) { return rowsPricedAtLeast(rows, *floor); },
            Qt::Checked);
    });
    popup->open();
}

QList<QStringList> TrialListView::listLines() const
{
    QList<QStringList> lines;
    lines.reserve(topLevelItemCount() + 1);
    QStringList header;
    for (std::size_t column = FirstCopiedColumn; column < TrialColumns.size(); ++column)
        header.append(QString::fromUtf16(TrialColumns[column].caption));
    header.append(QString::fromUtf16(OutcomeCaption));
    lines.append(header);
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = topLevelItem(i);
        QStringList cells;
        for (int column = FirstCopiedColumn; column < int(TrialColumns.size()); ++column)
            cells.append(row->text(column));
        // What setRowMark put there: the outcome, or the mark of the trial being applied for.
        cells.append(row->data(0, Qt::AccessibleDescriptionRole).toString());
        lines.append(cells);
    }
    return lines;
}

void TrialListView::copyList()
{
    QGuiApplication::clipboard()->setText(tabSeparatedText(listLines()));
}

void TrialListView::askForCount(
    const QString &label, const std::function<QList<int>(const QList<TickCandidate> &, int)> &rule)
{
    QInputDialog *popup = newPopup(this, u"按规则勾选"_s, label, QInputDialog::IntInput);
    popup->setIntRange(1, 9999);
    popup->setIntValue(DefaultTickCount);
    connect(popup, &QInputDialog::intValueSelected, this, [this, rule](int count) {
        setTicks([rule, count](const QList<TickCandidate> &rows) { return rule(rows, count); },
                 Qt::Checked);
    });
    popup->open();
}

void TrialListView::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() == QContextMenuEvent::Keyboard)
        openTickMenuAtCurrentRow();
    else
        m_tickMenu->popup(event->globalPos());
    event->accept();
}

// From the keyboard the menu opens below the current row, or at the list's top left.
void TrialListView::openTickMenuAtCurrentRow()
{
    const QRect row = currentItem() ? visualItemRect(currentItem()) : QRect();
    m_tickMenu->popup(viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint()));
}

void TrialListView::keyPressEvent(QKeyEvent *event)
{
    // Not every platform turns the menu key and Shift+F10 into a context menu request.
    if (event->key() == Qt::Key_Menu
        || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        openTickMenuAtCurrentRow();
        event->accept();
        return;
    }
    QTreeWidgetItem *row = currentItem();
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && row) {
        row->setCheckState(0, row->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TrialListView::setUp()
{
    clear();
    setColumnCount(0);

    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(m_sorted ? m_sortColumn : -1, m_sortOrder);

    setColumnCount(int(TrialColumns.size()));
    for (int column = 0; column < int(TrialColumns.size()); ++column) {
        const ColumnSpec &design = TrialColumns[std::size_t(column)];
        headerItem()->setText(column, QString::fromUtf16(design.caption));
        setColumnTag(column, QString::fromUtf16(design.tag));
        if (design.widthTwips > 0) {
            setColumnWidth(column, Twips::toPixels(design.widthTwips));
        } else {
            // Room for the caption and the sort arrow; the numbers are shorter than that.
            header()->resizeSection(column, header()->sectionSizeHint(column));
        }
    }
    header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
}

bool TrialListView::setRowMark(const QString &id, const QIcon &icon, const QString &description)
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = topLevelItem(i);
        if (row->text(1) != id)
            continue;
        row->setIcon(0, icon);
        for (int column = 0; column < columnCount(); ++column) {
            row->setToolTip(column, description);
            row->setData(column, Qt::AccessibleDescriptionRole, description);
        }
        return true;
    }
    return false;
}

int TrialListView::addEntry(const TrialEntry &entry)
{
    const int number = topLevelItemCount() + 1;

    auto *row = new SortableRow;
    row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled
                  | Qt::ItemNeverHasChildren);
    row->setCheckState(0, Qt::Unchecked);
    row->setText(0, QString::number(number));
    row->setText(1, entry.id);
    row->setText(2, entry.name);
    row->setText(3, NumberText(LeadingNumber(entry.price)));
    row->setText(4, NumberText(LeadingNumber(entry.units)));
    row->setText(5, NumberText(LeadingNumber(entry.applicants)));

    if (m_sorted) {
        row->setSortKey(m_sortColumn, sortKey(m_sortKind, row->text(m_sortColumn)));
        insertTopLevelItem(sortedInsertionRow(*row), row);
    } else {
        addTopLevelItem(row);
    }
    return number;
}

void TrialListView::removeAllRows()
{
    clear();
}

QStringList TrialListView::rowIds() const
{
    QStringList ids;
    ids.reserve(topLevelItemCount());
    for (int i = 0; i < topLevelItemCount(); ++i)
        ids.append(topLevelItem(i)->text(1));
    return ids;
}

void TrialListView::tickExactly(const QStringList &ids)
{
    const QSet<QString> ticked(ids.cbegin(), ids.cend());
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = topLevelItem(i);
        row->setCheckState(0, ticked.contains(row->text(1)) ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList TrialListView::checkedIds() const
{
    QStringList ids;
    const int rowCount = topLevelItemCount();
    for (int i = 0; i < rowCount; ++i) {
        const QTreeWidgetItem *row = topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            ids.append(row->text(1));
    }
    return ids;
}

std::optional<int> TrialListView::selectedRowNumber() const
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    const double number = std::round(LeadingNumber(selected.front()->text(0)));
    if (!(number >= INT_MIN && number <= INT_MAX))
        return std::nullopt;
    return static_cast<int>(number);
}

void TrialListView::sortByColumnClick(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    const BusyListGuard busy(this);

    m_sortKind = sortKindOfTag(columnTag(column));
    const int rowCount = topLevelItemCount();
    for (int i = 0; i < rowCount; ++i) {
        QTreeWidgetItem *row = topLevelItem(i);
        if (row->type() == SortableRow::Type)
            static_cast<SortableRow *>(row)->setSortKey(column,
                                                        sortKey(m_sortKind, row->text(column)));
    }

    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    m_sorted = true;
    sortItems(column, m_sortOrder);
}

void TrialListView::setColumnTag(int column, const QString &tag)
{
    headerItem()->setData(column, TagRole, tag);
}

QString TrialListView::columnTag(int column) const
{
    return headerItem()->data(column, TagRole).toString();
}

TrialListView::SortKind TrialListView::sortKindOfTag(const QString &tag)
{
    const QString upper = tag.toUpper();
    if (upper == u"DATE")
        return SortKind::Date;
    if (upper == u"NUMBER")
        return SortKind::Number;
    return SortKind::Text;
}

QString TrialListView::sortKey(SortKind kind, const QString &cellText)
{
    switch (kind) {
    case SortKind::Number:
        return NumberSortKey(cellText);
    case SortKind::Date:
        return DateSortKey(cellText);
    case SortKind::Text:
        break;
    }
    return cellText;
}

// Binary search for the place of a new row among rows in sort order: after every row that it does
// not precede, so that rows with equal keys stay in the order they were added, as the stable sort
// of a click would leave them.
int TrialListView::sortedInsertionRow(const QTreeWidgetItem &row) const
{
    int low = 0;
    int high = topLevelItemCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const QTreeWidgetItem &placed = *topLevelItem(middle);
        const bool newRowComesFirst
            = m_sortOrder == Qt::AscendingOrder ? row < placed : placed < row;
        if (newRowComesFirst)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}
