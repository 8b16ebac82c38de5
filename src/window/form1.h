#pragma once

#include "appliedscandriver.h"
#include "batchdriver.h"
#include "collectiondriver.h"
#include "collectionjournal.h"
#include "journal.h"
#include "mainpagerules.h"
#include "questionlookup.h"
#include "settings.h"
#include "statusline.h"
#include "timing.h"
#include "trialoutcomes.h"
#include "windowstate.h"

#include <QWidget>

#include <functional>
#include <memory>

class BatchRunner;
class Browser;
class MainBrowserPage;
class SingleApplication;
class ClickableLabel;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShortcut;
class QTimer;
class TrialListView;
struct TrialEntry;

// The one window of Mossbell: two stacked panels (single-page apply with the main browser, batch
// apply with the trial list), the status line, and a few controls beneath the panels that serve
// as hidden browsers, text views and triggers between steps.
//
// Handlers are thin: they read controls and documents, call the page rules and apply what those
// decide. Controls carry their names as object names, so tests and the layout find them.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    // Makes one browser, owned by `owner`; called four times, for WebBrowser1 to WebBrowser4.
    using BrowserFactory = std::function<Browser *(QObject *owner)>;
    // Fetches a page by HTTP GET with the browsers' cookies and decodes it with the named
    // character set; the empty text on any failure. Lets the window's events run meanwhile.
    using PageFetch = std::function<QString(const QString &url, const QString &charset)>;

    Form1(const Settings &settings, const BrowserFactory &makeBrowser, PageFetch fetchPage,
          const Timing &timing = {}, Journal journal = {}, QWidget *parent = nullptr);
    ~Form1() override;

    const WindowState &state() const { return m_state; }
    const TrialOutcomes &outcomes() const { return m_outcomes; }
    const BatchDriver &batch() const;
    const CollectionDriver &collection() const { return m_collection; }
    const AppliedScanDriver &scan() const { return m_scan; }
    const QuestionLookup &lookup() const { return m_lookup; }
    Browser *browser(int number) const; // 1 to 4

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Closing stops a running batch first: nothing more is clicked, submitted or opened.
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    // The batch and the single application, on the main browser.
    void createApplication();
    void stackControls();
    void connectHandlers();
    void connectApplication();

    void Form_Load();
    void Form_Resize();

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

    // Collection.
    void CategoryButton_Click(int category, bool addToList);
    void CollectAllCategories();
    void StopCollection();
    CollectionDriver::Category collectionCategory(int oCatId) const;
    void startCollection(const QList<CollectionDriver::Category> &categories);
    void showCollectionNotice();
    void showCollectionProgress();
    void Timer2_Timer();
    QSet<QString> appliedOrSentIds() const;
    void ParseTrialList(const CollectionDriver::PageRead &read);
    void AddTrialEntry(const TrialEntry &entry);
    void EndCollection();
    void Timer1_Timer();
    void EndAppliedScan(const QString &reason);

    // Application: the batch and the single application run themselves; the window passes them
    // the user's and the main browser's events and shows what they tell.
    void Command19_Click();
    // The user navigates the main browser (its buttons, the address box, a link or key inside
    // the page): a running batch stops, for the user's cause, and the single application ends.
    void WebBrowser1_UserNavigated();
    // The batch as it stands: its progress while it runs, why it stopped (and how it goes on)
    // once it has stopped, and the controls that stop it while it runs or waits to go on.
    void showBatch();
    // Esc is the window's while a collection or a batch runs, the focused control's otherwise.
    void enableStopKey();
    void WebBrowser1_DocumentComplete();
    void WebBrowser1_DownloadComplete();
    // A trial page read starts its own answer lookup or ends the one under way.
    void startAnswerLookup(const MainPageActions &actions);
    void Text2_Change();
    void WebBrowser2_DocumentComplete();
    void Text3_Change();
    // Shows the row of the trial the batch opens now as the current one; an empty id shows none.
    void markCurrentBatchRow(const QString &trialId);
    void showRowOutcome(const QString &trialId);
    // Opens a page in the main browser for the user (not for the batch).
    void openInMainBrowser(const QString &address);
    // The program's own way back to the trial centre after the coins: not the user's navigation.
    void returnToTrialCentre();

    // Shows the status line's text: the pieces of the work under way and of work that ended.
    void showStatus();

    QString serviceAddress(const QString &host, const QString &pathAndQuery = {}) const;
    // Sets a trigger box; a value equal to the current one runs its step again, so two trials in
    // a row on the same shop item (or with the same answer) still get their answer.
    static void setTriggerText(QLineEdit *box, const QString &text);

    const Settings m_settings;
    const Timing m_timing;
    const Journal m_journal;
    const CollectionJournal m_collectionJournal;
    const PageFetch m_fetchPage;
    WindowState m_state;
    bool m_scanTickRunning = false;
    TrialOutcomes m_outcomes;
    std::unique_ptr<MainBrowserPage> m_page;
    BatchRunner *m_batch = nullptr;
    SingleApplication *m_single = nullptr;
    CollectionDriver m_collection;
    AppliedScanDriver m_scan;
    QuestionLookup m_lookup;
    QString m_currentBatchRow; // the trial whose row is marked as the one being applied for
    StatusLine m_status;

    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command7 = nullptr;
    QPushButton *Command18 = nullptr;
    QPushButton *Command19 = nullptr;
    QPushButton *Command20 = nullptr;
    QList<QPushButton *> m_categoryButtons; // Command8 to Command16
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLineEdit *Text3 = nullptr;
    QLineEdit *Text4 = nullptr;
    ClickableLabel *Label1 = nullptr;
    ClickableLabel *Label2 = nullptr;
    ClickableLabel *Label3 = nullptr;
    QPlainTextEdit *RichTextBox1 = nullptr;
    QPlainTextEdit *RichTextBox2 = nullptr;
    TrialListView *ListView1 = nullptr;
    Browser *WebBrowser1 = nullptr;
    Browser *WebBrowser2 = nullptr;
    Browser *WebBrowser3 = nullptr;
    Browser *WebBrowser4 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QShortcut *m_stopKey = nullptr; // Esc while a collection or a batch runs
};
