// Takes the README's screenshots of the real window on the demo service, run by hand under an X
// server (see screenshots.sh): the single-page panel on the login page, the batch panel with a
// collected list, a batch at work, the list with the batch's outcome marks, the list's menu, and
// every category being collected into the list with its progress on the status line.
// Each picture is the X screen cropped to the window.

#include "e2esteps.h"
#include "triallistview.h"
#include "webenginebrowser.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The collection keeps the program's own 3 s period: on an X server the list pages, read in a
// browser nobody sees, took longer than a 1.5 s tick to show their offers, and the list stayed
// empty.
constexpr Timing ScreenshotTiming {
    .appliedScanMs = 100, .categoryPageMs = 3000, .batchStepMs = 4000, .batchPauseMs = 1000};
// What a screen shows a moment after the document is there: its images and the compositor's
// next frame. A picture, not a test, so a short settling time is good enough here.
constexpr int PaintSettleMs = 1500;

bool fail(const char *step)
{
    std::fprintf(stderr, "mossbell-screenshots: %s\n", step);
    return false;
}

bool snap(const QWidget &window, const QString &path)
{
    QTest::qWait(PaintSettleMs);
    // The screen's own pixels, cropped to the window: the pages' views draw through the GPU path,
    // which a grab of the widget alone would miss.
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    const QPixmap picture
        = window.screen()->grabWindow(0, origin.x(), origin.y(), window.width(), window.height());
    if (picture.isNull() || !picture.save(path, "PNG", 0))
        return fail(qPrintable(u"could not take "_s + path));
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool takeScreenshots(const QString &folder)
{
    RunningService service;
    if (!service.ready())
        return fail("the demo service did not start");
    ServiceQuery query(serviceOrigin(service));
    LiveWindow window(service.settings(), ScreenshotTiming);

    if (!window.waitForDocument(1, service.settings().LoginHost)
        || !snap(window.form(), folder + u"/single-page-panel.png"_s))
        return false;

    if (!window.logIn(u"demo"_s, u"demo"_s)
        || !window.waitFor([&] { return window.status() == scanLine(window.settings(), query); },
                           Patience))
        return fail("the login or the scan did not finish");
    window.click(u"Label2"_s);
    window.click(BeautyButton);
    if (!window.waitFor([&] { return !window.timer(2)->isActive(); }, Patience))
        return fail("the collection did not finish");
    for (const int row : {1, 2, 4})
        window.clickCheckBox(row);
    if (!snap(window.form(), folder + u"/batch-panel.png"_s))
        return false;

    window.click(u"Command19"_s);
    const QString second = window.batch().BatchIds().value(1);
    if (!window.waitForDocument(1, u"/item.htm?id="_s + second, Patience))
        return fail("the batch did not reach its second trial");
    if (!snap(window.form(), folder + u"/batch-running.png"_s))
        return false;

    // Back in the list once the batch has ended, every ticked row with the mark of its outcome.
    const QStringList batch = window.batch().BatchIds();
    if (!window.waitFor(
            [&] {
                return !window.batch().running()
                    && std::all_of(batch.cbegin(), batch.cend(), [&](const QString &id) {
                           return window.form().outcomes().contains(id);
                       });
            },
            Patience))
        return fail("the batch did not end");
    window.click(u"Label2"_s);
    if (!snap(window.form(), folder + u"/batch-done.png"_s))
        return false;

    // The list's menu, opened from the keyboard below the current row.
    TrialListView *list = window.list();
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(5));
    QTest::keyClick(list, Qt::Key_Menu);
    if (!window.waitFor([&] { return list->tickMenu()->isVisible(); }, Patience))
        return fail("the list's menu did not open");
    list->tickMenu()->setActiveAction(list->tickMenu()->findChild<QAction *>(u"tickBestChance"_s));
    if (!snap(window.form(), folder + u"/tick-menu.png"_s))
        return false;

    // A day's work: every category into the list from the menu, shown at the third category's
    // second page; Esc stops it.
    list->tickMenu()->setActiveAction(list->tickMenu()->findChild<QAction *>(u"collectAll"_s));
    QTest::keyClick(list->tickMenu(), Qt::Key_Return);
    if (!window.waitFor(
            [&] {
                return window.form().collection().categoryNumber() >= 3
                    && window.form().collection().CategoryPage() >= 2;
            },
            4 * Patience))
        return fail("the collection of every category did not reach its third category");
    if (!snap(window.form(), folder + u"/collect-all.png"_s))
        return false;
    QTest::keyClick(list, Qt::Key_Escape);
    return window.waitFor([&] { return !window.timer(2)->isActive(); }, Patience)
        || fail("Esc did not stop the collection");
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: mossbell-screenshots FOLDER\n");
        return 2;
    }
    return takeScreenshots(QDir(arguments.at(1)).absolutePath()) ? 0 : 1;
}
