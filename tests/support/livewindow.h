#pragma once

#include "eventloopwait.h"
#include "wiredwindow.h"

#include <QStringList>
#include <QVariant>

#include <chrono>
#include <functional>

class QTimer;
class QTreeWidgetItem;
class QWebEnginePage;
class QWebEngineView;
class TrialListView;
class WebEngineBrowser;

// The real main window on real browsers, wired as the program wires it (WiredWindow). The window
// is shown at once, so that clicks and typing reach it as they would reach a user's window.
//
// Everything a test does goes through the window's own controls: buttons, labels and list rows
// are clicked with QTest mouse events, text is typed into pages with QTest key events. The helpers
// that wait return whether the condition came true in time; they never sleep a fixed time.
class LiveWindow
{
public:
    explicit LiveWindow(const Settings &settings, const Timing &timing = {},
                        std::chrono::milliseconds fetchTimeLimit = PageFetcher::defaultTimeLimit,
                        const Journal &journal = {});

    LiveWindow(const LiveWindow &) = delete;
    LiveWindow &operator=(const LiveWindow &) = delete;

    Form1 &form() const { return m_window.form(); }
    const WindowState &state() const { return form().state(); }
    const BatchDriver &batch() const { return form().batch(); }
    const Settings &settings() const { return m_settings; }
    BrowserProfile &profile() { return m_window.profile(); }
    PageFetcher &fetcher() { return m_window.fetcher(); }

    // WebBrowser1 to WebBrowser4, their views and their pages.
    WebEngineBrowser *browser(int number) const;
    QWebEngineView *view(int number) const;
    QWebEnginePage *page(int number) const;

    // A control of the window by its object name ("Command19", "Label1", "Text2", "Timer3", ...);
    // a missing control ends the test program, since every later step would be meaningless.
    template<typename T = QWidget> T *control(const QString &name) const
    {
        T *found = form().findChild<T *>(name);
        if (!found)
            qFatal("LiveWindow: no control %s", qPrintable(name));
        return found;
    }
    QTimer *timer(int number) const;
    TrialListView *list() const;
    QString status() const; // the status line, Label1
    QString caption() const; // the window caption
    // Whether `panel` ("Frame1" or "Frame2") lies in front of the other panel.
    bool inFront(const QString &panel) const;

    // A left click in the middle of a button or a label.
    void click(const QString &name) const;
    // A left click on the header of a list column (0 to 5).
    void clickHeader(int column) const;
    // A left click on the check box of the row at display position `row` (0 = top).
    void clickCheckBox(int row) const;
    bool isTicked(int row) const;
    // A left double click on the name cell of the row at display position `row`.
    void doubleClickRow(int row) const;
    // The texts of one list column, top to bottom.
    QStringList columnTexts(int column) const;

    // Runs a script in the main world of a browser's page and returns its result (an invalid
    // QVariant when no answer came within `timeoutMs`).
    QVariant evaluate(int browser, const QString &script, int timeoutMs = Patience) const;
    // Waits until the browser holds a document whose address contains `addressPart`.
    bool waitForDocument(int browser, const QString &addressPart, int timeoutMs = Patience) const;

    // Types `text` into the input named `inputName` of WebBrowser1's page: the input gets the
    // focus by script, the keys go to the view's focus proxy as key events, and a try whose keys
    // did not all arrive is typed again. True when the input holds `text` afterwards.
    bool typeInto(const QString &inputName, const QString &text, int timeoutMs = Patience) const;
    // Logs in through the login form shown in WebBrowser1: types the user name and the password
    // (fields TPL_username and TPL_password) and presses Enter in the password field. True when
    // the form was filled in and submitted; whether the service took it shows in the caption.
    bool logIn(const QString &user, const QString &password, int timeoutMs = Patience) const;

    static bool waitFor(const std::function<bool()> &condition, int timeoutMs);

private:
    // The list's item of `row`, scrolled into view; null when there is no such row.
    QTreeWidgetItem *scrolledTo(int row) const;

    const Settings m_settings;
    WiredWindow m_window;
};
