#pragma once

#include "appliedscanmachine.h"
#include "batchdriver.h"
#include "collectionmachine.h"
#include "form1controls.h"
#include "journal.h"
#include "mainpagerules.h"
#include "pagefetch.h"
#include "settings.h"
#include "statusline.h"
#include "timing.h"
#include "trialoutcomes.h"
#include "windowstate.h"

#include <QWidget>

#include <functional>
#include <memory>

class AnswerLookupWiring;
class BatchRunner;
class QuestionLookup;
class CollectionWiring;
class DayMachine;
class DayWiring;
class MainBrowserPage;
class Notifier;
class WorkNotices;
class OutcomeRows;
class SingleApplication;
class WinsNotifier;
class QLineEdit;
class QShortcut;

// The one window of Mossbell: two stacked panels (single-page apply with the main browser, batch
// apply with the trial list), the status line, and a few controls beneath the panels that serve
// as hidden browsers, text views and triggers between steps.
//
// Handlers are thin: they read controls and documents, call the page rules and apply what those
// decide. The collection and the applied-trials scan run themselves (CollectionMachine,
// AppliedScanMachine); the window shows what they hand on. Controls carry their names as object
// names, so tests and the layout find them.
class Form1 : public QWidget, private Form1Controls
{
    Q_OBJECT

public:
    // Makes one browser, owned by `owner`; called four times, for WebBrowser1 to WebBrowser4.
    using BrowserFactory = std::function<Browser *(QObject *owner)>;
    // Fetches a page and answers later (see pagefetch.h).
    using PageFetch = ::PageFetch;

    // The desktop is told of the work's ends through `notifier` (none: it is not told), unless the
    // settings turn notifications off.
    Form1(const Settings &settings, const BrowserFactory &makeBrowser, PageFetch fetchPage,
          const Timing &timing = {}, Journal journal = {}, Notifier *notifier = nullptr,
          QWidget *parent = nullptr);
    ~Form1() override;

    const WindowState &state() const { return m_state; }
    const TrialOutcomes &outcomes() const { return m_outcomes; }
    const BatchDriver &batch() const;
    const CollectionDriver &collection() const { return m_collection->driver(); }
    const AppliedScanDriver &scan() const { return m_scan->driver(); }
    const AppliedScanMachine &scanMachine() const { return *m_scan; }
    const QuestionLookup &lookup() const;
    const DayMachine &day() const;
    // --day: the day's work starts as its menu item starts it, waiting for the login and the scan.
    void startDay();
    Browser *browser(int number) const; // 1 to 4

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Closing stops the work under way first: nothing more is clicked, submitted, opened or
    // fetched.
    void closeEvent(QCloseEvent *event) override;

private:
    void createStopKey();
    void createMachines();
    // The batch and the single application, on the main browser.
    void createApplication();
    void connectBrowsing();
    void connectApplication();
    // The day's work, and the desktop's notices of the work's ends and of the wins that the
    // applied-trials scan found waiting to be claimed.
    void createDay(Notifier *notifier);

    void Form_Load();

    // Panel switching and the browsing buttons.
    void Label2_Click();
    void Label3_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command18_Click();
    void Command20_Click();
    void Label1_Click();
    void WebBrowser1_NewWindow2();
    void ListView1_DblClick();
    void ListView1_ColumnClick(int column);

    // The trials the collection leaves out of the list: see CollectionMachine::IdsToLeaveOut.
    QSet<QString> appliedOrSentIds() const;

    // Application: the batch and the single application run themselves; the window passes them
    // the user's and the main browser's events and shows what they tell.
    void Command19_Click();
    // The list menu's 申请节奏: the batch's gaps are drawn from `range` from its next one on.
    void choosePace(const PaceRange &range);
    // The pace of the menu's first choice: Timer3's period of the timing given.
    PaceRange defaultPace() const;
    // The user navigates the main browser (its buttons, the address box, a link or key inside
    // the page): a running batch stops, for the user's cause, and the single application ends.
    void WebBrowser1_UserNavigated();
    // The window's own buttons, address box or list navigate the main browser for the user.
    void leadMainBrowserForTheUser();
    // The batch as it stands: its progress while it runs, why it stopped (and how it goes on)
    // once it has stopped, and the controls that stop it while it runs or waits to go on.
    void showBatch();
    // Esc is the window's while a collection or a batch runs, the focused control's otherwise.
    void enableStopKey();
    void WebBrowser1_DocumentComplete();
    void WebBrowser1_DownloadComplete();
    // A main browser's page refused for its certificate is named on the status line, until the
    // next page, and in the journal.
    void showCertificateError();
    // Opens a page in the main browser for the user (not for the batch).
    void openInMainBrowser(const QString &address);
    // The program's own way back to the trial centre after the coins: not the user's navigation.
    void returnToTrialCentre();

    // Shows the status line's text: the pieces of the work under way and of work that ended.
    void showStatus();

    const Settings m_settings;
    const Timing m_timing;
    const Journal m_journal;
    const PageFetch m_fetchPage;
    WindowState m_state;
    TrialOutcomes m_outcomes;
    std::unique_ptr<MainBrowserPage> m_page;
    BatchRunner *m_batch = nullptr;
    SingleApplication *m_single = nullptr;
    CollectionMachine *m_collection = nullptr;
    AppliedScanMachine *m_scan = nullptr;
    CollectionWiring *m_collecting = nullptr; // the collection and the scan, wired to the window
    DayWiring *m_day = nullptr;
    WorkNotices *m_notices = nullptr; // none while the desktop is not told
    WinsNotifier *m_wins = nullptr; // none while the desktop is not told
    AnswerLookupWiring *m_answers = nullptr; // the answer lookup on the shop browser
    OutcomeRows *m_rows = nullptr; // the list's rows as they show the outcomes
    StatusLine m_status;

    QShortcut *m_stopKey = nullptr; // Esc while a collection or a batch runs
    // The receiver of Command18's fetch out; a new click abandons the fetch before it.
    std::unique_ptr<QObject> m_shownFetch;
};
