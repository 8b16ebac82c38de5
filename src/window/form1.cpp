#include "form1.h"

#include "appliedpagerules.h"
#include "batchrunner.h"
#include "browser.h"
#include "clickablelabel.h"
#include "documentsnapshot.h"
#include "layouttable.h"
#include "leadingnumber.h"
#include "listpagerules.h"
#include "mainbrowserpage.h"
#include "mossbellversion.h"
#include "outcomemarks.h"
#include "singleapplication.h"
#include "trialcategories.h"
#include "trialentry.h"
#include "triallistview.h"
#include "twips.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The classic window frame the layout offsets were made for: 6 pixels of border on each side and
// a caption bar, 12 × 32 pixels in all, so that the panels span the whole client width and leave
// the status line its strip at the bottom. The layout works from the client size plus this frame,
// so it looks the same under every window manager (and without one).
constexpr int FrameWidthTwips = 180;
constexpr int FrameHeightTwips = 480;

QRect twipsRect(int left, int top, int width, int height)
{
    return {Twips::toPixels(left), Twips::toPixels(top), Twips::toPixels(width),
            Twips::toPixels(height)};
}

const QString Caption = QStringLiteral(MOSSBELL_CAPTION);
const QString Charset = u"gb2312"_s;

// 宋体 9 pt bold. 宋体 has no bold face of its own: its bold is its regular face emboldened. Where
// 宋体 is missing, the stand-in is drawn the same way, from the regular CJK face that the rest of
// the window already holds; a face loaded for these three labels alone (a CJK serif or bold face)
// kept 2 to 4 MB of font pages in the window's process.
QFont statusFont()
{
    QFont font;
    font.setFamilies({u"宋体"_s, u"SimSun"_s, u"Noto Sans CJK SC"_s});
    font.setStyleName(u"Regular"_s);
    font.setPointSize(9);
    font.setBold(true);
    return font;
}

template<typename Widget> Widget *named(Widget *widget, const QString &name, const QRect &rect)
{
    widget->setObjectName(name);
    widget->setGeometry(rect);
    return widget;
}

} // namespace

Form1::Form1(const Settings &settings, const BrowserFactory &makeBrowser, PageFetch fetchPage,
             const Timing &timing, Journal journal, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_timing(timing)
    , m_journal(std::move(journal))
    , m_collectionJournal(m_journal)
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
    createControls();
    createApplication();
    stackControls();
    connectHandlers();
    connectApplication();
    Form_Load();
}

Form1::~Form1() = default;

const BatchDriver &Form1::batch() const
{
    return m_batch->driver();
}

Browser *Form1::browser(int number) const
{
    const std::array browsers {WebBrowser1, WebBrowser2, WebBrowser3, WebBrowser4};
    return number >= 1 && number <= 4 ? browsers[std::size_t(number - 1)] : nullptr;
}

void Form1::createControls()
{
    const auto button
        = [](QWidget *parent, const QString &name, const QString &caption, QRect rect) {
              return named(new QPushButton(caption, parent), name, rect);
          };
    const auto place = [](Browser *browser, QWidget *parent, const QString &name, QRect rect) {
        QWidget *view = browser->view();
        view->setParent(parent);
        browser->setObjectName(name);
        named(view, name, rect);
    };

    Frame1 = named(new QGroupBox(u"淘宝试用单页申请"_s, this), u"Frame1"_s,
                   twipsRect(0, 0, 12132, 6252));
    Command1 = button(Frame1, u"Command1"_s, u"后退"_s, twipsRect(0, 240, 732, 372));
    Command2 = button(Frame1, u"Command2"_s, u"前进"_s, twipsRect(720, 240, 732, 372));
    Command3 = button(Frame1, u"Command3"_s, u"刷新"_s, twipsRect(1440, 240, 732, 372));
    Command4 = button(Frame1, u"Command4"_s, u"试用中心"_s, twipsRect(2160, 240, 1092, 372));
    Command20 = button(Frame1, u"Command20"_s, u"领金币"_s, twipsRect(3240, 240, 732, 372));
    Command6 = button(Frame1, u"Command6"_s, u"任务盒子"_s, twipsRect(3960, 240, 972, 372));
    Command5 = button(Frame1, u"Command5"_s, u"已申请"_s, twipsRect(4920, 240, 732, 372));
    Command7 = button(Frame1, u"Command7"_s, u"转到"_s, twipsRect(5640, 240, 732, 372));
    Text1 = named(new QLineEdit(Settings::AddressScheme.toString(), Frame1), u"Text1"_s,
                  twipsRect(6360, 240, 5412, 384));
    Label2
        = named(new ClickableLabel(u"《"_s, Frame1), u"Label2"_s, twipsRect(11880, 300, 372, 312));
    place(WebBrowser1, Frame1, u"WebBrowser1"_s, twipsRect(0, 720, 6012, 5172));

    Frame2 = named(new QGroupBox(u"淘宝试用批量申请"_s, this), u"Frame2"_s,
                   twipsRect(0, 720, 12252, 7212));
    place(WebBrowser4, Frame2, u"WebBrowser4"_s, twipsRect(0, 240, 1932, 6252));
    ListView1 = named(new TrialListView(Frame2), u"ListView1"_s, twipsRect(1920, 240, 9132, 6972));
    place(WebBrowser3, Frame2, u"WebBrowser3"_s, twipsRect(1800, 960, 7932, 5292));
    RichTextBox2
        = named(new QPlainTextEdit(Frame2), u"RichTextBox2"_s, twipsRect(1080, 4560, 1572, 4092));
    RichTextBox2->hide();
    for (int i = 0; i < int(TrialCategories::all().size()); ++i) {
        m_categoryButtons.append(button(Frame2, u"Command%1"_s.arg(8 + i),
                                        TrialCategories::all().at(i).caption,
                                        twipsRect(11160, 720 + 480 * i, 972, 372)));
    }
    Command19 = button(Frame2, u"Command19"_s, u"批量申请"_s, twipsRect(11160, 5880, 972, 372));
    Label3
        = named(new ClickableLabel(u"》"_s, Frame2), u"Label3"_s, twipsRect(11760, 300, 372, 312));

    // The panels are opaque: the one in front hides the other and whatever lies beneath.
    for (QGroupBox *panel : {Frame1, Frame2})
        panel->setAutoFillBackground(true);

    m_status.setCreditsLine(m_settings.CreditsLine());
    Label1 = named(new ClickableLabel(m_status.text(), this), u"Label1"_s,
                   twipsRect(120, 8640, 11892, 252));
    place(WebBrowser2, this, u"WebBrowser2"_s, twipsRect(1440, 1800, 8892, 4932));
    Text2 = named(new QLineEdit(u"Text2"_s, this), u"Text2"_s, twipsRect(480, 6240, 5052, 372));
    Text3 = named(new QLineEdit(u"Text3"_s, this), u"Text3"_s, twipsRect(480, 6600, 1692, 372));
    RichTextBox1
        = named(new QPlainTextEdit(this), u"RichTextBox1"_s, twipsRect(240, 6840, 13092, 1452));
    Text4 = named(new QLineEdit(u"Text4"_s, this), u"Text4"_s, twipsRect(1080, 8160, 8772, 372));
    Command18 = button(this, u"Command18"_s, u"Command18"_s, twipsRect(240, 8160, 612, 372));
    // Helpers between steps that no user should reach: hidden, so that neither the keyboard nor a
    // screen reader finds them; they still take their text and their clicks. The shop-page
    // browser is not hidden, which would slow its page's scripts down, but takes no input.
    for (QWidget *helper : std::initializer_list<QWidget *> {Text2, Text3, Text4, Command18})
        helper->hide();
    WebBrowser2->view()->setEnabled(false);

    const QFont font = statusFont();
    const auto colour = [&font](QLabel *label, Qt::GlobalColor textColour) {
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, textColour);
        label->setPalette(palette);
    };
    colour(Label1, Qt::blue);
    colour(Label2, Qt::red);
    colour(Label3, Qt::red);

    const auto timer = [this](const QString &name, int periodMs) {
        auto *timer = new QTimer(this);
        timer->setObjectName(name);
        timer->setInterval(periodMs);
        timer->setTimerType(Qt::PreciseTimer);
        return timer;
    };
    Timer1 = timer(u"Timer1"_s, m_timing.appliedScanMs);
    Timer2 = timer(u"Timer2"_s, m_timing.categoryPageMs);

    // Esc stops the collection and the batch under way, wherever the keyboard focus is in the
    // window; while neither runs the key is left to the focused control.
    m_stopKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_stopKey->setContext(Qt::WindowShortcut);
    m_stopKey->setEnabled(false);
}

void Form1::stackControls()
{
    // Raised from the back to the front; the labels are painted on the surface behind the rest.
    const auto raiseInOrder = [](std::initializer_list<QWidget *> backToFront) {
        for (QWidget *widget : backToFront)
            widget->raise();
    };
    raiseInOrder({Command1, Command2, Text1, Command3, Command4, WebBrowser1->view(), Command20,
                  Command6, Command5, Command7});
    Label2->lower();

    for (auto it = m_categoryButtons.crbegin(); it != m_categoryButtons.crend(); ++it)
        (*it)->raise();
    raiseInOrder({WebBrowser3->view(), RichTextBox2, ListView1, WebBrowser4->view(), Command19});
    Label3->lower();

    raiseInOrder(
        {Command18, Text3, Text2, WebBrowser2->view(), RichTextBox1, Text4, Frame2, Frame1});
    Label1->lower();
}

void Form1::connectHandlers()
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
    connect(Command19, &QPushButton::clicked, this, &Form1::Command19_Click);
    connect(Command20, &QPushButton::clicked, this, &Form1::Command20_Click);
    for (int i = 0; i < m_categoryButtons.size(); ++i) {
        connect(m_categoryButtons[i], &QPushButton::clicked, this, [this, i] {
            CategoryButton_Click(i, QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
        });
    }
    connect(ListView1, &TrialListView::collectAllRequested, this, &Form1::CollectAllCategories);
    connect(ListView1, &TrialListView::stopCollectionRequested, this, &Form1::StopCollection);
    connect(m_stopKey, &QShortcut::activated, this, [this] {
        m_batch->stopByUser();
        StopCollection();
    });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &Form1::ListView1_DblClick);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &Form1::ListView1_ColumnClick);

    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &Form1::Timer2_Timer);

    connect(WebBrowser1, &Browser::documentComplete, this, &Form1::WebBrowser1_DocumentComplete);
    connect(WebBrowser1, &Browser::downloadComplete, this, &Form1::WebBrowser1_DownloadComplete);
    connect(WebBrowser1, &Browser::newWindow2, this, &Form1::WebBrowser1_NewWindow2);
    connect(WebBrowser1, &Browser::userNavigated, this, &Form1::WebBrowser1_UserNavigated);
    connect(WebBrowser2, &Browser::documentComplete, this, &Form1::WebBrowser2_DocumentComplete);
    connect(Text2, &QLineEdit::textChanged, this, &Form1::Text2_Change);
    connect(Text3, &QLineEdit::textChanged, this, &Form1::Text3_Change);
}

void Form1::createApplication()
{
    const int replyMs = m_timing.batchPauseMs + m_timing.replyWaitMs;
    m_page = std::make_unique<MainBrowserPage>(WebBrowser1, m_settings, m_outcomes);
    m_batch
        = new BatchRunner(WebBrowser1, *m_page, m_outcomes, m_settings.TrialHost,
                          {m_timing.batchStepMs, m_timing.batchPauseMs, replyMs}, m_journal, this);
    m_single = new SingleApplication(WebBrowser1, *m_page, m_outcomes, *m_batch,
                                     {m_timing.answerWaitMs, replyMs}, this);
}

void Form1::connectApplication()
{
    connect(ListView1, &TrialListView::stopBatchRequested, m_batch, &BatchRunner::stopByUser);
    // Emptying the list (a plain category click) resets its model: a batch waiting to go on with
    // the trials it held gives way.
    connect(ListView1->model(), &QAbstractItemModel::modelReset, m_batch,
            &BatchRunner::listEmptied);
    connect(m_batch, &BatchRunner::started, m_single, &SingleApplication::end);
    connect(m_batch, &BatchRunner::started, Frame1, &QWidget::raise);
    connect(m_batch, &BatchRunner::currentTrialChanged, this, &Form1::markCurrentBatchRow);
    for (const auto change : {&BatchRunner::started, &BatchRunner::finished, &BatchRunner::dropped})
        connect(m_batch, change, this, &Form1::showBatch);
    connect(m_batch, &BatchRunner::trialOpened, this, &Form1::showBatch);
    connect(m_batch, &BatchRunner::stopped, this, &Form1::showBatch);
    connect(&m_outcomes, &TrialOutcomes::recorded, this, [this](const QString &trialId) {
        if (trialId != m_currentBatchRow)
            showRowOutcome(trialId);
    });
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

void Form1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Form1::closeEvent(QCloseEvent *event)
{
    m_batch->windowClosing();
    m_single->end();
    QWidget::closeEvent(event);
}

void Form1::Form_Resize()
{
    const int outerWidth = Twips::fromPixels(width()) + FrameWidthTwips;
    const int outerHeight = Twips::fromPixels(height()) + FrameHeightTwips;
    const auto rows = resizeLayout(outerWidth, outerHeight, Twips::fromPixels(Frame2->height()));
    for (const LayoutAssignment &row : rows) {
        QWidget *control = findChild<QWidget *>(row.control);
        if (!control || !row.applicable())
            continue;
        QRect rect = control->geometry();
        const int pixels = Twips::toPixels(row.value);
        switch (row.property) {
        case LayoutAssignment::Property::Left:
            rect.moveLeft(pixels);
            break;
        case LayoutAssignment::Property::Top:
            rect.moveTop(pixels);
            break;
        case LayoutAssignment::Property::Width:
            rect.setWidth(pixels);
            break;
        case LayoutAssignment::Property::Height:
            rect.setHeight(pixels);
            break;
        }
        control->setGeometry(rect);
    }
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

void Form1::Command18_Click()
{
    RichTextBox1->setPlainText(m_fetchPage(Text4->text(), Charset));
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

// A plain click empties the list, the offers it held with it, and collects the category; held with
// Ctrl, the click adds the category to the list (after those a running collection still has to
// read), unless it is in the list already.
void Form1::CategoryButton_Click(int category, bool addToList)
{
    const TrialCategory &chosen = TrialCategories::all().at(category);
    if (addToList && m_collection.hasListed(chosen.oCatId)) {
        m_status.showCollectionNote(TrialCategories::alreadyListedNote(chosen.caption));
        showStatus();
        return;
    }
    if (addToList && m_collection.running()) {
        m_collection.append(collectionCategory(chosen.oCatId));
        showCollectionProgress();
        return;
    }
    if (!addToList) {
        ListView1->removeAllRows();
        m_currentBatchRow.clear();
        m_state.TrialCount = 0;
        m_collection.listEmptied();
    }
    startCollection({collectionCategory(chosen.oCatId)});
}

// Every category in turn into the list as it stands: an offer listed already stays listed once.
void Form1::CollectAllCategories()
{
    QList<CollectionDriver::Category> all;
    for (const TrialCategory &category : TrialCategories::all())
        all.append(collectionCategory(category.oCatId));
    startCollection(all);
}

CollectionDriver::Category Form1::collectionCategory(int oCatId) const
{
    return {oCatId, TrialCategories::pageAddressPrefix(m_settings.TrialHost, oCatId)};
}

void Form1::startCollection(const QList<CollectionDriver::Category> &categories)
{
    if (const auto left = m_collection.start(categories))
        m_collectionJournal.categoryEnd(*left);
    showCollectionNotice();
    // A running collection simply continues with the new categories from its next tick.
    if (!Timer2->isActive())
        Timer2->start();
    ListView1->setCollecting(true);
    enableStopKey();
}

// The notice of the category read now, on the status line.
void Form1::showCollectionNotice()
{
    const auto category = TrialCategories::byId(m_collection.CategoryId());
    m_status.showCollection(
        TrialCategories::collectionNotice(category ? category->caption : QString()));
    showCollectionProgress();
}

void Form1::showCollectionProgress()
{
    if (m_collection.CategoryPage() > 0) {
        m_status.showCollectionProgress(m_collection.categoryNumber(), m_collection.categoryCount(),
                                        m_collection.CategoryPage(), m_state.TrialCount);
    }
    showStatus();
}

void Form1::Timer2_Timer()
{
    const CollectionDriver::Tick tick = m_collection.tick(
        WebBrowser3->document(), WebBrowser3->documentReadSinceRequest(), appliedOrSentIds());
    if (tick.awaited)
        m_collectionJournal.pageAwaited(*tick.awaited);
    if (tick.read)
        ParseTrialList(*tick.read);
    if (tick.categoryEnd)
        m_collectionJournal.categoryEnd(*tick.categoryEnd);
    if (tick.finished) {
        EndCollection();
        return;
    }
    if (tick.request && tick.request->newDocument)
        WebBrowser3->navigateAnew(tick.request->address);
    else if (tick.request)
        WebBrowser3->navigate(tick.request->address);
    if (tick.categoryEnd)
        showCollectionNotice();
    else
        showCollectionProgress();
}

// The trials that stay out of the list whatever it held before: those applied for before this run
// (as the scan has found them so far) and those sent in it.
QSet<QString> Form1::appliedOrSentIds() const
{
    return m_scan.appliedIdSet() + m_outcomes.sentIds();
}

// Lists the offers of the list page that has arrived, and says in the journal what it took.
void Form1::ParseTrialList(const CollectionDriver::PageRead &read)
{
    m_collectionJournal.pageRead(read);
    for (const TrialEntry &entry : read.cut.accepted)
        AddTrialEntry(entry);
}

void Form1::AddTrialEntry(const TrialEntry &entry)
{
    ++m_state.TrialCount;
    if (m_state.TrialIds.size() <= m_state.TrialCount)
        m_state.TrialIds.resize(m_state.TrialCount + 1);
    m_state.TrialIds[m_state.TrialCount] = entry.id;
    ListView1->addEntry(entry);
}

void Form1::EndCollection()
{
    Timer2->stop();
    ListView1->setCollecting(false);
    enableStopKey();
    m_status.clearCollection();
    showStatus();
}

// The user stops a running collection: what it listed stays listed.
void Form1::StopCollection()
{
    const std::optional<CollectionDriver::CategoryEnd> end = m_collection.stop();
    if (!end)
        return;
    m_collectionJournal.categoryEnd(*end);
    EndCollection();
}

void Form1::showStatus()
{
    Label1->setText(m_status.text());
}

void Form1::Timer1_Timer()
{
    // The fetch lets other events run; a tick that comes meanwhile waits for the next period.
    if (m_scanTickRunning)
        return;
    const QScopedValueRollback running(m_scanTickRunning, true);

    // The scan rests between the tries of a page that did not come.
    const std::optional<QString> address = m_scan.nextPageAddress(m_settings.TrialHost);
    if (!address)
        return;
    const QString page = m_fetchPage(*address, Charset);
    const AppliedScanDriver::PageTaken taken = m_scan.take(page, m_settings.TrialHost);
    m_collectionJournal.appliedPage(m_scan.AppliedScanPage(), !page.isEmpty(), taken);
    if (taken.end)
        EndAppliedScan(*taken.end);
}

void Form1::EndAppliedScan(const QString &reason)
{
    const qsizetype count = appliedIdCount(m_scan.AppliedIds());
    m_collectionJournal.appliedScanEnd(m_scan.AppliedScanPage(), count, m_scan.missingPages(),
                                       reason);
    Timer1->stop();
    RichTextBox2->setPlainText(m_scan.AppliedIds());
    m_status.showScanCount(count, m_scan.missingPages());
    showStatus();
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

void Form1::showBatch()
{
    const BatchDriver &batch = m_batch->driver();
    m_status.clearBatch();
    m_status.clearBatchStop();
    if (batch.running() && batch.BatchIndex() > 0)
        m_status.showBatch(batch.BatchIndex(), batch.BatchCount(), batch.timeLeftMs());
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
    m_stopKey->setEnabled(m_collection.running() || m_batch->driver().holdsMainBrowser());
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
        Timer1->start();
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
    startAnswerLookup(actions);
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
}

// No keyword or answer of one trial serves another.
void Form1::startAnswerLookup(const MainPageActions &actions)
{
    if (actions.questionKey && actions.lookupAddress) {
        m_lookup.start(m_page->showsVisitedTrial() ? m_page->visit().trialId : QString(),
                       *actions.questionKey);
        m_journal.write(u"answer-lookup"_s,
                        {{u"trial"_s, m_lookup.LookupTrialId()},
                         {u"keyword"_s, m_lookup.QuestionKey()},
                         {u"shop-page"_s, *actions.lookupAddress}});
        setTriggerText(Text2, *actions.lookupAddress);
    } else if (actions.answer || actions.questionKey || actions.questionUnreadable) {
        m_lookup.forget();
    }
}

void Form1::showRowOutcome(const QString &trialId)
{
    if (!m_outcomes.contains(trialId)) {
        ListView1->setRowMark(trialId, {}, {});
        return;
    }
    const TrialOutcome outcome = m_outcomes.value(trialId);
    ListView1->setRowMark(trialId, OutcomeMarks::icon(outcome.kind),
                          OutcomeMarks::description(outcome));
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

void Form1::openInMainBrowser(const QString &address)
{
    WebBrowser1_UserNavigated();
    WebBrowser1->navigate(address);
}

void Form1::returnToTrialCentre()
{
    WebBrowser1->navigate(serviceAddress(m_settings.TrialHost));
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
    if (!m_lookup.answers(m_page->visit().trialId))
        return;
    m_page->writeAnswer(Text3->text());
    m_batch->answerWritten();
    m_single->pageComplete();
}
