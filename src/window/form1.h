#pragma once

#include "appliedscanmachine.h"
#include "batchdriver.h"
#include "collectionmachine.h"
#include "form1controls.h"
#include "journal.h"
#include "pagefetch.h"
#include "questionlookup.h"
#include "settings.h"
#include "singleapplication.h"
#include "statusline.h"
#include "submitrules.h"
#include "timing.h"
#include "windowstate.h"

#include <QDeadlineTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;
class QShortcut;
class QTimer;
struct TrialEntry;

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

    Form1(const Settings &settings, const BrowserFactory &makeBrowser, PageFetch fetchPage,
          const Timing &timing = {}, Journal journal = {}, QWidget *parent = nullptr);
    ~Form1() override;

    const WindowState &state() const { return m_state; }
    const BatchDriver &batch() const { return m_batch; }
    const CollectionDriver &collection() const { return m_collection->driver(); }
    const AppliedScanDriver &scan() const { return m_scan->driver(); }
    const AppliedScanMachine &scanMachine() const { return *m_scan; }
    const QuestionLookup &lookup() const { return m_lookup; }
    Browser *browser(int number) const; // 1 to 4

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Closing stops the work under way first: nothing more is clicked, submitted, opened or
    // fetched.
    void closeEvent(QCloseEvent *event) override;

private:
    void createTimers();
    void createMachines();
    void connectBrowsing();
    void connectCollection();
    void connectApplication();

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

    // Collection and scan: what the machines hand on.
    void CategoryButton_Click(int category, bool addToList);
    QSet<QString> appliedOrSentIds() const;
    void AddTrialEntry(const TrialEntry &entry);
    void showCollectionProgress(int categoryNumber, int categoryCount, int page);
    void showCollectionRunning(bool running);
    void showAppliedScanEnd(const QString &appliedIds, qsizetype count,
                            const QList<int> &missingPages);

    // Application.
    void Command19_Click();
    // The batch the driver has (re)started begins: the window shows it and paces it.
    void beginBatch();
    // The user stops the running batch (Esc, the list menu).
    void StopBatch();
    // The user navigates the main browser (its buttons, the address box, a link or key inside
    // the page): a running batch stops, for the user's cause.
    void WebBrowser1_UserNavigated();
    // The service showed the page after a new login: a batch stopped for the login goes on.
    void resumeBatchAfterLogin();
    // Enables the controls that stop a batch while one runs.
    void showBatchRunning();
    // Esc is the window's while a collection or a batch runs, the focused control's otherwise.
    void enableStopKey();
    // The trials settled for this run (sent, or turned away with a reason): never tried again.
    QSet<QString> settledTrials() const;
    void Timer3_Timer();
    void WaitMs(int ms);
    void WebBrowser1_DocumentComplete();
    void WebBrowser1_DownloadComplete();
    void Text2_Change();
    void WebBrowser2_DocumentComplete();
    void Text3_Change();
    void ApplyWhenAnswered();
    void AnswerWait_Timeout();
    // Outside a batch: the page shown a moment after the submit tells what became of it.
    void ReplyWait_Timeout();
    bool settleBatchTrial(const ShownPage &page);
    // Reads the page shown after the batch's submit: its reply settles the submitted trial.
    void settleSubmittedTrial();
    void stopBatch(TrialOutcome::Cause cause, const QString &detail);
    void stopBatchWhereServiceSaysNo();
    // What the main browser shows, as a fact of its page.
    ShownPage shownPage() const;
    // The facts about the trial page the main browser shows (`page`), when it is the visit's
    // trial page; nothing while another page (or none) is shown.
    std::optional<TrialPageFacts> shownTrialFacts(const ShownPage &page) const;
    // The inner markup of the main browser's body; empty while a load is under way.
    QString shownBody() const;
    void submitShownTrial(const TrialPageFacts &facts);
    void recordOutcome(const QString &trialId, const TrialOutcome &outcome);
    // Shows the row of the trial the batch opens now as the current one; an empty id shows none.
    void markCurrentBatchRow(const QString &trialId);
    void showRowOutcome(const QString &trialId);
    // Opens a page in the main browser for the user (not for the batch).
    void openInMainBrowser(const QString &address);

    // Shows the status line's text: the pieces of the work under way and of work that ended.
    void showStatus();

    QString serviceAddress(const QString &host, const QString &pathAndQuery = {}) const;
    // Sets a trigger box; a value equal to the current one runs its step again, so two trials in
    // a row on the same shop item (or with the same answer) still get their answer.
    static void setTriggerText(QLineEdit *box, const QString &text);

    const Settings m_settings;
    const Timing m_timing;
    const Journal m_journal;
    const PageFetch m_fetchPage;
    WindowState m_state;
    BatchDriver m_batch;
    CollectionMachine *m_collection = nullptr;
    AppliedScanMachine *m_scan = nullptr;
    SingleApplication m_single;
    QuestionLookup m_lookup;
    qsizetype m_backStepsAfterReply = 0; // outside a batch: steps back once the reply is read
    QString m_currentBatchRow; // the trial whose row is marked as the one being applied for
    StatusLine m_status;

    QTimer *Timer3 = nullptr;
    QTimer *m_answerWait = nullptr; // the single application's limit for its answer
    QTimer *m_replyWait = nullptr; // the single application's pause before reading the reply
    QDeadlineTimer m_replyDeadline; // the single application's limit for the reply
    QShortcut *m_stopKey = nullptr; // Esc while a collection or a batch runs
    // The receiver of Command18's fetch out; a new click abandons the fetch before it.
    std::unique_ptr<QObject> m_shownFetch;
};
