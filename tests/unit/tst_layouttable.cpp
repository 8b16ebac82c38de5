/*
 * Checks the resize layout in two steps: first the numbers that resizeLayout() works out from an
 * outer width, an outer height and the present height of Frame2, then the pixel geometry that
 * WindowLayout::apply() gives real widgets. The layout is an ordered list of assignments, each
 * setting one property of one control, and later rows may depend on earlier ones. Sizes below zero
 * are left out when applying, while positions are always used. The numbers are in units of 15 to a
 * pixel, so 12420 becomes 828 pixels.
 */
#include "layouttable.h"
#include "windowlayout.h"

#include <QTest>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;

using P = LayoutAssignment::Property;

namespace {

// The value assigned to one property of one control; the last assignment wins.
std::optional<int> valueOf(const QList<LayoutAssignment> &rows, const QString &control, P property)
{
    std::optional<int> value;
    for (const LayoutAssignment &row : rows) {
        if (row.control == control && row.property == property)
            value = row.value;
    }
    // Empty when no row matches, so a missing assignment cannot pass for a value of 0, which
    // Frame2's left and top really have.
    return value;
}

// A window with the controls the layout moves, each at 10, 10, 50 × 20 pixels, inside the panel
// it belongs to; Command12 is missing, which the layout passes over.
std::unique_ptr<QWidget> windowOfControls()
{
    // The window owns all controls through Qt's parent links, so the caller's unique_ptr frees
    // them together.
    auto window = std::make_unique<QWidget>();
    const auto control = [](QWidget *parent, const QString &name) {
        auto *widget = new QWidget(parent);
        widget->setObjectName(name);
        // The same start for all, so a coordinate still at 10, or a size still at 50 × 20, shows
        // what the layout left alone.
        widget->setGeometry(10, 10, 50, 20);
        return widget;
    };
    QWidget *frame1 = control(window.get(), u"Frame1"_s);
    QWidget *frame2 = control(window.get(), u"Frame2"_s);
    control(window.get(), u"Label1"_s);
    for (const QString &name : {u"Text1"_s, u"Label2"_s, u"WebBrowser1"_s})
        control(frame1, name);
    for (const QString &name : {u"ListView1"_s, u"WebBrowser4"_s, u"Command8"_s, u"Command16"_s,
                                u"Command19"_s, u"Label3"_s})
        control(frame2, name);
    return window;
}

} // namespace

class TestLayoutTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workedExample_data();
    void workedExample();
    void orderAndCount();
    void negativeSizesAreNotApplicable();
    void listFollowsFrame2HeightKeptFromBefore();
    void appliedToTheWindowsControls_data();
    void appliedToTheWindowsControls();
};

void TestLayoutTable::workedExample_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<P>("property");
    QTest::addColumn<int>("value");

    // The width given to the panels is the outer width less 180: 12600 - 180 = 12420. Their height
    // is the outer height less 840: 9600 - 840 = 8760.
    QTest::newRow("Frame1 width") << u"Frame1"_s << P::Width << 12420;
    QTest::newRow("Frame1 height") << u"Frame1"_s << P::Height << 8760;
    QTest::newRow("Frame2 left") << u"Frame2"_s << P::Left << 0;
    QTest::newRow("Frame2 top") << u"Frame2"_s << P::Top << 0;
    QTest::newRow("Frame2 width") << u"Frame2"_s << P::Width << 12420;
    QTest::newRow("Frame2 height") << u"Frame2"_s << P::Height << 8760;
    QTest::newRow("list width") << u"ListView1"_s << P::Width << 9204;
    // Taken from Frame2's new height, 8760 - 255 = 8505. The old height of 7212 would give 6957.
    QTest::newRow("list height") << u"ListView1"_s << P::Height << 8505;
    QTest::newRow("notice browser height") << u"WebBrowser4"_s << P::Height << 8490;
    QTest::newRow("first category button") << u"Command8"_s << P::Left << 11232;
    QTest::newRow("batch button") << u"Command19"_s << P::Left << 11232;
    QTest::newRow("main browser width") << u"WebBrowser1"_s << P::Width << 12420;
    QTest::newRow("main browser height") << u"WebBrowser1"_s << P::Height << 7995;
    QTest::newRow("status line top") << u"Label1"_s << P::Top << 8820;
    QTest::newRow("address box width") << u"Text1"_s << P::Width << 5632;
    QTest::newRow("arrow on Frame1") << u"Label2"_s << P::Left << 12032;
    QTest::newRow("arrow on Frame2") << u"Label3"_s << P::Left << 12032;
}

void TestLayoutTable::workedExample()
{
    QFETCH(QString, control);
    QFETCH(P, property);
    QFETCH(int, value);
    // 7212 is the height Frame2 had before the resize; the expected list height shows that it is
    // not used once a new one applies.
    QCOMPARE(valueOf(resizeLayout(12600, 9600, 7212), control, property), value);
}

void TestLayoutTable::orderAndCount()
{
    const auto rows = resizeLayout(12600, 9600, 7212);
    // The count catches a row that is added, dropped or doubled, which the checks of single values
    // would not notice.
    QCOMPARE(rows.size(), 25);
    QCOMPARE(rows.first(), (LayoutAssignment {u"Frame1"_s, P::Width, 12420}));
    // The panel's height is set before the list and the notice browser read it.
    const auto indexOf = [&](const QString &control, P property) {
        // The position in the list stands for the time of the assignment, as the rows are applied
        // from first to last.
        return std::find_if(rows.begin(), rows.end(),
                            [&](const LayoutAssignment &row) {
                                return row.control == control && row.property == property;
                            })
            - rows.begin();
    };
    QVERIFY(indexOf(u"Frame2"_s, P::Height) < indexOf(u"ListView1"_s, P::Height));
    QVERIFY(indexOf(u"Command16"_s, P::Left) < indexOf(u"Command19"_s, P::Left));
    QCOMPARE(rows.last(), (LayoutAssignment {u"Label3"_s, P::Left, 12032}));
}

void TestLayoutTable::negativeSizesAreNotApplicable()
{
    // A minimised window reports a tiny outer size: sizes below zero are skipped, positions are
    // applied even when negative.
    const auto rows = resizeLayout(3000, 600, 7212);
    for (const LayoutAssignment &row : rows) {
        if (row.property == P::Left || row.property == P::Top)
            QVERIFY2(row.applicable(), qPrintable(row.control));
    }
    const auto find = [&](const QString &control, P property) {
        // The result is dereferenced at once, so ask only for a control and property that the
        // layout has a row for.
        return *std::find_if(rows.begin(), rows.end(), [&](const LayoutAssignment &row) {
            return row.control == control && row.property == property;
        });
    };
    QVERIFY(!find(u"Frame1"_s, P::Height).applicable()); // 600 - 840
    QVERIFY(!find(u"ListView1"_s, P::Width).applicable()); // 3000 - 3396
    QVERIFY(find(u"Frame1"_s, P::Width).applicable()); // 2820
    // Buttons sit 1368 from the right edge of the outer width: 3000 - 1368 = 1632.
    QCOMPARE(find(u"Command8"_s, P::Left).value, 1632); // still moves
    QCOMPARE(find(u"Label1"_s, P::Top).value, -180); // negative position, applied
    QVERIFY(find(u"Label1"_s, P::Top).applicable());
}

void TestLayoutTable::listFollowsFrame2HeightKeptFromBefore()
{
    // With H below 840 the panel keeps its height, and the list and the notice browser follow the
    // height the panel really has.
    const auto rows = resizeLayout(12600, 500, 8760);
    // 500 - 840 is below zero, so Frame2 stays at 8760 and the list gets 8760 - 255 = 8505, the
    // same as in the worked example.
    QCOMPARE(valueOf(rows, u"ListView1"_s, P::Height), 8505);
    QCOMPARE(valueOf(rows, u"WebBrowser4"_s, P::Height), 8490);
}

void TestLayoutTable::appliedToTheWindowsControls_data()
{
    QTest::addColumn<bool>("minimised"); // after being laid out at the worked example's size
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry"); // in pixels

    // A client of 828 × 608 pixels is the worked example's outer size with the classic frame.
    QTest::newRow("Frame1: its size") << false << u"Frame1"_s << QRect(10, 10, 828, 584);
    // In layout units the client plus the frame gives 828 × 15 + 180 = 12600 and 608 × 15 + 480 =
    // 9600.
    QTest::newRow("Frame2: its place and size") << false << u"Frame2"_s << QRect(0, 0, 828, 584);
    // Pixels are rounded to the nearest: 9204 / 15 = 613.6 gives 614.
    QTest::newRow("list") << false << u"ListView1"_s << QRect(10, 10, 614, 567);
    QTest::newRow("notice browser") << false << u"WebBrowser4"_s << QRect(10, 10, 50, 566);
    QTest::newRow("category button") << false << u"Command16"_s << QRect(749, 10, 50, 20);
    QTest::newRow("batch button") << false << u"Command19"_s << QRect(749, 10, 50, 20);
    QTest::newRow("main browser") << false << u"WebBrowser1"_s << QRect(10, 10, 828, 533);
    QTest::newRow("status line") << false << u"Label1"_s << QRect(10, 588, 50, 20);
    QTest::newRow("address box") << false << u"Text1"_s << QRect(10, 10, 375, 20);
    QTest::newRow("arrow on Frame1") << false << u"Label2"_s << QRect(802, 10, 50, 20);
    QTest::newRow("arrow on Frame2") << false << u"Label3"_s << QRect(802, 10, 50, 20);

    // 200 × 20 pixels: sizes below zero are not applied, positions are.
    QTest::newRow("minimised Frame1: keeps its height")
        << true << u"Frame1"_s << QRect(10, 10, 200, 584);
    // The outer width is now 200 × 15 + 180 = 3180, and 3180 - 3396 is negative, so the 614 pixels
    // from the first layout stay.
    QTest::newRow("minimised list: keeps its width, follows Frame2's height")
        << true << u"ListView1"_s << QRect(10, 10, 614, 567);
    QTest::newRow("minimised main browser") << true << u"WebBrowser1"_s << QRect(10, 10, 200, 533);
    // 3180 - 1368 = 1812, which is 120.8 pixels and rounds to 121.
    QTest::newRow("minimised button still moves")
        << true << u"Command8"_s << QRect(121, 10, 50, 20);
    // The outer height is 20 × 15 + 480 = 780, and the status line's top is that less 780, so it
    // lands exactly at 0.
    QTest::newRow("minimised status line") << true << u"Label1"_s << QRect(10, 0, 50, 20);
    QTest::newRow("minimised address box") << true << u"Text1"_s << QRect(10, 10, 375, 20);
}

void TestLayoutTable::appliedToTheWindowsControls()
{
    QFETCH(bool, minimised);
    QFETCH(QString, control);
    QFETCH(QRect, geometry);

    const std::unique_ptr<QWidget> window = windowOfControls();
    window->resize(828, 608);
    WindowLayout::apply(*window);
    if (minimised) {
        // The same window is laid out a second time, because the sizes that are kept must be those
        // of the first layout and not the starting 50 × 20.
        window->resize(200, 20);
        WindowLayout::apply(*window);
    }
    // findChild searches the panels too. The geometry of a control is relative to its own panel,
    // not to the window.
    QCOMPARE(window->findChild<QWidget *>(control)->geometry(), geometry);
}

// Widgets need a QApplication, which QTEST_MAIN creates when Qt Widgets is in use.
QTEST_MAIN(TestLayoutTable)
#include "tst_layouttable.moc"
