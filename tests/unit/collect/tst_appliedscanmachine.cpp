#include "appliedpagerules.h"
#include "appliedscanmachine.h"

#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

Settings trialSettings()
{
    Settings settings;
    settings.TrialHost = u"try.test"_s;
    return settings;
}

// An applied-trials page with a link to `id` in a list item that says `status`, its page-jump
// box, and a next-page link unless it is the last page.
QString appliedPage(const QString &id, bool last, const QString &status = u"审核中"_s)
{
    return u"<ul><li><a href=\"http://try.test/item.htm?id=%1\">试用</a> %2</li></ul> 到第 1 页"_s
               .arg(id, status)
        + (last ? QString() : u"<a>下一页</a>"_s);
}

// A page fetch whose answers the test gives: each fetch is recorded with its receiver, and
// answered when the test says, as the real fetch does, only while its receiver is there.
struct FakeFetch
{
    struct Out
    {
        QString url;
        QPointer<QObject> receiver;
        PageAnswer answer;
    };

    PageFetch function()
    {
        return [this](const QString &url, const QString &charset, QObject *receiver,
                      PageAnswer answer) {
            QCOMPARE(charset, u"gb2312"_s);
            fetches.append({url, receiver, std::move(answer)});
        };
    }

    // Answers the latest fetch with `text`; whether it could (its receiver is still there).
    bool answer(const QString &text)
    {
        if (fetches.isEmpty() || !fetches.constLast().receiver)
            return false;
        fetches.constLast().answer(text);
        return true;
    }

    QStringList urls() const
    {
        QStringList urls;
        for (const Out &out : fetches)
            urls.append(out.url);
        return urls;
    }

    QList<Out> fetches;
};

enum class Phase { Waiting, Resting, Fetching, Ended };
enum class Event { LoginSeen, Tick, PageComes, FetchFails, Close };

struct Rig
{
    Rig()
        : machine(fetch.function(), trialSettings(), 3600 * 1000,
                  Journal([this](const QString &line) { journal.append(line); }))
    {
        QObject::connect(&machine, &AppliedScanMachine::ended,
                         [this](const QString &ids, qsizetype count, const QList<int> &missing) {
                             ended.append(
                                 u"%1 %2 %3"_s.arg(ids.trimmed()).arg(count).arg(missing.size()));
                         });
    }

    QTimer *pace() const { return machine.findChild<QTimer *>(u"Timer1"_s); }

    FakeFetch fetch;
    QStringList journal;
    AppliedScanMachine machine;
    QStringList ended;
};

void bringTo(Rig &rig, Phase phase)
{
    if (phase == Phase::Waiting)
        return;
    rig.machine.loginSeen();
    if (phase == Phase::Resting)
        return;
    rig.machine.Timer1_Timer();
    if (phase == Phase::Ended)
        rig.fetch.answer(appliedPage(u"11111"_s, true));
}

// What the event did: whether a fetch's answer could be given.
bool give(Rig &rig, Event event)
{
    switch (event) {
    case Event::LoginSeen:
        rig.machine.loginSeen();
        return false;
    case Event::Tick:
        rig.machine.Timer1_Timer();
        return false;
    case Event::PageComes:
        return rig.fetch.answer(appliedPage(u"22222"_s, false));
    case Event::FetchFails:
        return rig.fetch.answer(QString());
    case Event::Close:
        rig.machine.windowClosed();
        return false;
    }
    return false;
}

QString page(int number)
{
    return appliedPageAddress(trialSettings(), number);
}

} // namespace

Q_DECLARE_METATYPE(Phase)
Q_DECLARE_METATYPE(Event)
Q_DECLARE_METATYPE(AppliedScanMachine::Phase)

class TestAppliedScanMachine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyEventInEveryPhase_data();
    void everyEventInEveryPhase();
    void runsItselfOnceLoggedIn();
};

void TestAppliedScanMachine::everyEventInEveryPhase_data()
{
    using After = AppliedScanMachine::Phase;
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<Event>("event");
    QTest::addColumn<After>("after");
    QTest::addColumn<QStringList>("fetches"); // all so far
    QTest::addColumn<bool>("answered"); // a fetch's answer was given
    QTest::addColumn<QString>("ids"); // AppliedIds, trimmed
    QTest::addColumn<QStringList>("ended"); // "ids count missing-pages" of each end
    QTest::addColumn<QStringList>("journal"); // event names

    const QStringList none;
    const QStringList first {page(1)};
    const QString found = u"11111"_s;
    const QStringList endedAtLast {u"11111 1 0"_s};
    const QStringList scanEnd {u"applied-page"_s, u"applied-trial"_s, u"applied-scan-end"_s};

    // Waiting: only the login starts the scan; nothing is fetched before it.
    QTest::newRow("waiting, login") << Phase::Waiting << Event::LoginSeen << After::Resting << none
                                    << false << QString() << none << none;
    QTest::newRow("waiting, tick") << Phase::Waiting << Event::Tick << After::Waiting << none
                                   << false << QString() << none << none;
    QTest::newRow("waiting, close") << Phase::Waiting << Event::Close << After::Ended << none
                                    << false << QString() << none << none;

    // Resting: the tick fetches the next page.
    QTest::newRow("resting, login again") << Phase::Resting << Event::LoginSeen << After::Resting
                                          << none << false << QString() << none << none;
    QTest::newRow("resting, tick") << Phase::Resting << Event::Tick << After::Fetching << first
                                   << false << QString() << none << none;
    QTest::newRow("resting, close")
        << Phase::Resting << Event::Close << After::Ended << none << false << QString()
        << QStringList {u" 0 0"_s} << QStringList {u"applied-scan-end"_s};

    // Fetching: the answer is read when it comes; ticks meanwhile (a fetch slower than the pace)
    // start no second fetch; the close abandons the fetch, whose answer never comes.
    QTest::newRow("fetching, login again") << Phase::Fetching << Event::LoginSeen << After::Fetching
                                           << first << false << QString() << none << none;
    QTest::newRow("fetching, tick (slower than the pace)")
        << Phase::Fetching << Event::Tick << After::Fetching << first << false << QString() << none
        << none;
    QTest::newRow("fetching, the page comes")
        << Phase::Fetching << Event::PageComes << After::Resting << first << true << u"22222"_s
        << none << QStringList {u"applied-page"_s, u"applied-trial"_s};
    QTest::newRow("fetching, the fetch fails")
        << Phase::Fetching << Event::FetchFails << After::Resting << first << true << QString()
        << none << QStringList {u"applied-page"_s};
    QTest::newRow("fetching, close")
        << Phase::Fetching << Event::Close << After::Ended << first << false << QString()
        << QStringList {u" 0 0"_s} << QStringList {u"applied-scan-end"_s};

    // Ended: for the rest of the run.
    QTest::newRow("ended, login again") << Phase::Ended << Event::LoginSeen << After::Ended << first
                                        << false << found << endedAtLast << scanEnd;
    QTest::newRow("ended, tick") << Phase::Ended << Event::Tick << After::Ended << first << false
                                 << found << endedAtLast << scanEnd;
    QTest::newRow("ended, close") << Phase::Ended << Event::Close << After::Ended << first << false
                                  << found << endedAtLast << scanEnd;
}

void TestAppliedScanMachine::everyEventInEveryPhase()
{
    QFETCH(Phase, phase);
    QFETCH(Event, event);
    QFETCH(AppliedScanMachine::Phase, after);
    QFETCH(QStringList, fetches);
    QFETCH(bool, answered);
    QFETCH(QString, ids);
    QFETCH(QStringList, ended);
    QFETCH(QStringList, journal);

    Rig rig;
    bringTo(rig, phase);
    QCOMPARE(give(rig, event), answered);
    QCOMPARE(rig.machine.phase(), after);
    QCOMPARE(rig.fetch.urls(), fetches);
    QCOMPARE(rig.machine.driver().AppliedIds().trimmed(), ids);
    QCOMPARE(rig.ended, ended);
    QStringList events;
    for (const QString &line : std::as_const(rig.journal))
        events.append(line.section(u' ', 1, 1));
    QCOMPARE(events, journal);
    // The pace runs from the login to the end; a fetch is out only while fetching (the receiver
    // of a fetch that answered goes once the event loop has its turn).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(rig.pace()->isActive(),
             after == AppliedScanMachine::Phase::Resting
                 || after == AppliedScanMachine::Phase::Fetching);
    const bool fetchOut = !rig.fetch.fetches.isEmpty() && rig.fetch.fetches.constLast().receiver;
    QCOMPARE(fetchOut, after == AppliedScanMachine::Phase::Fetching);
}

// On its own timer, from the login on: each page once its fetch before has answered, a page that
// did not come tried again, up to the last page; what became of each trial journalled with the
// first page that lists it, and its ids handed on at the end.
void TestAppliedScanMachine::runsItselfOnceLoggedIn()
{
    QHash<QString, QStringList> answers {
        {page(1), {appliedPage(u"11111"_s, false, u"待领取，请于 2027-01-20 前领取"_s)}},
        // The first page's trial again, in another state: it keeps the state of its first.
        {page(2),
         {QString(),
          appliedPage(u"22222"_s, true)
              .replace(u"</ul>"_s,
                       u"<li><a href=\"http://try.test/item.htm?id=11111\">试用</a> 已过期</li>"
                       "</ul>"_s)}},
    };
    QStringList fetched;
    const PageFetch fetch
        = [&](const QString &url, const QString &, QObject *receiver, PageAnswer answer) {
              fetched.append(url);
              const QString text = answers[url].isEmpty() ? QString() : answers[url].takeFirst();
              QTimer::singleShot(5, receiver, [answer, text] { answer(text); });
          };
    QStringList journal;
    AppliedScanMachine machine(fetch, trialSettings(), 10,
                               Journal([&journal](const QString &line) { journal.append(line); }));
    QStringList ended;
    connect(&machine, &AppliedScanMachine::ended,
            [&ended](const QString &ids, qsizetype count, const QList<int> &) {
                ended.append(ids + QString::number(count));
            });
    machine.loginSeen();
    QTRY_COMPARE(machine.phase(), AppliedScanMachine::Phase::Ended);
    QCOMPARE(fetched, QStringList({page(1), page(2), page(2)}));
    QCOMPARE(ended, QStringList {u" 11111  22222 2"_s});
    QCOMPARE(journal.filter(u"applied-trial"_s),
             QStringList({u"mossbell: applied-trial id=11111 state=to-claim deadline=2027-01-20"_s,
                          u"mossbell: applied-trial id=22222 state=pending deadline=\"\""_s}));
    QCOMPARE(journal.filter(u"applied-scan-end"_s),
             QStringList {u"mossbell: applied-scan-end pages=2 ids=2 missing-pages=none "
                          "reason=last-page"_s});
    QCOMPARE(machine.driver().appliedTrials(),
             QList<AppliedTrial>({{u"11111"_s, u"试用"_s, AppliedState::ToClaim, u"2027-01-20"_s},
                                  {u"22222"_s, u"试用"_s, AppliedState::Pending, {}}}));
}

QTEST_GUILESS_MAIN(TestAppliedScanMachine)
#include "tst_appliedscanmachine.moc"
