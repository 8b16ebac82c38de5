#include "form1.h"

#include "answerlookupwiring.h"
#include "batchrunner.h"
#include "browser.h"
#include "clickablelabel.h"
#include "collectionwiring.h"
#include "daywiring.h"
#include "documentsnapshot.h"
#include "leadingnumber.h"
#include "mainbrowserpage.h"
#include "mossbellversion.h"
#include "outcomemarks.h"
#include "outcomerows.h"
#include "serviceaddress.h"
#include "singleapplication.h"
#include "triallistview.h"
#include "twips.h"
#include "windowlayout.h"
#include "winsnotifier.h"
#include "worknotices.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString Caption = QStringLiteral(MOSSBELL_CAPTION);
const QString Charset = u"gb2312"_s;

} // namespace

Form1::Form1(const Settings &settings, const BrowserFactory &makeBrowser, PageFetch fetchPage,
             const Timing &timing, Journal journal, Notifier *notifier, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_timing(timing)
    , m_journal(std::move(journal))
    , m_fetchPage(std::move(fetchPage))
    , m_outcomes(m_journal)
{
    setObjectName(u"Form1"_s);
    setWindowTitle(Caption);
    resize(Twips::toPixels(12312), Twips::toPixels(8940));

    WebBrowser1 = makeBrowser(this);
    WebBrowser2 = makeBrowser(this);
    WebBrowser3 = makeBrowser(this);
    WebBrowser4 = makeBrowser(this);
    m_status.setCreditsLine(m_settings.CreditsLine());
    setUpControls(this, m_status.text(), m_settings.schemePrefix());
    createStopKey();
    createMachines();
    createApplication();
    connectBrowsing();
    m_collecting = new CollectionWiring({categoryButtons, ListView1, RichTextBox2, m_rows,
                                         m_collection, m_scan, &m_state, &m_status,
                                         [this] {
                                             showStatus();
                                             enableStopKey();
                                         }},
                                        this);
    connectApplication();
    createDay(notifier);
    Form_Load();
}

// The work goes before the controls and the window's own members: the list's teardown resets its
// model, which would otherwise reach a batch whose outcomes record has already gone.
Form1::~Form1()
{
    delete m_notices;
    delete m_day;
    delete m_collecting;
    delete m_single;
    delete m_batch;
    delete m_collection;
    delete m_scan;
    delete m_rows;
}

const BatchDriver &Form1::batch() const
{
    return m_batch->driver();
}

const QuestionLookup &Form1::lookup() const
{
    return m_answers->lookup();
}

const DayMachine &Form1::day() const
{
    return m_day->machine();
}

void Form1::startDay()
{
    m_day->machine().start();
}

Browser *Form1::browser(int number) const
{
    const std::array browsers {WebBrowser1, WebBrowser2, WebBrowser3, WebBrowser4};
    return number >= 1 && number <= 4 ? browsers[std::size_t(number - 1)] : nullptr;
}

void Form1::createStopKey()
{
    // Esc stops the collection and the batch under way, wherever the keyboard focus is in the
    // window; while neither runs the key is left to the focused control.
    m_stopKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_stopKey->setContext(Qt::WindowShortcut);
    m_stopKey->setEnabled(false);
}

void Form1::createMachines()
{
    m_scan
        = new AppliedScanMachine(m_fetchPage, m_settings, m_timing.appliedScanMs, m_journal, this);
    m_collection = new CollectionMachine(
        WebBrowser3, m_settings, m_timing.categoryPageMs, m_timing.listPageLoadLimitMs,
        [this] { return appliedOrSentIds(); }, m_journal, this);
}

void Form1::createApplication()
{
    const int replyMs = m_timing.batchPauseMs + m_timing.replyWaitMs;
    m_page = std::make_unique<MainBrowserPage>(WebBrowser1, m_settings, m_outcomes);
    m_rows = new OutcomeRows(ListView1, m_outcomes, this);
    m_batch
        = new BatchRunner(WebBrowser1, *m_page, m_outcomes, m_settings,
                          {m_timing.batchStepMs, m_timing.batchPauseMs, replyMs}, m_journal, this);
    m_single = new SingleApplication(WebBrowser1, *m_page, m_outcomes, *m_batch,
                                     {m_timing.answerWaitMs, replyMs, m_timing.batchPauseMs}, this);
    m_answers = new AnswerLookupWiring({Text2, Text3, WebBrowser2, m_page.get(), m_journal,
                                        [this] {
                                            m_batch->answerWritten();
                                            m_single->pageComplete();
                                        }},
                                       this);
    choosePace(m_settings.BatchPace.value_or(defaultPace()));
}

PaceRange Form1::defaultPace() const
{
    return {m_timing.batchStepMs, m_timing.batchStepMs};
}

void Form1::choosePace(const PaceRange &range)
{
    m_batch->setPace(range);
    ListView1->setPaceChoices(paceChoices(defaultPace(), range), range);
    showBatch();
}

void Form1::connectBrowsing()
{
    connect(Label1, &ClickableLabel::clicked, this, &Form1::Label1_Click);
    connect(Label2, &ClickableLabel::clicked, this, &Form1::Label2_Click);
    connect(Label3, &ClickableLabel::clicked, this, &Form1::Label3_Click);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Form1::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &Form1::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &Form1::Command7_Click);
    connect(Command18, &QPushButton::clicked, this, &Form1::Command18_Click);
    connect(Command20, &QPushButton::clicked, this, &Form1::Command20_Click);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &Form1::ListView1_DblClick);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &Form1::ListView1_ColumnClick);
    connect(WebBrowser1, &Browser::newWindow2, this, &Form1::WebBrowser1_NewWindow2);
}

void Form1::connectApplication()
{
    connect(Command19, &QPushButton::clicked, this, &Form1::Command19_Click);
    connect(m_stopKey, &QShortcut::activated, this, [this] {
        m_batch->stopByUser();
        m_collection->stop();
    });
    connect(WebBrowser1, &Browser::documentComplete, this, &Form1::WebBrowser1_DocumentComplete);
    connect(WebBrowser1, &Browser::downloadComplete, this, &Form1::WebBrowser1_DownloadComplete);
    connect(WebBrowser1, &Browser::userNavigated, this, &Form1::WebBrowser1_UserNavigated);
    connect(ListView1, &TrialListView::stopBatchRequested, m_batch, &BatchRunner::stopByUser);
    connect(ListView1, &TrialListView::paceChosen, this, &Form1::choosePace);
    // Emptying the list (a plain category click) resets its model: a batch waiting to go on with
    // the trials it held gives way.
    connect(ListView1->model(), &QAbstractItemModel::modelReset, m_batch,
            &BatchRunner::listEmptied);
    connect(m_batch, &BatchRunner::started, m_single, &SingleApplication::end);
    connect(m_batch, &BatchRunner::started, Frame1, &QWidget::raise);
    connect(m_batch, &BatchRunner::currentTrialChanged, m_rows, &OutcomeRows::markCurrent);
    for (const auto change : {&BatchRunner::started, &BatchRunner::finished, &BatchRunner::dropped})
        connect(m_batch, change, this, &Form1::showBatch);
    connect(m_batch, &BatchRunner::trialOpened, this, &Form1::showBatch);
    connect(m_batch, &BatchRunner::gapStarted, this, &Form1::showBatch);
    connect(m_batch, &BatchRunner::stopped, this, &Form1::showBatch);
}

void Form1::createDay(Notifier *notifier)
{
    const auto showPiece = [this](const QString &piece) {
        m_status.showDay(piece);
        showStatus();
        enableStopKey();
    };
    m_day = new DayWiring(
        m_settings.Day, {ListView1, Command19, m_stopKey, m_collecting, m_scan, m_batch, showPiece},
        m_journal, this);
    if (!notifier || !m_settings.Notifications)
        return;
    m_wins = new WinsNotifier(notifier, this);
    m_notices = new WorkNotices(m_wins, m_batch, &m_day->machine(), m_outcomes,
                                {this, Frame1, Frame2}, this);
    connect(m_scan, &AppliedScanMachine::ended, m_wins,
            [this] { m_wins->showWins(m_scan->driver().appliedTrials()); });
    // As if the user pressed 已申请; the notification's choice has brought the window and the
    // browser panel to the front.
    connect(m_wins, &WinsNotifier::winsChosen, this, &Form1::Command5_Click);
}

// Start-up: the first pages requested (not awaited), the list prepared. The browsers show no
// dialog of their own from birth (QuietPage), so there is nothing to switch off here.
void Form1::Form_Load()
{
    WebBrowser1->navigate(m_settings.address(m_settings.LoginHost));
    WebBrowser2->navigate(u"about:blank"_s);
    WebBrowser3->navigate(u"about:blank"_s);
    // The notice sits in the batch panel, behind the panel shown at start. It is asked for when
    // that panel first comes to the front, so that no page (and no renderer process) runs for it
    // while nobody can see it.
    connect(
        Label2, &ClickableLabel::clicked, this,
        [this] { WebBrowser4->navigate(m_settings.PublisherSite + u"/tb.asp"_s); },
        Qt::SingleShotConnection);
    ListView1->setUp();
}

// Form_Resize: the layout table applied to the controls (WindowLayout).
void Form1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    WindowLayout::apply(*this);
}

void Form1::closeEvent(QCloseEvent *event)
{
    m_day->machine().windowClosing();
    m_batch->windowClosing();
    m_single->end();
    m_collection->windowClosed();
    // A scan that the close ends is no news for the desktop.
    if (m_wins)
        disconnect(m_scan, nullptr, m_wins, nullptr);
    m_scan->windowClosed();
    QWidget::closeEvent(event);
}

// ---- Panels and browsing -------------------------------------------------------------------

void Form1::Label2_Click()
{
    Frame2->raise();
}

void Form1::Label3_Click()
{
    Frame1->raise();
}

void Form1::Command1_Click()
{
    leadMainBrowserForTheUser();
    WebBrowser1->goBack();
}

void Form1::Command2_Click()
{
    leadMainBrowserForTheUser();
    WebBrowser1->goForward();
}

void Form1::Command3_Click()
{
    leadMainBrowserForTheUser();
    WebBrowser1->refresh();
}

void Form1::Command4_Click()
{
    openInMainBrowser(m_settings.address(m_settings.TrialHost));
}

void Form1::Command5_Click()
{
    openInMainBrowser(m_settings.address(m_settings.TrialHost, u"/item/my_try_item.htm?type=2"_s));
}

void Form1::Command6_Click()
{
    openInMainBrowser(m_settings.address(m_settings.MissionHost, u"/umissionList.htm"_s));
}

void Form1::Command7_Click()
{
    openInMainBrowser(Text1->text());
}

// Only the page asked for last is shown: a new click abandons the fetch of the one before.
void Form1::Command18_Click()
{
    m_shownFetch = std::make_unique<QObject>();
    m_fetchPage(Text4->text(), Charset, m_shownFetch.get(),
                [this](const QString &text) { RichTextBox1->setPlainText(text); });
}

void Form1::Command20_Click()
{
    openInMainBrowser(m_settings.address(m_settings.MemberHost, u"/vip_home.htm"_s));
}

void Form1::Label1_Click()
{
    openInMainBrowser(m_settings.PublisherSite);
}

// The new window has already been refused; the link the user activated opens here instead.
void Form1::WebBrowser1_NewWindow2()
{
    const DocumentSnapshot *document = WebBrowser1->document();
    if (document && !document->activeElementHref().isEmpty())
        openInMainBrowser(document->activeElementHref());
}

void Form1::ListView1_DblClick()
{
    const std::optional<int> row = ListView1->selectedRowNumber();
    if (row && *row >= 1 && *row < m_state.TrialIds.size()) {
        const QString &slot = m_state.TrialIds[*row];
        if (!slot.isEmpty()) {
            const QString id = NumberText(LeadingNumber(slot));
            openInMainBrowser(trialItemAddress(m_settings, id));
            m_single->requested(id);
        }
    }
    Frame1->raise();
}

void Form1::ListView1_ColumnClick(int column)
{
    ListView1->sortByColumnClick(column);
}

// ---- Collection ----------------------------------------------------------------------------

// The trials that stay out of the list whatever it held before: those applied for before this run
// (as the scan has found them so far), and those sent in it or that the service said, at their
// submit, were applied for already.
QSet<QString> Form1::appliedOrSentIds() const
{
    return m_scan->driver().appliedIdSet() + m_outcomes.appliedIds();
}

void Form1::showStatus()
{
    Label1->setText(m_status.text());
}

// ---- Application ---------------------------------------------------------------------------

void Form1::Command19_Click()
{
    m_batch->start(ListView1->checkedIds());
}

void Form1::WebBrowser1_UserNavigated()
{
    m_batch->userNavigated();
    m_single->end();
}

void Form1::leadMainBrowserForTheUser()
{
    m_batch->windowNavigates();
    WebBrowser1_UserNavigated();
}

void Form1::showBatch()
{
    const BatchDriver &batch = m_batch->driver();
    m_status.clearBatch();
    m_status.clearBatchStop();
    if (batch.running() && batch.BatchIndex() > 0)
        m_status.showBatch(batch.BatchIndex(), batch.BatchCount(), paceRangeText(batch.pace()),
                           batch.busyReplies() > 0, batch.timeLeftMs());
    // The daily limit is the service's ordinary end of a day's work, shown on the rows.
    const std::optional<TrialOutcome::Cause> cause = batch.stopCause();
    if (cause && *cause != TrialOutcome::Cause::DailyLimit) {
        m_status.showBatchStop(
            OutcomeMarks::batchStopped(*cause, batch.stopDetail(), batch.waiting()));
    }
    showStatus();
    enableStopKey();
    ListView1->setBatchRunning(batch.holdsMainBrowser());
}

void Form1::enableStopKey()
{
    // The day is made after the batch, whose pace is shown as it is made.
    m_stopKey->setEnabled(m_collection->running() || m_batch->driver().holdsMainBrowser()
                          || (m_day && m_day->machine().running()));
}

void Form1::WebBrowser1_DocumentComplete()
{
    const QString body = m_page->body();
    const QString address = WebBrowser1->locationUrl();
    const QString caption = windowTitle();
    const MainPageActions actions
        = decideMainPage({body, address, caption, m_state.LoginSeen}, m_settings);

    Text1->setText(address);
    if (actions.stopBatch)
        m_batch->dailyLimitShown();
    if (actions.startScan) {
        m_state.LoginSeen = true;
        m_scan->loginSeen();
        m_day->machine().loginSeen();
    }
    if (actions.loggedIn)
        m_batch->loggedIn();
    if (actions.returnToTrialCentre)
        returnToTrialCentre();
    if (actions.caption)
        setWindowTitle(*actions.caption);
    if (actions.coinTotal)
        m_journal.write(u"coins"_s, {{u"total"_s, *actions.coinTotal}});
    if (actions.answer)
        m_page->writeAnswer(*actions.answer);
    if (actions.questionUnreadable)
        m_page->questionUnreadable();
    m_answers->start(actions);
    RichTextBox1->setPlainText(actions.shownText);
    // The work reads the page once the page rules have acted on it.
    m_batch->pageComplete();
    m_single->pageComplete();
}

// A load of the main browser ended: the page it brought is a new visit, with nothing written into
// it yet.
void Form1::WebBrowser1_DownloadComplete()
{
    m_page->beginVisit();
    m_single->pageArrived();
    showCertificateError();
}

void Form1::showCertificateError()
{
    const std::optional<LoadFailure> failure = WebBrowser1->loadFailure();
    if (!failure || !failure->certificateError) {
        m_status.clearCertificateError();
        showStatus();
        return;
    }
    // The address as typed may carry a user name and password; neither is shown or written.
    const QString address
        = QUrl(WebBrowser1->locationUrl()).toString(QUrl::RemoveUserInfo | QUrl::FullyEncoded);
    m_status.showCertificateError(address, failure->engineError);
    showStatus();
    m_journal.write(u"certificate-error"_s,
                    {{u"address"_s, address}, {u"error"_s, failure->engineError}});
}

void Form1::openInMainBrowser(const QString &address)
{
    leadMainBrowserForTheUser();
    WebBrowser1->navigate(address);
}

void Form1::returnToTrialCentre()
{
    WebBrowser1->navigate(m_settings.address(m_settings.TrialHost));
}
