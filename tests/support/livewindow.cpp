#include "livewindow.h"

#include "eventloopwait.h"
#include "triallistview.h"
#include "webenginebrowser.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// How long the view's focus proxy is given to take the focus before the keys go to it anyway.
constexpr int KeysFocusMs = 2000;
// How long a field that does not hold the typed text yet may stay unchanged before the keys that
// have not arrived count as lost.
constexpr int KeysQuietMs = 3000;

} // namespace

LiveWindow::LiveWindow(const Settings &settings, const Timing &timing,
                       std::chrono::milliseconds fetchTimeLimit, const Journal &journal)
    : m_settings(settings)
    , m_window(settings, timing, fetchTimeLimit, journal)
{
    // The window is shown before the tests send it input; if it is not exposed in time, that only
    // gives a warning and construction goes on.
    form().show();
    form().activateWindow();
    if (!QTest::qWaitForWindowExposed(&form()))
        qWarning("LiveWindow: the window was not exposed");
}

WebEngineBrowser *LiveWindow::browser(int number) const
{
    // The cast gives null for a browser of another class, and view() and page() build on the
    // result, so they need a window running on the real engine.
    return qobject_cast<WebEngineBrowser *>(form().browser(number));
}

QWebEngineView *LiveWindow::view(int number) const
{
    return qobject_cast<QWebEngineView *>(browser(number)->view());
}

QWebEnginePage *LiveWindow::page(int number) const
{
    return view(number)->page();
}

QTimer *LiveWindow::timer(int number) const
{
    return control<QTimer>(u"Timer%1"_s.arg(number));
}

TrialListView *LiveWindow::list() const
{
    return control<TrialListView>(u"ListView1"_s);
}

QString LiveWindow::status() const
{
    return control<QLabel>(u"Label1"_s)->text();
}

QString LiveWindow::caption() const
{
    return form().windowTitle();
}

bool LiveWindow::inFront(const QString &panel) const
{
    // Sibling widgets are stacked in the order of their parent's child list, the last one on top.
    // Both panels must therefore be direct children of the form: with Frame1 at index 4 and Frame2
    // at 7, Frame2 is in front.
    const QObjectList &children = form().children();
    const QString other = panel == u"Frame1" ? u"Frame2"_s : u"Frame1"_s;
    return children.indexOf(control(panel)) > children.indexOf(control(other));
}

void LiveWindow::click(const QString &name) const
{
    QWidget *target = control(name);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
}

void LiveWindow::clickHeader(int column) const
{
    QHeaderView *header = list()->header();
    // The viewport position takes scrolling into account: a section starting at 120 and 80 wide is
    // clicked at x = 160.
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

QTreeWidgetItem *LiveWindow::scrolledTo(int row) const
{
    // A row out of range gives null, and the click methods then do nothing. Scrolling comes first
    // because the click positions are taken from where the item lies in the viewport.
    QTreeWidgetItem *item = list()->topLevelItem(row);
    if (item)
        list()->scrollToItem(item);
    return item;
}

void LiveWindow::clickCheckBox(int row) const
{
    QTreeWidgetItem *item = scrolledTo(row);
    if (!item)
        return;
    TrialListView *view = list();
    // Where the style draws the check box of the row's first cell.
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualItemRect(item);
    // The item's rectangle spans all columns, so it is cut to the first one, where the check box
    // is drawn.
    option.rect.setWidth(view->header()->sectionSize(0));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.checkState = item->checkState(0);
    option.text = item->text(0);
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    option.showDecorationSelected = true;
    const QRect box
        = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
}

bool LiveWindow::isTicked(int row) const
{
    const QTreeWidgetItem *item = list()->topLevelItem(row);
    return item && item->checkState(0) == Qt::Checked;
}

void LiveWindow::doubleClickRow(int row) const
{
    QTreeWidgetItem *item = scrolledTo(row);
    if (!item)
        return;
    TrialListView *view = list();
    // Column 2 keeps the clicks away from the check box in column 0, so opening a row does not
    // tick it.
    const QModelIndex nameCell = view->indexFromItem(item, 2);
    const QPoint centre = view->visualRect(nameCell).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
}

QStringList LiveWindow::columnTexts(int column) const
{
    QStringList texts;
    const TrialListView *view = list();
    for (int row = 0; row < view->topLevelItemCount(); ++row)
        texts.append(view->topLevelItem(row)->text(column));
    return texts;
}

QVariant LiveWindow::evaluate(int browser, const QString &script, int timeoutMs) const
{
    // Shared with the callback, which may come after this function gave up waiting.
    struct Answer
    {
        QVariant value;
        bool done = false;
    };
    const auto answer = std::make_shared<Answer>();
    page(browser)->runJavaScript(script, [answer](const QVariant &value) {
        answer->value = value;
        answer->done = true;
    });
    // A timeout gives an invalid QVariant, which reads as false or as an empty string, so
    // typeInto() takes it for "not yet" and asks again.
    return waitFor([&] { return answer->done; }, timeoutMs) ? answer->value : QVariant();
}

bool LiveWindow::waitForDocument(int browser, const QString &addressPart, int timeoutMs) const
{
    return waitFor(
        [&] {
            Browser *b = form().browser(browser);
            // The part may match anywhere in the address, its query included, and the address
            // alone is not enough: a document must have been read too.
            return b->document() && b->locationUrl().contains(addressPart);
        },
        timeoutMs);
}

bool LiveWindow::typeInto(const QString &inputName, const QString &text, int timeoutMs) const
{
    const QString input = u"document.querySelector('input[name=%1]')"_s.arg(inputName);
    const QString focus
        = u"(function () { var e = %1; if (!e) return false; e.focus(); e.value = '';"
          " return document.activeElement === e; })()"_s.arg(input);
    const QDeadlineTimer deadline(timeoutMs);
    const auto remaining = [&deadline] { return int(qMax<qint64>(1, deadline.remainingTime())); };
    // Keys reach the page asynchronously, through the view's focus proxy: a widget that the engine
    // replaces when a navigation brings another render view, and that passes keys on only once it
    // has the focus. Keys sent while the page cannot take them are lost without a trace, which a
    // busy machine makes likelier: a try whose field stops short of the text is typed again into
    // the emptied field, until the field holds it or the time runs out.
    for (int attempt = 1; !deadline.hasExpired(); ++attempt) {
        QWebEngineView *webView = view(1);
        webView->setFocus(Qt::OtherFocusReason);
        if (!waitFor([&] { return evaluate(1, focus, remaining()).toBool(); }, remaining()))
            return false;
        QWidget *keys = webView->focusProxy() ? webView->focusProxy() : webView;
        const bool focused = waitFor([keys] { return keys->hasFocus(); }, KeysFocusMs);
        QTest::keyClicks(keys, text);
        QString held;
        QElapsedTimer unchanged;
        unchanged.start();
        waitFor(
            [&] {
                const QString now = evaluate(1, input + u".value"_s, remaining()).toString();
                if (now != held) {
                    held = now;
                    unchanged.restart();
                }
                return held == text || unchanged.hasExpired(KeysQuietMs);
            },
            remaining());
        if (held == text)
            return true;
        // Lengths only: the text may be a password.
        qWarning("typeInto: try %d left %lld of %lld characters in %s; the keys went to a %s "
                 "that %s the focus",
                 attempt, qlonglong(held.size()), qlonglong(text.size()), qPrintable(inputName),
                 keys->metaObject()->className(), focused ? "had" : "did not have");
    }
    return false;
}

bool LiveWindow::logIn(const QString &user, const QString &password, int timeoutMs) const
{
    // A failed step says which it was, and where the main browser stands.
    const auto failed = [this](const char *step) {
        qWarning("logIn: %s failed; the main browser shows %s (%s)", step,
                 qPrintable(browser(1)->locationUrl()),
                 browser(1)->document() ? "read" : "no document");
        return false;
    };
    // Each wait from here on gets the full timeoutMs anew, so the whole login may take several
    // times that long.
    if (!waitForDocument(1, m_settings.LoginHost, timeoutMs))
        return failed("the login page");
    if (!typeInto(u"TPL_username"_s, user, timeoutMs))
        return failed("typing the user");
    if (!typeInto(u"TPL_password"_s, password, timeoutMs))
        return failed("typing the password");
    QWebEngineView *webView = view(1);
    // The focus is still in the password input from the last typeInto(), so Return submits its
    // form.
    QTest::keyClick(webView->focusProxy() ? webView->focusProxy() : webView, Qt::Key_Return);
    // Submitted once the login page has gone from the main browser.
    if (!waitFor([&] { return !browser(1)->locationUrl().contains(m_settings.LoginHost); },
                 timeoutMs))
        return failed("sending the form");
    // Success means only that the address no longer contains the login host, not that the service
    // accepted the login.
    return true;
}

bool LiveWindow::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return waitInEventLoop(condition, timeoutMs);
}
