/*
 * Checks the notice about trials won and still to be claimed, and how WinsNotifier tells a click
 * on it from a click on another notification. WinsNotifier wraps a desktop Notifier, here a
 * FakeNotifier that records what was shown and lets a test choose one of them by index. What is
 * shown goes down through the wrapper to the desktop; a choice comes back up as actionChosen with
 * its panel, and as winsChosen too when it counts for the wins.
 */
#include "fakenotifier.h"
#include "winsnotifier.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

using Notification = Notifier::Notification;
using Panel = Notifier::Panel;

// Lets the optional be a column of test data; the macro has to stand outside any namespace and
// before the first use of the type.
Q_DECLARE_METATYPE(std::optional<Notification>)

namespace {

AppliedTrial trial(const QString &id, const QString &name, AppliedState state,
                   const QString &deadline = {})
{
    return {id, name, state, deadline};
}

// The two notices differ in their panel, which is what the choice test turns on: this one shares
// the browser panel with the wins, the next does not.
const Notification loginNotice {u"批量申请在等你"_s, u"登录已失效"_s, Panel::Browser};
const Notification endNotice {u"批量申请已结束"_s, u"已提交 3 个"_s, Panel::List};
const QList<AppliedTrial> oneWin {trial(u"11111"_s, u"保温杯"_s, AppliedState::ToClaim)};

} // namespace

class TestWinsNotifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void notice_data();
    void notice();
    void choiceOfTheWins_data();
    void choiceOfTheWins();
};

void TestWinsNotifier::notice_data()
{
    QTest::addColumn<QList<AppliedTrial>>("trials");
    QTest::addColumn<std::optional<Notification>>("notice");

    QTest::newRow("no trials") << QList<AppliedTrial>() << std::optional<Notification>();
    // None of these four states calls for a claim, and a deadline, as on the first two, does not
    // make one.
    QTest::newRow("no win to claim")
        << QList<AppliedTrial> {trial(u"1"_s, u"a"_s, AppliedState::Claimed, u"2027-01-20"_s),
                                trial(u"2"_s, u"b"_s, AppliedState::Expired, u"2027-01-01"_s),
                                trial(u"3"_s, u"c"_s, AppliedState::Pending),
                                trial(u"4"_s, u"d"_s, AppliedState::Unknown)}
        << std::optional<Notification>();
    // Three of the four trials are to be claimed, so the title says 3 and the pending one has no
    // line. The trial without a name goes by its id, 33333, and the one without a deadline reads
    // 期限未写明.
    QTest::newRow("the wins by name, id and deadline, and no other trial")
        << QList<AppliedTrial> {trial(u"11111"_s, u"保温杯 500ml"_s, AppliedState::ToClaim,
                                      u"2027-01-20"_s),
                                trial(u"22222"_s, u"台灯"_s, AppliedState::Pending),
                                trial(u"33333"_s, QString(), AppliedState::ToClaim, u"3 天内"_s),
                                trial(u"44444"_s, u"面霜"_s, AppliedState::ToClaim)}
        << std::optional<Notification>(
               {u"3 个试用待领取"_s,
                u"保温杯 500ml：期限 2027-01-20\n33333：期限 3 天内\n面霜：期限未写明"_s,
                Panel::Browser});
}

void TestWinsNotifier::notice()
{
    QFETCH(QList<AppliedTrial>, trials);
    QFETCH(std::optional<Notification>, notice);
    QCOMPARE(winsNotice(trials), notice);

    FakeNotifier desktop;
    WinsNotifier notifier(&desktop);
    // The same trials go through the notifier as well: it must show exactly that notice, and
    // nothing at all when there is none.
    notifier.showWins(trials);
    QCOMPARE(desktop.shown(), notice ? QList<Notification> {*notice} : QList<Notification>());
}

// A chosen notification names only its panel: the wins' counts as chosen while it is the latest
// shown for the browser panel. Every choice is told on, with its panel.
void TestWinsNotifier::choiceOfTheWins_data()
{
    QTest::addColumn<QString>(
        "shown"); // in turn: W the wins, B another for the browser, L the list
    QTest::addColumn<int>("chosen"); // the index of the notification the user chooses
    QTest::addColumn<bool>("winsChosen");

    QTest::newRow("the wins") << u"W"_s << 0 << true;
    // The end was shown for the list panel, so it does not displace the wins as the latest for the
    // browser.
    QTest::newRow("the wins, then an end for the list: the wins") << u"WL"_s << 0 << true;
    QTest::newRow("the wins, then an end for the list: the end") << u"WL"_s << 1 << false;
    // The choice of either may be the later one's: 已申请 would take the user from a login.
    QTest::newRow("the wins, then a login: the wins") << u"WB"_s << 0 << false;
    QTest::newRow("the wins, then a login: the login") << u"WB"_s << 1 << false;
    // The index counts in the order shown, so 1 is the wins here, and they are also the latest for
    // the browser.
    QTest::newRow("a login, then the wins: the wins") << u"BW"_s << 1 << true;
    QTest::newRow("a login only") << u"B"_s << 0 << false;
}

void TestWinsNotifier::choiceOfTheWins()
{
    QFETCH(QString, shown);
    QFETCH(int, chosen);
    QFETCH(bool, winsChosen);

    FakeNotifier desktop;
    WinsNotifier notifier(&desktop);
    // The spies must be in place before the choice is made, since they record just the signals
    // sent after they connect.
    QSignalSpy wins(&notifier, &WinsNotifier::winsChosen);
    QSignalSpy panels(&notifier, &Notifier::actionChosen);
    for (const QChar kind : shown) {
        if (kind == u'W')
            notifier.showWins(oneWin);
        else
            notifier.show(kind == u'B' ? loginNotice : endNotice);
    }
    // Both kinds of call must have reached the desktop, or the index below could point past the
    // end or at another notification.
    QCOMPARE(desktop.shown().size(), shown.size());
    desktop.chooseDefaultAction(chosen);
    QCOMPARE(wins.size(), winsChosen ? 1 : 0);
    // The panel is passed on once whether or not the wins were chosen, so winsChosen comes in
    // addition to actionChosen, not instead of it.
    QCOMPARE(panels.size(), 1);
    QCOMPARE(panels.at(0).at(0).value<Panel>(), desktop.shown().at(chosen).panel);
}

QTEST_GUILESS_MAIN(TestWinsNotifier)
#include "tst_winsnotifier.moc"
