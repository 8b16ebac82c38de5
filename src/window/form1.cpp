#include "form1.h"

#include "batchdriver.h"
#include "browser.h"
#include "clickablelabel.h"
#include "documentsnapshot.h"
#include "leadingnumber.h"
#include "mainpagerules.h"
#include "mossbellversion.h"
#include "outcomemarks.h"
#include "outcomerules.h"
#include "shownpage.h"
#include "submitrules.h"
#include "trialcategories.h"
#include "trialentry.h"
#include "triallistview.h"
#include "twips.h"
#include "waitms.h"
#include "windowlayout.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString Caption = QStringLiteral(MOSSBELL_CAPTION);
// How often the page is looked at while the service's reply to a submit is awaited.
constexpr int ReplyCheckMs = 50;
const QString &PassAHref = TrialPage::OpenHref;
const QString &PassBHref = TrialPage::SubmitHref;
const QString &AnswerField = TrialPage::AnswerField;
const QString Charset = u"gb2312"_s;

} // namespace

Form1::Form1(const Settings &settings, const BrowserFactory &makeBrowser, PageFetch fetchPage,
             const Timing &timing, Journal journal, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_timing(timing)
    , m_journal(std::move(journal))
    , m_fetchPage(std::move(fetchPage))
{
    setObjectName(u"Form1"_s);
    setWindowTitle(Caption);
    resize(Twips::toPixels(12312), Twips::toPixels(8940));

    WebBrowser1 = makeBrowser(this);
    WebBrowser2 = makeBrowser(this);
    WebBrowser3 = makeBrowser(this);
    WebBrowser4 = makeBrowser(this);
    m_status.setCreditsLine(m_settings.CreditsLine());
    setUpControls(this, m_status.text());
    createTimers();
    createMachines();
    connectBrowsing();
    connectCollection();
    connectApplication();
    Form_Load();
}

Form1::~Form1() = default;

Browser *Form1::browser(int number) const
{
    const std::array browsers {WebBrowser1, WebBrowser2, WebBrowser3, WebBrowser4};
    return number >= 1 && number <= 4 ? browsers[std::size_t(number - 1)] : nullptr;
}

void Form1::createTimers()
{
    Timer3 = new QTimer(this);
    Timer3->setObjectName(u"Timer3"_s);
    Timer3->setInterval(m_timing.batchStepMs);
    Timer3->setTimerType(Qt::PreciseTimer);
    m_answerWait = new QTimer(this);
    m_answerWait->setSingleShot(true);
    m_answerWait->setInterval(m_timing.answerWaitMs);
    m_replyWait = new QTimer(this);
    m_replyWait->setSingleShot(true);

    // Esc stops the collection and the batch under way, wherever the keyboard focus is in the
    // window; while neither runs the key is left to the focused control.
    m_stopKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_stopKey->setContext(Qt::WindowShortcut);
    m_stopKey->setEnabled(false);
}

void Form1::createMachines()
{
    m_scan = new AppliedScanMachine(m_fetchPage, m_settings.TrialHost, m_timing.appliedScanMs,
                                    m_journal, this);
    m_collection = new CollectionMachine(
        WebBrowser3, m_settings.TrialHost, m_timing.categoryPageMs,
        [this] { return appliedOrSentIds(); }, m_journal, this);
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

void Form1::connectCollection()
{
    for (int i = 0; i < categoryButtons.size(); ++i) {
        connect(categoryButtons[i], &QPushButton::clicked, this, [this, i] {
            CategoryButton_Click(i, QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
        });
    }
    connect(ListView1, &TrialListView::collectAllRequested, m_collection,
            &CollectionMachine::collectAll);
    connect(ListView1, &TrialListView::stopCollectionRequested, m_collection,
            &CollectionMachine::stop);
    connect(m_collection, &CollectionMachine::entryFound, this, &Form1::AddTrialEntry);
    connect(m_collection, &CollectionMachine::noticeChanged, this, [this](const QString &notice) {
        m_status.showCollection(notice);
        showStatus();
    });
    connect(m_collection, &CollectionMachine::progressChanged, this,
            &Form1::showCollectionProgress);
    connect(m_collection, &CollectionMachine::noteShown, this, [this](const QString &note) {
        m_status.showCollectionNote(note);
        showStatus();
    });
    connect(m_collection, &CollectionMachine::runningChanged, this, &Form1::showCollectionRunning);
    connect(m_scan, &AppliedScanMachine::ended, this, &Form1::showAppliedScanEnd);
}

void Form1::connectApplication()
{
    connect(Command19, &QPushButton::clicked, this, &Form1::Command19_Click);
    connect(ListView1, &TrialListView::stopBatchRequested, this, &Form1::StopBatch);
    connect(m_stopKey, &QShortcut::activated, this, [this] {
        StopBatch();
        m_collection->stop();
    });
    connect(Timer3, &QTimer::timeout, this, &Form1::Timer3_Timer);
    connect(m_answerWait, &QTimer::timeout, this, &Form1::AnswerWait_Timeout);
    connect(m_replyWait, &QTimer::timeout, this, &Form1::ReplyWait_Timeout);

    connect(WebBrowser1, &Browser::documentComplete, this, &Form1::WebBrowser1_DocumentComplete);
    connect(WebBrowser1, &Browser::downloadComplete, this, &Form1::WebBrowser1_DownloadComplete);
    connect(WebBrowser1, &Browser::userNavigated, this, &Form1::WebBrowser1_UserNavigated);
    connect(WebBrowser2, &Browser::documentComplete, this, &Form1::WebBrowser2_DocumentComplete);
    connect(Text2, &QLineEdit::textChanged, this, &Form1::Text2_Change);
    connect(Text3, &QLineEdit::textChanged, this, &Form1::Text3_Change);
}

// Start-up: the first pages requested (not awaited), the list prepared. The browsers show no
// dialog of their own from birth (QuietPage), so there is nothing to switch off here.
void Form1::Form_Load()
{
    WebBrowser1->navigate(serviceAddress(m_settings.LoginHost));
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
    stopBatch(TrialOutcome::Cause::WindowClosed, {});
    m_collection->windowClosed();
    m_scan->windowClosed();
    QWidget::closeEvent(event);
}

QString Form1::serviceAddress(const QString &host, const QString &pathAndQuery) const
{
    return Settings::address(host, pathAndQuery);
}

void Form1::setTriggerText(QLineEdit *box, const QString &text)
{
    if (box->text() == text)
        Q_EMIT box->textChanged(text);
    else
        box->setText(text);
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
    WebBrowser1_UserNavigated();
    WebBrowser1->goBack();
}

void Form1::Command2_Click()
{
    WebBrowser1_UserNavigated();
    WebBrowser1->goForward();
}

void Form1::Command3_Click()
{
    WebBrowser1_UserNavigated();
    WebBrowser1->refresh();
}

void Form1::Command4_Click()
{
    openInMainBrowser(serviceAddress(m_settings.TrialHost));
}

void Form1::Command5_Click()
{
    openInMainBrowser(serviceAddress(m_settings.TrialHost, u"/item/my_try_item.htm?type=2"_s));
}

void Form1::Command6_Click()
{
    openInMainBrowser(serviceAddress(m_settings.MissionHost, u"/umissionList.htm"_s));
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
    openInMainBrowser(serviceAddress(m_settings.MemberHost, u"/vip_home.htm"_s));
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
            openInMainBrowser(trialItemAddress(m_settings.TrialHost, id));
            m_single.requested(id);
        }
    }
    Frame1->raise();
}

void Form1::ListView1_ColumnClick(int column)
{
    ListView1->sortByColumnClick(column);
}

// ---- Collection ----------------------------------------------------------------------------

// A plain click empties the list, the offers it held with it, and collects the category; held with
// Ctrl, the click adds the category to the list.
void Form1::CategoryButton_Click(int category, bool addToList)
{
    const int categoryId = TrialCategories::all().at(category).oCatId;
    if (addToList) {
        m_collection->addCategory(categoryId);
        return;
    }
    ListView1->removeAllRows();
    m_currentBatchRow.clear();
    m_state.TrialCount = 0;
    m_collection->collectAnew(categoryId);
}

// The trials that stay out of the list whatever it held before: those applied for before this run
// (as the scan has found them so far) and those sent in it.
QSet<QString> Form1::appliedOrSentIds() const
{
    QSet<QString> ids = m_scan->driver().appliedIdSet();
    for (auto it = m_state.Outcomes.cbegin(); it != m_state.Outcomes.cend(); ++it) {
        if (it->kind == TrialOutcome::Kind::Submitted)
            ids.insert(it.key());
    }
    return ids;
}

void Form1::AddTrialEntry(const TrialEntry &entry)
{
    ++m_state.TrialCount;
    if (m_state.TrialIds.size() <= m_state.TrialCount)
        m_state.TrialIds.resize(m_state.TrialCount + 1);
    m_state.TrialIds[m_state.TrialCount] = entry.id;
    ListView1->addEntry(entry);
}

void Form1::showCollectionProgress(int categoryNumber, int categoryCount, int page)
{
    m_status.showCollectionProgress(categoryNumber, categoryCount, page, m_state.TrialCount);
    showStatus();
}

void Form1::showCollectionRunning(bool running)
{
    ListView1->setCollecting(running);
    enableStopKey();
    if (!running) {
        m_status.clearCollection();
        showStatus();
    }
}

void Form1::showAppliedScanEnd(const QString &appliedIds, qsizetype count,
                               const QList<int> &missingPages)
{
    RichTextBox2->setPlainText(appliedIds);
    m_status.showScanCount(count, missingPages);
    showStatus();
}

void Form1::showStatus()
{
    Label1->setText(m_status.text());
}

// ---- Application ---------------------------------------------------------------------------

void Form1::Command19_Click()
{
    // A submit of the batch under way whose reply is awaited is read as it stands.
    if (m_batch.phase() == BatchDriver::Phase::Submitted)
        settleSubmittedTrial();
    m_batch.start(ListView1->checkedIds(), settledTrials());
    beginBatch();
}

void Form1::beginBatch()
{
    m_journal.write(u"batch-start"_s, {{u"trials"_s, QString::number(m_batch.BatchCount())}});
    // The batch does its own clicking: a single application still waiting for its answer ends.
    m_single.cancel();
    m_answerWait->stop();
    m_status.clearBatchStop();
    showStatus();
    showBatchRunning();
    // Pressing again during a batch restarts it from the first ticked entry at the next tick.
    Timer3->start();
    Frame1->raise();
}

void Form1::StopBatch()
{
    stopBatch(TrialOutcome::Cause::StoppedByUser, {});
}

void Form1::WebBrowser1_UserNavigated()
{
    stopBatch(TrialOutcome::Cause::LeftByUser, {});
}

void Form1::resumeBatchAfterLogin()
{
    if (!m_batch.resumeAfterLogin(settledTrials()))
        return;
    m_journal.write(u"batch-resume"_s);
    beginBatch();
}

void Form1::showBatchRunning()
{
    enableStopKey();
    ListView1->setBatchRunning(m_batch.running());
}

void Form1::enableStopKey()
{
    m_stopKey->setEnabled(m_collection->running() || m_batch.running());
}

QSet<QString> Form1::settledTrials() const
{
    QSet<QString> settled;
    for (auto it = m_state.Outcomes.cbegin(); it != m_state.Outcomes.cend(); ++it) {
        if (it->isFinal())
            settled.insert(it.key());
    }
    return settled;
}

// One step of the batch: the trial the previous tick opened gets its two click passes, once its
// own page is really shown, and the page's reply to the submit is read; then the next trial is
// opened. Nothing is clicked on any other page, and nothing more is done once the batch has
// stopped or been started again during a wait.
void Form1::Timer3_Timer()
{
    // The waits let events run; a tick never starts while the previous one is still running.
    const std::optional<BatchDriver::Tick> tick = m_batch.beginTick();
    if (!tick) {
        if (!m_batch.running())
            Timer3->stop();
        return;
    }
    const auto tickEnds = qScopeGuard([this] { m_batch.endTick(); });

    if (!tick->settle.isEmpty() && m_batch.openedTrial() == tick->settle) {
        if (m_batch.showsItsTrial(shownPage(), m_state.Visit, WebBrowser1->revisited())) {
            WebBrowser1->clickAnchors(PassAHref);
            WaitMs(m_timing.batchPauseMs);
            if (!m_batch.isCurrent(*tick))
                return;
        }
        // The service may have answered the first pass with a page of its own meanwhile, which
        // settled the trial already.
        if (m_batch.openedTrial() == tick->settle && settleBatchTrial(shownPage())) {
            // The page is read for the service's reply before the next trial is opened: after
            // the pause, and a while longer as long as the reply may still come.
            WaitMs(m_timing.batchPauseMs);
            const QDeadlineTimer replyDeadline(m_timing.replyWaitMs);
            while (m_batch.isCurrent(*tick) && m_batch.replyAwaited(shownPage(), shownBody())
                   && !replyDeadline.hasExpired())
                WaitMs(ReplyCheckMs);
            if (m_batch.isCurrent(*tick) && m_batch.phase() == BatchDriver::Phase::Submitted)
                settleSubmittedTrial();
        }
    }
    if (!m_batch.isCurrent(*tick))
        return;
    if (tick->open.isEmpty()) {
        m_batch.finish();
        Timer3->stop();
        markCurrentBatchRow({});
        m_journal.write(u"batch-end"_s);
        m_status.clearBatch();
        showStatus();
        showBatchRunning();
        return;
    }
    m_batch.opened(tick->open);
    markCurrentBatchRow(tick->open);
    m_status.showBatch(m_batch.BatchIndex(), m_batch.BatchCount(), m_batch.timeLeftMs());
    showStatus();
    WebBrowser1->navigate(trialItemAddress(m_settings.TrialHost, tick->open));
}

// Settles the trial the batch opened, from `page`, what the main browser shows now: its submitting
// pass when its own page is there and complete, otherwise its outcome with the cause, stopping the
// batch where the service said no. Returns whether the submit was clicked; its reply is read
// afterwards (settleSubmittedTrial).
bool Form1::settleBatchTrial(const ShownPage &page)
{
    const QString id = m_batch.openedTrial();
    const std::optional<TrialPageFacts> facts
        = m_batch.showsItsTrial(page, m_state.Visit, WebBrowser1->revisited())
        ? shownTrialFacts(page)
        : std::nullopt;
    const std::optional<SubmitVerdict> verdict
        = facts ? std::optional(submitVerdict(*facts)) : std::nullopt;
    const BatchDecision decision = m_batch.settle(page, verdict);
    if (decision.submit) {
        // Written once more: a page that built its answer field after the first writing (for
        // instance when the first pass opened its form) still sends the answer.
        if (facts->hasAnswerField && facts->answerWritten)
            WebBrowser1->setInputValue(AnswerField, *facts->answerWritten);
        // Taken and told first: the page may answer the click at once.
        const QString bodyBefore = facts->body.toString();
        const QString answer
            = facts->hasAnswerField ? facts->answerWritten.value_or(QString()) : QString();
        m_batch.submitted(bodyBefore, answer);
        WebBrowser1->clickAnchors(PassBHref);
        return true;
    }
    if (decision.outcome)
        recordOutcome(id, *decision.outcome);
    if (decision.stop)
        stopBatch(decision.outcome->cause, decision.outcome->detail);
    return false;
}

void Form1::settleSubmittedTrial()
{
    const auto [id, decision] = m_batch.settleSubmitted(shownPage(), shownBody());
    recordOutcome(id, *decision.outcome);
    if (decision.stop)
        stopBatch(decision.outcome->cause, decision.outcome->detail);
}

// The batch ends before its end: every trial it has not settled is not reached, and the window
// says why where the user looks. Nothing when no batch runs.
void Form1::stopBatch(TrialOutcome::Cause cause, const QString &detail)
{
    if (!m_batch.running())
        return;
    // A submit already clicked is read as it stands: it may have gone out.
    if (m_batch.phase() == BatchDriver::Phase::Submitted
        && shownPage().kind == ShownPage::Kind::Trial) {
        settleSubmittedTrial();
        if (!m_batch.running())
            return;
    }
    Timer3->stop();
    markCurrentBatchRow({});
    m_journal.write(u"batch-stopped"_s,
                    {{u"cause"_s, TrialOutcome::causeName(cause)}, {u"detail"_s, detail}});
    for (const auto &[id, outcome] : m_batch.stop(cause, detail))
        recordOutcome(id, outcome);
    m_status.clearBatch();
    // The daily limit is the service's ordinary end of a day's work, shown on the rows.
    if (cause != TrialOutcome::Cause::DailyLimit)
        m_status.showBatchStop(OutcomeMarks::batchStopped(cause, detail));
    showStatus();
    showBatchRunning();
}

void Form1::WaitMs(int ms)
{
    waitMs(ms);
}

ShownPage Form1::shownPage() const
{
    const DocumentSnapshot *document = WebBrowser1->document();
    const QString address = WebBrowser1->locationUrl();
    const QString title = document ? document->title() : QString();
    ShownPageInput input {address, document != nullptr, {}, title, WebBrowser1->loadFailure()};
    if (document)
        input.body = document->bodyInnerHtml();
    return classifyShownPage(input, m_settings);
}

QString Form1::shownBody() const
{
    const DocumentSnapshot *document = WebBrowser1->document();
    return document ? document->bodyInnerHtml().toString() : QString();
}

void Form1::WebBrowser1_DocumentComplete()
{
    const QString body = shownBody();
    const QString address = WebBrowser1->locationUrl();
    const QString caption = windowTitle();
    const MainPageActions actions
        = decideMainPage({body, address, caption, m_state.LoginSeen}, m_settings);
    const bool visitShown = !m_state.Visit.trialId.isEmpty()
        && trialIdOfAddress(address, m_settings.TrialHost) == m_state.Visit.trialId;
    const bool batchRan = m_batch.running();

    Text1->setText(address);
    if (actions.stopBatch) {
        m_journal.write(u"daily-limit"_s, {{u"batch-stopped"_s, batchRan ? u"yes"_s : u"no"_s}});
        stopBatch(TrialOutcome::Cause::DailyLimit, {});
    }
    stopBatchWhereServiceSaysNo();
    if (actions.startScan) {
        m_state.LoginSeen = true;
        m_scan->loginSeen();
    }
    if (actions.loggedIn)
        resumeBatchAfterLogin();
    if (actions.returnToTrialCentre)
        openInMainBrowser(serviceAddress(m_settings.TrialHost));
    if (actions.caption)
        setWindowTitle(*actions.caption);
    if (actions.coinTotal)
        m_journal.write(u"coins"_s, {{u"total"_s, *actions.coinTotal}});
    if (actions.answer) {
        WebBrowser1->setInputValue(AnswerField, *actions.answer);
        if (visitShown)
            m_state.Visit.answerWritten = *actions.answer;
    }
    if (actions.questionUnreadable && visitShown)
        m_state.Visit.questionUnreadable = true;
    // A trial page read starts its own lookup or ends the one under way: no keyword or answer
    // of one trial serves another.
    if (actions.questionKey && actions.lookupAddress) {
        m_lookup.start(visitShown ? m_state.Visit.trialId : QString(), *actions.questionKey);
        m_journal.write(u"answer-lookup"_s,
                        {{u"trial"_s, m_lookup.LookupTrialId()},
                         {u"keyword"_s, m_lookup.QuestionKey()},
                         {u"shop-page"_s, *actions.lookupAddress}});
        setTriggerText(Text2, *actions.lookupAddress);
    } else if (actions.answer || actions.questionKey || actions.questionUnreadable) {
        m_lookup.forget();
    }
    RichTextBox1->setPlainText(actions.shownText);
    ApplyWhenAnswered();
}

// Where the batch's trial should be, the service showed its login page or a page of its own (a
// verification page, a notice): the batch stops at once instead of going on against it. After
// the submit, the page that has loaded is the service's reply to it.
void Form1::stopBatchWhereServiceSaysNo()
{
    if (!m_batch.running())
        return;
    const ShownPage page = shownPage();
    if (m_batch.phase() == BatchDriver::Phase::Submitted) {
        if (page.kind != ShownPage::Kind::Loading)
            settleSubmittedTrial();
        return;
    }
    if (m_batch.phase() == BatchDriver::Phase::Opened
        && (page.kind == ShownPage::Kind::Login || page.kind == ShownPage::Kind::Other))
        settleBatchTrial(page);
}

// A load of the main browser ended: the page it brought is a new visit, with nothing written into
// it yet. Outside a batch, a trial page opened anew is applied for once its answer is in place
// (see ApplyWhenAnswered); the click never races the answer.
void Form1::WebBrowser1_DownloadComplete()
{
    m_answerWait->stop();
    m_state.Visit = {};
    const ShownPage page = shownPage();
    TrialVisit &visit = m_state.Visit;
    if (page.kind == ShownPage::Kind::Trial) {
        visit.trialId = page.trialId;
        visit.revisited = WebBrowser1->revisited();
        visit.openedByBatch = m_batch.openedByBatch(visit.trialId);
    }
    // The batch does its own clicking.
    if (m_batch.running()) {
        m_single.cancel();
        return;
    }
    // A trial asked for from the list that did not come is not sent, and its row says why.
    if (const auto elsewhere = m_single.pageShown(page, visit.revisited, visit.openedByBatch))
        recordOutcome(elsewhere->first, elsewhere->second);
    if (!m_single.awaitedTrial().isEmpty())
        m_answerWait->start();
}

void Form1::ApplyWhenAnswered()
{
    if (m_single.awaitedTrial().isEmpty())
        return;
    const std::optional<TrialPageFacts> facts = shownTrialFacts(shownPage());
    if (!facts)
        return;
    const std::optional<SingleApplication::Decision> decision
        = m_single.decide(submitVerdict(*facts));
    if (!decision)
        return;
    m_answerWait->stop();
    if (decision->submit)
        submitShownTrial(*facts);
    else if (decision->outcome)
        recordOutcome(m_state.Visit.trialId, *decision->outcome);
}

// No answer came in time: the page stays as it is, for the user to answer by hand.
void Form1::AnswerWait_Timeout()
{
    if (const auto timedOut = m_single.answerTimedOut())
        recordOutcome(timedOut->first, timedOut->second);
}

std::optional<TrialPageFacts> Form1::shownTrialFacts(const ShownPage &page) const
{
    const auto outcome = m_state.Outcomes.constFind(m_state.Visit.trialId);
    const bool alreadySubmitted
        = outcome != m_state.Outcomes.cend() && outcome->kind == TrialOutcome::Kind::Submitted;
    return ::shownTrialFacts(page, m_state.Visit, WebBrowser1->document(), alreadySubmitted);
}

// Outside a batch: clicks the shown trial's submitting links; once the page's reply has been read,
// the browser steps back, once per link clicked.
void Form1::submitShownTrial(const TrialPageFacts &facts)
{
    // Taken first: the page may answer the click with another page at once.
    const QString bodyBefore = facts.body.toString();
    m_single.submitted(m_state.Visit.trialId, bodyBefore,
                       facts.hasAnswerField ? facts.answerWritten.value_or(QString()) : QString());
    WebBrowser1->clickAnchors(PassBHref);
    m_backStepsAfterReply = facts.submitLinks;
    m_replyDeadline.setRemainingTime(m_timing.batchPauseMs + m_timing.replyWaitMs);
    m_replyWait->start(m_timing.batchPauseMs);
}

void Form1::ReplyWait_Timeout()
{
    const ShownPage page = shownPage();
    const QString body = shownBody();
    if (m_single.replyAwaited(page, body) && !m_replyDeadline.hasExpired()) {
        m_replyWait->start(ReplyCheckMs);
        return;
    }
    const auto replied = m_single.replyShown(page, body);
    if (!replied)
        return;
    recordOutcome(replied->first, replied->second);
    if (m_batch.running())
        return; // the batch took the browser meanwhile
    const qsizetype steps = std::exchange(m_backStepsAfterReply, 0);
    for (qsizetype i = 0; i < steps; ++i)
        WebBrowser1->goBack();
}

void Form1::recordOutcome(const QString &trialId, const TrialOutcome &outcome)
{
    // Once sent, an application stays sent whatever a later pass finds.
    const auto known = m_state.Outcomes.constFind(trialId);
    if (known != m_state.Outcomes.cend() && known->kind == TrialOutcome::Kind::Submitted)
        return;
    m_state.Outcomes.insert(trialId, outcome);
    m_journal.write(u"apply"_s, outcome.journalFields(trialId));
    if (trialId != m_currentBatchRow)
        showRowOutcome(trialId);
}

void Form1::showRowOutcome(const QString &trialId)
{
    const auto outcome = m_state.Outcomes.constFind(trialId);
    if (outcome == m_state.Outcomes.cend())
        ListView1->setRowMark(trialId, {}, {});
    else
        ListView1->setRowMark(trialId, OutcomeMarks::icon(outcome->kind),
                              OutcomeMarks::description(*outcome));
}

void Form1::markCurrentBatchRow(const QString &trialId)
{
    const QString previous = std::exchange(m_currentBatchRow, trialId);
    if (!previous.isEmpty())
        showRowOutcome(previous);
    if (!trialId.isEmpty())
        ListView1->setRowMark(trialId, OutcomeMarks::currentIcon(),
                              OutcomeMarks::currentDescription());
}

// The user takes the main browser: a running batch stops for the user's cause, and a trial asked
// for from the list is no longer awaited.
void Form1::openInMainBrowser(const QString &address)
{
    WebBrowser1_UserNavigated();
    m_single.cancel();
    WebBrowser1->navigate(address);
}

void Form1::Text2_Change()
{
    const QString address = Text2->text();
    if (address.startsWith(Settings::AddressScheme))
        WebBrowser2->navigate(address);
}

void Form1::WebBrowser2_DocumentComplete()
{
    // Only the shop page asked for last may answer: an older one still finishing would answer
    // the question of another trial.
    const DocumentSnapshot *document = WebBrowser2->document();
    if (!document || !WebBrowser2->documentReadSinceRequest())
        return;
    if (const std::optional<QString> answer = m_lookup.answer(document->bodyInnerHtml()))
        setTriggerText(Text3, *answer);
}

// The answer goes into the trial page whose question it answers; a trial page opened since keeps
// its own field, and an answer that comes too late for its trial is not written anywhere.
void Form1::Text3_Change()
{
    if (!m_lookup.answers(m_state.Visit.trialId))
        return;
    WebBrowser1->setInputValue(AnswerField, Text3->text());
    m_state.Visit.answerWritten = Text3->text();
    ApplyWhenAnswered();
}
