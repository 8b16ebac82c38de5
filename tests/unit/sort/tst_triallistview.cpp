/*
 * Checks a tree list of trial offers: how its rows are filled, tagged, sorted, ticked, marked and
 * copied. Each test builds its own list and calls setUp() on it first, then adds entries and,
 * where order matters, sorts through sortByColumnClick() or a click on the header. The first sort
 * of a new list is descending, and each further one flips a direction that all columns share, so
 * the number of clicks made so far decides the expected order. The row number in column 0 stays
 * with its row while the position changes, which lets the tests recognise a row after a sort.
 */
#include "tickmenukeys.h"
#include "triallistview.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The name is built from the id, so a test spells out only the values it is about; the other two
// number columns get 1 and 0 unless given.
TrialEntry entryWith(const QString &id, const QString &price, const QString &units = u"1"_s,
                     const QString &applicants = u"0"_s)
{
    return TrialEntry {id, u"试品 "_s + id, price, units, applicants};
}

// Adds one row per text and then writes the texts into the given column, as any cell text that
// the sort may meet (prices come out of addEntry already converted).
void addRowsWithColumnTexts(TrialListView &list, int column, const QStringList &texts)
{
    for (const QString &text : texts) {
        // The id is 9000 followed by the coming row number, such as 90001 for the first row, so
        // ids differ within one list.
        const int number = list.addEntry(
            entryWith(u"9000"_s + QString::number(list.topLevelItemCount() + 1), u"1"_s));
        // addEntry returns the row number counted from 1. It equals the position plus one only
        // while the list is unsorted, so this helper has to run before the first click.
        list.topLevelItem(number - 1)->setText(column, text);
    }
}

QStringList columnTexts(const TrialListView &list, int column)
{
    // Texts are gathered from top to bottom as the rows stand now, so the result shows the current
    // sort order.
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts.append(list.topLevelItem(i)->text(column));
    return texts;
}

// Every cell's text, tag and check state, listed by row number, so that two snapshots of the same
// rows compare equal whatever order the rows are shown in.
QStringList cellSnapshot(const TrialListView &list)
{
    // The map keeps its keys ascending, so values() comes out by row number and not by position.
    // Row numbers must be unique, because a second row with the same number would replace the
    // first.
    QMap<int, QString> rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = list.topLevelItem(i);
        QString cells = QString::number(int(row->checkState(0)));
        // Text and tag are joined with separators, so a tag that moved to another cell or row
        // changes the string even if the texts stay in place.
        for (int column = 0; column < list.columnCount(); ++column) {
            cells += u'|' + row->text(column) + u'^'
                + row->data(column, TrialListView::TagRole).toString();
        }
        rows.insert(row->text(0).toInt(), cells);
    }
    return rows.values();
}

QPoint headerSectionCentre(const TrialListView &list, int column)
{
    // The point is in the coordinates of the header's viewport, so clicks that use it have to be
    // sent to header()->viewport() and not to the header itself.
    const QHeaderView *header = list.header();
    return {header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
            header->height() / 2};
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per table row.
class TestTrialListView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setUpGivesSixColumns();
    void setUpAgainStartsOver();
    void addEntryFillsRow();
    void sortOrders_data();
    void sortOrders();
    void directionFlagIsSharedByAllColumns();
    void cellsUnchangedAfterClicks();
    void headerClickSortsOnceWithIndicator();
    void waitCursorAndNoDrawingDuringSort_data();
    void waitCursorAndNoDrawingDuringSort();
    void selectedRowNumberFollowsRow();
    void checkedIdsInDisplayOrder();
    void rowsAddedWhileSortedLandInOrder_data();
    void rowsAddedWhileSortedLandInOrder();
    void removeAllRowsRestartsNumbers();
    void copyListFromMenu();
    void wordPopupsHintAtSeveralWords_data();
    void wordPopupsHintAtSeveralWords();
};

void TestTrialListView::setUpGivesSixColumns()
{
    TrialListView list;
    list.setUp();

    QCOMPARE(list.columnCount(), 6);
    const QStringList captions
        = {u"ID"_s, u"编号"_s, u"试品名称"_s, u"原价"_s, u"试用份数"_s, u"申请人数"_s};
    const QStringList tags
        = {QString(), QString(), QString(), u"NUMBER"_s, u"NUMBER"_s, u"NUMBER"_s};
    const QFontMetrics metrics(list.header()->font());
    for (int column = 0; column < 6; ++column) {
        QCOMPARE(list.headerItem()->text(column), captions[column]);
        // The first two columns have a fixed starting width of 67 pixels, whatever their captions
        // need.
        if (column < 2) {
            QCOMPARE(list.columnWidth(column), 67);
        } else {
            // The name column takes what is left; the number columns fit their captions.
            QCOMPARE(list.header()->sectionResizeMode(column),
                     column == 2 ? QHeaderView::Stretch : QHeaderView::Interactive);
            // Strictly wider than the bare text, since a section also needs room for its margins.
            QVERIFY(list.columnWidth(column) > metrics.horizontalAdvance(captions[column]));
        }
        QCOMPARE(list.columnTag(column), tags[column]);
        // The tag has to be readable through the model's header data as well as through
        // columnTag(), and both must give the same value.
        QCOMPARE(
            list.model()->headerData(column, Qt::Horizontal, TrialListView::TagRole).toString(),
            tags[column]);
    }
    QVERIFY(!list.rootIsDecorated());
    QCOMPARE(list.editTriggers(), QAbstractItemView::NoEditTriggers);
    // Qt's own sorting must stay off: with it on, QTreeWidget would move rows by itself whenever a
    // cell in the sort column changed, outside the list's own direction flag.
    QVERIFY(!list.isSortingEnabled());
    QCOMPARE(list.topLevelItemCount(), 0);
}

void TestTrialListView::setUpAgainStartsOver()
{
    TrialListView list;
    list.setUp();
    list.addEntry(entryWith(u"12345"_s, u"5"_s));
    // Two columns beyond the usual six, so that a tag can be put on one that setUp() will remove.
    list.setColumnCount(8);
    list.setColumnTag(2, u"DATE"_s);
    list.setColumnTag(7, u"DATE"_s);

    list.setUp();

    QCOMPARE(list.topLevelItemCount(), 0);
    QCOMPARE(list.columnCount(), 6);
    QCOMPARE(list.columnTag(2), QString());
    QCOMPARE(list.headerItem()->text(2), u"试品名称"_s);
    // Growing the list again brings column 7 back; it must be a fresh column without the DATE tag
    // it carried before.
    list.setColumnCount(8);
    QCOMPARE(list.columnTag(7), QString());
}

void TestTrialListView::addEntryFillsRow()
{
    TrialListView list;
    list.setUp();

    // Markup and the ampersand in the name have to arrive in the cell as they are, without being
    // stripped or decoded.
    const TrialEntry first {u"12345"_s, u"<EM>保温杯</EM> & 盖"_s, u"99.00"_s, u"5"_s, u"1234"_s};
    const TrialEntry second {u"67890"_s, u"杯子"_s, u"￥5"_s, u"3份"_s, u"x"_s};
    QCOMPARE(list.addEntry(first), 1);
    QCOMPARE(list.addEntry(second), 2);

    // Number cells hold the converted value: 99.00 becomes 99 and 3份 gives its leading 3, while ￥5
    // and x do not start with a number and become 0.
    const QStringList expected[] = {
        {u"1"_s, u"12345"_s, u"<EM>保温杯</EM> & 盖"_s, u"99"_s, u"5"_s, u"1234"_s},
        {u"2"_s, u"67890"_s, u"杯子"_s, u"0"_s, u"3"_s, u"0"_s},
    };
    for (int i = 0; i < 2; ++i) {
        const QTreeWidgetItem *row = list.topLevelItem(i);
        for (int column = 0; column < 6; ++column)
            QCOMPARE(row->text(column), expected[i][column]);
        QCOMPARE(row->checkState(0), Qt::Unchecked);
        QVERIFY(row->flags().testFlag(Qt::ItemIsUserCheckable));
        QVERIFY(!row->flags().testFlag(Qt::ItemIsEditable));
    }
}

void TestTrialListView::sortOrders_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("tag"); // written over the column's own tag when not null
    QTest::addColumn<QStringList>("cells");
    // The column read back after each click. It differs from the sorted one where the sorted texts
    // would not tell the rows apart clearly, as with equal keys.
    QTest::addColumn<int>("shownColumn");
    QTest::addColumn<QList<QStringList>>("ordersAfterClicks");

    QTest::newRow("prices descending, then ascending")
        << 3 << QString() << QStringList {u"5"_s, u"12.5"_s, u"99"_s} << 3
        << QList<QStringList> {{u"99"_s, u"12.5"_s, u"5"_s}, {u"5"_s, u"12.5"_s, u"99"_s}};
    // A text that is no number ranks below all numbers, so n/a comes last descending and first
    // ascending.
    QTest::newRow("non-number last descending, first ascending")
        << 4 << QString() << QStringList {u"3"_s, u"n/a"_s, u"1"_s, u"20"_s} << 4
        << QList<QStringList> {{u"20"_s, u"3"_s, u"1"_s, u"n/a"_s},
                               {u"n/a"_s, u"1"_s, u"3"_s, u"20"_s}};
    // Compared by value, -12.5 is below -3; a comparison by characters would not give this order.
    QTest::newRow("negative numbers")
        << 5 << QString() << QStringList {u"0"_s, u"-3"_s, u"3"_s, u"-12.5"_s} << 5
        << QList<QStringList> {{u"3"_s, u"0"_s, u"-3"_s, u"-12.5"_s},
                               {u"-12.5"_s, u"-3"_s, u"0"_s, u"3"_s}};
    // Column 0 has no tag, so 10 and 11 fall between 1 and 2. These texts are the same numbers
    // that addEntry gives the eleven rows.
    QTest::newRow("ID sorts as text")
        << 0 << QString() << QStringList {u"1"_s, u"2"_s, u"3"_s, u"4"_s,  u"5"_s, u"6"_s,
                                          u"7"_s, u"8"_s, u"9"_s, u"10"_s, u"11"_s}
        << 0
        << QList<QStringList> {{u"9"_s, u"8"_s, u"7"_s, u"6"_s, u"5"_s, u"4"_s, u"3"_s, u"2"_s,
                                u"11"_s, u"10"_s, u"1"_s},
                               {u"1"_s, u"10"_s, u"11"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s,
                                u"7"_s, u"8"_s, u"9"_s}};
    // Neither case folding nor locale rules apply: B (0x42) is before a (0x61), and the Chinese
    // character comes after all Latin letters.
    QTest::newRow("untagged text by character code, capitals first")
        << 2 << QString() << QStringList {u"b"_s, u"a"_s, u"B"_s, u"保"_s} << 2
        << QList<QStringList> {{u"保"_s, u"b"_s, u"a"_s, u"B"_s},
                               {u"B"_s, u"a"_s, u"b"_s, u"保"_s}};
    // Tags match whatever their case. As text, 9 would rank above 100; as a number it ranks below
    // 10.
    QTest::newRow("lower-case number tag")
        << 2 << u"number"_s << QStringList {u"10"_s, u"9"_s, u"100"_s, u"-1"_s} << 2
        << QList<QStringList> {{u"100"_s, u"10"_s, u"9"_s, u"-1"_s},
                               {u"-1"_s, u"9"_s, u"10"_s, u"100"_s}};
    // An unknown tag replaces NUMBER and turns the price column into a text column, where 9 is
    // greater than 100 and 100 greater than 10.
    QTest::newRow("tag of no kind sorts as text")
        << 3 << u"money"_s << QStringList {u"10"_s, u"9"_s, u"100"_s} << 3
        << QList<QStringList> {{u"9"_s, u"100"_s, u"10"_s}, {u"10"_s, u"100"_s, u"9"_s}};
    // Different date notations are compared by their moment, so 14:07:09 on 5 March 2012 is later
    // than 9:00:00 that day. A time without a date ranks before the real dates. The word soon and
    // the impossible 30 February rank lowest, and as equals they keep their order in both
    // directions.
    QTest::newRow("date column")
        << 2 << u"Date"_s
        << QStringList {u"2012/3/5 9:00:00"_s, u"soon"_s,  u"2012-03-05 14:07:09"_s,
                        u"2011年12月31日"_s,   u"14:00"_s, u"2012-02-30"_s}
        << 2
        << QList<QStringList> {{u"2012-03-05 14:07:09"_s, u"2012/3/5 9:00:00"_s,
                                u"2011年12月31日"_s, u"14:00"_s, u"soon"_s, u"2012-02-30"_s},
                               {u"soon"_s, u"2012-02-30"_s, u"14:00"_s, u"2011年12月31日"_s,
                                u"2012/3/5 9:00:00"_s, u"2012-03-05 14:07:09"_s}};
    // Row numbers are shown here because 5, 5.0 and 05 are one key. Rows 1, 2 and 4 stay in that
    // order in both directions, and so do 5 and 6, whose texts are no numbers; ascending is
    // therefore not simply descending reversed.
    QTest::newRow("equal keys keep their order")
        << 3 << QString() << QStringList {u"5"_s, u"5.0"_s, u"7"_s, u"05"_s, u"x"_s, u"y"_s} << 0
        << QList<QStringList> {{u"3"_s, u"1"_s, u"2"_s, u"4"_s, u"5"_s, u"6"_s},
                               {u"5"_s, u"6"_s, u"1"_s, u"2"_s, u"4"_s, u"3"_s}};
}

void TestTrialListView::sortOrders()
{
    QFETCH(int, column);
    QFETCH(QString, tag);
    QFETCH(QStringList, cells);
    QFETCH(int, shownColumn);
    QFETCH(QList<QStringList>, ordersAfterClicks);

    TrialListView list;
    list.setUp();
    // A null string leaves the column's tag from setUp() in place. Null and empty differ here: an
    // empty tag would be written over it.
    if (!tag.isNull())
        list.setColumnTag(column, tag);
    addRowsWithColumnTexts(list, column, cells);

    // The clicks build on one another: each starts from the order the last one left and flips the
    // direction.
    for (qsizetype click = 0; click < ordersAfterClicks.size(); ++click) {
        list.sortByColumnClick(column);
        QCOMPARE(columnTexts(list, shownColumn), ordersAfterClicks[click]);
    }
}

void TestTrialListView::directionFlagIsSharedByAllColumns()
{
    TrialListView list;
    list.setUp();
    list.addEntry(entryWith(u"10001"_s, u"5"_s, u"1"_s, u"30"_s));
    list.addEntry(entryWith(u"10002"_s, u"12.5"_s, u"1"_s, u"4"_s));
    list.addEntry(entryWith(u"10003"_s, u"99"_s, u"1"_s, u"200"_s));

    list.sortByColumnClick(3);
    QCOMPARE(columnTexts(list, 3), (QStringList {u"99"_s, u"12.5"_s, u"5"_s}));
    // This is the first click on column 5, yet it sorts ascending, because the direction belongs
    // to the list and not to the column. The next click, on column 1, is descending again for the
    // same reason.
    list.sortByColumnClick(5);
    QCOMPARE(columnTexts(list, 5), (QStringList {u"4"_s, u"30"_s, u"200"_s}));
    list.sortByColumnClick(1);
    QCOMPARE(columnTexts(list, 1), (QStringList {u"10003"_s, u"10002"_s, u"10001"_s}));
}

void TestTrialListView::cellsUnchangedAfterClicks()
{
    TrialListView list;
    list.setUp();
    list.setColumnTag(2, u"DATE"_s);
    const QStringList prices = {u"5"_s, u"abc"_s, u"-12.5"_s, u"99.00"_s, u"12.5"_s, u"0"_s};
    for (int i = 0; i < prices.size(); ++i) {
        // The names are the dates 2012-03-01 to 2012-03-06, so the DATE tag set on column 2 has
        // real dates to work on.
        list.addEntry(TrialEntry {u"2000"_s + QString::number(i),
                                  u"2012-03-0"_s + QString::number(i + 1), prices[i],
                                  QString::number(i * 7 % 5), u"-"_s + QString::number(i)});
        // Nothing is sorted yet, so position i is the row just added. Each cell gets a tag of its
        // own, which lets the snapshot notice a single swapped tag.
        QTreeWidgetItem *row = list.topLevelItem(i);
        for (int column = 0; column < list.columnCount(); ++column)
            row->setData(column, TrialListView::TagRole, u"tag %1/%2"_s.arg(i).arg(column));
        if (i % 2 == 1)
            row->setCheckState(0, Qt::Checked);
    }
    // addEntry stores 0 for a price that is no number, so the text is written in afterwards to
    // give the sort a non-number to place.
    list.topLevelItem(1)->setText(3, u"abc"_s);
    const QStringList before = cellSnapshot(list);

    // The clicks cover all six columns and go twice to columns 2 and 3, so number, date and text
    // sorting are all run on the same rows.
    for (const int column : {3, 3, 2, 4, 0, 5, 1, 2}) {
        list.sortByColumnClick(column);
        QCOMPARE(cellSnapshot(list), before);
        // The model's indexes, from which the view draws, must agree with the items' own order
        // after the rows have moved.
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            QCOMPARE(list.model()->index(i, column).data().toString(),
                     list.topLevelItem(i)->text(column));
    }
    // Tags on the columns must survive sorting too, even though the cells below them carry
    // different tags.
    QCOMPARE(list.columnTag(2), u"DATE"_s);
    QCOMPARE(list.columnTag(3), u"NUMBER"_s);
}

void TestTrialListView::headerClickSortsOnceWithIndicator()
{
    TrialListView list;
    list.setUp();
    // Wired as the window wires its ListView1_ColumnClick handler.
    connect(list.header(), &QHeaderView::sectionClicked, &list, &TrialListView::sortByColumnClick);
    list.addEntry(entryWith(u"10001"_s, u"5"_s));
    list.addEntry(entryWith(u"10002"_s, u"99"_s));
    list.addEntry(entryWith(u"10003"_s, u"12.5"_s));
    // Wide enough for the clicked columns to be in view; the mouse events need a shown window with
    // laid out sections.
    list.resize(900, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    // One layoutChanged stands for one sort. If a click sorted twice, the shared direction would
    // flip twice and the rows would seem to ignore every second click.
    QSignalSpy sorts(list.model(), &QAbstractItemModel::layoutChanged);
    QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, {}, headerSectionCentre(list, 3));
    QCOMPARE(sorts.count(), 1);
    QCOMPARE(columnTexts(list, 3), (QStringList {u"99"_s, u"12.5"_s, u"5"_s}));
    QCOMPARE(list.header()->sortIndicatorSection(), 3);
    QCOMPARE(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);

    QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, {}, headerSectionCentre(list, 3));
    QCOMPARE(sorts.count(), 2);
    QCOMPARE(columnTexts(list, 3), (QStringList {u"5"_s, u"12.5"_s, u"99"_s}));
    QCOMPARE(list.header()->sortIndicatorOrder(), Qt::AscendingOrder);

    QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, {}, headerSectionCentre(list, 1));
    QCOMPARE(sorts.count(), 3);
    QCOMPARE(columnTexts(list, 1), (QStringList {u"10003"_s, u"10002"_s, u"10001"_s}));
    // The indicator has to move to the clicked column and show the direction really used, here
    // descending as the third sort.
    QCOMPARE(list.header()->sortIndicatorSection(), 1);
    QCOMPARE(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

void TestTrialListView::waitCursorAndNoDrawingDuringSort_data()
{
    QTest::addColumn<bool>("ownCursor");
    QTest::newRow("list without a cursor of its own") << false;
    QTest::newRow("list with a cursor of its own") << true;
}

void TestTrialListView::waitCursorAndNoDrawingDuringSort()
{
    QFETCH(bool, ownCursor);

    QWidget window;
    // The list is a child because a widget without its own cursor shows its parent's, and the two
    // cases differ in just that.
    auto *list = new TrialListView(&window);
    list->setUp();
    list->addEntry(entryWith(u"10001"_s, u"5"_s));
    list->addEntry(entryWith(u"10002"_s, u"99"_s));
    if (ownCursor)
        list->setCursor(Qt::PointingHandCursor);

    // Both start at the opposite of what is expected, so the test also fails if the signal never
    // comes.
    Qt::CursorShape shapeDuringSort = Qt::ArrowCursor;
    bool updatesDuringSort = true;
    // layoutAboutToBeChanged is emitted in the middle of sortByColumnClick, and the lambda runs at
    // once, so it sees the state during the sort and not after it.
    connect(list->model(), &QAbstractItemModel::layoutAboutToBeChanged, list, [&] {
        shapeDuringSort = list->cursor().shape();
        updatesDuringSort = list->updatesEnabled();
    });
    list->sortByColumnClick(3);

    QCOMPARE(shapeDuringSort, Qt::WaitCursor);
    QVERIFY(!updatesDuringSort);
    QVERIFY(list->updatesEnabled());
    // WA_SetCursor tells whether the widget has a cursor of its own. Putting back the old shape
    // with setCursor() alone would leave it set on a list that had none.
    QCOMPARE(list->testAttribute(Qt::WA_SetCursor), ownCursor);
    if (ownCursor)
        QCOMPARE(list->cursor().shape(), Qt::PointingHandCursor);
}

void TestTrialListView::selectedRowNumberFollowsRow()
{
    TrialListView list;
    list.setUp();
    for (int i = 1; i <= 12; ++i)
        list.addEntry(entryWith(u"5000"_s + QString::number(i), QString::number(i % 5)));
    QCOMPARE(list.selectedRowNumber(), std::nullopt);

    list.sortByColumnClick(0); // text order: 9, 8, ..., 2, 12, 11, 10, 1
    list.sortByColumnClick(3);
    // The first row shown is now number 5, with price 0, so a result worked out from the position
    // would be 1. The id, 5000 plus the number, proves which row was meant.
    for (const int shownAt : {0, 5, 11}) {
        QTreeWidgetItem *row = list.topLevelItem(shownAt);
        list.setCurrentItem(row);
        const auto number = list.selectedRowNumber();
        QVERIFY(number.has_value());
        QCOMPARE(u"5000"_s + QString::number(*number), row->text(1));
    }

    // clearSelection() leaves the current item as it is, so the row number has to come from the
    // selection.
    list.clearSelection();
    QCOMPARE(list.selectedRowNumber(), std::nullopt);
}

void TestTrialListView::checkedIdsInDisplayOrder()
{
    TrialListView list;
    list.setUp();
    const QStringList prices = {u"30"_s, u"10"_s, u"50"_s, u"20"_s, u"40"_s};
    for (int i = 0; i < prices.size(); ++i)
        list.addEntry(entryWith(u"7000"_s + QString::number(i + 1), prices[i]));
    QCOMPARE(list.checkedIds(), QStringList());

    // The ticked rows have the prices 30, 50 and 20. Descending gives 70003, 70001, 70004, and
    // ascending the reverse; the order in which they were ticked plays no part.
    for (const int i : {0, 2, 3})
        list.topLevelItem(i)->setCheckState(0, Qt::Checked);
    QCOMPARE(list.checkedIds(), (QStringList {u"70001"_s, u"70003"_s, u"70004"_s}));

    list.sortByColumnClick(3);
    QCOMPARE(list.checkedIds(), (QStringList {u"70003"_s, u"70001"_s, u"70004"_s}));
    list.sortByColumnClick(3);
    QCOMPARE(list.checkedIds(), (QStringList {u"70004"_s, u"70001"_s, u"70003"_s}));
}

void TestTrialListView::rowsAddedWhileSortedLandInOrder_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("expectedPrices");
    // Prices alone cannot show where a tied row went. The numbers do: row 6 comes after row 1 at
    // price 5, and row 9 after row 3 at 12.5.
    QTest::addColumn<QStringList>("expectedNumbers");

    // Rows 1 to 4 have prices 5, 99, 12.5, 0; then 50, 5, 100, -1 and 12.5 are added sorted.
    QTest::newRow("descending") << 1
                                << QStringList {u"100"_s, u"99"_s, u"50"_s, u"12.5"_s, u"12.5"_s,
                                                u"5"_s,   u"5"_s,  u"0"_s,  u"-1"_s}
                                << QStringList {u"7"_s, u"2"_s, u"5"_s, u"3"_s, u"9"_s,
                                                u"1"_s, u"6"_s, u"4"_s, u"8"_s};
    // Ties are not mirrored: a new row goes behind the equal ones already there in this direction
    // as well.
    QTest::newRow("ascending") << 2 << QStringList {u"-1"_s,   u"0"_s,  u"5"_s,  u"5"_s,  u"12.5"_s,
                                                    u"12.5"_s, u"50"_s, u"99"_s, u"100"_s}
                               << QStringList {u"8"_s, u"4"_s, u"1"_s, u"6"_s, u"3"_s,
                                               u"9"_s, u"5"_s, u"2"_s, u"7"_s};
}

void TestTrialListView::rowsAddedWhileSortedLandInOrder()
{
    QFETCH(int, clicks);
    QFETCH(QStringList, expectedPrices);
    QFETCH(QStringList, expectedNumbers);

    TrialListView list;
    list.setUp();
    const QStringList before = {u"5"_s, u"99"_s, u"12.5"_s, u"0"_s};
    const QStringList after = {u"50"_s, u"5.00"_s, u"100"_s, u"-1"_s, u"12.5"_s};
    for (const QString &price : before)
        list.addEntry(entryWith(u"8000"_s + price, price));
    for (int click = 0; click < clicks; ++click)
        list.sortByColumnClick(3);
    // addEntry must return the running number and not the position: the row with price 50 is
    // number 5 although it lands second or third.
    int expectedNumber = 5;
    for (const QString &price : after)
        QCOMPARE(list.addEntry(entryWith(u"8100"_s + price, price)), expectedNumber++);

    QCOMPARE(columnTexts(list, 3), expectedPrices);
    QCOMPARE(columnTexts(list, 0), expectedNumbers);

    // A click re-sorting the same column from here finds the same order reversed (ties excepted).
    list.sortByColumnClick(3);
    // Tied rows keep their order when the direction flips, but their price texts are equal, so a
    // plain reversal of the prices still matches.
    QStringList reversed = expectedPrices;
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(columnTexts(list, 3), reversed);
}

void TestTrialListView::removeAllRowsRestartsNumbers()
{
    TrialListView list;
    list.setUp();
    list.addEntry(entryWith(u"10001"_s, u"5"_s));
    list.addEntry(entryWith(u"10002"_s, u"7"_s));
    // One click leaves the list sorted descending, and removeAllRows() has to keep that order for
    // the rows that follow.
    list.sortByColumnClick(3);

    list.removeAllRows();
    QCOMPARE(list.topLevelItemCount(), 0);
    QCOMPARE(list.columnCount(), 6);
    QCOMPARE(list.addEntry(entryWith(u"20001"_s, u"1"_s)), 1);
    QCOMPARE(list.addEntry(entryWith(u"20002"_s, u"3"_s)), 2);
    QCOMPARE(list.addEntry(entryWith(u"20003"_s, u"2"_s)), 3);
    // Still sorted descending by price.
    QCOMPARE(columnTexts(list, 0), (QStringList {u"2"_s, u"3"_s, u"1"_s}));
}

void TestTrialListView::copyListFromMenu()
{
    TrialListView list;
    list.setUp();
    list.addEntry(TrialEntry {u"10001"_s, u"保温杯\t大号"_s, u"12"_s, u"5"_s, u"10"_s});
    list.addEntry(TrialEntry {u"10002"_s, u"风扇\r\n白色"_s, u"99.5"_s, u"3"_s, u"0"_s});
    list.addEntry(TrialEntry {u"10003"_s, u"茶叶"_s, u"x"_s, u"1"_s, u"7"_s});
    list.addEntry(TrialEntry {u"10004"_s, u"手表"_s, u"30"_s, u"2"_s, u"1"_s});
    // A name that a spreadsheet would run, and a price below zero.
    list.addEntry(TrialEntry {u"10005"_s, u"=1+1 手套"_s, u"-15.50"_s, u"2"_s, u"1"_s});
    const QIcon mark = list.style()->standardIcon(QStyle::SP_DialogApplyButton);
    QVERIFY(list.setRowMark(u"10001"_s, mark, u"已提交申请，答案：\n好用"_s));
    QVERIFY(list.setRowMark(u"10002"_s, mark, u"正在申请"_s));
    QVERIFY(list.setRowMark(u"10004"_s, mark, u"未提交"_s));
    // An empty icon and text remove the mark, so the result cell for 10004 must come out blank.
    QVERIFY(list.setRowMark(u"10004"_s, {}, {})); // a mark taken away again
    list.topLevelItem(2)->setCheckState(0, Qt::Checked);
    list.sortByColumnClick(3); // by price, descending: the rows move away from their numbers
    list.resize(900, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setFocus();
    // A known text is put there first, so leftovers from elsewhere cannot pass for the copied
    // list.
    QGuiApplication::clipboard()->setText(u"before"_s);

    QVERIFY(chooseFromTickMenuByKeyboard(list, u"copyList"_s));

    // Waits until the clipboard holds the text. All rows are copied as displayed, not just the
    // ticked one, without the ID column and with the mark's text as an extra last column. Tabs and
    // line breaks inside a cell become one space, since they would split it. The name starting
    // with = gets an apostrophe in front, while the negative price -15.5 stays a plain number.
    QTRY_COMPARE(QGuiApplication::clipboard()->text(),
                 u"编号\t试品名称\t原价\t试用份数\t申请人数\t结果\n"
                 "10002\t风扇 白色\t99.5\t3\t0\t正在申请\n"
                 "10004\t手表\t30\t2\t1\t\n"
                 "10001\t保温杯 大号\t12\t5\t10\t已提交申请，答案： 好用\n"
                 "10003\t茶叶\t0\t1\t7\t\n"
                 "10005\t'=1+1 手套\t-15.5\t2\t1\t\n"_s);
    // Copying changes nothing of the list.
    QCOMPARE(columnTexts(list, 1),
             (QStringList {u"10002"_s, u"10004"_s, u"10001"_s, u"10003"_s, u"10005"_s}));
    // Only the copied text is cleaned up; the cell itself keeps its tab.
    QCOMPARE(list.topLevelItem(2)->text(2), u"保温杯\t大号"_s);
    QCOMPARE(list.checkedIds(), QStringList {u"10003"_s});
}

void TestTrialListView::wordPopupsHintAtSeveralWords_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("tick") << u"tickNamed"_s;
    QTest::newRow("untick") << u"untickNamed"_s;
}

void TestTrialListView::wordPopupsHintAtSeveralWords()
{
    QFETCH(QString, action);

    TrialListView list;
    list.setUp();
    // The popup is looked up once trigger() has returned, so the action must open it without
    // waiting for an answer; a blocking dialog would hold the test here.
    list.tickMenu()->findChild<QAction *>(action)->trigger();
    const auto *popup = list.findChild<QInputDialog *>();
    QVERIFY(popup);
    const auto *box = popup->findChild<QLineEdit *>();
    QVERIFY(box);
    QCOMPARE(box->placeholderText(), u"多个关键词用空格或逗号隔开"_s);
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc code has to be included after it.
QTEST_MAIN(TestTrialListView)
#include "tst_triallistview.moc"
