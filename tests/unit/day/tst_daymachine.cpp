#include "daymachine.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Phase = DayMachine::Phase;
using Cause = TrialOutcome::Cause;

// Where the day stands when the event comes.
enum class Before {
    Idle, // no day yet; neither the login nor the scan's end seen
    AwaitingLogin, // started before the login
    AwaitingScan, // started after the login, before the scan's end
    Collecting, // started after the scan's end
    Applying, // its collection ended, its batch requested
    Finished, // its batch finished
    Stopped, // stopped by the user while it applied
};

// One input of the day.
enum class Event {
    Start,
    Stop, // the user's stop of the day
    Collects, // the user's own collection
    Presses, // the user's own 批量申请
    Close,
    LoginSeen,
    ScanEnded,
    CollectionEnded,
    BatchFinished,
    BatchWaits, // stopped for the ended login, going on by itself after a new one
    BatchAtLimit, // stopped at the day's limit
    BatchSlowedDown, // stopped because the service asked it to slow down, three times
    BatchStoppedByUser,
    BatchLeftByUser, // the user browsed elsewhere in the main browser
    BatchDropped, // a waiting batch gave way to an emptied list
};

// The list after the day's collection: chances 2, 0.5 and 3.
const DayMachine::Listed Listed {
    {u"11"_s, u"12"_s, u"13"_s},
    {{u"a"_s, 10, 2, 0}, {u"b"_s, 10, 1, 1}, {u"c"_s, 10, 3, 0}},
};

DayRule twoOfTwoCategories()
{
    DayRule rule;
    rule.categoryIds = {40, 1};
    rule.count = 2;
    return rule;
}

// A day with what it asks for recorded as "collect 40,1", "tick 13,11", "batch 13,11" and
// "nothing-picked 3", in order.
struct Rig
{
    explicit Rig(const DayRule &rule = twoOfTwoCategories(),
                 const DayMachine::Listed &listed = Listed)
        : day(
            rule, [listed] { return listed; },
            Journal([this](const QString &line) { journal.append(line); }))
    {
        QObject::connect(&day, &DayMachine::collectRequested, [this](const QList<int> &ids) {
            QStringList numbers;
            for (const int id : ids)
                numbers.append(QString::number(id));
            requests.append(u"collect "_s + numbers.join(u','));
        });
        QObject::connect(&day, &DayMachine::tickRequested, [this](const QStringList &ids) {
            requests.append(u"tick "_s + ids.join(u','));
        });
        QObject::connect(&day, &DayMachine::batchRequested, [this](const QStringList &ids) {
            requests.append(u"batch "_s + ids.join(u','));
        });
        QObject::connect(&day, &DayMachine::nothingPicked, [this](qsizetype listed) {
            requests.append(u"nothing-picked "_s + QString::number(listed));
        });
        QObject::connect(&day, &DayMachine::phaseChanged,
                         [this](Phase phase) { phases.append(phase); });
    }

    void forget()
    {
        requests.clear();
        phases.clear();
        journal.clear();
    }

    QStringList journal;
    DayMachine day;
    QStringList requests;
    QList<Phase> phases;
};

void give(Rig &rig, Event event)
{
    DayMachine &day = rig.day;
    switch (event) {
    case Event::Start:
        day.start();
        break;
    case Event::Stop:
        day.stopByUser();
        break;
    case Event::Collects:
        day.userCollects();
        break;
    case Event::Presses:
        day.userStartsBatch();
        break;
    case Event::Close:
        day.windowClosing();
        break;
    case Event::LoginSeen:
        day.loginSeen();
        break;
    case Event::ScanEnded:
        day.scanEnded();
        break;
    case Event::CollectionEnded:
        day.collectionEnded();
        break;
    case Event::BatchFinished:
        day.batchFinished();
        break;
    case Event::BatchWaits:
        day.batchStopped(Cause::LoginEnded, {}, true);
        break;
    case Event::BatchAtLimit:
        day.batchStopped(Cause::DailyLimit, {}, false);
        break;
    case Event::BatchSlowedDown:
        day.batchStopped(Cause::SlowDown, {}, false);
        break;
    case Event::BatchStoppedByUser:
        day.batchStopped(Cause::StoppedByUser, {}, false);
        break;
    case Event::BatchLeftByUser:
        day.batchStopped(Cause::LeftByUser, {}, false);
        break;
    case Event::BatchDropped:
        day.batchDropped();
        break;
    }
}

// Brings the day where `before` says through the inputs that lead there, checking each step.
void bringTo(Rig &rig, Before before)
{
    const auto expect = [&rig](Phase phase, const QStringList &requests) {
        QCOMPARE(rig.day.phase(), phase);
        QCOMPARE(rig.requests, requests);
        rig.forget();
    };
    switch (before) {
    case Before::Idle:
        return expect(Phase::Idle, {});
    case Before::AwaitingLogin:
        rig.day.start();
        return expect(Phase::AwaitingLogin, {});
    case Before::AwaitingScan:
        rig.day.loginSeen();
        rig.day.start();
        return expect(Phase::AwaitingScan, {});
    default:
        break;
    }
    rig.day.loginSeen();
    rig.day.scanEnded();
    rig.day.start();
    if (before == Before::Collecting)
        return expect(Phase::Collecting, {u"collect 40,1"_s});
    rig.day.collectionEnded();
    if (before == Before::Applying)
        return expect(Phase::Applying, {u"collect 40,1"_s, u"tick 13,11"_s, u"batch 13,11"_s});
    if (before == Before::Finished)
        rig.day.batchFinished();
    else
        rig.day.stopByUser();
    rig.forget();
}

} // namespace

Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(Event)
Q_DECLARE_METATYPE(std::optional<Cause>)

class TestDayMachine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyEventInEveryPhase_data();
    void everyEventInEveryPhase();
    void nothingPickedEndsTheDay();
    void journalTellsTheRuleAndWhatEachConditionLeftOut();
};

void TestDayMachine::everyEventInEveryPhase_data()
{
    QTest::addColumn<Before>("before");
    QTest::addColumn<Event>("event");
    QTest::addColumn<Phase>("after");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<bool>("ranTheLastBatch");
    QTest::addColumn<std::optional<Cause>>("stopCause");

    const QStringList none;
    const QStringList collect {u"collect 40,1"_s};
    const QStringList apply {u"tick 13,11"_s, u"batch 13,11"_s};
    const std::optional<Cause> noCause;

    const QList<std::pair<Event, const char *>> events {
        {Event::Start, "start"},
        {Event::Stop, "stop"},
        {Event::Collects, "the user collects"},
        {Event::Presses, "the user presses 批量申请"},
        {Event::Close, "close"},
        {Event::LoginSeen, "login seen"},
        {Event::ScanEnded, "scan ended"},
        {Event::CollectionEnded, "collection ended"},
        {Event::BatchFinished, "batch finished"},
        {Event::BatchWaits, "batch waits for a login"},
        {Event::BatchAtLimit, "batch at the day's limit"},
        {Event::BatchSlowedDown, "batch asked to slow down"},
        {Event::BatchStoppedByUser, "batch stopped by the user"},
        {Event::BatchLeftByUser, "batch left by the user"},
        {Event::BatchDropped, "batch dropped"},
    };
    const auto row = [](const char *before, const char *event) -> QTestData & {
        return QTest::addRow("%s, %s", before, event);
    };

    // Idle: only a start begins a day; it waits for the login, which has not come.
    for (const auto &[event, name] : events) {
        const bool start = event == Event::Start;
        row("idle", name) << Before::Idle << event << (start ? Phase::AwaitingLogin : Phase::Idle)
                          << none << false << noCause;
    }

    // Waiting for the login: the scan follows it, and its end starts the collection; the user's
    // stop, a collection or batch of the user's own and the close end the day; the collection's
    // and the batch's ends are not the day's.
    for (const auto &[event, name] : events) {
        Phase after = Phase::AwaitingLogin;
        QStringList requests;
        if (event == Event::Stop || event == Event::Collects || event == Event::Presses
            || event == Event::Close)
            after = Phase::Stopped;
        else if (event == Event::LoginSeen)
            after = Phase::AwaitingScan;
        else if (event == Event::ScanEnded)
            requests = collect;
        if (event == Event::ScanEnded)
            after = Phase::Collecting;
        row("awaiting the login", name)
            << Before::AwaitingLogin << event << after << requests << false << noCause;
    }

    // Waiting for the scan: its end starts the collection.
    for (const auto &[event, name] : events) {
        Phase after = Phase::AwaitingScan;
        QStringList requests;
        if (event == Event::Stop || event == Event::Collects || event == Event::Presses
            || event == Event::Close)
            after = Phase::Stopped;
        if (event == Event::ScanEnded) {
            after = Phase::Collecting;
            requests = collect;
        }
        row("awaiting the scan", name)
            << Before::AwaitingScan << event << after << requests << false << noCause;
    }

    // Collecting: the collection's end ticks the rule's picks and applies for them, the best
    // chance first; a batch's end before then is none of the day's.
    for (const auto &[event, name] : events) {
        Phase after = Phase::Collecting;
        QStringList requests;
        if (event == Event::Stop || event == Event::Collects || event == Event::Presses
            || event == Event::Close)
            after = Phase::Stopped;
        if (event == Event::CollectionEnded) {
            after = Phase::Applying;
            requests = apply;
        }
        row("collecting", name) << Before::Collecting << event << after << requests
                                << (event == Event::CollectionEnded) << noCause;
    }

    // Applying: the batch's end is the day's, and so is its stop at the day's limit; a batch that
    // waits to go on by itself keeps the day applying, and so does a collection of the user's;
    // the batch's stop for the user's doing, or the service's, stops the day, which says so only
    // for the service's; the user's own batch takes its place.
    for (const auto &[event, name] : events) {
        Phase after = Phase::Applying;
        std::optional<Cause> cause;
        switch (event) {
        case Event::Stop:
        case Event::Presses:
        case Event::Close:
        case Event::BatchStoppedByUser:
        case Event::BatchLeftByUser:
        case Event::BatchDropped:
            after = Phase::Stopped;
            break;
        case Event::BatchSlowedDown:
            after = Phase::Stopped;
            cause = Cause::SlowDown;
            break;
        case Event::BatchFinished:
        case Event::BatchAtLimit:
            after = Phase::Finished;
            break;
        default:
            break;
        }
        row("applying", name) << Before::Applying << event << after << QStringList()
                              << (event != Event::Presses) << cause;
    }

    // Over: a start begins a new day at once, the login and the scan's end known; the user's own
    // batch after it is not the day's.
    for (const Before before : {Before::Finished, Before::Stopped}) {
        const Phase over = before == Before::Finished ? Phase::Finished : Phase::Stopped;
        for (const auto &[event, name] : events) {
            const bool start = event == Event::Start;
            row(before == Before::Finished ? "finished" : "stopped", name)
                << before << event << (start ? Phase::Collecting : over) << (start ? collect : none)
                << !(start || event == Event::Presses) << noCause;
        }
    }
}

void TestDayMachine::everyEventInEveryPhase()
{
    QFETCH(Before, before);
    QFETCH(Event, event);
    QFETCH(Phase, after);
    QFETCH(QStringList, requests);
    QFETCH(bool, ranTheLastBatch);
    QFETCH(std::optional<Cause>, stopCause);

    Rig rig;
    bringTo(rig, before);
    if (QTest::currentTestFailed())
        return;
    const Phase phase = rig.day.phase();
    give(rig, event);
    QCOMPARE(rig.day.phase(), after);
    QCOMPARE(rig.requests, requests);
    QCOMPARE(rig.day.ranTheLastBatch(), ranTheLastBatch);
    QCOMPARE(rig.day.stopCause(), stopCause);
    QCOMPARE(rig.day.running(),
             after != Phase::Idle && after != Phase::Finished && after != Phase::Stopped);
    // The window is told of every change of phase, and of nothing else.
    QCOMPARE(rig.phases, after == phase ? QList<Phase>() : QList<Phase> {after});
}

// A rule that keeps no row ticks none, applies for none, and says how many rows it read.
void TestDayMachine::nothingPickedEndsTheDay()
{
    DayRule rule = twoOfTwoCategories();
    rule.minPrice = 1000;
    Rig rig(rule);
    bringTo(rig, Before::Collecting);
    rig.day.collectionEnded();
    QCOMPARE(rig.day.phase(), Phase::Finished);
    QCOMPARE(rig.requests, (QStringList {u"tick "_s, u"nothing-picked 3"_s}));
    QVERIFY(!rig.day.ranTheLastBatch());
}

void TestDayMachine::journalTellsTheRuleAndWhatEachConditionLeftOut()
{
    DayRule rule = twoOfTwoCategories();
    rule.minPrice = 9.5;
    rule.words = {u"a"_s, u"c"_s};
    rule.count = 1;
    Rig rig(rule);
    rig.day.start();
    rig.day.loginSeen();
    rig.day.scanEnded();
    rig.day.collectionEnded();
    rig.day.batchStopped(Cause::OtherPage, u"身份验证"_s, true);
    rig.day.batchStopped(Cause::DailyLimit, {}, false);
    QCOMPARE(
        rig.journal,
        (QStringList {
            u"mossbell: day-start categories=手机数码,美容护肤 min-price=9.5 words=a,c count=1"_s,
            u"mossbell: day-wait for=login"_s,
            u"mossbell: day-wait for=scan"_s,
            u"mossbell: day-collect categories=手机数码,美容护肤"_s,
            u"mossbell: day-left-out condition=min-price rows=0 trials=\"\""_s,
            u"mossbell: day-left-out condition=words rows=1 trials=12"_s,
            u"mossbell: day-left-out condition=count rows=1 trials=11"_s,
            u"mossbell: day-picks listed=3 picked=1 trials=13"_s,
            u"mossbell: day-wait for=batch cause=other-page detail=身份验证"_s,
            u"mossbell: day-end result=daily-limit"_s,
        }));
}

QTEST_APPLESS_MAIN(TestDayMachine)
#include "tst_daymachine.moc"
