// The desktop's notification service, as the program reaches it: the window on fake browsers
// tells the service on a private session bus (started by dbus-run-session) what a batch came to,
// through DBusNotifier. The service is python3-dbusmock's notification template; the test reads
// the calls it got and sends its signals as a desktop would.

#include "dbusnotifier.h"
#include "eventloopwait.h"
#include "fakebrowser.h"
#include "form1.h"
#include "listpagehtml.h"
#include "mocknotificationserver.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString Service = u"org.freedesktop.Notifications"_s;

// The service's verification page, titled with characters that markup would take for its own.
const QString WallTitle = u"访问受限 <验证> & 安全"_s;
const QString WallPage = u"<html><head><title>访问受限 &lt;验证&gt; &amp; 安全</title></head>"
                         "<body><p>请输入验证码</p><a href=\"javascript:void(0)\">换一张</a>"
                         "<a href=\"javascript:void(0);\">确定</a></body></html>"_s;
const QString TrialPage
    = u"<html><body><p>价值 :<em>试用品申请成功后需提交</em></p>"
      "<input name=\"J_AnswerInput\" id=\"J_AnswerInput\">"
      "<a href=\"javascript:void(0)\">申请</a><a href=\"javascript:void(0);\">提交</a>"
      "</body></html>"_s;

Settings testSettings()
{
    Settings settings;
    settings.TrialHost = u"try.test"_s;
    settings.LoginHost = u"login.test"_s;
    settings.PersonalHost = u"i.test"_s;
    settings.MemberHost = u"vip.test"_s;
    settings.ItemHost = u"item.test"_s;
    settings.MissionHost = u"mission.test"_s;
    settings.PublisherSite = u"http://pub.test"_s;
    return settings;
}

// The window on fake browsers with the real notifier: one collected trial, whose page the
// service answers with its verification page.
struct Rig
{
    Rig()
        : notifier(Journal([this](const QString &line) { journal.append(line); }))
    {
        Timing timing {.appliedScanMs = 20,
                       .categoryPageMs = 30,
                       .listPageLoadLimitMs = 300,
                       .batchStepMs = 40,
                       .batchPauseMs = 10,
                       .replyWaitMs = 20,
                       .answerWaitMs = 200};
        form = std::make_unique<Form1>(
            testSettings(),
            [this](QObject *owner) {
                auto *browser = new FakeBrowser(owner);
                browsers.append(browser);
                return browser;
            },
            [](const QString &, const QString &, QObject *receiver, const PageAnswer &answer) {
                QTimer::singleShot(0, receiver, [answer] { answer({}); });
            },
            timing, Journal(), &notifier);
        // Each collection lists a trial of its own: 10001, then 10002, ...
        browsers[2]->onNavigate = [this](const QString &) {
            browsers[2]->setDocument(
                listPage({{QString::number(10001 + collections++)}, {u"10009"_s, u"1"_s, true}}));
        };
        browsers[0]->onNavigate = [this](const QString &address) {
            QTimer::singleShot(0, browsers[0], [this, address] {
                if (browsers[0]->locationUrl() == address)
                    browsers[0]->load(address, wall ? WallPage : TrialPage);
            });
        };
    }

    // Collects the category, ticks its trial and presses 批量申请.
    void applyForTheTrial()
    {
        form->findChild<QPushButton *>(u"Command8"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!form->findChild<QTimer *>(u"Timer2"_s)->isActive(), Patience);
        form->findChild<QTreeWidget *>(u"ListView1"_s)
            ->topLevelItem(0)
            ->setCheckState(0, Qt::Checked);
        form->findChild<QPushButton *>(u"Command19"_s)->click();
    }

    bool inFront(const QString &panel) const
    {
        const QObjectList &children = form->children();
        const auto index = [&](const QString &name) {
            return children.indexOf(form->findChild<QGroupBox *>(name));
        };
        return index(panel) > index(panel == u"Frame1" ? u"Frame2"_s : u"Frame1"_s);
    }

    QStringList journal;
    DBusNotifier notifier;
    QList<FakeBrowser *> browsers;
    std::unique_ptr<Form1> form;
    bool wall = true;
    int collections = 0;
};

} // namespace

class TestDBusNotifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void notifiesTheServer_data();
    void notifiesTheServer();
    void noServer();
};

void TestDBusNotifier::notifiesTheServer_data()
{
    QTest::addColumn<QString>("capabilities");
    QTest::addColumn<QString>("detail"); // the wall's title as the body gives it
    QTest::addColumn<QStringList>("actions");

    QTest::newRow("actions and markup")
        << u"body body-markup actions"_s << u"访问受限 &lt;验证&gt; &amp; 安全"_s
        << QStringList {u"default"_s, u"查看"_s};
    QTest::newRow("plain text, no actions") << u"body"_s << WallTitle << QStringList();
}

// The batch stops at the service's verification page and waits: the server is asked for its
// capabilities, then told, with the program's name, the desktop entry, the counts and the reason;
// the default action it invokes brings the window to the front on the browser panel.
void TestDBusNotifier::notifiesTheServer()
{
    QFETCH(QString, capabilities);
    QFETCH(QString, detail);
    QFETCH(QStringList, actions);

    MockNotificationServer server(capabilities);
    QVERIFY(server.ready(Patience));
    Rig rig;
    rig.form->show();
    rig.applyForTheTrial();
    QTRY_COMPARE_WITH_TIMEOUT(server.notifyCalls().size(), 1, Patience);
    const QVariantList notify = server.notifyCalls().constFirst();
    QCOMPARE(notify.size(), 8);
    QCOMPARE(notify.at(0).toString(), u"Mossbell"_s);
    QCOMPARE(notify.at(1).toUInt(), 0U); // replaces none
    QCOMPARE(notify.at(2).toString(), u"mossbell"_s);
    QCOMPARE(notify.at(3).toString(), u"批量申请暂停：请处理网站显示的页面"_s);
    QCOMPARE(notify.at(4).toString(),
             u"已提交 0 个，未提交 1 个\n批量申请已停止：网站显示了别的页面（"_s + detail
                 + u"）；回到试用页后将自动继续"_s);
    QCOMPARE(notify.at(5).toStringList(), actions);
    QCOMPARE(MockNotificationServer::hintsOf(notify.at(6)),
             (QVariantMap {{u"desktop-entry"_s, u"mossbell"_s}}));
    QCOMPARE(notify.at(7).toInt(), -1);
    QTRY_COMPARE_WITH_TIMEOUT(rig.journal.filter(u"notification id="_s).size(), 1, Patience);
    QVERIFY(rig.journal.filter(u"notifications-unavailable"_s).isEmpty());
    if (actions.isEmpty())
        return;

    // The user is elsewhere when the desktop invokes the action.
    rig.form->findChild<QGroupBox *>(u"Frame2"_s)->raise();
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    // An action of a notification that is not the program's, or not the default one, is none of
    // its business; the signals come in the order they were sent.
    QSignalSpy chosen(&rig.notifier, &Notifier::actionChosen);
    server.invokeAction(999, u"default"_s);
    server.invokeAction(1, u"other"_s);
    server.invokeAction(1, u"default"_s);
    QTRY_VERIFY_WITH_TIMEOUT(rig.form->isActiveWindow(), Patience);
    QVERIFY(rig.inFront(u"Frame1"_s));
    QCOMPARE(chosen.size(), 1);
}

// No server answers (none on the bus, or no bus at all): the work goes on as ever, nothing is
// shown, and the journal says so once, not for every notification dropped; a server that comes
// later is told what comes then.
void TestDBusNotifier::noServer()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(!bus.isConnected() || !bus.interface()->isServiceRegistered(Service));
    Rig rig;
    rig.wall = false;
    rig.applyForTheTrial();
    QTRY_VERIFY_WITH_TIMEOUT(rig.form->batch().phase() == BatchDriver::Phase::Finished, Patience);
    QTRY_COMPARE_WITH_TIMEOUT(rig.journal.size(), 1, Patience);
    QVERIFY2(rig.journal.constFirst().startsWith(u"mossbell: notifications-unavailable reason="_s),
             qPrintable(rig.journal.constFirst()));

    rig.applyForTheTrial();
    QTRY_VERIFY_WITH_TIMEOUT(rig.form->batch().phase() == BatchDriver::Phase::Finished, Patience);
    QCOMPARE(rig.form->batch().BatchIds(), QStringList {u"10002"_s});
    if (!bus.isConnected()) {
        // Without a bus nothing is asked: the notification is dropped at once.
        QCOMPARE(rig.journal.size(), 1);
        return;
    }
    // The second notification's question goes out, and is answered, before the third's on the
    // same connection: once the server has the third, the second was dropped without a word.
    MockNotificationServer server(u"body"_s);
    QVERIFY(server.ready(Patience));
    rig.applyForTheTrial();
    QTRY_COMPARE_WITH_TIMEOUT(server.notifyCalls().size(), 1, Patience);
    QCOMPARE(server.notifyCalls().constFirst().at(3).toString(), u"批量申请已完成"_s);
    QTRY_COMPARE_WITH_TIMEOUT(rig.journal.size(), 2, Patience);
    QVERIFY2(rig.journal.constLast().startsWith(u"mossbell: notification id=1 "_s),
             qPrintable(rig.journal.constLast()));
}

QTEST_MAIN(TestDBusNotifier)
#include "tst_dbusnotifier.moc"
