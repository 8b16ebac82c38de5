// The day's work in the window, on fake browsers: its stages in order from the login to the end
// of its batch, its stops, and what the desktop is told of it and of a batch of the user's own.

#include "batchrunner.h"
#include "daymachine.h"
#include "fakebrowser.h"
#include "fakenotifier.h"
#include "form1.h"
#include "listpagehtml.h"
#include "triallistview.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Phase = DayMachine::Phase;
using Notification = Notifier::Notification;

constexpr int Patience = 10000;

// The settings of the fake service, which speaks plain http, with `rule` ("Key=Value" lines) for
// the day.
Settings testSettings(const QString &rule = {})
{
    QString error;
    const std::optional<Settings> settings = Settings::fromIni(
        u"Scheme=http\nTrialHost=try.test\nLoginHost=login.test\nPersonalHost=i.test\n"
        "MemberHost=vip.test\nItemHost=item.test\nMissionHost=mission.test\n"
        "PublisherSite=http://pub.test\n"_s
            + rule,
        u"test"_s, &error);
    if (!settings)
        qFatal("%s", qPrintable(error));
    return *settings;
}

Timing fastTiming()
{
    return {.appliedScanMs = 20,
            .categoryPageMs = 30,
            .listPageLoadLimitMs = 300,
            .batchStepMs = 40,
            .batchPauseMs = 10,
            .replyWaitMs = 20,
            .answerWaitMs = 200};
}

const QString ReportTrialPage
    = u"<html><body><p>价值 :<em>试用品申请成功后需提交</em></p>"
      "<input name=\"J_AnswerInput\" id=\"J_AnswerInput\">"
      "<a href=\"javascript:void(0)\">申请</a><a href=\"javascript:void(0);\">提交</a>"
      "</body></html>"_s;
const QString LoginPage = u"<html><head><title>登录</title></head><body><form>"
                          "<a href=\"javascript:void(0);\">登录</a></form></body></html>"_s;
const QString PersonalCentre = u"<html><body><a>查看我的会员特权</a></body></html>"_s;
const QString TrialAddress = u"http://try.test/item.htm?id="_s;

// The day's rule of most tests, and what it makes of the categories served by serveDay().
const QString Rule = u"DayCategories=手机数码 美容护肤\nDayMinPrice=50\nDaySkipWords=样品\n"
                     "DayCount=2\n"_s;
const QString RuleText
    = u"规则：手机数码、美容护肤 · 原价不低于 50 元 · 名称不含 样品 · 中选机会最大的 2 个"_s;

class Harness
{
public:
    explicit Harness(const QString &rule = Rule, const Timing &timing = fastTiming())
        : settings(testSettings(rule))
    {
        form = std::make_unique<Form1>(
            settings,
            [this](QObject *owner) {
                auto *browser = new FakeBrowser(owner);
                browsers.append(browser);
                return browser;
            },
            [this](const QString &url, const QString &, QObject *receiver,
                   const PageAnswer &answer) {
                const QString text = appliedPages.value(url);
                QTimer::singleShot(0, receiver, [answer, text] { answer(text); });
            },
            timing, Journal([this](const QString &line) { journal.append(line); }), &notifier);
        // After the window's own connections: the status line shows the new stage by then.
        const auto recordStage = [this] {
            static const QRegularExpression piece(u"\\[(今日一键申请[^\\]]*)\\]"_s);
            const QString stage = piece.match(status()).captured(1);
            if (stages.isEmpty() || stages.constLast() != stage)
                stages.append(stage);
        };
        QObject::connect(&form->day(), &DayMachine::phaseChanged, form.get(), recordStage);
        QObject::connect(form->findChild<BatchRunner *>(), &BatchRunner::trialOpened, form.get(),
                         recordStage);
        QObject::connect(timer(2), &QTimer::timeout, form.get(), recordStage);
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
    QAction *menuItem(const QString &name) const
    {
        return list()->tickMenu()->findChild<QAction *>(name);
    }

    bool inFront(const QString &panel) const
    {
        const QObjectList &children = form->children();
        const auto index = [&](const QString &name) { return children.indexOf(control(name)); };
        const QString other = panel == u"Frame1" ? u"Frame2"_s : u"Frame1"_s;
        return index(panel) > index(other);
    }

    // The list browser shows each category's pages as `categories` gives them by the category's
    // number, and a list page without offers for any other.
    void serveCategoryPages(const QHash<int, QList<QList<Offer>>> &categories)
    {
        browser(3)->onNavigate = [this, categories](const QString &address) {
            const int category = address.section(u"o_cat_id="_s, 1).section(u'&', 0, 0).toInt();
            const int page = address.section(u"&page="_s, 1).section(u'&', 0, 0).toInt();
            browser(3)->setDocument(listPage(categories.value(category).value(page - 1)));
        };
    }

    // The main browser loads a report trial's page for every trial it is sent to, after going
    // back to the event loop as a real load would; the trials of `loginEndsAt` show the login
    // page instead, until the user logs in again.
    void serveTrialPages(const QStringList &loginEndsAt = {})
    {
        browser(1)->onNavigate = [this, loginEndsAt](const QString &address) {
            if (!address.startsWith(TrialAddress))
                return;
            const bool login
                = loginEnded || loginEndsAt.contains(address.sliced(TrialAddress.size()));
            QTimer::singleShot(0, browsers[0], [this, address, login] {
                if (browser(1)->locationUrl() != address)
                    return;
                loginEnded = login;
                if (login)
                    browser(1)->load(u"http://login.test/?redirect=x"_s, LoginPage);
                else
                    browser(1)->load(address, ReportTrialPage);
            });
        };
    }

    // The two categories of the day's rule; 10003 is applied for before this run. By chance
    // (units ÷ (applicants + 1)): 10001 5, then 40001 and 10002 at 5/13, 10002 at the higher
    // price. 40002 is priced below the rule's floor, 40003's name holds a word to skip, and no
    // other category is read.
    void serveDay()
    {
        appliedPages.insert(u"http://try.test/item/my_try_item.htm?&type=2&area=1&page=1"_s,
                            u"<a href=\"http://try.test/item.htm?id=10003\">c</a> 到第 1 页"_s);
        serveCategoryPages({
            {40,
             {{{u"40001"_s},
               {u"40002"_s, u"12"_s, false, u"5"_s, u"30.00"_s},
               {u"40003"_s, u"1"_s, false, u"9"_s, u"99.00"_s, u"样品 耳机"_s},
               {u"40009"_s, u"1"_s, true}}}},
            {1,
             {{{u"10001"_s, u"1"_s, false, u"10"_s},
               {u"10002"_s, u"12"_s, false, u"5"_s, u"120.00"_s},
               {u"10003"_s},
               {u"10009"_s, u"1"_s, true}}}},
        });
        serveTrialPages();
    }

    void logIn() { browser(1)->load(u"http://i.test/home.htm"_s, PersonalCentre); }

    // The trials the main browser was sent to, in order.
    QStringList trialsOpened() const
    {
        QStringList ids;
        for (const QString &action : browser(1)->actions()) {
            if (action.startsWith(u"navigate "_s + TrialAddress))
                ids.append(action.sliced(9 + TrialAddress.size()));
        }
        return ids;
    }

    // The categories the list browser was sent to, in order, each once.
    QStringList categoriesRead() const
    {
        QStringList categories;
        for (const QString &action : browser(3)->actions()) {
            const QString category = action.section(u"o_cat_id="_s, 1).section(u'&', 0, 0);
            if (!category.isEmpty() && !categories.contains(category))
                categories.append(category);
        }
        return categories;
    }

    QStringList tickedIds() const { return list()->checkedIds(); }

    const Settings settings;
    QList<FakeBrowser *> browsers;
    QHash<QString, QString> appliedPages;
    QStringList journal;
    FakeNotifier notifier;
    std::unique_ptr<Form1> form;
    QStringList stages; // the day's piece of the status line, each change
    bool loginEnded = false;
};

} // namespace

class TestFormDay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startedBeforeTheLoginRunsItsStagesInOrder();
    void startedAfterTheScanCollectsAtOnce();
    void stops_data();
    void stops();
    void batchWaitsWithinTheDay();
    void nothingPicked();
    void batchOfTheUsersOwn_data();
    void batchOfTheUsersOwn();
    void notificationsOff();
};

// --day before the login: the day waits for the login and the scan, collects only its
// categories, ticks exactly the rule's picks and applies for them the best chance first; the
// desktop is told once, at the end, and its action brings the list to the front.
void TestFormDay::startedBeforeTheLoginRunsItsStagesInOrder()
{
    Harness h;
    h.serveDay();
    QCOMPARE(h.menuItem(u"day"_s)->text(), u"今日一键申请"_s);
    h.form->startDay();
    QCOMPARE(h.form->day().phase(), Phase::AwaitingLogin);
    QCOMPARE(h.menuItem(u"day"_s)->text(), u"停止今日申请"_s);
    QVERIFY(h.status().endsWith(u"  [今日一键申请：等待登录 · "_s + RuleText + u']'));
    QVERIFY(h.browser(3)->actions().filter(u"o_cat_id"_s).isEmpty());

    h.logIn();
    QCOMPARE(h.form->day().phase(), Phase::AwaitingScan);
    QTRY_COMPARE_WITH_TIMEOUT(h.form->day().phase(), Phase::Applying, Patience);
    // The applied trial stays out; the rows are ticked exactly as the rule picks them.
    QCOMPARE(h.list()->rowIds(),
             QStringList({u"40001"_s, u"40002"_s, u"40003"_s, u"10001"_s, u"10002"_s}));
    QCOMPARE(h.tickedIds(), QStringList({u"10001"_s, u"10002"_s}));
    QTRY_COMPARE_WITH_TIMEOUT(h.form->day().phase(), Phase::Finished, Patience);

    QCOMPARE(h.categoriesRead(), QStringList({u"40"_s, u"1"_s}));
    QCOMPARE(h.trialsOpened(), QStringList({u"10001"_s, u"10002"_s}));
    QCOMPARE(h.stages,
             QStringList({u"今日一键申请：等待登录 · "_s + RuleText,
                          u"今日一键申请：等待扫描已申请的试用 · "_s + RuleText,
                          u"今日一键申请：采集 手机数码 · "_s + RuleText,
                          u"今日一键申请：采集 美容护肤 · "_s + RuleText,
                          u"今日一键申请：申请 2 个 · "_s + RuleText,
                          u"今日一键申请：申请 1 / 2 · "_s + RuleText,
                          u"今日一键申请：申请 2 / 2 · "_s + RuleText, QString()}));
    QCOMPARE(h.menuItem(u"day"_s)->text(), u"今日一键申请"_s);
    QCOMPARE(
        h.notifier.shown(),
        QList<Notification>({{u"今日一键申请已完成"_s, u"已提交 2 个"_s, Notifier::Panel::List}}));

    // The journal tells the rule and what each condition left out.
    QCOMPARE(h.journal.filter(u"day-"_s),
             QStringList({
                 u"mossbell: day-start categories=手机数码,美容护肤 min-price=50 "
                 "skip-words=样品 count=2"_s,
                 u"mossbell: day-wait for=login"_s,
                 u"mossbell: day-wait for=scan"_s,
                 u"mossbell: day-collect categories=手机数码,美容护肤"_s,
                 u"mossbell: day-left-out condition=min-price rows=1 trials=40002"_s,
                 u"mossbell: day-left-out condition=skip-words rows=1 trials=40003"_s,
                 u"mossbell: day-left-out condition=count rows=1 trials=40001"_s,
                 u"mossbell: day-picks listed=5 picked=2 trials=10001,10002"_s,
                 u"mossbell: day-end result=finished"_s,
             }));

    // The notification's action raises the window on the list.
    h.form->show();
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(h.inFront(u"Frame1"_s));
    h.notifier.chooseDefaultAction();
    QVERIFY(h.inFront(u"Frame2"_s));
    QTRY_VERIFY(h.form->isActiveWindow());
}

// Started once the scan has ended, from the list's menu, the day collects at once.
void TestFormDay::startedAfterTheScanCollectsAtOnce()
{
    Harness h;
    h.serveDay();
    h.logIn();
    QTRY_VERIFY(!h.timer(1)->isActive());
    h.menuItem(u"day"_s)->trigger();
    QCOMPARE(h.form->day().phase(), Phase::Collecting);
    QVERIFY(h.timer(2)->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(h.form->day().phase(), Phase::Finished, Patience);
    QCOMPARE(h.trialsOpened(), QStringList({u"10001"_s, u"10002"_s}));
}

void TestFormDay::stops_data()
{
    QTest::addColumn<Phase>("phase"); // where the day stands
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("goesOn"); // the day goes on

    for (const Phase phase : {Phase::AwaitingLogin, Phase::Collecting, Phase::Applying}) {
        const char *where = phase == Phase::AwaitingLogin ? "awaiting the login"
            : phase == Phase::Collecting                  ? "collecting"
                                                          : "applying";
        QTest::addRow("%s, the menu's stop", where) << phase << u"menu"_s << false;
        QTest::addRow("%s, Esc", where) << phase << u"esc"_s << false;
        QTest::addRow("%s, 批量申请 pressed", where) << phase << u"press"_s << false;
        // While the day applies, its batch goes on through a collection of the user's.
        QTest::addRow("%s, a category clicked", where)
            << phase << u"category"_s << (phase == Phase::Applying);
        // While a collection runs, the menu's collection item stops it instead.
        if (phase != Phase::Collecting) {
            QTest::addRow("%s, every category collected", where)
                << phase << u"collectAll"_s << (phase == Phase::Applying);
        }
    }
    QTest::newRow("collecting, the menu's stop of the collection")
        << Phase::Collecting << u"stopCollection"_s << false;
    QTest::newRow("applying, the user's own browsing") << Phase::Applying << u"browse"_s << false;
}

// The user's stop ends the day where it stands, and so does work of the user's own in its place:
// nothing of the day's goes on, and the desktop is not told.
void TestFormDay::stops()
{
    QFETCH(Phase, phase);
    QFETCH(QString, how);
    QFETCH(bool, goesOn);

    // A minute's pace between trials: the batch stays at its first gap.
    Timing timing = fastTiming();
    timing.batchStepMs = 60000;
    Harness h(Rule, timing);
    h.form->show();
    QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
    h.serveDay();
    if (phase != Phase::AwaitingLogin) {
        h.logIn();
        QTRY_VERIFY(!h.timer(1)->isActive());
    }
    h.form->startDay();
    if (phase == Phase::Applying)
        QTRY_COMPARE_WITH_TIMEOUT(h.form->day().phase(), Phase::Applying, Patience);
    QCOMPARE(h.form->day().phase(), phase);

    if (how == u"menu") {
        h.menuItem(u"day"_s)->trigger();
    } else if (how == u"esc") {
        QTest::keyClick(h.control(u"Text1"_s), Qt::Key_Escape);
    } else if (how == u"category") {
        QTest::mouseClick(h.control<QPushButton>(u"Command13"_s), Qt::LeftButton, Qt::NoModifier);
    } else if (how == u"collectAll") {
        h.menuItem(u"collectAll"_s)->trigger();
    } else if (how == u"press") {
        h.control<QPushButton>(u"Command19"_s)->click();
    } else if (how == u"stopCollection") {
        QCOMPARE(h.menuItem(u"collectAll"_s)->text(), u"停止采集"_s);
        h.menuItem(u"collectAll"_s)->trigger();
    } else {
        h.control<QPushButton>(u"Command4"_s)->click();
    }
    const bool usersCollection = how == u"category" || how == u"collectAll";
    QCOMPARE(h.form->day().phase(), goesOn ? phase : Phase::Stopped);
    QCOMPARE(h.status().contains(u"今日一键申请"_s), goesOn);
    QCOMPARE(h.menuItem(u"day"_s)->text(), goesOn ? u"停止今日申请"_s : u"今日一键申请"_s);
    // The day's own collection and batch stop with it; the user's own work is the user's.
    QCOMPARE(h.timer(2)->isActive(), usersCollection);
    QCOMPARE(h.form->batch().holdsMainBrowser(), goesOn || how == u"press");
    // No login starts a stopped day again; no trial was opened.
    h.logIn();
    QCOMPARE(h.form->day().phase(), goesOn ? phase : Phase::Stopped);
    QVERIFY(h.trialsOpened().isEmpty());
    QVERIFY(h.notifier.shown().isEmpty());
}

// The ended login stops the day's batch to wait: the desktop is told, and its action brings the
// browser panel to the front; the user logs in, the batch goes on, and the day's end counts every
// trial of the day.
void TestFormDay::batchWaitsWithinTheDay()
{
    Harness h(u"DayCategories=美容护肤\nDayCount=3\n"_s);
    h.serveCategoryPages({{1,
                           {{{u"10001"_s, u"1"_s},
                             {u"10002"_s, u"2"_s},
                             {u"10003"_s, u"3"_s},
                             {u"10009"_s, u"1"_s, true}}}}});
    h.serveTrialPages({u"10002"_s});
    h.logIn();
    QTRY_VERIFY(!h.timer(1)->isActive());
    h.form->startDay();
    QTRY_VERIFY_WITH_TIMEOUT(h.form->batch().waitsForLogin(), Patience);
    QCOMPARE(h.form->day().phase(), Phase::Applying);
    QCOMPARE(h.notifier.shown(),
             QList<Notification>({{u"今日一键申请暂停：请重新登录"_s,
                                   u"已提交 1 个，未提交 2 个\n"
                                   "批量申请已停止：登录已失效，请重新登录，登录后将自动继续"_s,
                                   Notifier::Panel::Browser}}));
    h.control<QGroupBox>(u"Frame2"_s)->raise();
    h.notifier.chooseDefaultAction();
    QVERIFY(h.inFront(u"Frame1"_s));

    h.loginEnded = false;
    h.serveTrialPages();
    h.logIn();
    QTRY_COMPARE_WITH_TIMEOUT(h.form->day().phase(), Phase::Finished, Patience);
    QCOMPARE(h.trialsOpened(), QStringList({u"10001"_s, u"10002"_s, u"10002"_s, u"10003"_s}));
    QCOMPARE(h.notifier.shown().size(), 2);
    QCOMPARE(h.notifier.shown().constLast(),
             (Notification {u"今日一键申请已完成"_s, u"已提交 3 个"_s, Notifier::Panel::List}));
}

// A rule that keeps no row: nothing is ticked or applied for, and the desktop is told why.
void TestFormDay::nothingPicked()
{
    Harness h(u"DayCategories=美容护肤\nDayWords=不存在\n"_s);
    h.serveCategoryPages({{1, {{{u"10001"_s}, {u"10002"_s}, {u"10009"_s, u"1"_s, true}}}}});
    h.logIn();
    QTRY_VERIFY(!h.timer(1)->isActive());
    h.form->startDay();
    QTRY_COMPARE_WITH_TIMEOUT(h.form->day().phase(), Phase::Finished, Patience);
    QCOMPARE(h.list()->rowIds(), QStringList({u"10001"_s, u"10002"_s}));
    QVERIFY(h.tickedIds().isEmpty());
    QVERIFY(!h.form->batch().holdsMainBrowser());
    QVERIFY(h.trialsOpened().isEmpty());
    QVERIFY(h.status().endsWith(u"  [今日一键申请已结束：没有符合规则的试用]"_s));
    QCOMPARE(h.notifier.shown(),
             QList<Notification>(
                 {{u"今日一键申请已完成"_s, u"采集到 2 个试用，没有符合今日规则的，没有提交申请"_s,
                   Notifier::Panel::List}}));
}

void TestFormDay::batchOfTheUsersOwn_data()
{
    QTest::addColumn<bool>("afterADay"); // a day ended before the batch
    QTest::newRow("no day") << false;
    QTest::newRow("after a day") << true;
}

// 批量申请 of the user's own is told as a batch, also after a day; the user's own stop is not told.
void TestFormDay::batchOfTheUsersOwn()
{
    QFETCH(bool, afterADay);

    Harness h;
    h.serveDay();
    h.logIn();
    QTRY_VERIFY(!h.timer(1)->isActive());
    if (afterADay) {
        h.form->startDay();
        QTRY_COMPARE_WITH_TIMEOUT(h.form->day().phase(), Phase::Finished, Patience);
        h.notifier.takeShown();
    } else {
        h.menuItem(u"collectAll"_s)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!h.timer(2)->isActive(), Patience);
    }
    h.list()->tickExactly({u"40001"_s});
    h.control<QPushButton>(u"Command19"_s)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!h.form->batch().running(), Patience);
    QCOMPARE(h.notifier.takeShown(),
             QList<Notification>({{u"批量申请已完成"_s, u"已提交 1 个"_s, Notifier::Panel::List}}));

    h.list()->tickExactly({u"40002"_s});
    h.control<QPushButton>(u"Command19"_s)->click();
    h.menuItem(u"stopBatch"_s)->trigger();
    QVERIFY(!h.form->batch().running());
    QVERIFY(h.notifier.shown().isEmpty());
}

// With Notifications=off the desktop is told nothing.
void TestFormDay::notificationsOff()
{
    Harness h(Rule + u"Notifications=off\n"_s);
    h.serveDay();
    h.logIn();
    h.form->startDay();
    QTRY_COMPARE_WITH_TIMEOUT(h.form->day().phase(), Phase::Finished, Patience);
    QCOMPARE(h.trialsOpened().size(), 2);
    QVERIFY(h.notifier.shown().isEmpty());
}

QTEST_MAIN(TestFormDay)
#include "tst_formday.moc"
