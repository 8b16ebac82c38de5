#include "batchrunner.h"
#include "fakebrowser.h"
#include "fakenotifier.h"
#include "form1.h"
#include "listpagehtml.h"
#include "listpagerules.h"
#include "outcomemarks.h"
#include "questionlookup.h"
#include "tickmenukeys.h"
#include "triallistview.h"
#include "trialoutcome.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TrialOutcome)

namespace {

// The tests' pages speak plain http, as the demo service does; the built-in https has a test of
// its own.
Settings testSettings()
{
    Settings settings;
    settings.Scheme = Settings::AddressScheme::Http;
    settings.TrialHost = u"try.test"_s;
    settings.LoginHost = u"login.test"_s;
    settings.PersonalHost = u"i.test"_s;
    settings.MemberHost = u"vip.test"_s;
    settings.ItemHost = u"item.test"_s;
    settings.MissionHost = u"mission.test"_s;
    settings.PublisherSite = u"http://pub.test"_s;
    settings.CreditsAuthor = u"作者"_s;
    settings.CreditsContact = u"1"_s;
    return settings;
}

Timing fastTiming()
{
    return {.appliedScanMs = 20,
            .categoryPageMs = 30,
            .listPageLoadLimitMs = 300,
            .batchStepMs = 60,
            .batchPauseMs = 10,
            .replyWaitMs = 20,
            .answerWaitMs = 200};
}

// Fast timing, except that a batch's ticks come only after a minute: a batch pressed stays
// running, with no trial opened, for as long as a test needs.
Timing waitingBatchTiming()
{
    Timing timing = fastTiming();
    timing.batchStepMs = 60000;
    return timing;
}

// A trial's item page: its value text, the report sentence or a question with the shop link.
QString trialPage(const QString &question, const QString &shopId)
{
    const QString snippet = question.isEmpty() ? u"<em>试用品申请成功后需提交</em>"_s
                                               : QString(129, u'z') + u"<em>"_s + question
            + u"</em>请到<a href=\"http://item.test/item.htm?id="_s + shopId
            + u"&amp;from=try\">宝贝页</a>"_s;
    return u"<html><body><p>价值 :"_s + snippet
        + u"</p><input name=\"J_AnswerInput\" id=\"J_AnswerInput\">"
          "<a href=\"javascript:void(0)\">申请</a><a href=\"javascript:void(0);\">提交</a>"
          "</body></html>"_s;
}

TrialOutcome submitted(const QString &answer)
{
    return TrialOutcome::submitted(answer);
}

QString appliedPage(int page)
{
    return u"http://try.test/item/my_try_item.htm?&type=2&area=1&page=%1"_s.arg(page);
}

class Harness
{
public:
    explicit Harness(const Timing &timing = fastTiming(), const Settings &settings = testSettings())
    {
        form = std::make_unique<Form1>(
            settings,
            [this](QObject *owner) {
                auto *browser = new FakeBrowser(owner);
                browsers.append(browser);
                return browser;
            },
            [this](const QString &url, const QString &charset, QObject *receiver,
                   const PageAnswer &answer) {
                fetches.append(url + u' ' + charset);
                QString text = pages.value(url);
                if (failures.value(url) > 0) {
                    --failures[url];
                    text.clear();
                }
                // Answered from the event loop, as the real fetch answers, unless held back.
                if (holdAnswers)
                    heldAnswers.append({receiver, [answer, text] { answer(text); }});
                else
                    QTimer::singleShot(0, receiver, [answer, text] { answer(text); });
            },
            timing, Journal([this](const QString &line) { journal.append(line); }), &notifier);
    }

    FakeBrowser *browser(int number) const { return browsers[number - 1]; }

    template<typename T = QWidget> T *control(const QString &name) const
    {
        T *found = form->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    QTimer *timer(int number) const { return control<QTimer>(u"Timer%1"_s.arg(number)); }
    TrialListView *list() const { return control<TrialListView>(u"ListView1"_s); }
    QString status() const { return control<QLabel>(u"Label1"_s)->text(); }
    void click(const QString &name) const { control<QPushButton>(name)->click(); }

    void clickLabel(const QString &name) const
    {
        QLabel *label = control<QLabel>(name);
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    }

    // True when the panel is in front of the other one.
    bool inFront(const QString &panel) const
    {
        const QObjectList &children = form->children();
        const auto index = [&](const QString &name) { return children.indexOf(control(name)); };
        const QString other = panel == u"Frame1" ? u"Frame2"_s : u"Frame1"_s;
        return index(panel) > index(other);
    }

    // The list browser shows page n of the category as the n-th of `pages` once it is asked for,
    // and a list page without offers past the last.
    void serveListPages(const QList<QList<Offer>> &pages)
    {
        browser(3)->onNavigate = [this, pages](const QString &address) {
            const qsizetype at = address.indexOf(u"&page=");
            const int page = address.sliced(at + 6).section(u'&', 0, 0).toInt();
            browser(3)->setDocument(listPage(pages.value(page - 1)));
        };
    }

    // Like serveListPages, with pages of each category's own (by its id); a category not named
    // shows a list page without offers.
    void serveCategoryPages(const QHash<int, QList<QList<Offer>>> &categories)
    {
        browser(3)->onNavigate = [this, categories](const QString &address) {
            const int category = address.section(u"o_cat_id="_s, 1).section(u'&', 0, 0).toInt();
            const int page = address.section(u"&page="_s, 1).section(u'&', 0, 0).toInt();
            browser(3)->setDocument(listPage(categories.value(category).value(page - 1)));
        };
    }

    // Each text the status line showed after a tick of timer `number`, in turn, repeats left out.
    QStringList *recordStatusAfterTicks(int number)
    {
        auto *texts = new QStringList;
        recorded.emplace_back(texts);
        QObject::connect(timer(number), &QTimer::timeout, form.get(), [this, texts] {
            if (texts->isEmpty() || texts->constLast() != status())
                texts->append(status());
        });
        return texts;
    }

    QAction *menuItem(const QString &name) const
    {
        return list()->tickMenu()->findChild<QAction *>(name);
    }

    // The main browser loads a trial page for every trial address it is sent to, after returning
    // to the event loop as a real load would: a report trial unless `pages` has its own page.
    void serveTrialPages(const QHash<QString, QString> &pages = {})
    {
        browser(1)->onNavigate = [this, pages](const QString &address) {
            const QString marker = u"http://try.test/item.htm?id="_s;
            if (!address.startsWith(marker))
                return;
            const QString page = pages.value(address.sliced(marker.size()), trialPage({}, {}));
            QTimer::singleShot(0, browsers[0], [this, address, page] {
                if (browser(1)->locationUrl() == address)
                    browser(1)->load(address, page);
            });
        };
    }

    // The personal centre after a login, then the applied-trials scan to its end.
    void logInAndScan()
    {
        browser(1)->load(u"http://i.test/home.htm"_s,
                         u"<html><body><a>查看我的会员特权</a></body></html>"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!timer(1)->isActive(), 5000);
    }

    // Presses 批量申请 with one trial ticked; with waitingBatchTiming() the batch runs on without
    // opening it.
    void startWaitingBatch()
    {
        collect({{u"19001"_s}, {u"19009"_s, u"1"_s, true}}, u"Command16"_s);
        list()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        click(u"Command19"_s);
        QVERIFY(form->batch().running());
    }

    // Gives the answers held back so far, to the fetches whose receivers are still there, and
    // answers the fetches that come later at once; returns how many were given.
    int releaseAnswers()
    {
        holdAnswers = false;
        int given = 0;
        for (const auto &[receiver, give] : std::exchange(heldAnswers, {})) {
            if (receiver) {
                give();
                ++given;
            }
        }
        return given;
    }

    // Collects one list page of the given offers through the category button and the page timer.
    void collect(const QList<Offer> &offers, const QString &categoryButton = u"Command8"_s)
    {
        serveListPages({offers});
        click(categoryButton);
        QTRY_VERIFY_WITH_TIMEOUT(!timer(2)->isActive(), 5000);
    }

    QList<FakeBrowser *> browsers;
    QStringList fetches;
    QStringList journal;
    QHash<QString, QString> pages;
    QHash<QString, int> failures; // fetches of an address that fail before it is served
    bool holdAnswers = false; // the fetches' answers wait for releaseAnswers()
    QList<std::pair<QPointer<QObject>, std::function<void()>>> heldAnswers;
    FakeNotifier notifier; // the desktop
    std::unique_ptr<Form1> form;
    std::vector<std::unique_ptr<QStringList>> recorded;
};

QStringList columnTexts(const QTreeWidget *list, int column)
{
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        texts.append(list->topLevelItem(row)->text(column));
    return texts;
}

// What assistive technology is told about a cell of the list.
QString accessibleDescription(QTreeWidget *list, int row, int column)
{
    list->doItemsLayout(); // as the view does before it paints: the cells follow the rows
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(list);
    QAccessibleTableInterface *cells = table ? table->tableInterface() : nullptr;
    QAccessibleInterface *cell = cells ? cells->cellAt(row, column) : nullptr;
    return cell ? cell->text(QAccessible::Description) : u"(no accessible cell)"_s;
}

// Every row's cells and check state, in display order.
QList<QStringList> rowTexts(const QTreeWidget *list)
{
    QList<QStringList> rows;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = list->topLevelItem(row);
        QStringList cells {QString::number(item->checkState(0))};
        for (int column = 0; column < list->columnCount(); ++column)
            cells.append(item->text(column));
        rows.append(cells);
    }
    return rows;
}

// Counts the Esc key presses that reach the object it filters.
class EscapeRecorder : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestForm1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startUp();
    void noticeLoadsWhenTheBatchPanelFirstComesToTheFront();
    void productionPeriods();
    void statusLabelsInBoldOfTheRegularFace();
    void controlsBeneathThePanelsAreCovered();
    void panelSwitching();
    void browsingButtons_data();
    void browsingButtons();
    void addressBoxIsLoadedExactlyAsTyped_data();
    void addressBoxIsLoadedExactlyAsTyped();
    void newWindowLoadsTheFocusedLink();
    void fetchButtonWithInitialText();
    void resizeLaysOutPanels();

    void categoryClickStartsCollection();
    void listPagesAreReadOnceThere_data();
    void listPagesAreReadOnceThere();
    void collectionEndsWhenPagesStopComing_data();
    void collectionEndsWhenPagesStopComing();
    void collectionEndsAtEndedOffer();
    void secondCategoryClickRestarts();
    void emptiedListIsFilledAgain();
    void latePageOfAnEndedCategory();
    void journalNamesTheCategoryOfEachPage();
    void allCategoriesInOneList();
    void ctrlClickAddsACategory();
    void stoppingACollectionKeepsItsRows_data();
    void stoppingACollectionKeepsItsRows();
    void progressShowsWhileWorkRuns();
    void appliedScanSkipsAppliedTrials();
    void appliedScanEndsWhenPagesStopComing_data();
    void appliedScanEndsWhenPagesStopComing();
    void appliedScanTriesAFailedPageAgain_data();
    void appliedScanTriesAFailedPageAgain();
    void appliedScanWaitsForALateFetch();
    void appliedScanCountsTheWinsToClaim();
    void appliedScanTellsTheDesktopOfTheWins();
    void closingEndsTheCollectionAndTheScan();
    void doubleClickOpensTheRowsTrial();

    void batchAppliesTickedRowsInOrder();
    void batchWithoutTicks();
    void batchLeavesATrialWithoutItsAnswerUnsubmitted();
    void rowsShowTheirOutcomes();
    void currentRowFollowsTheBatch();
    void allColumnsInView();
    void journalNamesEachDecision();
    void tickMenu_data();
    void tickMenu();
    void tickMenuByKeyboard();
    void paceMenuHoldsFromTheNextGap();
    void secondBatchPressRestarts();
    void dailyLimitDuringWaitEndsBatch();
    void statusLinePiecesKeepApart();
    void batchMeetsPagesThatAreNotItsTrial_data();
    void batchMeetsPagesThatAreNotItsTrial();
    void batchGoesOnAfterANewLogin();
    void loginLandingAnywhereLetsTheBatchGoOn_data();
    void loginLandingAnywhereLetsTheBatchGoOn();
    void waitForTheLoginEnds_data();
    void waitForTheLoginEnds();
    void lastTrialsSettleIsStillTheBatch();
    void dailyLimitAtTheLastSubmitStopsTheBatch();
    void userStopsABatch_data();
    void userStopsABatch();
    void escInTheReplyWaitKeepsTheSubmitSent();
    void escStopsACollectionAndABatchAtOnce();
    void closingStopsTheBatch();
    void usersOwnBrowsingStopsTheBatch_data();
    void usersOwnBrowsingStopsTheBatch();
    void submitIsReadBeforeItCountsAsSent_data();
    void submitIsReadBeforeItCountsAsSent();
    void busyReplyIsTriedAgainMoreSlowly();
    void questionWithoutItsKeywordIsNotAnswered();
    void singleApplicationLandsElsewhere_data();
    void singleApplicationLandsElsewhere();
    void applyClickOutsideBatchOnly();
    void singleApplicationWaitsForItsAnswer_data();
    void singleApplicationWaitsForItsAnswer();
    void otherRowOpenedDuringTheReplyWait();
    void trialIsSubmittedOncePerRun();
    void lateAnswerStaysWithItsTrial();
    void questionAnswerChain();
    void reportTrialGetsFixedAnswer();
    void coinPage();
    void returnToTheTrialCentreIsNotTheUsers();
    void everyAddressTakesTheScheme();
    void certificateErrorIsNamed();
};

void TestForm1::startUp()
{
    Harness h;
    QCOMPARE(h.browser(1)->actions(), QStringList({u"navigate http://login.test"_s}));
    QCOMPARE(h.browser(2)->actions(), QStringList({u"navigate about:blank"_s}));
    QCOMPARE(h.browser(3)->actions(), QStringList({u"navigate about:blank"_s}));
    QCOMPARE(h.browser(4)->actions(), QStringList());
    QCOMPARE(h.status(), testSettings().CreditsLine());
    QCOMPARE(h.form->windowTitle(), u"Mossbell V1.2"_s);
    QVERIFY(h.inFront(u"Frame1"_s));
    for (int timer = 1; timer <= 3; ++timer)
        QVERIFY(!h.timer(timer)->isActive());
    QCOMPARE(h.list()->columnCount(), 6);
    QCOMPARE(h.list()->topLevelItemCount(), 0);
    QCOMPARE(h.control<QLineEdit>(u"Text1"_s)->text(), u"http://"_s);
    QCOMPARE(h.control<QLineEdit>(u"Text4"_s)->text(), u"Text4"_s);
}

void TestForm1::noticeLoadsWhenTheBatchPanelFirstComesToTheFront()
{
    Harness h;
    h.form->show();
    const QStringList notAsked;
    h.browser(1)->load(u"http://login.test"_s, u"<html><body>login</body></html>"_s);
    QCOMPARE(h.browser(4)->actions(), notAsked);
    const QStringList noticeAsked {u"navigate http://pub.test/tb.asp"_s};
    for (int shown = 0; shown < 2; ++shown) {
        h.clickLabel(u"Label2"_s);
        QVERIFY(h.inFront(u"Frame2"_s));
        QCOMPARE(h.browser(4)->actions(), noticeAsked); // once, however often the panel is shown
        h.clickLabel(u"Label3"_s);
        QCOMPARE(h.browser(4)->actions(), noticeAsked);
    }
}

void TestForm1::productionPeriods()
{
    Harness h(Timing {});
    QCOMPARE(h.timer(1)->interval(), 1000);
    QCOMPARE(h.timer(2)->interval(), 3000);
    QCOMPARE(h.timer(3)->interval(), 4000);
}

// 宋体 9 pt bold, drawn as 宋体's bold is: its regular face emboldened. Where 宋体 is missing, the
// stand-in is the regular face too, never a bold face loaded for these three labels alone.
void TestForm1::statusLabelsInBoldOfTheRegularFace()
{
    Harness h;
    for (const QString &name : {u"Label1"_s, u"Label2"_s, u"Label3"_s}) {
        const QFontInfo font(h.control<QLabel>(name)->font());
        QVERIFY2(font.bold(), qPrintable(name));
        QCOMPARE(font.pointSize(), 9);
        QCOMPARE(font.styleName(), u"Regular"_s);
    }
}

void TestForm1::controlsBeneathThePanelsAreCovered()
{
    Harness h;
    h.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
    const QRect panel = h.control(u"Frame1"_s)->geometry();
    QCOMPARE(h.control(u"Frame2"_s)->geometry(), panel);
    for (const QString &name : {u"Text2"_s, u"Text3"_s, u"Text4"_s, u"RichTextBox1"_s,
                                u"WebBrowser2"_s, u"Command18"_s}) {
        const QRect visiblePart = h.control(name)->geometry() & h.form->rect();
        QVERIFY2(panel.contains(visiblePart), qPrintable(name));
    }
    // Helpers no user should reach: neither the keyboard nor a screen reader finds them.
    for (const QString &name : {u"Text2"_s, u"Text3"_s, u"Text4"_s, u"Command18"_s})
        QVERIFY2(!h.control(name)->isVisible(), qPrintable(name));
    QVERIFY(!h.control(u"WebBrowser2"_s)->isEnabled());
    for (QWidget *next = h.form->nextInFocusChain(); next != h.form.get();
         next = next->nextInFocusChain()) {
        const bool reachable = next->isVisible() && next->isEnabled()
            && (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
        for (const QString &name :
             {u"Text2"_s, u"Text3"_s, u"Text4"_s, u"Command18"_s, u"WebBrowser2"_s}) {
            QWidget *helper = h.control(name);
            QVERIFY2(!reachable || (next != helper && !helper->isAncestorOf(next)),
                     qPrintable(name));
        }
    }
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(h.form.get());
    QVERIFY(window);
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        const QObject *object = child ? child->object() : nullptr;
        if (object
            && QStringList({u"Text2"_s, u"Text3"_s, u"Text4"_s, u"Command18"_s})
                   .contains(object->objectName()))
            QVERIFY2(child->state().invisible, qPrintable(object->objectName()));
    }
    // The list browser lies under the list and the notice browser.
    const QRect listBrowser = h.control(u"WebBrowser3"_s)->geometry();
    QVERIFY((h.list()->geometry() | h.control(u"WebBrowser4"_s)->geometry()).contains(listBrowser));
    // The status line stays visible below the panels.
    QVERIFY(h.control(u"Label1"_s)->geometry().top() >= panel.bottom());
}

void TestForm1::panelSwitching()
{
    Harness h;
    h.form->show();
    h.clickLabel(u"Label2"_s);
    QVERIFY(h.inFront(u"Frame2"_s));
    h.clickLabel(u"Label3"_s);
    QVERIFY(h.inFront(u"Frame1"_s));
}

void TestForm1::browsingButtons_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("action");

    QTest::newRow("back") << u"Command1"_s << u"goBack"_s;
    QTest::newRow("forward") << u"Command2"_s << u"goForward"_s;
    QTest::newRow("reload") << u"Command3"_s << u"refresh"_s;
    QTest::newRow("trial centre, no trailing slash")
        << u"Command4"_s << u"navigate http://try.test"_s;
    QTest::newRow("applied trials")
        << u"Command5"_s << u"navigate http://try.test/item/my_try_item.htm?type=2"_s;
    QTest::newRow("mission list") << u"Command6"_s
                                  << u"navigate http://mission.test/umissionList.htm"_s;
    QTest::newRow("member coins") << u"Command20"_s << u"navigate http://vip.test/vip_home.htm"_s;
    QTest::newRow("status line") << u"Label1"_s << u"navigate http://pub.test"_s;
}

void TestForm1::browsingButtons()
{
    QFETCH(QString, control);
    QFETCH(QString, action);
    Harness h;
    h.form->show();
    h.clickLabel(u"Label2"_s); // none of these changes the panels
    h.browser(1)->clearActions();
    if (control.startsWith(u"Label"))
        h.clickLabel(control);
    else
        h.click(control);
    QCOMPARE(h.browser(1)->actions(), QStringList {action});
    QVERIFY(h.inFront(u"Frame2"_s));
}

void TestForm1::addressBoxIsLoadedExactlyAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("initial text") << u"http://"_s;
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks kept") << u" http://try.test/x "_s;
}

void TestForm1::addressBoxIsLoadedExactlyAsTyped()
{
    QFETCH(QString, typed);
    Harness h;
    h.control<QLineEdit>(u"Text1"_s)->setText(typed);
    h.browser(1)->clearActions();
    h.click(u"Command7"_s);
    QCOMPARE(h.browser(1)->actions(), QStringList {u"navigate "_s + typed});
}

void TestForm1::newWindowLoadsTheFocusedLink()
{
    Harness h;
    h.browser(1)->clearActions();
    h.browser(1)->requestNewWindow(u"http://try.test/item.htm?id=12345"_s);
    QCOMPARE(h.browser(1)->actions(),
             QStringList {u"navigate http://try.test/item.htm?id=12345"_s});

    h.browser(1)->clearActions();
    h.browser(1)->requestNewWindow(QString());
    QVERIFY(h.browser(1)->actions().isEmpty());
}

void TestForm1::fetchButtonWithInitialText()
{
    Harness h;
    auto *view = h.control<QPlainTextEdit>(u"RichTextBox1"_s);
    view->setPlainText(u"old"_s);
    h.click(u"Command18"_s);
    QCOMPARE(h.fetches, QStringList {u"Text4 gb2312"_s});
    QTRY_COMPARE(view->toPlainText(), QString());

    h.pages.insert(u"http://try.test/x"_s, u"页面"_s);
    h.control<QLineEdit>(u"Text4"_s)->setText(u"http://try.test/x"_s);
    h.click(u"Command18"_s);
    QCOMPARE(view->toPlainText(), QString()); // the answer comes later
    QTRY_COMPARE(view->toPlainText(), u"页面"_s);

    // Clicked again before the page came: only the page asked for last is shown.
    h.pages.insert(u"http://try.test/y"_s, u"新页面"_s);
    h.holdAnswers = true;
    h.click(u"Command18"_s);
    h.control<QLineEdit>(u"Text4"_s)->setText(u"http://try.test/y"_s);
    h.click(u"Command18"_s);
    QCOMPARE(h.releaseAnswers(), 1);
    QCOMPARE(view->toPlainText(), u"新页面"_s);
}

void TestForm1::resizeLaysOutPanels()
{
    Harness h;
    h.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
    // A client of 828 × 608 pixels is an outer size of 12600 × 9600 twips with the classic frame.
    h.form->resize(828, 608);
    QTRY_COMPARE(h.control(u"Frame1"_s)->geometry(), QRect(0, 0, 828, 584));
    QCOMPARE(h.control(u"Frame2"_s)->geometry(), QRect(0, 0, 828, 584));
    QCOMPARE(h.list()->geometry(), QRect(128, 16, 614, 567));
    QCOMPARE(h.control(u"WebBrowser1"_s)->geometry().size(), QSize(828, 533));
    QCOMPARE(h.control(u"Command19"_s)->x(), 749);
    QCOMPARE(h.control(u"Label1"_s)->y(), 588);
    QCOMPARE(h.control(u"Label2"_s)->x(), 802);

    // Too small for the panels' heights: they keep their sizes, the buttons still move.
    h.form->resize(200, 20);
    QTRY_COMPARE(h.control(u"Command8"_s)->x(), 121); // (200 × 15 + 180 − 1368) / 15
    QCOMPARE(h.control(u"Frame1"_s)->height(), 584);
}

void TestForm1::categoryClickStartsCollection()
{
    Harness h;
    h.click(u"Command10"_s);
    QCOMPARE(h.status(), u"正在采集[淘宝试用][美食保健]栏目信息中,请稍等......."_s);
    QCOMPARE(h.form->collection().CategoryPage(), 0);
    QCOMPARE(h.form->collection().CategoryUrl(),
             u"http://try.test/list.htm?&catid=40#!/search/?o_cat_id=58&page="_s);
    QVERIFY(h.timer(2)->isActive());
    QCOMPARE(h.list()->topLevelItemCount(), 0);
}

void TestForm1::listPagesAreReadOnceThere_data()
{
    QTest::addColumn<int>("lateTicks"); // ticks on which page 2 still shows page 1
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("pagesAsked");

    const QStringList all {u"10001"_s, u"10002"_s, u"10003"_s};
    QTest::newRow("on time") << 0 << all << 3;
    QTest::newRow("one tick late") << 1 << all << 3;
    QTest::newRow("two ticks late") << 2 << all << 3;
    // The third tick without the page ends the collection, as an ended offer would.
    QTest::newRow("three ticks late") << 3 << QStringList {u"10001"_s} << 2;
}

void TestForm1::listPagesAreReadOnceThere()
{
    QFETCH(int, lateTicks);
    QFETCH(QStringList, listed);
    QFETCH(int, pagesAsked);
    Harness h;
    const QList<QList<Offer>> pages {
        {{u"10001"_s}}, {{u"10002"_s}}, {{u"10003"_s}, {u"10009"_s, u"1"_s, true}}};
    h.serveListPages(pages);
    // Page 2 is slow: the list browser goes on showing page 1, read again after page 2 was asked
    // for, until it comes.
    int ticksSincePage2 = -1;
    auto serve = h.browser(3)->onNavigate;
    h.browser(3)->onNavigate = [&](const QString &address) {
        if (address.contains(u"&page=2&")) {
            ticksSincePage2 = 0;
            h.browser(3)->setDocument(listPage(pages.at(0)));
        } else {
            serve(address);
        }
    };
    QObject::connect(h.timer(2), &QTimer::timeout, h.form.get(), [&] {
        if (ticksSincePage2 >= 0 && ++ticksSincePage2 == lateTicks + 1)
            h.browser(3)->setDocument(listPage(pages.at(1)));
    });
    if (lateTicks == 0)
        h.browser(3)->onNavigate = serve;
    h.browser(3)->clearActions();
    h.click(u"Command8"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.timer(2)->isActive(), 5000);

    QCOMPARE(columnTexts(h.list(), 1), listed);
    QCOMPARE(h.status(), testSettings().CreditsLine());
    QStringList asked;
    for (int page = 1; page <= pagesAsked; ++page)
        asked.append(
            (page == 1 ? u"navigateAnew "_s : u"navigate "_s)
            + u"http://try.test/list.htm?&catid=40#!/search/?o_cat_id=1&page=%1&tab=0"_s.arg(page));
    QCOMPARE(h.browser(3)->actions(), asked); // each page once, in turn
}

void TestForm1::collectionEndsWhenPagesStopComing_data()
{
    QTest::addColumn<QString>("page2"); // what the list browser shows for page 2
    // Ticks after the one that asked for page 2 until the category ends.
    QTest::addColumn<int>("ticksToEnd");

    QTest::newRow("past the last page") << listPage({}) << listPageMissesToEnd;
    QTest::newRow("login page after the session ended")
        << u"<html><body><form>登录</form></body></html>"_s << listPageMissesToEnd;
    // Ticks on which it still loads are no misses: it ends at the loading bound.
    QTest::newRow("page that never loads")
        << QString() << fastTiming().listPageLoadLimitMs / fastTiming().categoryPageMs;
}

void TestForm1::collectionEndsWhenPagesStopComing()
{
    QFETCH(QString, page2);
    QFETCH(int, ticksToEnd);
    Harness h;
    h.serveListPages({{{u"10001"_s}}});
    auto serve = h.browser(3)->onNavigate;
    h.browser(3)->onNavigate = [&](const QString &address) {
        if (!address.contains(u"&page=2&"))
            serve(address);
        else if (!page2.isEmpty())
            h.browser(3)->setDocument(page2);
        else
            h.browser(3)->clearDocument();
    };
    QSignalSpy ticks(h.timer(2), &QTimer::timeout);
    h.browser(3)->clearActions();
    h.click(u"Command8"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.timer(2)->isActive(), 5000);
    QCOMPARE(columnTexts(h.list(), 1), QStringList {u"10001"_s});
    QCOMPARE(h.status(), testSettings().CreditsLine());
    QCOMPARE(h.browser(3)->actions().size(), 2); // page 3 is never asked for
    // Asks for page 1, reads it and asks for page 2, then waits for it.
    QCOMPARE(ticks.size(), 2 + ticksToEnd);
}

void TestForm1::collectionEndsAtEndedOffer()
{
    Harness h;
    h.collect({{u"10001"_s}, {u"10002"_s, u"0"_s}, {u"10003"_s}, {u"10004"_s, u"3"_s, true}});
    QCOMPARE(h.status(), testSettings().CreditsLine());
    QCOMPARE(columnTexts(h.list(), 0), QStringList({u"1"_s, u"2"_s}));
    QCOMPARE(columnTexts(h.list(), 1), QStringList({u"10001"_s, u"10003"_s}));
    QCOMPARE(columnTexts(h.list(), 3), QStringList({u"99"_s, u"99"_s}));
    QCOMPARE(h.form->state().TrialCount, 2);
    QCOMPARE(h.form->state().TrialIds.mid(1, 2), QStringList({u"10001"_s, u"10003"_s}));
    // The list holds the rows; the hidden box keeps no second copy of them.
    QCOMPARE(h.control<QPlainTextEdit>(u"RichTextBox2"_s)->toPlainText(), QString());
}

void TestForm1::secondCategoryClickRestarts()
{
    Harness h;
    h.collect({{u"10001"_s}, {u"10002"_s}, {u"10009"_s, u"1"_s, true}});
    QCOMPARE(h.list()->topLevelItemCount(), 2);
    // The emptied list forgets its offers: a trial listed before is listed again.
    h.collect({{u"10002"_s}, {u"20001"_s}, {u"20009"_s, u"1"_s, true}}, u"Command11"_s);
    QCOMPARE(columnTexts(h.list(), 1), QStringList({u"10002"_s, u"20001"_s}));
    QCOMPARE(columnTexts(h.list(), 0), QStringList({u"1"_s, u"2"_s}));
    QVERIFY(h.form->collection().CategoryUrl().contains(u"o_cat_id=40&page="));
}

// A plain click empties the list and the offers it held go with it: the same category clicked
// again, or a category after every category was collected, lists its offers again, once each
// time. Trials applied for, before this run or in it, stay out.
void TestForm1::emptiedListIsFilledAgain()
{
    Harness h;
    h.pages.insert(appliedPage(1),
                   u"<a href=\"http://try.test/item.htm?id=10003\">a</a> 到第 1 页"_s);
    h.logInAndScan();
    const QList<QList<Offer>> beauty {{{u"10001"_s}, {u"10002"_s}, {u"10003"_s}},
                                      {{u"10004"_s}, {u"10009"_s, u"1"_s, true}}};
    h.serveCategoryPages({{1, beauty}, {100, {{{u"10002"_s}, {u"20009"_s, u"1"_s, true}}}}});
    const auto collectBeauty = [&h] {
        h.click(u"Command8"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!h.timer(2)->isActive(), 5000);
    };
    const QStringList listed {u"10001"_s, u"10002"_s, u"10004"_s};
    for (int click = 0; click < 2; ++click) {
        collectBeauty();
        QCOMPARE(columnTexts(h.list(), 1), listed);
        QCOMPARE(columnTexts(h.list(), 0), QStringList({u"1"_s, u"2"_s, u"3"_s}));
    }
    QCOMPARE(h.journal.filter(u"collection-end category=1 pages=2 listed=3 reason=ended"_s).size(),
             2);

    // Sent in this run: stays out of the list from now on, as the trial applied for before does.
    h.list()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    h.serveTrialPages();
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    QCOMPARE(h.form->outcomes().value(u"10001"_s).kind, TrialOutcome::Kind::Submitted);
    h.journal.clear();
    collectBeauty();
    QCOMPARE(columnTexts(h.list(), 1), QStringList({u"10002"_s, u"10004"_s}));
    QCOMPARE(h.journal.filter(u"mossbell: skip "_s),
             QStringList({u"mossbell: skip offer=10001 reason=applied"_s,
                          u"mossbell: skip offer=10003 reason=applied"_s,
                          u"mossbell: skip offer=10009 reason=ended"_s}));

    h.menuItem(u"collectAll"_s)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!h.timer(2)->isActive(), 10000);
    QCOMPARE(columnTexts(h.list(), 1), QStringList({u"10002"_s, u"10004"_s}));
    // After every category, a category clicked lists its offers again.
    h.click(u"Command9"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.timer(2)->isActive(), 5000);
    QCOMPARE(columnTexts(h.list(), 1), QStringList {u"10002"_s});

    // The service says at its submit that it was applied for before: it stays out too.
    h.list()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    h.browser(1)->onClickAnchors = [&h](const QString &href) {
        if (href == u"javascript:void(0);" && h.browser(1)->locationUrl().endsWith(u"10002"))
            h.browser(1)->addReplyText(u"您已经申请过该试用"_s);
    };
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    QCOMPARE(h.form->outcomes().value(u"10002"_s).kind, TrialOutcome::Kind::AppliedBefore);
    h.journal.clear();
    collectBeauty();
    QCOMPARE(columnTexts(h.list(), 1), QStringList {u"10004"_s});
    QVERIFY2(h.journal.contains(u"mossbell: skip offer=10002 reason=applied"_s),
             qPrintable(h.journal.join(u'\n')));
}

// Category A's first page answers only long after A ended for want of it, as some services do.
// Its reply can only land in the document that asked for it: B's first page comes as a new
// document, so B's own pages are all read.
void TestForm1::latePageOfAnEndedCategory()
{
    Harness h;
    const QList<QList<Offer>> pagesOfB {
        {{u"20001"_s}, {u"20002"_s}}, {{u"20003"_s}}, {{u"20004"_s}, {u"20009"_s, u"1"_s, true}}};
    int documents = 0; // documents begun in the list browser
    int lateDocument = -1; // the document that asked for A's page
    int ticks = 0;
    int lateAtTick = -1;
    h.browser(3)->onNavigate = [&](const QString &address) {
        if (h.browser(3)->actions().constLast().startsWith(u"navigateAnew "_s))
            ++documents;
        const int category = address.section(u"o_cat_id="_s, 1).section(u'&', 0, 0).toInt();
        const int page = address.section(u"&page="_s, 1).section(u'&', 0, 0).toInt();
        if (category == 1) {
            // Still loading, A's page ends A at the loading bound; it comes a tick later.
            lateDocument = documents;
            lateAtTick = ticks + fastTiming().listPageLoadLimitMs / fastTiming().categoryPageMs + 1;
            return;
        }
        h.browser(3)->setDocument(listPage(pagesOfB.value(page - 1)));
    };
    QObject::connect(h.timer(2), &QTimer::timeout, h.form.get(), [&] {
        if (++ticks == lateAtTick && documents == lateDocument)
            h.browser(3)->setDocument(listPage({{u"10001"_s}, {u"10002"_s}}));
    });
    h.click(u"Command8"_s);
    QTest::mouseClick(h.control<QPushButton>(u"Command9"_s), Qt::LeftButton, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!h.timer(2)->isActive(), 5000);
    QVERIFY(ticks >= lateAtTick); // the reply came, after B had begun

    QCOMPARE(columnTexts(h.list(), 1),
             QStringList({u"20001"_s, u"20002"_s, u"20003"_s, u"20004"_s}));
    QCOMPARE(h.browser(3)->actions().filter(u"navigateAnew "_s),
             QStringList({u"navigateAnew http://try.test/list.htm?&catid=40#!/search/"
                          "?o_cat_id=1&page=1&tab=0"_s,
                          u"navigateAnew http://try.test/list.htm?&catid=40#!/search/"
                          "?o_cat_id=100&page=1&tab=0"_s}));
    QCOMPARE(h.journal.filter(u"collection-end"_s),
             QStringList({u"mossbell: collection-end category=1 pages=1 listed=0 "
                          "reason=page-missing"_s,
                          u"mossbell: collection-end category=100 pages=3 listed=4 "
                          "reason=ended"_s}));
}

// Each journal line names the category and page it is about: the last page of a category under
// that category, the pages awaited under theirs, and one end for each category read, the one a
// plain click leaves too.
void TestForm1::journalNamesTheCategoryOfEachPage()
{
    Harness h;
    h.serveCategoryPages({
        {1, {{{u"10001"_s}, {u"10002"_s}}, {{u"10003"_s}, {u"10009"_s, u"1"_s, true}}}},
        {100, {{{u"20001"_s}}}},
    });
    h.click(u"Command8"_s);
    QTest::mouseClick(h.control<QPushButton>(u"Command9"_s), Qt::LeftButton, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!h.timer(2)->isActive(), 5000);
    const auto fields = [&h](const QString &event, int from, int to) {
        QStringList lines;
        for (const QString &line : h.journal.filter(u"mossbell: "_s + event + u' '))
            lines.append(line.section(u' ', from, to));
        return lines;
    };
    QCOMPARE(
        fields(u"list-page"_s, 2, 5),
        QStringList({u"category=1 page=1 found=2 taken=2"_s, u"category=1 page=2 found=2 taken=1"_s,
                     u"category=100 page=1 found=1 taken=1"_s}));
    QCOMPARE(fields(u"list-page-awaited"_s, 2, 4),
             QStringList({u"category=100 page=2 misses=1"_s, u"category=100 page=2 misses=2"_s}));
    QCOMPARE(fields(u"collection-end"_s, 2, 5),
             QStringList({u"category=1 pages=2 listed=3 reason=ended"_s,
                          u"category=100 pages=2 listed=1 reason=page-missing"_s}));

    // A plain click during a collection ends the category it leaves, with the rows it listed.
    h.journal.clear();
    h.browser(3)->onNavigate = [&h](const QString &address) {
        const int page = address.section(u"&page="_s, 1).section(u'&', 0, 0).toInt();
        h.browser(3)->setDocument(listPage({{QString::number(10000 + page)}}));
    };
    // Plain clicks, with the Ctrl key of the click before let go.
    QTest::mouseClick(h.control<QPushButton>(u"Command8"_s), Qt::LeftButton, Qt::NoModifier);
    QTRY_VERIFY_WITH_TIMEOUT(h.list()->topLevelItemCount() >= 2, 5000);
    const int listed = h.list()->topLevelItemCount();
    const int page = h.form->collection().CategoryPage();
    QTest::mouseClick(h.control<QPushButton>(u"Command10"_s), Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(h.journal.filter(u"collection-end"_s),
             QStringList {u"mossbell: collection-end category=1 pages=%1 listed=%2 "
                          "reason=restarted"_s.arg(page)
                              .arg(listed)});
    h.menuItem(u"collectAll"_s)->trigger(); // the menu's item stops the collection
    QCOMPARE(h.journal.filter(u"collection-end"_s).size(), 2);
    QVERIFY(h.journal.constLast().startsWith(u"mossbell: collection-end category=58 "_s));
    QVERIFY(h.journal.constLast().endsWith(u" reason=stopped"_s));
}

void TestForm1::allCategoriesInOneList()
{
    Harness h;
    // A row listed before stays; the categories come in the buttons' order; an offer of two
    // categories is listed under the first; a category whose pages stop coming ends as usual.
    h.collect({{u"90001"_s}, {u"90009"_s, u"1"_s, true}}, u"Command16"_s);
    h.serveCategoryPages({
        {1, {{{u"10001"_s}, {u"10002"_s}}, {{u"10003"_s}, {u"10009"_s, u"1"_s, true}}}},
        {100, {{{u"10002"_s}, {u"20001"_s, u"0"_s}, {u"20002"_s}, {u"20009"_s, u"1"_s, true}}}},
        {58, {{{u"58001"_s}, {u"58009"_s, u"1"_s, true}}}},
        {40, {{{u"40001"_s}, {u"40009"_s, u"1"_s, true}}}},
        {21, {{{u"21001"_s}, {u"21009"_s, u"1"_s, true}}}},
        {82, {{{u"82001"_s}, {u"82009"_s, u"1"_s, true}}}},
        {75, {{{u"75001"_s}, {u"75009"_s, u"1"_s, true}}}},
        {122, {{{u"90001"_s}, {u"12201"_s}, {u"12209"_s, u"1"_s, true}}}},
    });
    QCOMPARE(h.menuItem(u"collectAll"_s)->text(), u"采集全部栏目"_s);
    h.menuItem(u"collectAll"_s)->trigger();
    QVERIFY(h.timer(2)->isActive());
    QCOMPARE(h.menuItem(u"collectAll"_s)->text(), u"停止采集"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.timer(2)->isActive(), 10000);

    QCOMPARE(columnTexts(h.list(), 1),
             QStringList({u"90001"_s, u"10001"_s, u"10002"_s, u"10003"_s, u"20002"_s, u"58001"_s,
                          u"40001"_s, u"21001"_s, u"82001"_s, u"75001"_s, u"12201"_s}));
    QCOMPARE(columnTexts(h.list(), 0).last(), u"11"_s);
    QCOMPARE(h.form->state().TrialCount, 11);
    QStringList ends;
    for (const QString &line : h.journal.filter(u"collection-end"_s))
        ends.append(line.section(u' ', 2, 2) + u' ' + line.section(u' ', 5, 5));
    QCOMPARE(ends,
             QStringList({u"category=122 reason=ended"_s, u"category=1 reason=ended"_s,
                          u"category=100 reason=ended"_s, u"category=58 reason=ended"_s,
                          u"category=40 reason=ended"_s, u"category=21 reason=ended"_s,
                          u"category=82 reason=ended"_s, u"category=110 reason=page-missing"_s,
                          u"category=75 reason=ended"_s, u"category=122 reason=ended"_s}));
    for (const QString &skip : {u"offer=10002 reason=seen"_s, u"offer=20001 reason=no-applicants"_s,
                                u"offer=90001 reason=seen"_s})
        QVERIFY2(h.journal.contains(u"mossbell: skip "_s + skip), qPrintable(skip));
    QCOMPARE(h.menuItem(u"collectAll"_s)->text(), u"采集全部栏目"_s);
    QCOMPARE(h.status(), testSettings().CreditsLine());
}

void TestForm1::ctrlClickAddsACategory()
{
    Harness h;
    h.serveCategoryPages({
        {1, {{{u"10001"_s}, {u"10009"_s, u"1"_s, true}}}},
        {100, {{{u"20001"_s}, {u"20009"_s, u"1"_s, true}}}},
        {58, {{{u"58001"_s}, {u"58009"_s, u"1"_s, true}}}},
    });
    const auto click = [&h](const QString &button, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(h.control<QPushButton>(button), Qt::LeftButton, modifiers);
    };
    const auto collected
        = [&h] { return QTest::qWaitFor([&h] { return !h.timer(2)->isActive(); }, 5000); };
    click(u"Command8"_s, Qt::NoModifier);
    QVERIFY(collected());
    // Held with Ctrl, a click adds to the list.
    click(u"Command9"_s, Qt::ControlModifier);
    QVERIFY(collected());
    QCOMPARE(columnTexts(h.list(), 1), QStringList({u"10001"_s, u"20001"_s}));
    // A category read into the list already is not read again; the status line says so.
    h.browser(3)->clearActions();
    click(u"Command8"_s, Qt::ControlModifier);
    QVERIFY(!h.timer(2)->isActive());
    QTest::qWait(3 * fastTiming().categoryPageMs);
    QCOMPARE(h.browser(3)->actions(), QStringList());
    QCOMPARE(columnTexts(h.list(), 1), QStringList({u"10001"_s, u"20001"_s}));
    QCOMPARE(h.status(),
             testSettings().CreditsLine() + u"  [[美容护肤]栏目已在列表中,不再重复采集]"_s);
    // A plain click empties it first.
    click(u"Command10"_s, Qt::NoModifier);
    QVERIFY(collected());
    QCOMPARE(columnTexts(h.list(), 1), QStringList {u"58001"_s});

    // Added while a collection runs, a category comes after the one read now.
    h.serveCategoryPages({
        {1, {{{u"10101"_s}, {u"10109"_s, u"1"_s, true}}}},
        {100, {{{u"20101"_s}, {u"20109"_s, u"1"_s, true}}}},
    });
    h.journal.clear();
    click(u"Command8"_s, Qt::NoModifier);
    click(u"Command9"_s, Qt::ControlModifier);
    QVERIFY(collected());
    QCOMPARE(columnTexts(h.list(), 1), QStringList({u"10101"_s, u"20101"_s}));
    QCOMPARE(
        h.journal.filter(u"collection-end"_s),
        QStringList({u"mossbell: collection-end category=1 pages=1 listed=1 reason=ended"_s,
                     u"mossbell: collection-end category=100 pages=1 listed=1 reason=ended"_s}));
}

void TestForm1::stoppingACollectionKeepsItsRows_data()
{
    QTest::addColumn<bool>("byKey"); // Esc, or the list menu's item

    QTest::newRow("Esc") << true;
    QTest::newRow("the menu's item") << false;
}

void TestForm1::stoppingACollectionKeepsItsRows()
{
    QFETCH(bool, byKey);
    Harness h;
    h.form->show();
    QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
    // A category without end: every page brings a new offer.
    h.browser(3)->onNavigate = [&h](const QString &address) {
        const int page = address.section(u"&page="_s, 1).section(u'&', 0, 0).toInt();
        h.browser(3)->setDocument(listPage({{QString::number(10000 + page)}}));
    };
    h.click(u"Command8"_s);
    QTRY_VERIFY_WITH_TIMEOUT(h.list()->topLevelItemCount() >= 2, 5000);
    if (byKey) {
        EscapeRecorder escapes;
        h.control(u"Text1"_s)->installEventFilter(&escapes);
        QTest::keyClick(h.control(u"Text1"_s), Qt::Key_Escape);
        QCOMPARE(escapes.count, 0); // taken by the window, not by the focused control
    } else {
        QCOMPARE(h.menuItem(u"collectAll"_s)->text(), u"停止采集"_s);
        h.menuItem(u"collectAll"_s)->trigger();
    }
    QVERIFY(!h.timer(2)->isActive());
    const QStringList listed = columnTexts(h.list(), 1);
    QTest::qWait(5 * fastTiming().categoryPageMs);
    QCOMPARE(columnTexts(h.list(), 1), listed);
    QCOMPARE(h.status(), testSettings().CreditsLine());
    QCOMPARE(h.menuItem(u"collectAll"_s)->text(), u"采集全部栏目"_s);
    QVERIFY(h.journal.constLast().startsWith(u"mossbell: collection-end category=1 "_s));
    QVERIFY(h.journal.constLast().endsWith(u" listed=%1 reason=stopped"_s.arg(listed.size())));

    // With nothing to stop, Esc reaches the focused control again, and the menu item collects.
    QLineEdit *address = h.control<QLineEdit>(u"Text1"_s);
    EscapeRecorder escapes;
    address->installEventFilter(&escapes);
    QTest::keyClick(address, Qt::Key_Escape);
    QCOMPARE(escapes.count, 1);
    h.menuItem(u"collectAll"_s)->trigger();
    QVERIFY(h.timer(2)->isActive());
}

// While a collection or a batch runs, the status line tells how far it has come after its fixed
// text; the progress goes when the work ends.
void TestForm1::progressShowsWhileWorkRuns()
{
    Harness h;
    const QString collecting = u"正在采集[淘宝试用][美容护肤]栏目信息中,请稍等......."_s;
    QStringList *collection = h.recordStatusAfterTicks(2);
    h.collect({{u"10001"_s}, {u"10002"_s}, {u"10003"_s}, {u"10009"_s, u"1"_s, true}});
    QCOMPARE(
        *collection,
        QStringList({collecting + u"  [第 1 页 · 已列出 0 个]"_s, testSettings().CreditsLine()}));

    for (int row = 0; row < 3; ++row)
        h.list()->topLevelItem(row)->setCheckState(0, Qt::Checked);
    h.serveTrialPages();
    QStringList *batch = h.recordStatusAfterTicks(3);
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    // The pace opens each trial; the batch ends once the last one's reply can no longer come (the
    // fake service replies nothing): Timer3 runs out a fourth time, for the end.
    QCOMPARE(batch->size(), 4);
    const QString credits = testSettings().CreditsLine();
    QCOMPARE(batch->at(0), credits + u"  [批量申请 1 / 3 · 节奏 0.06 秒]"_s);
    const QRegularExpression withTimeLeft(
        QRegularExpression::escape(credits)
        + uR"(  \[批量申请 ([23]) / 3 · 节奏 0\.06 秒 · 约剩 \d+ 秒\])"_s);
    QVERIFY2(withTimeLeft.match(batch->at(1)).captured(1) == u"2", qPrintable(batch->at(1)));
    QVERIFY2(withTimeLeft.match(batch->at(2)).captured(1) == u"3", qPrintable(batch->at(2)));
    QCOMPARE(batch->at(3), credits);
    QCOMPARE(h.status(), credits);
}

void TestForm1::appliedScanSkipsAppliedTrials()
{
    Harness h;
    const QString page1 = u"<a href=\"http://TRY.test/item.htm?id=11111\">a</a>"_s
        + QString(950, u' ')
        + u"<a href=\"http://try.test/item/item_detail.htm?item_id=22222\">"
          "b</a> 到第 1 页 下一页"_s;
    const QString page2 = u"<a href=\"http://try.test/item.htm?id=33333\">c</a> 到第 2 页"_s;
    h.pages.insert(u"http://try.test/item/my_try_item.htm?&type=2&area=1&page=1"_s, page1);
    h.pages.insert(u"http://try.test/item/my_try_item.htm?&type=2&area=1&page=2"_s, page2);

    h.browser(1)->load(u"http://i.test/home.htm"_s,
                       u"<html><body><a>查看我的会员特权</a></body></html>"_s);
    QCOMPARE(h.form->windowTitle(), u"Mossbell V1.2 [已登录]"_s);
    QVERIFY(h.timer(1)->isActive());
    QTRY_VERIFY(!h.timer(1)->isActive());
    QCOMPARE(h.fetches,
             QStringList({u"http://try.test/item/my_try_item.htm?&type=2&area=1&page=1 gb2312"_s,
                          u"http://try.test/item/my_try_item.htm?&type=2&area=1&page=2 gb2312"_s}));
    // Each page is read for the detail-link form first, then for the item-link form.
    QCOMPARE(h.form->scan().AppliedIds(), u" 22222  11111  33333 "_s);
    QCOMPARE(h.control<QPlainTextEdit>(u"RichTextBox2"_s)->toPlainText(),
             h.form->scan().AppliedIds());
    QCOMPARE(h.status(), testSettings().CreditsLine() + u" [扫描到申请试用: 3个]"_s);

    // The login page seen again does not start a second scan.
    h.browser(1)->load(u"http://i.test/home.htm"_s,
                       u"<html><body><a>查看我的会员特权</a></body></html>"_s);
    QVERIFY(!h.timer(1)->isActive());

    h.collect({{u"11111"_s}, {u"1111"_s}, {u"111111"_s}, {u"44444"_s, u"1"_s, true}});
    QCOMPARE(columnTexts(h.list(), 1), QStringList {u"111111"_s});
}

void TestForm1::appliedScanEndsWhenPagesStopComing_data()
{
    QTest::addColumn<QStringList>("pages"); // applied-trials pages 1, 2, …; past them: failed
    QTest::addColumn<QList<int>>("fetched"); // the page of each fetch, in turn
    QTest::addColumn<QString>("ids");
    QTest::addColumn<QString>("count"); // as the status line ends

    const QString page = u"<a href=\"http://try.test/item.htm?id=%1\">a</a> 到第 1 页 下一页"_s;
    const QString login = u"<html><body><form>登录</form></body></html>"_s;
    // Each page that does not come is tried three times; two such pages in a row end the scan.
    QTest::newRow("failed fetches")
        << QStringList {page.arg(11111)} << QList<int> {1, 2, 2, 2, 3, 3, 3} << u" 11111 "_s
        << u" [扫描到申请试用: 1个，第 2、3 页未能读取]"_s;
    QTest::newRow("login pages") << QStringList {page.arg(11111), login, login, login}
                                 << QList<int> {1, 2, 2, 2, 3, 3, 3} << u" 11111 "_s
                                 << u" [扫描到申请试用: 1个，第 2、3 页未能读取]"_s;
    QTest::newRow("a page read between missing pages starts the count again")
        << QStringList {page.arg(11111), QString(), page.arg(22222)}
        << QList<int> {1, 2, 2, 2, 3, 4, 4, 4, 5, 5, 5} << u" 11111  22222 "_s
        << u" [扫描到申请试用: 2个，第 2、4、5 页未能读取]"_s;
    QTest::newRow("nothing at all") << QStringList {} << QList<int> {1, 1, 1, 2, 2, 2} << QString()
                                    << u" [扫描到申请试用: 0个，第 1、2 页未能读取]"_s;
}

void TestForm1::appliedScanEndsWhenPagesStopComing()
{
    QFETCH(QStringList, pages);
    QFETCH(QList<int>, fetched);
    QFETCH(QString, ids);
    QFETCH(QString, count);
    Harness h;
    for (int i = 0; i < pages.size(); ++i)
        h.pages.insert(appliedPage(i + 1), pages.at(i));
    h.logInAndScan();
    QStringList expected;
    for (const int page : fetched)
        expected.append(appliedPage(page) + u" gb2312"_s);
    QCOMPARE(h.fetches, expected);
    QCOMPARE(h.form->scan().AppliedIds(), ids);
    QCOMPARE(h.status(), testSettings().CreditsLine() + count);
}

// A page whose fetch fails is fetched again, so that a passing failure costs no id; a page that
// never comes leaves the count marked as short.
void TestForm1::appliedScanTriesAFailedPageAgain_data()
{
    QTest::addColumn<int>("failures"); // of page 2's fetches, before it is served
    QTest::addColumn<QString>("ids");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("end"); // the journal's line

    QTest::newRow("fails once")
        << 1 << u" 11111  22222  33333 "_s << u" [扫描到申请试用: 3个]"_s
        << u"applied-scan-end pages=3 ids=3 missing-pages=none reason=last-page"_s;
    QTest::newRow("fails twice")
        << 2 << u" 11111  22222  33333 "_s << u" [扫描到申请试用: 3个]"_s
        << u"applied-scan-end pages=3 ids=3 missing-pages=none reason=last-page"_s;
    QTest::newRow("fails every time")
        << 1000 << u" 11111  33333 "_s << u" [扫描到申请试用: 2个，第 2 页未能读取]"_s
        << u"applied-scan-end pages=3 ids=2 missing-pages=2 reason=last-page"_s;
}

void TestForm1::appliedScanTriesAFailedPageAgain()
{
    QFETCH(int, failures);
    QFETCH(QString, ids);
    QFETCH(QString, count);
    QFETCH(QString, end);
    Harness h;
    const QString page = u"<a href=\"http://try.test/item.htm?id=%1\">a</a> 到第 1 页"_s;
    h.pages.insert(appliedPage(1), page.arg(11111) + u" 下一页"_s);
    h.pages.insert(appliedPage(2), page.arg(22222) + u" 下一页"_s);
    h.pages.insert(appliedPage(3), page.arg(33333));
    h.failures.insert(appliedPage(2), failures);
    h.logInAndScan();
    QCOMPARE(h.form->scan().AppliedIds(), ids);
    QCOMPARE(h.status(), testSettings().CreditsLine() + count);
    QCOMPARE(h.fetches.filter(u"page=2 "_s).size(), std::min(failures + 1, appliedPageTries));
    QCOMPARE(h.fetches.constLast(), appliedPage(3) + u" gb2312"_s);
    QCOMPARE(h.journal.filter(u"applied-scan-end "_s), QStringList {u"mossbell: "_s + end});
    const QStringList page2 = h.journal.filter(u"applied-page page=2 "_s);
    QCOMPARE(page2.size(), h.fetches.filter(u"page=2 "_s).size());
    QVERIFY2(page2.constFirst().startsWith(u"mossbell: applied-page page=2 try=1 fetched=no "_s),
             qPrintable(page2.constFirst()));
    QCOMPARE(page2.constLast().endsWith(u" missing=yes"_s), failures >= appliedPageTries);
    // A trial of the missing page may be listed: the count says so; the others stay out.
    h.collect({{u"11111"_s}, {u"22222"_s}, {u"33333"_s}, {u"44444"_s, u"1"_s, true}});
    QCOMPARE(columnTexts(h.list(), 1).contains(u"22222"_s), failures >= appliedPageTries);
    QVERIFY(!columnTexts(h.list(), 1).contains(u"11111"_s));
}

// A fetch slower than the scan's pace: the ticks that come while it is out fetch nothing more,
// and the page it brings counts when it comes.
void TestForm1::appliedScanWaitsForALateFetch()
{
    Harness h;
    const QString page = u"<a href=\"http://try.test/item.htm?id=%1\">a</a> 到第 1 页"_s;
    h.pages.insert(appliedPage(1), page.arg(11111) + u" 下一页"_s);
    h.pages.insert(appliedPage(2), page.arg(22222));
    h.holdAnswers = true;
    QSignalSpy ticks(h.timer(1), &QTimer::timeout);
    h.browser(1)->load(u"http://i.test/home.htm"_s,
                       u"<html><body><a>查看我的会员特权</a></body></html>"_s);
    QTRY_COMPARE(h.fetches.size(), 1);
    const qsizetype tickOfFetch = ticks.size();
    QTRY_VERIFY(ticks.size() >= tickOfFetch + 3);
    QCOMPARE(h.fetches, QStringList {appliedPage(1) + u" gb2312"_s});
    QCOMPARE(h.form->scanMachine().phase(), AppliedScanMachine::Phase::Fetching);

    QCOMPARE(h.releaseAnswers(), 1);
    QTRY_VERIFY(!h.timer(1)->isActive());
    QCOMPARE(h.fetches,
             QStringList({appliedPage(1) + u" gb2312"_s, appliedPage(2) + u" gb2312"_s}));
    QCOMPARE(h.form->scan().AppliedIds(), u" 11111  22222 "_s);
    QCOMPARE(h.status(), testSettings().CreditsLine() + u" [扫描到申请试用: 2个]"_s);
}

// What became of each applied trial: the wins to claim counted on the status line at the end of
// the scan, every trial found so far copied by 复制已申请, the last item of the list's menu, and
// each in the journal.
void TestForm1::appliedScanCountsTheWinsToClaim()
{
    Harness h;
    const QString rule = u"<p>本活动由商家提供试用品，申请成功后商家将免费寄送。</p>"_s;
    // A row as long as the service's own, whose markup keeps the links 900 characters apart.
    const auto row = [&rule](const QString &id, const QString &name, const QString &status) {
        return u"<tr><td><a href=\"http://try.test/item.htm?id=%1\">%2</a></td><td>%3</td>"
               "<td>%4</td></tr>"_s.arg(id, name, status, rule)
            + QString(900, u' ');
    };
    h.pages.insert(appliedPage(1),
                   u"<table>"_s + row(u"11111"_s, u"保温杯"_s, u"待领取，请于 2027-01-20 前领取"_s)
                       + row(u"22222"_s, u"=台灯"_s, u"审核中"_s) + u"</table>到第 1 页 下一页"_s);
    h.pages.insert(appliedPage(2),
                   u"<table>"_s
                       + row(u"33333"_s, u"面霜"_s, u"恭喜您获得试用资格，请在 3 天内领取"_s)
                       + u"</table>"_s + rule + u"到第 2 页"_s);
    h.holdAnswers = true;
    h.browser(1)->load(u"http://i.test/home.htm"_s,
                       u"<html><body><a>查看我的会员特权</a></body></html>"_s);
    QTRY_COMPARE(h.heldAnswers.size(), 1);
    h.heldAnswers.takeFirst().second();
    QTRY_COMPARE(h.heldAnswers.size(), 1); // page 2's fetch is out

    // Before the scan's end, what it found so far, and the status line says so.
    const QList<QAction *> menu = h.list()->tickMenu()->actions();
    QCOMPARE(menu.constLast(), h.menuItem(u"copyApplied"_s));
    QCOMPARE(menu.at(menu.size() - 2), h.menuItem(u"copyList"_s));
    QCOMPARE(h.menuItem(u"copyApplied"_s)->text(), u"复制已申请"_s);
    QGuiApplication::clipboard()->clear();
    h.menuItem(u"copyApplied"_s)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             u"编号\t试品名称\t状态\t期限\n"
             "11111\t保温杯\t待领取\t2027-01-20\n"
             "22222\t'=台灯\t审核中\t\n"_s);
    QCOMPARE(h.status(),
             testSettings().CreditsLine()
                 + u"  [已复制目前扫描到的 2 个已申请试用，扫描尚未结束]"_s);

    QCOMPARE(h.releaseAnswers(), 1);
    QTRY_VERIFY(!h.timer(1)->isActive());
    QCOMPARE(h.status(), testSettings().CreditsLine() + u" [扫描到申请试用: 3个，待领取 2 个]"_s);
    QCOMPARE(
        h.journal.filter(u"applied-trial "_s),
        QStringList({u"mossbell: applied-trial id=11111 state=to-claim deadline=2027-01-20"_s,
                     u"mossbell: applied-trial id=22222 state=pending deadline=\"\""_s,
                     u"mossbell: applied-trial id=33333 state=to-claim deadline=\"3 天内\""_s}));

    // Once it has ended, every trial it found, in the order found, with nothing more said.
    QGuiApplication::clipboard()->clear();
    h.list()->setFocus();
    QVERIFY(chooseFromTickMenuByKeyboard(*h.list(), u"copyApplied"_s));
    QTRY_VERIFY(!QGuiApplication::clipboard()->text().isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(),
             u"编号\t试品名称\t状态\t期限\n"
             "11111\t保温杯\t待领取\t2027-01-20\n"
             "22222\t'=台灯\t审核中\t\n"
             "33333\t面霜\t待领取\t3 天内\n"_s);
    QCOMPARE(h.status(), testSettings().CreditsLine() + u" [扫描到申请试用: 3个，待领取 2 个]"_s);
}

// At the scan's end the desktop is told of the wins waiting to be claimed, each by its name (its
// id where the page shows none) with its deadline, and of no other trial; choosing the
// notification opens 已申请 in the browser panel, in front. A scan without wins tells nothing.
void TestForm1::appliedScanTellsTheDesktopOfTheWins()
{
    Harness h;
    const QString filler(900, u' ');
    h.pages.insert(
        appliedPage(1),
        u"<ul><li><a href=\"http://try.test/item.htm?id=11111\">保温杯</a> 待领取，请于 "
        "2027-01-20 前领取</li>"_s
            + filler + u"<li><a href=\"http://try.test/item.htm?id=22222\">台灯</a> 审核中</li>"_s
            + filler
            + u"<li><a href=\"http://try.test/item.htm?id=33333\"><img src=\"x.png\"></a>"
              " 恭喜您获得试用资格，请在 3 天内确认领取</li>"_s
            + filler
            + u"<li><a href=\"http://try.test/item.htm?id=44444\">面霜</a> 已领取</li></ul>"
              "到第 1 页"_s);
    h.form->show();
    h.clickLabel(u"Label2"_s);
    QVERIFY(h.inFront(u"Frame2"_s));
    h.logInAndScan();
    const Notifier::Notification wins {u"2 个试用待领取"_s,
                                       u"保温杯：期限 2027-01-20\n33333：期限 3 天内"_s,
                                       Notifier::Panel::Browser};
    QCOMPARE(h.notifier.shown(), QList<Notifier::Notification> {wins});

    h.browser(1)->takeActions();
    h.notifier.chooseDefaultAction(0);
    QVERIFY(h.inFront(u"Frame1"_s));
    QCOMPARE(h.browser(1)->actions(),
             QStringList {u"navigate http://try.test/item/my_try_item.htm?type=2"_s});

    Harness none;
    none.pages.insert(appliedPage(1),
                      u"<a href=\"http://try.test/item.htm?id=22222\">台灯</a> 审核中 到第 1 页"_s);
    none.logInAndScan();
    QCOMPARE(none.status(), testSettings().CreditsLine() + u" [扫描到申请试用: 1个]"_s);
    QVERIFY(none.notifier.shown().isEmpty());

    // A scan that the window's close ends, with a win found, tells the desktop nothing.
    Harness closing;
    closing.pages.insert(appliedPage(1),
                         u"<ul><li><a href=\"http://try.test/item.htm?id=11111\">保温杯</a> 待领取"
                         "</li></ul>到第 1 页 下一页"_s);
    closing.holdAnswers = true;
    closing.form->show();
    closing.browser(1)->load(u"http://i.test/home.htm"_s,
                             u"<html><body><a>查看我的会员特权</a></body></html>"_s);
    QTRY_COMPARE(closing.heldAnswers.size(), 1);
    closing.heldAnswers.takeFirst().second();
    QTRY_COMPARE(closing.heldAnswers.size(), 1); // page 2's fetch is out
    QCOMPARE(toClaimCount(closing.form->scan().appliedTrials()), 1);
    closing.form->close();
    QCOMPARE(closing.form->scanMachine().phase(), AppliedScanMachine::Phase::Ended);
    QVERIFY(closing.notifier.shown().isEmpty());
}

// The window's close ends a collection under way and the scan, whose fetch still out is
// abandoned: its answer is never given.
void TestForm1::closingEndsTheCollectionAndTheScan()
{
    Harness h;
    h.form->show();
    h.browser(3)->onNavigate = [&h](const QString &address) {
        const int page = address.section(u"&page="_s, 1).section(u'&', 0, 0).toInt();
        h.browser(3)->setDocument(listPage({{QString::number(10000 + page)}}));
    };
    h.click(u"Command8"_s);
    h.holdAnswers = true;
    h.browser(1)->load(u"http://i.test/home.htm"_s,
                       u"<html><body><a>查看我的会员特权</a></body></html>"_s);
    QTRY_COMPARE(h.heldAnswers.size(), 1);
    QTRY_VERIFY(h.list()->topLevelItemCount() >= 1);

    h.form->close();
    QVERIFY(!h.timer(1)->isActive());
    QVERIFY(!h.timer(2)->isActive());
    QCOMPARE(h.releaseAnswers(), 0);
    QCOMPARE(h.journal.filter(u"collection-end "_s).size(), 1);
    QVERIFY(h.journal.filter(u"collection-end "_s).constFirst().endsWith(u" reason=closed"_s));
    QCOMPARE(h.journal.filter(u"applied-scan-end "_s),
             QStringList {u"mossbell: applied-scan-end pages=1 ids=0 missing-pages=none "
                          "reason=closed"_s});
}

void TestForm1::doubleClickOpensTheRowsTrial()
{
    Harness h;
    h.form->show();
    h.collect({{u"10005"_s, u"5"_s},
               {u"10012"_s, u"12"_s},
               {u"10099"_s, u"99"_s},
               {u"10100"_s, u"1"_s, true}});
    h.clickLabel(u"Label2"_s);
    // Sort by applicants, descending: the rows move, each keeps its number.
    h.list()->sortByColumnClick(5);
    QCOMPARE(columnTexts(h.list(), 1), QStringList({u"10099"_s, u"10012"_s, u"10005"_s}));
    QCOMPARE(columnTexts(h.list(), 0), QStringList({u"3"_s, u"2"_s, u"1"_s}));

    QTreeWidgetItem *row = h.list()->topLevelItem(1);
    h.list()->setCurrentItem(row);
    h.browser(1)->clearActions();
    const QRect rect = h.list()->visualItemRect(row);
    QTest::mouseClick(h.list()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(h.list()->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(h.browser(1)->actions(),
             QStringList {u"navigate http://try.test/item.htm?id=10012"_s});
    QVERIFY(h.inFront(u"Frame1"_s));
}

void TestForm1::batchAppliesTickedRowsInOrder()
{
    Harness h;
    h.collect({{u"10001"_s}, {u"10002"_s}, {u"10003"_s}, {u"10004"_s}, {u"10009"_s, u"1"_s, true}});
    for (int row : {0, 2, 3})
        h.list()->topLevelItem(row)->setCheckState(0, Qt::Checked);
    h.serveTrialPages();
    h.form->findChild<QGroupBox *>(u"Frame2"_s)->raise();
    h.browser(1)->clearActions();
    h.click(u"Command19"_s);
    QVERIFY(h.inFront(u"Frame1"_s));
    QCOMPARE(h.form->batch().BatchIds(), QStringList({u"10001"_s, u"10003"_s, u"10004"_s}));
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    // The last trial's page, which gave no reply, is watched for a late one for a reply's time.
    QTRY_COMPARE_WITH_TIMEOUT(h.browser(1)->actions().constLast(), u"endReplyWatch"_s, 5000);
    const QString passA = u"click javascript:void(0)"_s;
    const QString passB = u"click javascript:void(0);"_s;
    const QString answer = u"setInputValue J_AnswerInput 试用报告"_s;
    const QString watch = u"beginReplyWatch"_s;
    const QString mark = u"markSubmit"_s;
    // Each trial opened is watched for its reply from its page's coming, and submitted on its own
    // page, with its answer written again right before and the submit marked right before its
    // click, before the next one opens.
    QCOMPARE(h.browser(1)->actions(),
             QStringList({u"navigate http://try.test/item.htm?id=10001"_s,
                          answer,
                          watch,
                          passA,
                          answer,
                          mark,
                          passB,
                          u"navigate http://try.test/item.htm?id=10003"_s,
                          answer,
                          watch,
                          passA,
                          answer,
                          mark,
                          passB,
                          u"navigate http://try.test/item.htm?id=10004"_s,
                          answer,
                          watch,
                          passA,
                          answer,
                          mark,
                          passB,
                          u"endReplyWatch"_s}));
    for (const QString &id : {u"10001"_s, u"10003"_s, u"10004"_s})
        QCOMPARE(h.form->outcomes().value(id), submitted(u"试用报告"_s));
}

void TestForm1::batchWithoutTicks()
{
    Harness h;
    h.browser(1)->load(u"http://try.test/item.htm?id=10001"_s, trialPage({}, {}));
    QTRY_VERIFY(h.form->outcomes().contains(u"10001"_s));
    h.browser(1)->clearActions();
    h.click(u"Command19"_s);
    QCOMPARE(h.form->batch().BatchCount(), 0);
    QTRY_VERIFY(!h.form->batch().running());
    // Only the pages the batch opened are clicked, never the page that happens to be shown.
    QCOMPARE(h.browser(1)->actions(), QStringList());
}

void TestForm1::batchLeavesATrialWithoutItsAnswerUnsubmitted()
{
    Harness h;
    h.collect({{u"10001"_s}, {u"10002"_s}, {u"10003"_s}, {u"10009"_s, u"1"_s, true}});
    for (int row = 0; row < 3; ++row)
        h.list()->topLevelItem(row)->setCheckState(0, Qt::Checked);
    // The middle trial asks a question whose shop page never answers.
    h.serveTrialPages({{u"10002"_s, trialPage(u"品牌"_s, u"777"_s)}});
    h.browser(1)->clearActions();
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);

    const QStringList actions = h.browser(1)->actions();
    QCOMPARE(actions.filter(u"navigate"_s),
             QStringList({u"navigate http://try.test/item.htm?id=10001"_s,
                          u"navigate http://try.test/item.htm?id=10002"_s,
                          u"navigate http://try.test/item.htm?id=10003"_s}));
    QCOMPARE(actions.count(u"click javascript:void(0)"_s), 3);
    QCOMPARE(actions.count(u"click javascript:void(0);"_s), 2);
    // Trial 10002 gets its first pass only, then the next trial opens as usual.
    const qsizetype opened2 = actions.indexOf(u"navigate http://try.test/item.htm?id=10002"_s);
    const qsizetype opened3 = actions.indexOf(u"navigate http://try.test/item.htm?id=10003"_s);
    QCOMPARE(
        actions.mid(opened2 + 1, opened3 - opened2 - 1),
        QStringList({u"beginReplyWatch"_s, u"click javascript:void(0)"_s, u"endReplyWatch"_s}));
    const TrialOutcomes &outcomes = h.form->outcomes();
    QCOMPARE(outcomes.value(u"10001"_s), submitted(u"试用报告"_s));
    QCOMPARE(outcomes.value(u"10002"_s), TrialOutcome::notSent(TrialOutcome::Cause::NoAnswer));
    QCOMPARE(outcomes.value(u"10003"_s), submitted(u"试用报告"_s));
}

void TestForm1::secondBatchPressRestarts()
{
    Harness h;
    h.collect({{u"10001"_s}, {u"10002"_s}, {u"10009"_s, u"1"_s, true}});
    for (int row : {0, 1})
        h.list()->topLevelItem(row)->setCheckState(0, Qt::Checked);
    h.browser(1)->clearActions();
    h.serveTrialPages();
    // Press again while the first trial pauses between its passes.
    bool pressedAgain = false;
    h.browser(1)->onClickAnchors = [&](const QString &href) {
        if (href == u"javascript:void(0)" && !std::exchange(pressedAgain, true))
            h.click(u"Command19"_s);
    };
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    QStringList navigations = h.browser(1)->actions().filter(u"navigate"_s);
    // The trial under way stops where it is; the batch starts again from the first entry, and
    // each trial goes out once.
    QCOMPARE(h.browser(1)->actions().count(u"click javascript:void(0);"_s), 2);
    QCOMPARE(navigations,
             QStringList({u"navigate http://try.test/item.htm?id=10001"_s,
                          u"navigate http://try.test/item.htm?id=10001"_s,
                          u"navigate http://try.test/item.htm?id=10002"_s}));
}

void TestForm1::rowsShowTheirOutcomes()
{
    Harness h;
    // As with a screen reader running: the accessible cells follow the rows as they move.
    QAccessible::setActive(true);
    h.form->show(); // the rows of a list that was never laid out have no accessible cells
    QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
    h.collect({{u"10001"_s, u"5"_s},
               {u"10002"_s, u"9"_s},
               {u"10003"_s, u"7"_s},
               {u"10004"_s, u"3"_s},
               {u"10009"_s, u"1"_s, true}});
    for (int row = 0; row < 3; ++row)
        h.list()->topLevelItem(row)->setCheckState(0, Qt::Checked);
    h.serveTrialPages({{u"10002"_s, trialPage(u"品牌"_s, u"777"_s)}});
    const QList<QStringList> textsBefore = rowTexts(h.list());
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);

    const QString submittedText = u"已提交申请，答案：试用报告"_s;
    const QString noAnswerText
        = u"未提交：没有找到答案（商品页打不开，或商品页上没有问题的关键词）"_s;
    const QHash<QString, QString> expected {
        {u"10001"_s, submittedText}, {u"10002"_s, noAnswerText}, {u"10003"_s, submittedText}};
    const auto checkMarks = [&] {
        for (int row = 0; row < h.list()->topLevelItemCount(); ++row) {
            const QTreeWidgetItem *item = h.list()->topLevelItem(row);
            const QString description = expected.value(item->text(1));
            for (int column = 0; column < 6; ++column) {
                QCOMPARE(item->toolTip(column), description);
                QCOMPARE(accessibleDescription(h.list(), row, column), description);
            }
            QCOMPARE(item->icon(0).isNull(), description.isEmpty());
        }
    };
    checkMarks();
    QCOMPARE(rowTexts(h.list()), textsBefore); // no text, number or check state changed
    const QTreeWidgetItem *first = h.list()->topLevelItem(0);
    QVERIFY(first->icon(0).cacheKey() != h.list()->topLevelItem(1)->icon(0).cacheKey());
    QVERIFY(!first->icon(0).pixmap(16).isNull());

    // The marks go with their rows through a sort, and through unticking a row.
    h.list()->sortByColumnClick(5);
    QCOMPARE(columnTexts(h.list(), 1),
             QStringList({u"10002"_s, u"10003"_s, u"10001"_s, u"10004"_s}));
    h.list()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    checkMarks();

    // The copied list, taken from the menu with the keyboard, says what the rows show, in their
    // order.
    QGuiApplication::clipboard()->clear();
    h.list()->setFocus();
    QVERIFY(chooseFromTickMenuByKeyboard(*h.list(), u"copyList"_s));
    QTRY_VERIFY(!QGuiApplication::clipboard()->text().isEmpty());
    const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
    QCOMPARE(lines.size(), 6); // the header, four rows, and the empty rest after the last "\n"
    QCOMPARE(lines.first(), u"编号\t试品名称\t原价\t试用份数\t申请人数\t结果"_s);
    QCOMPARE(lines.last(), QString());
    for (int row = 0; row < h.list()->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = h.list()->topLevelItem(row);
        const QStringList cells = lines.at(row + 1).split(u'\t');
        QCOMPARE(cells.size(), 6);
        for (int column = 1; column < 6; ++column)
            QCOMPARE(cells.at(column - 1), item->text(column));
        QCOMPARE(cells.last(), expected.value(item->text(1)));
    }

    // A category click empties the list, marks and all.
    h.collect({{u"20001"_s}, {u"20009"_s, u"1"_s, true}}, u"Command9"_s);
    QCOMPARE(h.list()->topLevelItemCount(), 1);
    QVERIFY(h.list()->topLevelItem(0)->icon(0).isNull());
    QVERIFY(h.list()->topLevelItem(0)->toolTip(1).isEmpty());
}

void TestForm1::currentRowFollowsTheBatch()
{
    Harness h;
    h.collect({{u"10001"_s}, {u"10002"_s}, {u"10003"_s}, {u"10009"_s, u"1"_s, true}});
    for (int row : {0, 2})
        h.list()->topLevelItem(row)->setCheckState(0, Qt::Checked);
    h.serveTrialPages();
    // Whenever a trial page is asked for, the rows marked as the one being applied for.
    QList<QStringList> currentAtEachTrial;
    const auto serve = h.browser(1)->onNavigate;
    h.browser(1)->onNavigate = [&](const QString &address) {
        QStringList current;
        for (int row = 0; row < h.list()->topLevelItemCount(); ++row) {
            if (h.list()->topLevelItem(row)->toolTip(2) == u"正在申请")
                current.append(h.list()->topLevelItem(row)->text(1));
        }
        currentAtEachTrial.append(current);
        serve(address);
    };
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    // The trial being opened is the one marked, alone, until the next is opened or the batch
    // ends.
    QCOMPARE(currentAtEachTrial, QList<QStringList>({{u"10001"_s}, {u"10003"_s}}));
    for (int row = 0; row < 3; ++row)
        QVERIFY(h.list()->topLevelItem(row)->toolTip(2) != u"正在申请");
}

void TestForm1::allColumnsInView()
{
    Harness h;
    h.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
    QList<Offer> offers;
    for (int i = 0; i < 40; ++i) // enough rows for a vertical scroll bar
        offers.append({QString::number(10001 + i)});
    offers.append({u"19999"_s, u"1"_s, true});
    h.collect(offers);
    const QHeaderView *header = h.list()->header();
    const auto lastEdge
        = [header] { return header->sectionViewportPosition(5) + header->sectionSize(5); };
    QTRY_VERIFY(lastEdge() <= h.list()->viewport()->width());
    QCOMPARE(h.list()->horizontalScrollBar()->maximum(), 0);

    // A wider window gives the extra width to the name column.
    const int nameWidth = header->sectionSize(2);
    const int priceWidth = header->sectionSize(3);
    h.form->resize(h.form->width() + 200, h.form->height());
    QTRY_VERIFY(header->sectionSize(2) >= nameWidth + 150);
    QCOMPARE(header->sectionSize(3), priceWidth);
    QVERIFY(lastEdge() <= h.list()->viewport()->width());
}

void TestForm1::journalNamesEachDecision()
{
    Harness h;
    h.pages.insert(appliedPage(1),
                   u"<a href=\"http://try.test/item.htm?id=10003\">a</a> 到第 1 页"_s);
    h.logInAndScan();
    h.serveListPages(
        {{{u"10004"_s}, {u"10005"_s}},
         {{u"10001"_s}, {u"10002"_s, u"0"_s}, {u"10003"_s}, {u"10009"_s, u"1"_s, true}}});
    h.click(u"Command8"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.timer(2)->isActive(), 5000);
    h.list()->topLevelItem(2)->setCheckState(0, Qt::Checked);
    h.serveTrialPages();
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);

    QCOMPARE(h.journal.filter(u"applied-page "_s),
             QStringList {u"mossbell: applied-page page=1 try=1 fetched=yes recognised=yes ids=1 "
                          "last=yes missing=no"_s});
    QCOMPARE(h.journal.filter(u"list-page "_s),
             QStringList({u"mossbell: list-page category=1 page=1 found=2 taken=2 seen=0 "
                          "applied=0 no-applicants=0 short-id=0 ended=0"_s,
                          u"mossbell: list-page category=1 page=2 found=4 taken=1 seen=0 "
                          "applied=1 no-applicants=1 short-id=0 ended=1"_s}));
    QCOMPARE(h.journal.filter(u"mossbell: skip "_s),
             QStringList({u"mossbell: skip offer=10002 reason=no-applicants"_s,
                          u"mossbell: skip offer=10003 reason=applied"_s,
                          u"mossbell: skip offer=10009 reason=ended"_s}));
    QCOMPARE(h.journal.filter(u"collection-end"_s),
             QStringList {u"mossbell: collection-end category=1 pages=2 listed=3 reason=ended"_s});
    QCOMPARE(h.journal.filter(u"apply "_s),
             QStringList {u"mossbell: apply trial=10001 outcome=submitted answer=试用报告"_s});
}

namespace {

// Five rows whose chances (units ÷ (applicants + 1)) are 0.05, 1, 2, 0.001 and 1.
const QList<Offer> TickOffers {
    {u"10001"_s, u"99"_s, false, u"5"_s, u"10"_s, u"不锈钢保温杯"_s},
    {u"10002"_s, u"1"_s, false, u"2"_s, u"30"_s, u"MINI 风扇"_s},
    {u"10003"_s, u"4"_s, false, u"10"_s, u"20"_s, u"新款 保温杯"_s},
    {u"10004"_s, u"999"_s, false, u"1"_s, u"500"_s, u"手表"_s},
    {u"10005"_s, u"2"_s, false, u"3"_s, u"80"_s, u"茶叶"_s},
    {u"10009"_s, u"1"_s, true},
};

QStringList tickedIds(const QTreeWidget *list)
{
    QStringList ids;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        if (list->topLevelItem(row)->checkState(0) == Qt::Checked)
            ids.append(list->topLevelItem(row)->text(1));
    }
    ids.sort();
    return ids;
}

// Answers the popup that a menu item opened: "(escape)" cancels it, an empty text keeps what it
// proposes, anything else is typed in; then Enter.
void answerPopup(QWidget *list, const QString &input)
{
    QInputDialog *popup = nullptr;
    QTRY_VERIFY((popup = list->findChild<QInputDialog *>()) && popup->isVisible());
    if (input == u"(escape)") {
        QTest::keyClick(popup, Qt::Key_Escape);
        return;
    }
    if (!input.isEmpty()) {
        if (popup->inputMode() == QInputDialog::IntInput)
            popup->setIntValue(input.toInt());
        else
            popup->setTextValue(input);
    }
    QTest::keyClick(popup, Qt::Key_Return);
}

} // namespace

void TestForm1::tickMenu_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("input"); // for the popup; "(none)": the item opens no popup
    QTest::addColumn<QStringList>("before"); // the rows ticked before, by id
    QTest::addColumn<QStringList>("after");

    const QString none = u"(none)"_s;
    const QStringList all {u"10001"_s, u"10002"_s, u"10003"_s, u"10004"_s, u"10005"_s};
    QTest::newRow("tick all") << u"tickAll"_s << none << QStringList {u"10002"_s} << all;
    QTest::newRow("untick all") << u"untickAll"_s << none << QStringList {u"10001"_s, u"10003"_s}
                                << QStringList {};
    QTest::newRow("invert") << u"invertTicks"_s << none << QStringList {u"10001"_s, u"10003"_s}
                            << QStringList {u"10002"_s, u"10004"_s, u"10005"_s};
    QTest::newRow("tick by a word") << u"tickNamed"_s << u"保温杯"_s << QStringList {u"10004"_s}
                                    << QStringList {u"10001"_s, u"10003"_s, u"10004"_s};
    QTest::newRow("tick by a word, letter case aside")
        << u"tickNamed"_s << u"mini"_s << QStringList {} << QStringList {u"10002"_s};
    QTest::newRow("untick by a word")
        << u"untickNamed"_s << u"保温杯"_s << QStringList {u"10001"_s, u"10002"_s, u"10003"_s}
        << QStringList {u"10002"_s};
    QTest::newRow("a word that matches nothing")
        << u"tickNamed"_s << u"手机壳"_s << QStringList {u"10002"_s} << QStringList {u"10002"_s};
    // Chances 2, then 1 and 1: the higher price (80) wins the tie.
    QTest::newRow("two best chances")
        << u"tickBestChance"_s << u"2"_s << QStringList {} << QStringList {u"10003"_s, u"10005"_s};
    QTest::newRow("best chances add to the ticks")
        << u"tickBestChance"_s << u"1"_s << QStringList {u"10004"_s}
        << QStringList {u"10003"_s, u"10004"_s};
    QTest::newRow("the proposed 20, more than the list")
        << u"tickBestChance"_s << QString() << QStringList {} << all;
    QTest::newRow("two highest prices") << u"tickHighestPrice"_s << u"2"_s << QStringList {}
                                        << QStringList {u"10004"_s, u"10005"_s};
    QTest::newRow("escape changes nothing") << u"tickBestChance"_s << u"(escape)"_s
                                            << QStringList {u"10001"_s} << QStringList {u"10001"_s};
    QTest::newRow("tick by several words") << u"tickNamed"_s << u"风扇，手表"_s << QStringList {}
                                           << QStringList {u"10002"_s, u"10004"_s};
    QTest::newRow("untick by several words")
        << u"untickNamed"_s << u"保温杯 茶叶"_s << all << QStringList {u"10002"_s, u"10004"_s};
    QTest::newRow("only separators tick nothing")
        << u"tickNamed"_s << u" ,，、"_s << QStringList {u"10002"_s} << QStringList {u"10002"_s};
    // Prices: 10, 30, 20, 500, 80.
    QTest::newRow("price floor, an equal price included")
        << u"tickPricedAtLeast"_s << u"30"_s << QStringList {u"10001"_s}
        << QStringList {u"10001"_s, u"10002"_s, u"10004"_s, u"10005"_s};
    QTest::newRow("decimal price floor")
        << u"tickPricedAtLeast"_s << u"80.5"_s << QStringList {} << QStringList {u"10004"_s};
    QTest::newRow("an amount that is no number ticks nothing")
        << u"tickPricedAtLeast"_s << u"abc"_s << QStringList {u"10003"_s}
        << QStringList {u"10003"_s};
    QTest::newRow("no amount ticks nothing")
        << u"tickPricedAtLeast"_s << QString() << QStringList {u"10003"_s}
        << QStringList {u"10003"_s};
    QTest::newRow("escape from the price popup")
        << u"tickPricedAtLeast"_s << u"(escape)"_s << QStringList {} << QStringList {};
}

void TestForm1::tickMenu()
{
    QFETCH(QString, action);
    QFETCH(QString, input);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    Harness h;
    h.form->show();
    h.collect(TickOffers);
    for (int row = 0; row < h.list()->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = h.list()->topLevelItem(row);
        item->setCheckState(0, before.contains(item->text(1)) ? Qt::Checked : Qt::Unchecked);
    }
    const auto cells = [&] {
        QList<QStringList> rows = rowTexts(h.list());
        for (QStringList &row : rows)
            row.removeFirst(); // the check state
        return rows;
    };
    const QList<QStringList> cellsBefore = cells();
    QAction *item = h.list()->tickMenu()->findChild<QAction *>(action);
    QVERIFY(item);
    item->trigger();
    if (input != u"(none)")
        answerPopup(h.list(), input);
    QTRY_COMPARE(tickedIds(h.list()), after);
    QCOMPARE(cells(), cellsBefore); // numbers, ids, texts and order unchanged
    QVERIFY(!h.form->batch().running());

    // The ticks stay with their rows when the list is sorted.
    h.list()->sortByColumnClick(3);
    QCOMPARE(tickedIds(h.list()), after);
}

// The list menu's 申请节奏: the current pace checked; a choice made while a batch runs leaves the
// gap under way as it was, and every gap after it is drawn from the chosen range.
void TestForm1::paceMenuHoldsFromTheNextGap()
{
    Harness h;
    h.collect({{u"10001"_s}, {u"10002"_s}, {u"10009"_s, u"1"_s, true}});
    for (int row : {0, 1})
        h.list()->topLevelItem(row)->setCheckState(0, Qt::Checked);
    h.serveTrialPages();
    QMenu *menu = h.list()->paceMenu();
    QCOMPARE(menu->title(), u"申请节奏"_s);
    QVERIFY(h.list()->tickMenu()->actions().contains(menu->menuAction()));
    const auto choices = [menu] {
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts.append((action->isChecked() ? u"[x] "_s : u"[ ] "_s) + action->text());
        return texts;
    };
    // The test's default pace is Timer3's period of its timing.
    QCOMPARE(choices(),
             QStringList({u"[x] 0.06 秒（默认）"_s, u"[ ] 5–10 秒"_s, u"[ ] 10–30 秒"_s,
                          u"[ ] 30–60 秒"_s}));

    h.browser(1)->clearActions();
    h.click(u"Command19"_s);
    QVERIFY(h.timer(3)->isActive());
    menu->findChild<QAction *>(u"pace1"_s)->trigger();
    QCOMPARE(choices(),
             QStringList({u"[ ] 0.06 秒（默认）"_s, u"[x] 5–10 秒"_s, u"[ ] 10–30 秒"_s,
                          u"[ ] 30–60 秒"_s}));
    QCOMPARE(h.timer(3)->interval(), 60);
    QTRY_VERIFY_WITH_TIMEOUT(h.form->outcomes().contains(u"10001"_s), 5000);
    QVERIFY(h.form->batch().running());
    QVERIFY(h.timer(3)->isActive());
    const int gap = h.timer(3)->interval();
    QVERIFY2(gap >= 5000 && gap <= 10000, qPrintable(QString::number(gap)));
    QCOMPARE(h.journal.filter(u"mossbell: pace ms="_s),
             QStringList({u"mossbell: pace ms=60"_s, u"mossbell: pace ms=%1"_s.arg(gap)}));
    QCOMPARE(h.browser(1)->actions().filter(u"navigate"_s),
             QStringList({u"navigate http://try.test/item.htm?id=10001"_s}));
    QVERIFY2(h.status().contains(u"节奏 5–10 秒"_s), qPrintable(h.status()));
    h.list()->tickMenu()->findChild<QAction *>(u"stopBatch"_s)->trigger();
    QVERIFY(!h.form->batch().running());
    QVERIFY(!h.timer(3)->isActive());
}

void TestForm1::tickMenuByKeyboard()
{
    Harness h;
    h.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
    h.clickLabel(u"Label2"_s);
    h.collect(TickOffers);
    TrialListView *list = h.list();
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(1));

    // Space ticks and unticks the current row.
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(tickedIds(list), QStringList {u"10002"_s});
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(tickedIds(list), QStringList {});

    // A right click opens the menu where it was made.
    const QPoint clicked = list->visualItemRect(list->topLevelItem(2)).center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, clicked,
                                 list->viewport()->mapToGlobal(clicked));
    QApplication::sendEvent(list->viewport(), &rightClick);
    QTRY_VERIFY(list->tickMenu()->isVisible());
    QCOMPARE(list->tickMenu()->pos(), list->viewport()->mapToGlobal(clicked));
    QTest::keyClick(list->tickMenu(), Qt::Key_Escape);
    QTRY_VERIFY(!list->tickMenu()->isVisible());

    // Shift+F10 opens the menu and Escape closes it again.
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(list->tickMenu()->isVisible());
    QTest::keyClick(list->tickMenu(), Qt::Key_Escape);
    QTRY_VERIFY(!list->tickMenu()->isVisible());

    // The menu key, then down to "the best chances" and Enter, a count, Enter.
    QVERIFY(chooseFromTickMenuByKeyboard(*list, u"tickBestChance"_s));
    answerPopup(list, u"2"_s);
    QTRY_COMPARE(tickedIds(list), QStringList({u"10003"_s, u"10005"_s}));
}

void TestForm1::dailyLimitDuringWaitEndsBatch()
{
    Harness h;
    h.collect({{u"10001"_s}, {u"10002"_s}, {u"10003"_s}, {u"10009"_s, u"1"_s, true}});
    for (int row = 0; row < 3; ++row)
        h.list()->topLevelItem(row)->setCheckState(0, Qt::Checked);
    h.serveTrialPages();
    h.browser(1)->clearActions();
    // The service answers the first trial's submit with its daily-limit page.
    h.browser(1)->onClickAnchors = [&](const QString &href) {
        if (href == u"javascript:void(0);" && h.browser(1)->locationUrl().endsWith(u"10001")) {
            h.browser(1)->load(u"http://try.test/item.htm?id=10001"_s,
                               u"<html><body>今天申请的次数已经达到上限</body></html>"_s);
        }
    };
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    // The batch ends where the service said no: the next trial is not opened.
    QCOMPARE(h.form->batch().BatchIndex(), 1);
    QCOMPARE(h.browser(1)->actions().filter(u"navigate"_s),
             QStringList {u"navigate http://try.test/item.htm?id=10001"_s});
    QCOMPARE(h.browser(1)->actions().count(u"click javascript:void(0);"_s), 1);
    const TrialOutcomes &outcomes = h.form->outcomes();
    const TrialOutcome limit = TrialOutcome::notReached(TrialOutcome::Cause::DailyLimit);
    // The limit came in answer to 10001's submit: it went out, and the service did not take it.
    QCOMPARE(outcomes.value(u"10001"_s),
             TrialOutcome::refused(TrialOutcome::Cause::DailyLimit, {}));
    QVERIFY(!outcomes.maySendAgain(u"10001"_s));
    QCOMPARE(outcomes.value(u"10002"_s), limit);
    QCOMPARE(outcomes.value(u"10003"_s), limit);
    // The daily limit is told on the rows; the status line keeps its text.
    QVERIFY(!h.status().contains(u"批量申请已停止"));
}

namespace {

// What the service shows when the main browser is sent to a trial's address.
struct ServedPage
{
    enum class Kind { Trial, Login, Verification, Failed, NeverLoads };
    Kind kind = Kind::Trial;
    QString html = {}; // for Trial: the page; empty: a report trial's
    LoadFailure failure = {}; // for Failed
};

const QString loginPageHtml = u"<html><head><title>登录</title></head><body><form>"
                              "<a href=\"javascript:void(0)\">短信登录</a>"
                              "<a href=\"javascript:void(0);\">登录</a></form></body></html>"_s;
const QString verificationPageHtml = u"<html><head><title>访问受限</title></head><body>"
                                     "<p>请输入验证码</p><a href=\"javascript:void(0)\">换一张</a>"
                                     "<a href=\"javascript:void(0);\">确定</a></body></html>"_s;

// The main browser shows what `served` says for each trial it is sent to, after returning to the
// event loop as a real load would; a trial not named gets a report trial's page.
void serveService(Harness &h, const QHash<QString, ServedPage> &served)
{
    h.browser(1)->onNavigate = [&h, served](const QString &address) {
        const QString marker = u"http://try.test/item.htm?id="_s;
        if (!address.startsWith(marker))
            return;
        const ServedPage page = served.value(address.sliced(marker.size()));
        if (page.kind == ServedPage::Kind::NeverLoads) {
            h.browser(1)->clearDocument();
            return;
        }
        QTimer::singleShot(0, h.browsers[0], [&h, address, page] {
            if (h.browser(1)->locationUrl() != address)
                return;
            switch (page.kind) {
            case ServedPage::Kind::Trial:
                h.browser(1)->load(address, page.html.isEmpty() ? trialPage({}, {}) : page.html);
                break;
            case ServedPage::Kind::Login: // the service redirects to its login page
                h.browser(1)->load(u"http://login.test/?redirect="_s
                                       + QString::fromLatin1(QUrl::toPercentEncoding(address)),
                                   loginPageHtml);
                break;
            case ServedPage::Kind::Verification:
                h.browser(1)->load(address, verificationPageHtml);
                break;
            case ServedPage::Kind::Failed:
                h.browser(1)->failLoad(address, page.failure,
                                       u"<html><body>价值 :服务器出错了</body></html>"_s);
                break;
            case ServedPage::Kind::NeverLoads:
                break;
            }
        });
    };
}

// Collects `ids` as one list page and ticks them all.
void collectAndTick(Harness &h, const QStringList &ids)
{
    QList<Offer> offers;
    for (const QString &id : ids)
        offers.append({id});
    offers.append({u"10999"_s, u"1"_s, true});
    h.collect(offers);
    for (int row = 0; row < h.list()->topLevelItemCount(); ++row)
        h.list()->topLevelItem(row)->setCheckState(0, Qt::Checked);
}

} // namespace

using ServedPages = QHash<QString, ServedPage>;
Q_DECLARE_METATYPE(ServedPage)

// The status line's pieces each stay until their own work ends them: the scan's count through a
// collection and a batch, the collection's notice through a batch begun during it, a batch's stop
// through a collection, until the next batch begins.
void TestForm1::statusLinePiecesKeepApart()
{
    Harness h;
    h.pages.insert(appliedPage(1),
                   u"<a href=\"http://try.test/item.htm?id=30003\">a</a> 到第 1 页"_s);
    h.logInAndScan();
    const QString credits = testSettings().CreditsLine();
    const QString scan = u" [扫描到申请试用: 1个]"_s;
    QCOMPARE(h.status(), credits + scan);

    collectAndTick(h, {u"10001"_s, u"10002"_s});
    QCOMPARE(h.status(), credits + scan);

    // The service shows its login page for the second trial: the batch stops and says why.
    serveService(h, {{u"10002"_s, {ServedPage::Kind::Login}}});
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    QVERIFY2(h.status().endsWith(scan), qPrintable(h.status()));
    const QString stopped = h.status().chopped(scan.size());
    QVERIFY(!stopped.isEmpty() && stopped != credits);

    // A collection's notice leads while it runs; the stop and the count stay.
    const QString collecting = u"正在采集[淘宝试用][服装/配饰]栏目信息中,请稍等......."_s;
    QStringList *shown = h.recordStatusAfterTicks(2);
    h.serveCategoryPages({{100, {{{u"20001"_s}, {u"20009"_s, u"1"_s, true}}}}});
    QTest::mouseClick(h.control<QPushButton>(u"Command9"_s), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(h.status(), collecting + scan + u"  ["_s + stopped + u']');
    QTRY_VERIFY_WITH_TIMEOUT(!h.timer(2)->isActive(), 5000);
    QCOMPARE(shown->constFirst(),
             collecting + scan + u"  [第 1 页 · 已列出 2 个]  ["_s + stopped + u']');
    QCOMPARE(h.status(), stopped + scan);

    // A batch begun during a collection ends the old stop but not the collection's notice.
    h.serveCategoryPages({{58, {{{u"58001"_s}, {u"58009"_s, u"1"_s, true}}}}});
    QTest::mouseClick(h.control<QPushButton>(u"Command10"_s), Qt::LeftButton, Qt::ControlModifier);
    h.click(u"Command19"_s);
    QVERIFY2(h.status().startsWith(u"正在采集[淘宝试用][美食保健]栏目信息中"_s),
             qPrintable(h.status()));
    QVERIFY(!h.status().contains(stopped));
    QVERIFY(h.status().contains(scan));
    QTRY_VERIFY_WITH_TIMEOUT(!h.timer(2)->isActive() && !h.form->batch().running(), 10000);
    QVERIFY2(h.status().endsWith(scan), qPrintable(h.status()));
}

void TestForm1::batchMeetsPagesThatAreNotItsTrial_data()
{
    QTest::addColumn<ServedPages>("served");
    QTest::addColumn<QList<TrialOutcome>>("outcomes"); // of 10001 to 10004
    QTest::addColumn<int>("opened"); // trials the batch opened
    QTest::addColumn<QString>("status"); // the status line afterwards; empty: the credits line

    using Kind = ServedPage::Kind;
    using Cause = TrialOutcome::Cause;
    const TrialOutcome sent = TrialOutcome::submitted(u"试用报告"_s);
    const ServedPage login {Kind::Login};
    QTest::newRow("login ends at the third trial")
        << ServedPages {{u"10003"_s, login}, {u"10004"_s, login}}
        << QList<TrialOutcome> {sent, sent, TrialOutcome::notSent(Cause::LoginEnded).resuming(),
                                TrialOutcome::notReached(Cause::LoginEnded).resuming()}
        << 3 << u"批量申请已停止：登录已失效，请重新登录，登录后将自动继续"_s;
    QTest::newRow("verification page at the second trial")
        << ServedPages {{u"10002"_s, {Kind::Verification}}}
        << QList<
               TrialOutcome> {sent,
                              TrialOutcome::notSent(Cause::OtherPage, u"访问受限"_s).resuming(),
                              TrialOutcome::notReached(Cause::OtherPage, u"访问受限"_s).resuming(),
                              TrialOutcome::notReached(Cause::OtherPage, u"访问受限"_s).resuming()}
        << 2 << u"批量申请已停止：网站显示了别的页面（访问受限）；回到试用页后将自动继续"_s;
    QTest::newRow("one failed load, then good pages")
        << ServedPages {{u"10002"_s, {Kind::Failed, {}, {500, {}}}}}
        << QList<TrialOutcome> {sent, TrialOutcome::notSent(Cause::LoadFailed, u"HTTP 500"_s), sent,
                                sent}
        << 4 << QString();
    QTest::newRow("two failed loads in a row")
        << ServedPages {{u"10002"_s, {Kind::Failed, {}, {502, {}}}},
                        {u"10003"_s, {Kind::Failed, {}, {0, u"连接被重置"_s}}}}
        << QList<TrialOutcome> {sent, TrialOutcome::notSent(Cause::LoadFailed, u"HTTP 502"_s),
                                TrialOutcome::notSent(Cause::LoadFailed, u"连接被重置"_s),
                                TrialOutcome::notReached(Cause::LoadFailed, u"连接被重置"_s)}
        << 3 << u"批量申请已停止：试用页接连没有打开（连接被重置）"_s;
    const QString certificate = u"net::ERR_CERT_AUTHORITY_INVALID"_s;
    const ServedPage refused {Kind::Failed, {}, {0, certificate, true}};
    const TrialOutcome notSentForItsCertificate
        = TrialOutcome::notSent(Cause::LoadFailed, u"证书错误："_s + certificate);
    QTest::newRow("a trial page refused for its certificate, then good pages")
        << ServedPages {{u"10002"_s, refused}}
        << QList<TrialOutcome> {sent, notSentForItsCertificate, sent, sent} << 4 << QString();
    // Until the main browser's next page, the status line names the page and its certificate.
    QTest::newRow("the last trial page refused for its certificate")
        << ServedPages {{u"10004"_s, refused}}
        << QList<TrialOutcome> {sent, sent, sent, notSentForItsCertificate} << 4
        << testSettings().CreditsLine()
            + u"  [证书错误，未能打开 http://try.test/item.htm?id=10004（"_s + certificate
            + u"）]"_s;
    QTest::newRow("a trial page still loading at the submitting pass")
        << ServedPages {{u"10002"_s, {Kind::NeverLoads}}}
        << QList<TrialOutcome> {sent, TrialOutcome::notSent(Cause::StillLoading), sent, sent} << 4
        << QString();
    QTest::newRow("a question trial without its answer field")
        << ServedPages {{u"10002"_s,
                         {Kind::Trial,
                          QString(trialPage(u"品牌"_s, u"777"_s))
                              .remove(QRegularExpression(u"<input[^>]*>"_s))}}}
        << QList<TrialOutcome> {sent, TrialOutcome::notSent(Cause::NoAnswerField), sent, sent} << 4
        << QString();
    QTest::newRow("a trial page without its submitting link")
        << ServedPages {{u"10002"_s,
                         {Kind::Trial,
                          QString(trialPage({}, {}))
                              .remove(u"<a href=\"javascript:void(0);\">"
                                      "提交</a>"_s)}}}
        << QList<TrialOutcome> {sent, TrialOutcome::notSent(Cause::NoSubmitLink), sent, sent} << 4
        << QString();
}

void TestForm1::batchMeetsPagesThatAreNotItsTrial()
{
    QFETCH(ServedPages, served);
    QFETCH(QList<TrialOutcome>, outcomes);
    QFETCH(int, opened);
    QFETCH(QString, status);

    Harness h;
    const QStringList ids {u"10001"_s, u"10002"_s, u"10003"_s, u"10004"_s};
    collectAndTick(h, ids);
    serveService(h, served);
    // The address and the document shown at each click.
    QList<std::pair<QString, QString>> clickedOn;
    h.browser(1)->onClickAnchors = [&h, &clickedOn](const QString &) {
        const DocumentSnapshot *document = h.browser(1)->document();
        clickedOn.append({h.browser(1)->locationUrl(),
                          document ? document->bodyInnerHtml().toString() : QString()});
    };
    h.browser(1)->clearActions();
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);

    // Every click landed on a trial page the service really showed at that trial's address, never
    // on another page: the login page's address names no trial, and fails here.
    const QString trialAddress = u"http://try.test/item.htm?id="_s;
    for (const auto &[address, body] : std::as_const(clickedOn)) {
        QVERIFY2(address.startsWith(trialAddress), qPrintable(address));
        const ServedPage page = served.value(address.sliced(trialAddress.size()));
        QVERIFY2(page.kind == ServedPage::Kind::Trial, qPrintable(address));
        const QString html = page.html.isEmpty() ? trialPage({}, {}) : page.html;
        QCOMPARE(body, DocumentSnapshot::fromHtml(html).bodyInnerHtml().toString());
    }
    QCOMPARE(h.browser(1)->actions().filter(u"navigate"_s).size(), opened);
    const qsizetype sentCount = std::count_if(outcomes.cbegin(), outcomes.cend(), [](auto &o) {
        return o.kind == TrialOutcome::Kind::Submitted;
    });
    QCOMPARE(h.browser(1)->actions().count(u"click javascript:void(0);"_s), sentCount);
    for (int i = 0; i < ids.size(); ++i) {
        QCOMPARE(h.form->outcomes().value(ids[i]), outcomes[i]);
        // One journal line per trial, with the same outcome and cause.
        const QStringList lines = h.journal.filter(u"apply trial="_s + ids[i] + u' ');
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(u"outcome="_s + TrialOutcome::kindName(outcomes[i].kind)));
        if (outcomes[i].kind != TrialOutcome::Kind::Submitted)
            QVERIFY(
                lines.first().contains(u"cause="_s + TrialOutcome::causeName(outcomes[i].cause)));
    }
    QCOMPARE(h.status(), status.isEmpty() ? testSettings().CreditsLine() : status);
}

void TestForm1::batchGoesOnAfterANewLogin()
{
    Harness h;
    const QStringList ids {u"10001"_s, u"10002"_s, u"10003"_s};
    collectAndTick(h, ids);
    serveService(
        h, {{u"10002"_s, {ServedPage::Kind::Login}}, {u"10003"_s, {ServedPage::Kind::Login}}});
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    QCOMPARE(h.form->outcomes().value(u"10002"_s).cause, TrialOutcome::Cause::LoginEnded);
    QCOMPARE(h.status(), u"批量申请已停止：登录已失效，请重新登录，登录后将自动继续"_s);

    // The user logs in again: the batch goes on by itself with the trials that did not go out,
    // each once, and the status line no longer says it stopped.
    serveService(h, {});
    h.browser(1)->clearActions();
    const QString personalCentre = u"<html><body>查看我的会员特权</body></html>"_s;
    h.browser(1)->load(u"http://i.test/my.htm"_s, personalCentre);
    QVERIFY(h.form->batch().running());
    QCOMPARE(h.status(), testSettings().CreditsLine());
    // Once per stop: the personal centre shown again while the batch goes on does not start it
    // over.
    h.browser(1)->load(u"http://i.test/my.htm"_s, personalCentre);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    QCOMPARE(h.browser(1)->actions().filter(u"navigate"_s),
             QStringList({u"navigate http://try.test/item.htm?id=10002"_s,
                          u"navigate http://try.test/item.htm?id=10003"_s}));
    QCOMPARE(h.browser(1)->actions().count(u"click javascript:void(0);"_s), 2);
    for (const QString &id : ids)
        QCOMPARE(h.form->outcomes().value(id), submitted(u"试用报告"_s));
    QCOMPARE(h.journal.filter(u"batch-resume"_s).size(), 1);
    QCOMPARE(h.journal.filter(u"batch-start"_s).size(), 2);

    // Another login later resumes nothing: the batch has ended.
    h.browser(1)->load(u"http://i.test/my.htm"_s, personalCentre);
    QVERIFY(!h.form->batch().running());
    QCOMPARE(h.journal.filter(u"batch-resume"_s).size(), 1);
}

void TestForm1::loginLandingAnywhereLetsTheBatchGoOn_data()
{
    QTest::addColumn<QString>("landing"); // where the service sends the user after the login
    QTest::addColumn<QString>("html");

    QTest::newRow("the trial centre")
        << u"http://try.test"_s << u"<html><body>试用中心</body></html>"_s;
    QTest::newRow("the applied trials") << u"http://try.test/item/my_try_item.htm?type=2"_s
                                        << u"<html><body>已申请</body></html>"_s;
    QTest::newRow("the trial where the login ended")
        << u"http://try.test/item.htm?id=10002"_s << QString(trialPage({}, {}));
}

// A login lands wherever the service sends it: the first page that the login page leads to lets
// the waiting batch go on, though it is neither the personal centre nor the trial's own page. A
// page that the window's own buttons open meanwhile does not.
void TestForm1::loginLandingAnywhereLetsTheBatchGoOn()
{
    QFETCH(QString, landing);
    QFETCH(QString, html);

    Harness h;
    collectAndTick(h, {u"10001"_s, u"10002"_s, u"10003"_s});
    serveService(h, {{u"10002"_s, {ServedPage::Kind::Login}}});
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(h.form->batch().waitsForLogin(), 5000);

    // 试用中心, from the window: no login has happened.
    h.click(u"Command4"_s);
    h.browser(1)->load(u"http://try.test"_s, u"<html><body>试用中心</body></html>"_s);
    QVERIFY(h.form->batch().waitsForLogin());

    // The login page, then the page the login leads to.
    serveService(h, {});
    h.browser(1)->load(u"http://login.test/?redirect=x"_s, loginPageHtml);
    QVERIFY(h.form->batch().waitsForLogin());
    h.browser(1)->clearActions();
    h.browser(1)->load(landing, html);
    QVERIFY(h.form->batch().running());
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    QCOMPARE(h.browser(1)->actions().filter(u"navigate"_s),
             QStringList({u"navigate http://try.test/item.htm?id=10002"_s,
                          u"navigate http://try.test/item.htm?id=10003"_s}));
    for (const QString &id : {u"10001"_s, u"10002"_s, u"10003"_s})
        QCOMPARE(h.form->outcomes().value(id), submitted(u"试用报告"_s));
}

void TestForm1::waitForTheLoginEnds_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("a category clicked empties the list") << u"emptied"_s;
    QTest::newRow("Esc") << u"esc"_s;
    QTest::newRow("the list menu's stop") << u"menu"_s;
    QTest::newRow("批量申请 with nothing ticked") << u"press"_s;
}

// A batch that waits for a new login is a batch: it can be stopped, or replaced, and then the
// login that comes later opens none of its trials again.
void TestForm1::waitForTheLoginEnds()
{
    QFETCH(QString, how);

    Harness h;
    h.form->show();
    QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
    collectAndTick(h, {u"10001"_s, u"10002"_s});
    serveService(h, {{u"10001"_s, {ServedPage::Kind::Login}}});
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(h.form->batch().waitsForLogin(), 5000);
    // Waiting, it still counts as the batch under way: the menu and Esc stop it.
    QAction *stop = h.list()->tickMenu()->actions().constFirst();
    QVERIFY(stop->isVisible());
    QCOMPARE(h.list()->topLevelItem(1)->toolTip(1),
             u"未申请：登录已失效，请重新登录，登录后将自动继续"_s);

    const QString stoppedByUser
        = u"批量申请已停止：你停止了批量申请；再按“批量申请”会接着提交还没有提交的试用"_s;
    if (how == u"emptied") {
        // A plain click, whatever keys earlier tests left held.
        h.serveListPages({{{u"20001"_s}, {u"20009"_s, u"1"_s, true}}});
        QTest::mouseClick(h.control<QPushButton>(u"Command9"_s), Qt::LeftButton, Qt::NoModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!h.timer(2)->isActive(), 5000);
        QCOMPARE(columnTexts(h.list(), 1), QStringList {u"20001"_s});
    } else if (how == u"esc") {
        QTest::keyClick(h.control(u"Text1"_s), Qt::Key_Escape);
        QCOMPARE(h.status(), stoppedByUser);
    } else if (how == u"menu") {
        stop->trigger();
        QCOMPARE(h.status(), stoppedByUser);
        // The rows no longer say that the batch goes on by itself.
        QCOMPARE(h.list()->topLevelItem(1)->toolTip(1),
                 u"未申请：登录已失效，请重新登录后再按“批量申请”继续"_s);
    } else {
        for (int row = 0; row < h.list()->topLevelItemCount(); ++row)
            h.list()->topLevelItem(row)->setCheckState(0, Qt::Unchecked);
        h.click(u"Command19"_s);
        QTRY_VERIFY_WITH_TIMEOUT(h.form->batch().phase() == BatchDriver::Phase::Finished, 5000);
        QCOMPARE(h.status(), testSettings().CreditsLine());
    }
    QVERIFY(!h.form->batch().holdsMainBrowser());
    QVERIFY(!stop->isVisible());
    QVERIFY(!h.status().contains(u"自动继续"_s));

    serveService(h, {});
    h.browser(1)->clearActions();
    h.browser(1)->load(u"http://i.test/my.htm"_s, u"<html><body>查看我的会员特权</body></html>"_s);
    QVERIFY(!h.form->batch().running());
    QVERIFY(h.journal.filter(u"batch-resume"_s).isEmpty());
    QCOMPARE(h.browser(1)->actions(), QStringList());
}

void TestForm1::lastTrialsSettleIsStillTheBatch()
{
    Harness h;
    collectAndTick(h, {u"10001"_s, u"10002"_s});
    h.serveTrialPages();
    // 试用中心 is clicked while the last trial pauses between its two passes.
    h.browser(1)->onClickAnchors = [&h](const QString &href) {
        if (href == u"javascript:void(0)" && h.browser(1)->locationUrl().endsWith(u"10002")) {
            QVERIFY(h.form->batch().running());
            h.click(u"Command4"_s);
        }
    };
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    using Cause = TrialOutcome::Cause;
    QCOMPARE(h.form->outcomes().value(u"10001"_s), submitted(u"试用报告"_s));
    QCOMPARE(h.form->outcomes().value(u"10002"_s), TrialOutcome::notSent(Cause::LeftByUser));
    QCOMPARE(h.browser(1)->actions().count(u"click javascript:void(0);"_s), 1);
    QCOMPARE(h.status(),
             u"批量申请已停止：你打开了别的页面；再按“批量申请”会接着提交还没有提交的试用"_s);
    QCOMPARE(h.journal.filter(u"batch-stopped cause=left-by-user"_s).size(), 1);
    QVERIFY(h.journal.filter(u"batch-end"_s).isEmpty());
    // A trial page that comes now is the user's own: the single application may take it.
    h.browser(1)->load(u"http://try.test/item.htm?id=10002"_s, trialPage({}, {}));
    QTRY_COMPARE(h.form->outcomes().value(u"10002"_s), submitted(u"试用报告"_s));
}

void TestForm1::dailyLimitAtTheLastSubmitStopsTheBatch()
{
    Harness h;
    collectAndTick(h, {u"10001"_s, u"10002"_s});
    h.serveTrialPages();
    // The service answers the last trial's submit with its daily-limit page.
    h.browser(1)->onClickAnchors = [&h](const QString &href) {
        if (href == u"javascript:void(0);" && h.browser(1)->locationUrl().endsWith(u"10002")) {
            h.browser(1)->load(u"http://try.test/item.htm?id=10002"_s,
                               u"<html><body>今天申请的次数已经达到上限</body></html>"_s);
        }
    };
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    QCOMPARE(h.journal.filter(u"mossbell: daily-limit "_s),
             QStringList {u"mossbell: daily-limit batch-stopped=yes"_s});
    QCOMPARE(h.journal.filter(u"batch-stopped cause=daily-limit"_s).size(), 1);
    QVERIFY(h.journal.filter(u"batch-end"_s).isEmpty());
    QCOMPARE(h.form->outcomes().value(u"10001"_s), submitted(u"试用报告"_s));
    QCOMPARE(h.form->outcomes().value(u"10002"_s),
             TrialOutcome::refused(TrialOutcome::Cause::DailyLimit, {}));
}

void TestForm1::userStopsABatch_data()
{
    QTest::addColumn<QString>("how"); // Esc with the focus on this control, or the menu item

    QTest::newRow("Esc in the address box") << u"Text1"_s;
    QTest::newRow("Esc in the web page") << u"WebBrowser1"_s;
    QTest::newRow("Esc on a button") << u"Command4"_s;
    QTest::newRow("the list menu's first item") << u"menu"_s;
}

void TestForm1::userStopsABatch()
{
    QFETCH(QString, how);

    Harness h;
    h.form->show();
    QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
    collectAndTick(h, {u"10001"_s, u"10002"_s, u"10003"_s});
    h.serveTrialPages();
    QStringList afterStop; // every action asked of the main browser after the stop
    bool stopped = false;
    h.browser(1)->onClickAnchors = [&](const QString &href) {
        if (stopped)
            afterStop.append(href);
        // The stop comes while the first trial pauses between its passes.
        if (href == u"javascript:void(0)" && !std::exchange(stopped, true)) {
            if (how == u"menu") {
                QAction *item = h.list()->tickMenu()->actions().constFirst();
                QCOMPARE(item->text(), u"停止批量申请"_s);
                QVERIFY(item->isVisible());
                item->trigger();
            } else {
                QWidget *focus
                    = how == u"WebBrowser1" ? h.browser(1)->view() : h.control<QWidget>(how);
                focus->setFocus();
                QTRY_VERIFY(focus->hasFocus());
                QTest::keyClick(focus, Qt::Key_Escape);
            }
        }
    };
    const auto serve = h.browser(1)->onNavigate;
    h.browser(1)->onNavigate = [&](const QString &address) {
        if (stopped)
            afterStop.append(address);
        serve(address);
    };
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(stopped && !h.form->batch().running(), 5000);
    // Nothing more is clicked or opened once it stopped.
    QCOMPARE(afterStop, QStringList());
    using Cause = TrialOutcome::Cause;
    QCOMPARE(h.form->outcomes().value(u"10001"_s), TrialOutcome::notSent(Cause::StoppedByUser));
    for (const QString &id : {u"10002"_s, u"10003"_s})
        QCOMPARE(h.form->outcomes().value(id), TrialOutcome::notReached(Cause::StoppedByUser));
    QCOMPARE(h.status(),
             u"批量申请已停止：你停止了批量申请；再按“批量申请”会接着提交还没有提交的试用"_s);
    QVERIFY(!h.list()->tickMenu()->actions().constFirst()->isVisible());

    // 批量申请 again sends exactly what has not gone out.
    h.browser(1)->onClickAnchors = {};
    h.browser(1)->onNavigate = serve;
    h.browser(1)->clearActions();
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    QCOMPARE(h.browser(1)->actions().filter(u"navigate"_s).size(), 3);
    for (const QString &id : {u"10001"_s, u"10002"_s, u"10003"_s})
        QCOMPARE(h.form->outcomes().value(id), submitted(u"试用报告"_s));
}

// Esc right after the submit's click, before the service's reply has been read: the submit went
// out, so the trial counts as sent, says that its reply was not awaited, and never goes out again.
void TestForm1::escInTheReplyWaitKeepsTheSubmitSent()
{
    Harness h;
    h.form->show();
    QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
    collectAndTick(h, {u"10001"_s, u"10002"_s});
    h.serveTrialPages();
    h.browser(1)->onClickAnchors = [&h](const QString &href) {
        if (href == u"javascript:void(0);" && h.browser(1)->locationUrl().endsWith(u"10001")) {
            QCOMPARE(h.form->batch().phase(), BatchDriver::Phase::Submitted);
            QTest::keyClick(h.control(u"Text1"_s), Qt::Key_Escape);
        }
    };
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().holdsMainBrowser(), 5000);
    using Cause = TrialOutcome::Cause;
    QCOMPARE(h.form->outcomes().value(u"10001"_s), TrialOutcome::submittedUnread(u"试用报告"_s));
    QCOMPARE(h.list()->topLevelItem(0)->toolTip(1), u"已提交，未等到网站回复；答案：试用报告"_s);
    QCOMPARE(h.form->outcomes().value(u"10002"_s), TrialOutcome::notReached(Cause::StoppedByUser));
    QCOMPARE(h.journal.filter(u"apply trial=10001 "_s),
             QStringList {u"mossbell: apply trial=10001 outcome=submitted answer=试用报告 "
                          "cause=reply-unread"_s});
    QCOMPARE(h.status(),
             u"批量申请已停止：你停止了批量申请；再按“批量申请”会接着提交还没有提交的试用"_s);

    // 批量申请 again leaves it out.
    h.browser(1)->onClickAnchors = {};
    h.browser(1)->clearActions();
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    QCOMPARE(h.browser(1)->actions().filter(u"navigate"_s),
             QStringList {u"navigate http://try.test/item.htm?id=10002"_s});
}

void TestForm1::escStopsACollectionAndABatchAtOnce()
{
    Harness h(waitingBatchTiming());
    h.form->show();
    QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
    h.startWaitingBatch();
    // A category without end: every page brings a new offer.
    h.browser(3)->onNavigate = [&h](const QString &address) {
        const int page = address.section(u"&page="_s, 1).section(u'&', 0, 0).toInt();
        h.browser(3)->setDocument(listPage({{QString::number(10000 + page)}}));
    };
    h.click(u"Command8"_s);
    QVERIFY(h.timer(2)->isActive());
    QVERIFY(h.form->batch().running());

    EscapeRecorder escapes;
    h.control(u"Text1"_s)->installEventFilter(&escapes);
    QTest::keyClick(h.control(u"Text1"_s), Qt::Key_Escape);
    QCOMPARE(escapes.count, 0); // taken by the window, not by the focused control
    QVERIFY(!h.timer(2)->isActive());
    QVERIFY(!h.form->batch().running());
    QCOMPARE(h.form->batch().stopCause(), std::optional(TrialOutcome::Cause::StoppedByUser));
    QVERIFY(h.journal.filter(u"collection-end"_s).constLast().endsWith(u" reason=stopped"_s));

    // With nothing to stop, Esc reaches the focused control again.
    QTest::keyClick(h.control(u"Text1"_s), Qt::Key_Escape);
    QCOMPARE(escapes.count, 1);
}

void TestForm1::closingStopsTheBatch()
{
    Harness h;
    h.form->show();
    collectAndTick(h, {u"10001"_s, u"10002"_s});
    h.serveTrialPages();
    // The window is closed while the first trial pauses between its passes.
    h.browser(1)->onClickAnchors = [&h](const QString &href) {
        if (href == u"javascript:void(0)")
            h.form->close();
    };
    h.browser(1)->clearActions();
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    QVERIFY(!h.form->isVisible());
    // Nothing more is submitted or opened: no timer of the batch runs, and the page completing
    // again, which would take a running batch on, does nothing.
    for (const QTimer *timer : h.form->findChild<BatchRunner *>()->findChildren<QTimer *>())
        QVERIFY(!timer->isActive());
    QCOMPARE(h.browser(1)->actions(),
             QStringList({u"navigate http://try.test/item.htm?id=10001"_s,
                          u"setInputValue J_AnswerInput 试用报告"_s, u"beginReplyWatch"_s,
                          u"click javascript:void(0)"_s, u"endReplyWatch"_s}));
    h.browser(1)->load(u"http://try.test/item.htm?id=10001"_s, trialPage({}, {}));
    QCOMPARE(h.browser(1)->actions().filter(u"click"_s),
             QStringList {u"click javascript:void(0)"_s});
    QCOMPARE(h.browser(1)->actions().filter(u"navigate"_s).size(), 1);
    QCOMPARE(h.journal.filter(u"batch-stopped"_s),
             QStringList {u"mossbell: batch-stopped cause=window-closed detail=\"\""_s});
    QCOMPARE(h.form->outcomes().value(u"10001"_s),
             TrialOutcome::notSent(TrialOutcome::Cause::WindowClosed));
}

void TestForm1::usersOwnBrowsingStopsTheBatch_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("后退") << u"Command1"_s;
    QTest::newRow("前进") << u"Command2"_s;
    QTest::newRow("刷新") << u"Command3"_s;
    QTest::newRow("转到") << u"Command7"_s;
    QTest::newRow("已申请") << u"Command5"_s;
    QTest::newRow("a link inside the page") << u"link"_s;
}

void TestForm1::usersOwnBrowsingStopsTheBatch()
{
    QFETCH(QString, how);

    Harness h;
    collectAndTick(h, {u"10001"_s, u"10002"_s, u"10003"_s});
    h.serveTrialPages();
    h.browser(1)->onClickAnchors = [&](const QString &href) {
        if (href != u"javascript:void(0)" || !h.browser(1)->locationUrl().endsWith(u"10002"))
            return;
        // On the second trial's page, between its passes, the user browses.
        if (how == u"link") {
            h.browser(1)->followLinkByUser(u"http://try.test/index.htm"_s);
            return;
        }
        h.control<QLineEdit>(u"Text1"_s)->setText(u"http://try.test/index.htm"_s);
        h.click(how);
    };
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    using Cause = TrialOutcome::Cause;
    QCOMPARE(h.form->outcomes().value(u"10001"_s), submitted(u"试用报告"_s));
    QCOMPARE(h.form->outcomes().value(u"10002"_s), TrialOutcome::notSent(Cause::LeftByUser));
    QCOMPARE(h.form->outcomes().value(u"10003"_s), TrialOutcome::notReached(Cause::LeftByUser));
    QCOMPARE(h.browser(1)->actions().count(u"click javascript:void(0);"_s), 1);
    QCOMPARE(h.browser(1)->actions().filter(u"navigate http://try.test/item.htm"_s).size(), 2);
    QCOMPARE(h.status(),
             u"批量申请已停止：你打开了别的页面；再按“批量申请”会接着提交还没有提交的试用"_s);
}

void TestForm1::submitIsReadBeforeItCountsAsSent_data()
{
    QTest::addColumn<QString>("answer"); // how the service answers 10002's submit
    QTest::addColumn<TrialOutcome>("outcome"); // of 10002
    QTest::addColumn<bool>("goesOn"); // the batch goes on to 10003
    QTest::addColumn<QString>("description"); // 10002's row

    using Cause = TrialOutcome::Cause;
    // No session, no application: the login page in answer to the submit means that nothing was
    // taken, and the trial goes out again after a new login.
    QTest::newRow("the login page") << u"login"_s << TrialOutcome::sessionEnded().resuming()
                                    << false << u"未提交：提交时登录已失效，登录后将重新提交"_s;
    QTest::newRow("a message of success")
        << u"申请成功，请等待审核"_s
        << TrialOutcome::submitted(u"试用报告"_s, u"申请成功，请等待审核"_s) << true
        << u"已提交申请，答案：试用报告；网站回复：申请成功，请等待审核"_s;
    QTest::newRow("a refusal")
        << u"申请失败：该试用仅限新用户申请"_s
        << TrialOutcome::refused(Cause::Refused, u"申请失败：该试用仅限新用户申请"_s) << true
        << u"已提交，网站没有受理；网站回复：申请失败：该试用仅限新用户申请"_s;
    QTest::newRow("a refusal in words of no table")
        << u"本活动仅限受邀会员参加"_s
        << TrialOutcome::refused(Cause::Refused, u"本活动仅限受邀会员参加"_s) << true
        << u"已提交，网站没有受理；网站回复：本活动仅限受邀会员参加"_s;
    QTest::newRow("the page's clock alone: sent, with no reply")
        << u"0天 3小时 5分 08秒"_s << TrialOutcome::submitted(u"试用报告"_s) << true
        << u"已提交申请，答案：试用报告"_s;
    QTest::newRow("applied before")
        << u"您已经申请过该试用"_s << TrialOutcome::appliedBefore(u"您已经申请过该试用"_s) << true
        << u"以前已申请过，这次没有再提交；网站回复：您已经申请过该试用"_s;
    QTest::newRow("the daily limit")
        << u"今天申请的次数已经达到上限"_s
        << TrialOutcome::refused(Cause::DailyLimit, u"今天申请的次数已经达到上限"_s) << false
        << u"已提交，网站没有受理：今天申请的次数已经达到上限；网站回复：今天申请的次数已经达到上限"_s;
}

void TestForm1::submitIsReadBeforeItCountsAsSent()
{
    QFETCH(QString, answer);
    QFETCH(TrialOutcome, outcome);
    QFETCH(bool, goesOn);
    QFETCH(QString, description);

    Harness h;
    collectAndTick(h, {u"10001"_s, u"10002"_s, u"10003"_s});
    h.serveTrialPages();
    h.browser(1)->onClickAnchors = [&](const QString &href) {
        if (href != u"javascript:void(0);" || h.browser(1)->locationUrl().right(5) != u"10002")
            return;
        if (answer == u"login") {
            // The service answers the submit with its login page.
            QTimer::singleShot(0, h.browsers[0], [&h] {
                h.browser(1)->load(u"http://login.test/?redirect=apply"_s, loginPageHtml);
            });
        } else {
            // The page's script shows the service's reply in the page; the browser's watch sees it.
            h.browser(1)->setDocument(
                QString(trialPage({}, {}))
                    .replace(u"</body>"_s, u"<p class=result>"_s + answer + u"</p></body>"_s));
            h.browser(1)->addReplyText(answer);
        }
    };
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    const TrialOutcomes &outcomes = h.form->outcomes();
    QCOMPARE(outcomes.value(u"10001"_s), submitted(u"试用报告"_s));
    QCOMPARE(outcomes.value(u"10002"_s), outcome);
    QCOMPARE(outcomes.value(u"10003"_s).kind == TrialOutcome::Kind::Submitted, goesOn);
    QCOMPARE(h.list()->topLevelItem(1)->toolTip(1), description);
    // The journal carries the reply beside the outcome.
    const QStringList line = h.journal.filter(u"apply trial=10002 "_s);
    QCOMPARE(line.size(), 1);
    if (!outcome.reply.isEmpty())
        QVERIFY2(line.first().contains(u"reply="_s), qPrintable(line.first()));

    // A trial whose submit was clicked is not tried again, unless the service asked to wait.
    h.browser(1)->onClickAnchors = {};
    h.browser(1)->clearActions();
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    QCOMPARE(h.browser(1)->actions().contains(u"navigate http://try.test/item.htm?id=10002"_s),
             outcome.maySendAgain());
}

// The service asks to wait at the first submit of 10001: its row says so while it waits, the status
// line shows the slower pace, and 10001 is opened and submitted again after 10002.
void TestForm1::busyReplyIsTriedAgainMoreSlowly()
{
    Harness h;
    collectAndTick(h, {u"10001"_s, u"10002"_s});
    h.serveTrialPages();
    const QString busy = u"操作过于频繁，请稍后再试"_s;
    bool askedToWait = false;
    QString waitingRow;
    QString statusMeanwhile;
    h.browser(1)->onClickAnchors = [&](const QString &href) {
        const QString trial = h.browser(1)->locationUrl().right(5);
        if (href == u"javascript:void(0);" && trial == u"10001"
            && !std::exchange(askedToWait, true)) {
            h.browser(1)->setDocument(
                QString(trialPage({}, {}))
                    .replace(u"</body>"_s, u"<p class=result>"_s + busy + u"</p></body>"_s));
            h.browser(1)->addReplyText(busy);
        } else if (href == u"javascript:void(0)" && trial == u"10002") {
            waitingRow = h.list()->topLevelItem(0)->toolTip(1);
            statusMeanwhile = h.status();
        }
    };
    h.browser(1)->clearActions();
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    QCOMPARE(waitingRow, u"网站繁忙，稍后再试（第 1 次）；网站回复：操作过于频繁，请稍后再试"_s);
    QVERIFY2(statusMeanwhile.contains(u"[批量申请 2 / 3 · 节奏 0.12 秒（网站要求放慢）"_s),
             qPrintable(statusMeanwhile));
    QCOMPARE(h.browser(1)->actions().filter(u"navigate"_s),
             QStringList({u"navigate http://try.test/item.htm?id=10001"_s,
                          u"navigate http://try.test/item.htm?id=10002"_s,
                          u"navigate http://try.test/item.htm?id=10001"_s}));
    QCOMPARE(h.browser(1)->actions().count(u"click javascript:void(0);"_s), 3);
    QCOMPARE(h.form->outcomes().value(u"10001"_s), submitted(u"试用报告"_s));
    QCOMPARE(h.list()->topLevelItem(0)->toolTip(1), u"已提交申请，答案：试用报告"_s);
    QCOMPARE(h.journal.filter(u"mossbell: pace ms="_s),
             QStringList({u"mossbell: pace ms=60"_s, u"mossbell: pace ms=120"_s,
                          u"mossbell: pace ms=120"_s}));
}

void TestForm1::questionWithoutItsKeywordIsNotAnswered()
{
    Harness h;
    collectAndTick(h, {u"10001"_s, u"10002"_s});
    // 10002 asks a question whose keyword is not marked; the shop page answers 10001's question.
    h.serveTrialPages(
        {{u"10001"_s, trialPage(u"品牌"_s, u"777"_s)},
         {u"10002"_s,
          QString(trialPage(u"品牌"_s, u"777"_s)).replace(u"<em>品牌</em>"_s, u"品牌"_s)}});
    h.browser(2)->onNavigate = [&h](const QString &address) {
        QTimer::singleShot(0, h.browsers[1], [&h, address] {
            h.browser(2)->load(address, u"<html><body>宝贝详情<p>品牌: 美思</p></body></html>"_s);
        });
    };
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    QCOMPARE(h.form->outcomes().value(u"10001"_s), submitted(u"美思"_s));
    QCOMPARE(h.form->outcomes().value(u"10002"_s),
             TrialOutcome::notSent(TrialOutcome::Cause::QuestionUnreadable));
    // Nothing was written into 10002's page, and it was not submitted.
    const QStringList actions = h.browser(1)->actions();
    const QStringList after
        = actions.mid(actions.indexOf(u"navigate http://try.test/item.htm?id=10002"_s));
    QVERIFY2(after.filter(u"setInputValue"_s).isEmpty(), qPrintable(after.join(u", ")));
    QCOMPARE(after.count(u"click javascript:void(0);"_s), 0);
    QCOMPARE(h.journal.filter(u"answer-lookup"_s).size(), 1);
}

void TestForm1::singleApplicationLandsElsewhere_data()
{
    QTest::addColumn<ServedPage>("served");
    QTest::addColumn<TrialOutcome>("outcome");

    using Cause = TrialOutcome::Cause;
    QTest::newRow("login page") << ServedPage {ServedPage::Kind::Login}
                                << TrialOutcome::notSent(Cause::LoginEnded);
    QTest::newRow("verification page") << ServedPage {ServedPage::Kind::Verification}
                                       << TrialOutcome::notSent(Cause::OtherPage, u"访问受限"_s);
    QTest::newRow("failed load") << ServedPage {ServedPage::Kind::Failed, {}, {503, {}}}
                                 << TrialOutcome::notSent(Cause::LoadFailed, u"HTTP 503"_s);
}

void TestForm1::singleApplicationLandsElsewhere()
{
    QFETCH(ServedPage, served);
    QFETCH(TrialOutcome, outcome);

    Harness h;
    h.form->show();
    collectAndTick(h, {u"10001"_s});
    serveService(h, {{u"10001"_s, served}});
    h.clickLabel(u"Label2"_s);
    QTreeWidgetItem *row = h.list()->topLevelItem(0);
    h.list()->setCurrentItem(row);
    h.browser(1)->clearActions();
    const QRect rect = h.list()->visualItemRect(row);
    QTest::mouseClick(h.list()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(h.list()->viewport(), Qt::LeftButton, {}, rect.center());
    QTRY_VERIFY(h.form->outcomes().contains(u"10001"_s));
    QCOMPARE(h.form->outcomes().value(u"10001"_s), outcome);
    QCOMPARE(h.browser(1)->actions(),
             QStringList {u"navigate http://try.test/item.htm?id=10001"_s});
    QCOMPARE(h.list()->topLevelItem(0)->toolTip(1), OutcomeMarks::description(outcome));
    QCOMPARE(h.journal
                 .filter(u"apply trial=10001 outcome=not-sent cause="_s
                         + TrialOutcome::causeName(outcome.cause))
                 .size(),
             1);
}

void TestForm1::applyClickOutsideBatchOnly()
{
    Harness h;
    const QString page = u"<html><body><p>价值 :<em>试用品申请成功后需提交</em></p>"
                         "<a href=\"javascript:void(0);\">1</a><a href=\"javascript:void(0)\">2</a>"
                         "<A HREF=\"javascript:void(0);\">3</A></body></html>"_s;
    // A report trial without an answer field asks for no answer: it is submitted once loaded.
    h.browser(1)->clearActions();
    h.browser(1)->load(u"http://try.test/item.htm?id=10001"_s, page);
    // The steps back come once the page's reply to the submit has been read.
    QTRY_COMPARE(
        h.browser(1)->actions(),
        QStringList({u"beginReplyWatch"_s, u"setInputValue J_AnswerInput 试用报告"_s,
                     u"markSubmit"_s, u"click javascript:void(0);"_s, u"goBack"_s, u"goBack"_s}));

    // Not a trial item page: nothing is clicked.
    h.browser(1)->clearActions();
    h.browser(1)->load(u"http://try.test/other.htm?id=10002"_s, page);
    QVERIFY(h.browser(1)->actions().filter(u"click"_s).isEmpty());

    // During a batch the driver does its own clicking.
    Harness batchRunning(waitingBatchTiming());
    batchRunning.startWaitingBatch();
    batchRunning.browser(1)->clearActions();
    batchRunning.browser(1)->load(u"http://try.test/item.htm?id=10003"_s, page);
    QVERIFY(batchRunning.browser(1)->actions().filter(u"click"_s).isEmpty());
}

void TestForm1::singleApplicationWaitsForItsAnswer_data()
{
    QTest::addColumn<QString>("trial"); // the trial page
    QTest::addColumn<QString>("shop"); // the shop page that comes in time; empty: none comes
    QTest::addColumn<QStringList>("actions"); // of the main browser once the page has loaded
    QTest::addColumn<TrialOutcome>("outcome");

    const QString watch = u"beginReplyWatch"_s;
    const QString mark = u"markSubmit"_s;
    const QString click = u"click javascript:void(0);"_s;
    const QString shop = u"<html><body>宝贝详情<ul><li>品牌:&nbsp;美思</li></ul></body></html>"_s;
    using Cause = TrialOutcome::Cause;
    QTest::newRow("report trial: submitted with its fixed answer once watched")
        << trialPage({}, {}) << QString()
        << QStringList {watch, u"setInputValue J_AnswerInput 试用报告"_s, mark, click, u"goBack"_s}
        << TrialOutcome::submitted(u"试用报告"_s);
    QTest::newRow("question trial: submitted once the shop page answered")
        << trialPage(u"品牌"_s, u"777"_s) << shop
        << QStringList {watch, u"setInputValue J_AnswerInput 美思"_s, mark, click, u"goBack"_s}
        << TrialOutcome::submitted(u"美思"_s);
    QTest::newRow("question trial whose shop page never comes: left to the user")
        << trialPage(u"品牌"_s, u"777"_s) << QString() << QStringList {watch}
        << TrialOutcome::notSent(Cause::NoAnswer);
    QTest::newRow("shop page without the keyword: left to the user")
        << trialPage(u"颜色"_s, u"777"_s) << shop << QStringList {watch}
        << TrialOutcome::notSent(Cause::NoAnswer);
    QTest::newRow("question without an answer field: never clicked")
        << QString(trialPage(u"品牌"_s, u"777"_s)).remove(QRegularExpression(u"<input[^>]*>"_s))
        << QString() << QStringList {watch} << TrialOutcome::notSent(Cause::NoAnswerField);
    QTest::newRow("report trial without a submitting link")
        << QString(trialPage({}, {})).remove(u"<a href=\"javascript:void(0);\">提交</a>"_s)
        << QString() << QStringList {watch, u"setInputValue J_AnswerInput 试用报告"_s}
        << TrialOutcome::notSent(Cause::NoSubmitLink);
    QTest::newRow("page that shows the daily limit: never clicked")
        << QString(trialPage({}, {})).replace(u"<p>"_s, u"<p>今天申请的次数已经达到上限"_s)
        << QString() << QStringList {watch, u"setInputValue J_AnswerInput 试用报告"_s}
        << TrialOutcome::notReached(Cause::DailyLimit);
}

void TestForm1::singleApplicationWaitsForItsAnswer()
{
    QFETCH(QString, trial);
    QFETCH(QString, shop);
    QFETCH(QStringList, actions);
    QFETCH(TrialOutcome, outcome);
    Harness h;
    h.browser(1)->clearActions();
    h.browser(1)->load(u"http://try.test/item.htm?id=10001"_s, trial);
    // Nothing goes out at the page's coming, even with its answer in place: the page is watched
    // for a while first, so that its own clocks are not taken for the reply.
    QVERIFY(!h.browser(1)->actions().contains(u"click javascript:void(0);"_s));
    if (!shop.isEmpty())
        h.browser(2)->load(h.control<QLineEdit>(u"Text2"_s)->text(), shop);
    QTRY_VERIFY(h.form->outcomes().contains(u"10001"_s));
    QCOMPARE(h.browser(1)->actions(), actions);
    QCOMPARE(h.form->outcomes().value(u"10001"_s), outcome);

    // An answer that comes after the limit is written for the user, and still not submitted.
    if (outcome.cause == TrialOutcome::Cause::NoAnswer && trial.contains(u"品牌")) {
        h.browser(2)->load(u"http://item.test/item.htm?id=777"_s,
                           u"<html><body>宝贝详情<p>品牌: 美思</p></body></html>"_s);
        QCOMPARE(h.browser(1)->actions(),
                 QStringList({u"beginReplyWatch"_s, u"setInputValue J_AnswerInput 美思"_s}));
    }
}

// The user opens another row while the single application awaits the reply to its submit: the
// first trial counts as sent with its reply unread, the new row's application goes on, and
// nothing steps back off the page the user opened.
void TestForm1::otherRowOpenedDuringTheReplyWait()
{
    Harness h;
    h.form->show();
    collectAndTick(h, {u"10001"_s, u"10002"_s});
    for (int row = 0; row < 2; ++row)
        h.list()->topLevelItem(row)->setCheckState(0, Qt::Unchecked);
    h.serveTrialPages();
    const auto doubleClickRow = [&h](int number) {
        h.clickLabel(u"Label2"_s);
        QTreeWidgetItem *row = h.list()->topLevelItem(number);
        h.list()->setCurrentItem(row);
        const QRect rect = h.list()->visualItemRect(row);
        QTest::mouseClick(h.list()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(h.list()->viewport(), Qt::LeftButton, {}, rect.center());
    };
    bool opened = false;
    h.browser(1)->onClickAnchors = [&](const QString &href) {
        if (href == u"javascript:void(0);" && !std::exchange(opened, true)) {
            h.browser(1)->clearActions();
            doubleClickRow(1);
        }
    };
    doubleClickRow(0);
    QTRY_VERIFY_WITH_TIMEOUT(h.form->outcomes().contains(u"10002"_s), 5000);
    QCOMPARE(h.form->outcomes().value(u"10001"_s), TrialOutcome::submittedUnread(u"试用报告"_s));
    QCOMPARE(h.form->outcomes().value(u"10002"_s), submitted(u"试用报告"_s));
    QCOMPARE(h.browser(1)->actions(),
             QStringList({u"navigate http://try.test/item.htm?id=10002"_s, u"beginReplyWatch"_s,
                          u"setInputValue J_AnswerInput 试用报告"_s, u"markSubmit"_s,
                          u"click javascript:void(0);"_s, u"goBack"_s}));
}

void TestForm1::trialIsSubmittedOncePerRun()
{
    Harness h;
    const QString report = trialPage({}, {});
    const QString click = u"click javascript:void(0);"_s;
    h.browser(1)->clearActions();
    h.browser(1)->load(u"http://try.test/item.htm?id=10001"_s, report);
    QTRY_VERIFY(h.browser(1)->actions().contains(u"goBack"_s));
    QCOMPARE(h.browser(1)->actions().count(click), 1);

    // The step back lands on the page before, in the history: never submitted from there.
    h.browser(1)->load(u"http://try.test/item.htm?id=10002"_s, report,
                       FakeBrowser::Arrival::Revisited);
    // The same trial opened again: it went out already.
    h.browser(1)->load(u"http://try.test/item.htm?id=10001"_s, report);
    QCOMPARE(h.browser(1)->actions().count(click), 1);
    QVERIFY(!h.form->outcomes().contains(u"10002"_s));

    // A trial the batch has submitted is not submitted again by opening it by hand.
    h.collect({{u"10003"_s}, {u"10009"_s, u"1"_s, true}});
    h.list()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    h.serveTrialPages();
    h.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), 5000);
    QCOMPARE(h.browser(1)->actions().count(click), 2);
    h.browser(1)->load(u"http://try.test/item.htm?id=10003"_s, report);
    QCOMPARE(h.browser(1)->actions().count(click), 2);
}

void TestForm1::lateAnswerStaysWithItsTrial()
{
    Harness h(waitingBatchTiming());
    h.startWaitingBatch(); // a batch is running: no automatic click
    h.browser(1)->load(u"http://try.test/item.htm?id=10001"_s, trialPage(u"品牌"_s, u"777"_s));
    // The next trial is shown before the first one's shop page has answered.
    h.browser(1)->load(u"http://try.test/item.htm?id=10002"_s, trialPage({}, {}));
    h.browser(1)->clearActions();
    h.browser(2)->load(u"http://item.test/item.htm?id=777"_s,
                       u"<html><body>宝贝详情<p>品牌: 美思</p></body></html>"_s);
    QVERIFY(h.browser(1)->actions().isEmpty());

    // A shop page read before the latest lookup was asked for answers nothing.
    h.browser(1)->load(u"http://try.test/item.htm?id=10003"_s, trialPage(u"品牌"_s, u"778"_s));
    h.browser(1)->clearActions();
    Q_EMIT h.browser(2)->documentComplete();
    QVERIFY(h.browser(1)->actions().isEmpty());
}

void TestForm1::questionAnswerChain()
{
    Harness h(waitingBatchTiming());
    h.startWaitingBatch(); // a batch is running: no automatic click
    h.browser(1)->load(u"http://try.test/item.htm?id=10001"_s, trialPage(u"品牌"_s, u"777"_s));
    QCOMPARE(h.form->lookup().QuestionKey(), u"品牌"_s);
    QCOMPARE(h.control<QLineEdit>(u"Text2"_s)->text(), u"http://item.test/item.htm?id=777"_s);
    QCOMPARE(h.browser(2)->actions().last(), u"navigate http://item.test/item.htm?id=777"_s);
    QCOMPARE(h.control<QLineEdit>(u"Text1"_s)->text(), u"http://try.test/item.htm?id=10001"_s);

    const QString shop = u"<html><body><div>产品参数</div><div>宝贝详情<ul><li>品牌:&nbsp;美思</li>"
                         "</ul></div></body></html>"_s;
    h.browser(2)->load(u"http://item.test/item.htm?id=777"_s, shop);
    QCOMPARE(h.control<QLineEdit>(u"Text3"_s)->text(), u"美思"_s);
    QCOMPARE(h.browser(1)->inputValue(u"J_AnswerInput"_s), u"美思"_s);

    // The next trial asks about the same shop item: the lookup runs again and answers it too.
    h.browser(1)->load(u"http://try.test/item.htm?id=10002"_s, trialPage(u"品牌"_s, u"777"_s));
    h.browser(1)->clearActions();
    QCOMPARE(h.browser(2)->actions().filter(u"navigate"_s).size(), 3);
    h.browser(2)->load(u"http://item.test/item.htm?id=777"_s, shop);
    QCOMPARE(h.browser(1)->actions(), QStringList {u"setInputValue J_AnswerInput 美思"_s});
}

void TestForm1::reportTrialGetsFixedAnswer()
{
    Harness h(waitingBatchTiming());
    h.startWaitingBatch();
    const QString lookupBefore = h.control<QLineEdit>(u"Text2"_s)->text();
    h.browser(1)->load(u"http://try.test/item.htm?id=10001"_s, trialPage({}, {}));
    QCOMPARE(h.browser(1)->inputValue(u"J_AnswerInput"_s), u"试用报告"_s);
    QCOMPARE(h.control<QLineEdit>(u"Text2"_s)->text(), lookupBefore);
    QVERIFY(
        h.control<QPlainTextEdit>(u"RichTextBox1"_s)->toPlainText().startsWith(u"价值 :<em>"_s));
}

void TestForm1::coinPage()
{
    Harness h;
    const QString coins = u"<html><body><p>"_s + QString(60, u'-')
        + u"<b>1 234</b>天，明天可领</p></body></html>"_s;
    h.browser(1)->clearActions();
    h.browser(1)->load(u"http://vip.test/vip_home.htm"_s, coins);
    QCOMPARE(h.form->windowTitle(), u"Mossbell V1.2 [已登录][金币已领,总额为：1234]"_s);
    QCOMPARE(h.browser(1)->actions(), QStringList {u"navigate http://try.test"_s});

    h.browser(1)->clearActions();
    h.browser(1)->load(u"http://vip.test/vip_home.htm"_s,
                       QString(coins).replace(u"1 234"_s, u"1300"_s));
    QCOMPARE(h.form->windowTitle(), u"Mossbell V1.2 [已登录][金币已领,总额为：1300]"_s);
    QVERIFY(h.browser(1)->actions().isEmpty());

    // The login page read after the coin page still starts the applied-trials scan.
    h.browser(1)->load(u"http://i.test/"_s, u"<html><body>查看我的会员特权</body></html>"_s);
    QVERIFY(h.timer(1)->isActive());
}

// The way back to the trial centre after the coin page is the program's own navigation: it stops
// no batch and blames nobody.
void TestForm1::returnToTheTrialCentreIsNotTheUsers()
{
    Harness h(waitingBatchTiming());
    h.startWaitingBatch();
    h.browser(1)->clearActions();
    h.browser(1)->load(u"http://vip.test/vip_home.htm"_s,
                       u"<html><body><p><b>12</b>天，明天可领</p></body></html>"_s);
    QCOMPARE(h.browser(1)->actions(), QStringList {u"navigate http://try.test"_s});
    QVERIFY(h.form->batch().running());
    QVERIFY(h.journal.filter(u"batch-stopped"_s).isEmpty());
}

// Built in, every address the window builds is an https one; the settings' Scheme=http turns them
// all to http, and the publisher's site keeps its own.
void TestForm1::everyAddressTakesTheScheme()
{
    Settings settings = testSettings();
    settings.Scheme = Settings::AddressScheme::Https;
    settings.PublisherSite = u"http://pub.test"_s;
    Harness h(fastTiming(), settings);
    h.form->show();
    QCOMPARE(h.browser(1)->actions(), QStringList({u"navigate https://login.test"_s}));
    QCOMPARE(h.control<QLineEdit>(u"Text1"_s)->text(), u"https://"_s);

    const std::pair<QString, QString> shortcuts[] = {
        {u"Command4"_s, u"navigate https://try.test"_s},
        {u"Command5"_s, u"navigate https://try.test/item/my_try_item.htm?type=2"_s},
        {u"Command6"_s, u"navigate https://mission.test/umissionList.htm"_s},
        {u"Command20"_s, u"navigate https://vip.test/vip_home.htm"_s},
        {u"Label1"_s, u"navigate http://pub.test"_s},
    };
    for (const auto &[control, action] : shortcuts) {
        h.browser(1)->clearActions();
        if (control.startsWith(u"Label"))
            h.clickLabel(control);
        else
            h.click(control);
        QCOMPARE(h.browser(1)->actions(), QStringList {action});
    }

    // The personal centre shown over http after a login asked for over https is the personal
    // centre: the scan begins, over https.
    h.browser(1)->load(u"http://i.test/home.htm"_s,
                       u"<html><body><a>查看我的会员特权</a></body></html>"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.fetches.isEmpty(), 5000);
    QCOMPARE(h.fetches.first(),
             u"https://try.test/item/my_try_item.htm?&type=2&area=1&page=1 gb2312"_s);
    QCOMPARE(h.form->windowTitle(), u"Mossbell V1.2 [已登录]"_s);

    // The list pages and a row's trial page, and the shop page of a question trial shown over
    // http.
    h.collect({{u"10005"_s, u"5"_s}, {u"10100"_s, u"1"_s, true}});
    QVERIFY2(h.browser(3)->actions().filter(u"https://try.test/list.htm?&catid=40#!"_s).size() > 0,
             qPrintable(h.browser(3)->actions().join(u'\n')));
    h.clickLabel(u"Label2"_s);
    QTreeWidgetItem *row = h.list()->topLevelItem(0);
    h.list()->setCurrentItem(row);
    h.browser(1)->clearActions();
    const QRect rect = h.list()->visualItemRect(row);
    QTest::mouseClick(h.list()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(h.list()->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(h.browser(1)->actions().filter(u"navigate"_s),
             QStringList {u"navigate https://try.test/item.htm?id=10005"_s});
    h.browser(1)->load(u"http://try.test/item.htm?id=10005"_s, trialPage(u"颜色"_s, u"777"_s));
    QCOMPARE(h.browser(2)->actions().filter(u"navigate"_s).last(),
             u"navigate https://item.test/item.htm?id=777"_s);
}

// A page that the main browser could not load because its certificate failed the check is named
// as such on the status line until the next page, and in the journal; the address shown and
// written carries no user name or password.
void TestForm1::certificateErrorIsNamed()
{
    Harness h;
    const QString error = u"net::ERR_CERT_AUTHORITY_INVALID"_s;
    h.browser(1)->failLoad(u"https://user:secret@login.test/"_s, {0, error, true},
                           u"<html><body>无法访问此网站</body></html>"_s);
    const QString named = u"证书错误，未能打开 https://login.test/（"_s + error + u"）"_s;
    QCOMPARE(h.status(), testSettings().CreditsLine() + u"  ["_s + named + u"]"_s);
    QCOMPARE(
        h.journal.filter(u"certificate-error"_s),
        QStringList {u"mossbell: certificate-error address=https://login.test/ error="_s + error});
    QVERIFY(!h.journal.join(u'\n').contains(u"secret"_s));

    // Another failure is no certificate's.
    h.browser(1)->failLoad(u"https://login.test/"_s, {0, u"net::ERR_CONNECTION_REFUSED"_s},
                           u"<html><body>无法访问此网站</body></html>"_s);
    QCOMPARE(h.status(), testSettings().CreditsLine());
    QCOMPARE(h.journal.filter(u"certificate-error"_s).size(), 1);

    h.browser(1)->failLoad(u"https://login.test/"_s, {0, error, true}, {});
    QVERIFY(h.status().contains(named));
    h.browser(1)->load(u"http://login.test/"_s, u"<html><body>登录</body></html>"_s);
    QCOMPARE(h.status(), testSettings().CreditsLine());
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
