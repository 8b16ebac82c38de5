#include "collectionmachine.h"
#include "fakebrowser.h"
#include "listpagehtml.h"
#include "trialentry.h"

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

QString pageAddress(int category, int page)
{
    return u"https://try.test/list.htm?&catid=40#!/search/?o_cat_id=%1&page=%2&tab=0"_s
        .arg(category)
        .arg(page);
}

// Where the machine stands when the event comes.
enum class Phase {
    Idle, // after a collection of category 1 was stopped
    Starting, // category 1 clicked, its first page not yet asked for
    AwaitingPage, // its first page asked for, not there yet
    BetweenPages, // its first page read when it loaded; the second is due at the next tick
};

// One input of the machine.
enum class Event {
    PageLoaded, // the list browser loads a list page (raises documentComplete)
    TickWithPage, // the list page is shown (no signal), then the pace ticks
    TickWithoutPage, // the pace ticks, nothing has changed
    Stop,
    PlainClick, // category 100, the list emptied
    CtrlClick, // category 100 added
    CtrlClickListed, // category 1 added again
    CollectAll,
    Close,
};

constexpr int Hour = 3600 * 1000;

// A machine on a fake list browser, whose ticks the test gives by hand (its own timer is set to
// an hour, and a page may load for twenty of its ticks), with what it hands on recorded.
struct Rig
{
    Rig()
        : machine(
            &browser, trialSettings(), Hour, 20 * Hour, [] { return QSet<QString>(); },
            Journal([this](const QString &line) { journal.append(line); }))
    {
        QObject::connect(&machine, &CollectionMachine::entryFound,
                         [this](const TrialEntry &entry) { listed.append(entry.id); });
        QObject::connect(&machine, &CollectionMachine::runningChanged,
                         [this](bool running) { runningChanges.append(running); });
        // No event of the table reads a collection to its end: a stop or the close is none.
        QObject::connect(&machine, &CollectionMachine::collected,
                         [] { QFAIL("collected without its last category's end"); });
        QObject::connect(&machine, &CollectionMachine::noteShown,
                         [this](const QString &note) { notes.append(note); });
        QObject::connect(&machine, &CollectionMachine::noticeChanged,
                         [this](const QString &notice) { notices.append(notice); });
    }

    QTimer *pace() const { return machine.findChild<QTimer *>(u"Timer2"_s); }

    void forget()
    {
        browser.clearActions();
        listed.clear();
        runningChanges.clear();
        notes.clear();
        notices.clear();
        journal.clear();
    }

    // The journal's lines, each by its event, and a category's end with its category and reason.
    QStringList journalEvents() const
    {
        QStringList events;
        for (const QString &line : journal) {
            const QString event = line.section(u' ', 1, 1);
            events.append(event == u"collection-end" ? event + u' ' + line.section(u' ', 2, 2)
                                  + u' ' + line.section(u' ', 5, 5)
                                                     : event);
        }
        return events;
    }

    FakeBrowser browser;
    QStringList journal;
    CollectionMachine machine;
    QStringList listed;
    QList<bool> runningChanges;
    QStringList notes;
    QStringList notices;
};

const QList<Offer> FirstPage {{u"10001"_s}, {u"10002"_s}};
const QList<Offer> OtherPage {{u"10003"_s}, {u"10004"_s}};

void bringTo(Rig &rig, Phase phase)
{
    rig.machine.collectAnew({1});
    if (phase == Phase::Idle) {
        rig.machine.Timer2_Timer();
        rig.machine.stop();
    }
    if (phase == Phase::AwaitingPage || phase == Phase::BetweenPages)
        rig.machine.Timer2_Timer();
    if (phase == Phase::BetweenPages)
        rig.browser.load(pageAddress(1, 1), listPage(FirstPage));
    rig.forget();
}

void give(Rig &rig, Event event)
{
    switch (event) {
    case Event::PageLoaded:
        rig.browser.load(rig.browser.locationUrl(), listPage(OtherPage));
        break;
    case Event::TickWithPage:
        rig.browser.setDocument(listPage(OtherPage));
        rig.machine.Timer2_Timer();
        break;
    case Event::TickWithoutPage:
        rig.machine.Timer2_Timer();
        break;
    case Event::Stop:
        rig.machine.stop();
        break;
    case Event::PlainClick:
        rig.machine.collectAnew({100});
        break;
    case Event::CtrlClick:
        rig.machine.addCategory(100);
        break;
    case Event::CtrlClickListed:
        rig.machine.addCategory(1);
        break;
    case Event::CollectAll:
        rig.machine.collectAll();
        break;
    case Event::Close:
        rig.machine.windowClosed();
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Phase)
Q_DECLARE_METATYPE(Event)
Q_DECLARE_METATYPE(CollectionDriver::Phase)

class TestCollectionMachine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyEventInEveryPhase_data();
    void everyEventInEveryPhase();
    void runsItselfAtItsPace();
    void pageStillLoadingEndsAtItsBound_data();
    void pageStillLoadingEndsAtItsBound();
};

void TestCollectionMachine::everyEventInEveryPhase_data()
{
    using After = CollectionDriver::Phase;
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<Event>("event");
    QTest::addColumn<After>("after");
    QTest::addColumn<QStringList>("actions"); // of the list browser
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QList<bool>>("runningChanges");
    QTest::addColumn<QStringList>("journal");
    QTest::addColumn<int>("categories"); // in this run, after the event
    QTest::addColumn<bool>("noted"); // the category is in the list already

    const QStringList none;
    const QList<bool> same;
    const QStringList other {u"10003"_s, u"10004"_s};
    const QString first = u"navigateAnew "_s + pageAddress(1, 1);
    const QString second = u"navigate "_s + pageAddress(1, 2);

    // Idle: nothing but a click or "collect all" starts it; a stop or the close has nothing to end.
    QTest::newRow("idle, page loaded") << Phase::Idle << Event::PageLoaded << After::Idle << none
                                       << none << same << none << 1 << false;
    QTest::newRow("idle, tick") << Phase::Idle << Event::TickWithPage << After::Idle << none << none
                                << same << none << 1 << false;
    QTest::newRow("idle, stop") << Phase::Idle << Event::Stop << After::Idle << none << none << same
                                << none << 1 << false;
    QTest::newRow("idle, plain click") << Phase::Idle << Event::PlainClick << After::Pacing << none
                                       << none << QList<bool> {true} << none << 1 << false;
    QTest::newRow("idle, ctrl+click") << Phase::Idle << Event::CtrlClick << After::Pacing << none
                                      << none << QList<bool> {true} << none << 1 << false;
    // The category that was stopped is not complete: added again, it is read again.
    QTest::newRow("idle, ctrl+click on the category stopped")
        << Phase::Idle << Event::CtrlClickListed << After::Pacing << none << none
        << QList<bool> {true} << none << 1 << false;
    QTest::newRow("idle, collect all") << Phase::Idle << Event::CollectAll << After::Pacing << none
                                       << none << QList<bool> {true} << none << 9 << false;
    QTest::newRow("idle, close") << Phase::Idle << Event::Close << After::Idle << none << none
                                 << same << none << 1 << false;

    // Starting: the first tick asks for the category's first page, as a new document.
    QTest::newRow("starting, page loaded") << Phase::Starting << Event::PageLoaded << After::Pacing
                                           << none << none << same << none << 1 << false;
    QTest::newRow("starting, tick") << Phase::Starting << Event::TickWithPage << After::AwaitingPage
                                    << QStringList {first} << none << same << none << 1 << false;
    QTest::newRow("starting, stop")
        << Phase::Starting << Event::Stop << After::Idle << none << none << QList<bool> {false}
        << QStringList {u"collection-end category=1 reason=stopped"_s} << 1 << false;
    QTest::newRow("starting, plain click")
        << Phase::Starting << Event::PlainClick << After::Pacing << none << none << same
        << QStringList {u"collection-end category=1 reason=restarted"_s} << 1 << false;
    QTest::newRow("starting, ctrl+click") << Phase::Starting << Event::CtrlClick << After::Pacing
                                          << none << none << same << none << 2 << false;
    QTest::newRow("starting, ctrl+click on the category read")
        << Phase::Starting << Event::CtrlClickListed << After::Pacing << none << none << same
        << none << 1 << true;
    QTest::newRow("starting, collect all")
        << Phase::Starting << Event::CollectAll << After::Pacing << none << none << same
        << QStringList {u"collection-end category=1 reason=restarted"_s} << 9 << false;
    QTest::newRow("starting, close")
        << Phase::Starting << Event::Close << After::Idle << none << none << QList<bool> {false}
        << QStringList {u"collection-end category=1 reason=closed"_s} << 1 << false;

    // Awaiting the page asked for: it is read as soon as it is there, whether its load or the
    // pace's tick shows it; a tick without it waits on.
    QTest::newRow("awaiting, page loaded")
        << Phase::AwaitingPage << Event::PageLoaded << After::Pacing << none << other << same
        << QStringList {u"list-page"_s} << 1 << false;
    QTest::newRow("awaiting, tick with the page")
        << Phase::AwaitingPage << Event::TickWithPage << After::AwaitingPage << QStringList {second}
        << other << same << QStringList {u"list-page"_s} << 1 << false;
    QTest::newRow("awaiting, tick without the page (late)")
        << Phase::AwaitingPage << Event::TickWithoutPage << After::AwaitingPage << none << none
        << same << QStringList {u"list-page-awaited"_s} << 1 << false;
    QTest::newRow("awaiting, stop")
        << Phase::AwaitingPage << Event::Stop << After::Idle << none << none << QList<bool> {false}
        << QStringList {u"collection-end category=1 reason=stopped"_s} << 1 << false;
    QTest::newRow("awaiting, plain click")
        << Phase::AwaitingPage << Event::PlainClick << After::Pacing << none << none << same
        << QStringList {u"collection-end category=1 reason=restarted"_s} << 1 << false;
    QTest::newRow("awaiting, ctrl+click")
        << Phase::AwaitingPage << Event::CtrlClick << After::AwaitingPage << none << none << same
        << none << 2 << false;
    QTest::newRow("awaiting, ctrl+click on the category read")
        << Phase::AwaitingPage << Event::CtrlClickListed << After::AwaitingPage << none << none
        << same << none << 1 << true;
    QTest::newRow("awaiting, collect all")
        << Phase::AwaitingPage << Event::CollectAll << After::Pacing << none << none << same
        << QStringList {u"collection-end category=1 reason=restarted"_s} << 9 << false;
    QTest::newRow("awaiting, close")
        << Phase::AwaitingPage << Event::Close << After::Idle << none << none << QList<bool> {false}
        << QStringList {u"collection-end category=1 reason=closed"_s} << 1 << false;

    // Between pages: a page read is not read again; the tick asks for the next one.
    QTest::newRow("between pages, page loaded")
        << Phase::BetweenPages << Event::PageLoaded << After::Pacing << none << none << same << none
        << 1 << false;
    QTest::newRow("between pages, tick")
        << Phase::BetweenPages << Event::TickWithPage << After::AwaitingPage << QStringList {second}
        << none << same << none << 1 << false;
    QTest::newRow("between pages, stop")
        << Phase::BetweenPages << Event::Stop << After::Idle << none << none << QList<bool> {false}
        << QStringList {u"collection-end category=1 reason=stopped"_s} << 1 << false;
    QTest::newRow("between pages, plain click")
        << Phase::BetweenPages << Event::PlainClick << After::Pacing << none << none << same
        << QStringList {u"collection-end category=1 reason=restarted"_s} << 1 << false;
    QTest::newRow("between pages, ctrl+click")
        << Phase::BetweenPages << Event::CtrlClick << After::Pacing << none << none << same << none
        << 2 << false;
    QTest::newRow("between pages, ctrl+click on the category read")
        << Phase::BetweenPages << Event::CtrlClickListed << After::Pacing << none << none << same
        << none << 1 << true;
    QTest::newRow("between pages, collect all")
        << Phase::BetweenPages << Event::CollectAll << After::Pacing << none << none << same
        << QStringList {u"collection-end category=1 reason=restarted"_s} << 9 << false;
    QTest::newRow("between pages, close")
        << Phase::BetweenPages << Event::Close << After::Idle << none << none << QList<bool> {false}
        << QStringList {u"collection-end category=1 reason=closed"_s} << 1 << false;
}

void TestCollectionMachine::everyEventInEveryPhase()
{
    QFETCH(Phase, phase);
    QFETCH(Event, event);
    QFETCH(CollectionDriver::Phase, after);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, listed);
    QFETCH(QList<bool>, runningChanges);
    QFETCH(QStringList, journal);
    QFETCH(int, categories);
    QFETCH(bool, noted);

    Rig rig;
    bringTo(rig, phase);
    give(rig, event);
    QCOMPARE(rig.machine.driver().phase(), after);
    QCOMPARE(rig.browser.actions(), actions);
    QCOMPARE(rig.listed, listed);
    QCOMPARE(rig.runningChanges, runningChanges);
    QCOMPARE(rig.journalEvents(), journal);
    QCOMPARE(rig.machine.driver().categoryCount(), categories);
    QCOMPARE(rig.notes.size(), noted ? 1 : 0);
    // The pace runs exactly while the collection does.
    QCOMPARE(rig.pace()->isActive(), after != CollectionDriver::Phase::Idle);
    QCOMPARE(rig.machine.running(), after != CollectionDriver::Phase::Idle);
}

// On its own timer, the machine asks for each page in turn, once the one before has been read,
// and ends at the category's ended offer; a page that comes with its load is read then, one that
// builds later is read at a tick.
void TestCollectionMachine::runsItselfAtItsPace()
{
    FakeBrowser browser;
    QStringList journal;
    CollectionMachine machine(
        &browser, trialSettings(), 10, 60 * 1000, [] { return QSet<QString> {u"10002"_s}; },
        Journal([&journal](const QString &line) { journal.append(line); }));
    QStringList listed;
    QList<bool> running;
    connect(&machine, &CollectionMachine::entryFound,
            [&listed](const TrialEntry &entry) { listed.append(entry.id); });
    connect(&machine, &CollectionMachine::runningChanged,
            [&running](bool now) { running.append(now); });
    // The end of its last category, told after the collection stopped running.
    connect(&machine, &CollectionMachine::collected, [&running] { running.append(true); });
    const QList<QList<Offer>> pages {
        {{u"10001"_s}, {u"10002"_s}}, {{u"10003"_s}}, {{u"10004"_s}, {u"10009"_s, u"1"_s, true}}};
    browser.onNavigate = [&browser, &pages](const QString &address) {
        const int page = address.section(u"&page="_s, 1).section(u'&', 0, 0).toInt();
        const QString html = listPage(pages.value(page - 1));
        // Odd pages come with their load, even ones build without a signal.
        if (page % 2 == 1)
            QTimer::singleShot(0, &browser,
                               [&browser, address, html] { browser.load(address, html); });
        else
            browser.setDocument(html);
    };

    machine.collectAnew({1});
    QTRY_VERIFY(!machine.running());
    QCOMPARE(listed, QStringList({u"10001"_s, u"10003"_s, u"10004"_s}));
    QCOMPARE(running, QList<bool>({true, false, true}));
    QCOMPARE(browser.actions(),
             QStringList({u"navigateAnew "_s + pageAddress(1, 1),
                          u"navigate "_s + pageAddress(1, 2), u"navigate "_s + pageAddress(1, 3)}));
    QCOMPARE(journal.filter(u"collection-end"_s),
             QStringList {u"mossbell: collection-end category=1 pages=3 listed=3 reason=ended"_s});
    QCOMPARE(journal.filter(u"skip offer=10002 reason=applied"_s).size(), 1);
    QVERIFY(!machine.findChild<QTimer *>(u"Timer2"_s)->isActive());
}

// A page that never finishes loading ends its category once the loading bound has passed in the
// pace's ticks, rounded up, and not a tick earlier; the journal names it as a page missing.
void TestCollectionMachine::pageStillLoadingEndsAtItsBound_data()
{
    QTest::addColumn<int>("pageMs");
    QTest::addColumn<int>("limitMs");
    QTest::addColumn<int>("ticks"); // loading ticks until the category ends

    QTest::newRow("the production pace") << 3000 << 60000 << 20;
    QTest::newRow("a bound between two ticks") << 7000 << 60000 << 9;
    QTest::newRow("a bound shorter than a tick") << 3000 << 1000 << 1;
}

void TestCollectionMachine::pageStillLoadingEndsAtItsBound()
{
    QFETCH(int, pageMs);
    QFETCH(int, limitMs);
    QFETCH(int, ticks);

    FakeBrowser browser;
    QStringList journal;
    CollectionMachine machine(
        &browser, trialSettings(), pageMs, limitMs, [] { return QSet<QString>(); },
        Journal([&journal](const QString &line) { journal.append(line); }));
    machine.collectAnew({1});
    machine.Timer2_Timer(); // asks for the first page, which never comes
    QCOMPARE(browser.document(), nullptr);
    for (int tick = 1; tick < ticks; ++tick) {
        machine.Timer2_Timer();
        QVERIFY2(machine.running(), qPrintable(QString::number(tick)));
    }
    QCOMPARE(journal.filter(u"list-page-awaited"_s).size(), ticks - 1);
    if (ticks > 1)
        QVERIFY(journal.constLast().endsWith(u"misses=0 loading-ticks=%1"_s.arg(ticks - 1)));
    machine.Timer2_Timer();
    QVERIFY(!machine.running());
    QVERIFY(journal.constLast().contains(
        u"collection-end category=1 pages=1 listed=0 reason=page-missing"_s));
}

QTEST_GUILESS_MAIN(TestCollectionMachine)
#include "tst_collectionmachine.moc"
