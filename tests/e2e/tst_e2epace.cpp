// The pace against a service that refuses haste: it answers a submit that comes too soon after the
// one before with "操作过于频繁，请稍后再试" and takes nothing, and after three such answers it
// shows a verification page at every trial's address. At a pace below its gap the batch is asked
// to wait, slows down and tries those trials again at the end of its queue, so that each trial is
// taken once and the wall never comes; at a pace above the gap nothing is ever asked to wait.

#include "e2esteps.h"
#include "enginetestmain.h"
#include "outcomemarks.h"
#include "pacerules.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Room for a trial page and its shop page while a trial is opened.
constexpr Timing FastTiming {
    .appliedScanMs = 100, .categoryPageMs = 1500, .batchStepMs = 2500, .batchPauseMs = 400};
constexpr int BatchTrials = 6;
// How many answers that a submit came too soon the service gives before its wall.
constexpr int WallAfter = 3;
// A batch of six trials at slowed gaps of several seconds, on a busy machine.
constexpr int BatchPatience = 240000;

Settings pacedSettings(const RunningService &service, const PaceRange &pace)
{
    Settings settings = service.settings();
    settings.BatchPace = pace;
    return settings;
}

// The service's answers that a submit came too soon.
QList<QJsonObject> tooSoonAnswers(const RunningService &service)
{
    QList<QJsonObject> answers;
    for (const QJsonObject &event : service.events(u"apply"_s)) {
        if (event.value(u"reason"_s).toString() == u"too-soon")
            answers.append(event);
    }
    return answers;
}

// The gaps the window's journal says the batch drew, in order.
QList<int> gapsDrawn(const QStringList &journal)
{
    QList<int> gaps;
    for (const QString &line : journal) {
        if (line.startsWith(u"mossbell: pace ms="_s))
            gaps.append(line.sliced(18).toInt());
    }
    return gaps;
}

// A logged-in run against a service with a least gap of `minGapMs` between submits, at `pace`,
// with the first category collected and its first rows ticked; the batch runs to its end.
struct PacedBatch
{
    PacedBatch(int minGapMs, const PaceRange &pace)
        : service({u"--fault"_s, u"mingap:%1"_s.arg(minGapMs), u"--fault"_s,
                   u"busywall:%1"_s.arg(WallAfter)})
        , query(serviceOrigin(service))
        , window(pacedSettings(service, pace), FastTiming, PageFetcher::defaultTimeLimit,
                 Journal([this](const QString &line) { journal.append(line); }))
    { }

    // Check QTest::currentTestFailed() afterwards.
    void run()
    {
        QVERIFY(service.ready());
        logInAndCollect(window, query);
        if (QTest::currentTestFailed())
            return;
        ids = window.columnTexts(1).first(BatchTrials);
        for (int row = 0; row < BatchTrials; ++row)
            window.clickCheckBox(row);
        window.click(u"Command19"_s);
        QVERIFY(window.batch().running());
        QTRY_VERIFY_WITH_TIMEOUT(!window.batch().running(), BatchPatience);
    }

    // Every ticked trial was taken once, with its right answer, each row says so, and the wall
    // never came.
    void verifyEachTakenOnce()
    {
        QCOMPARE(window.batch().phase(), BatchDriver::Phase::Finished);
        QStringList taken = acceptedTrials(service);
        taken.sort();
        QStringList ticked = ids;
        ticked.sort();
        QCOMPARE(taken, ticked);
        QVERIFY(service.events(u"wall"_s).isEmpty());
        for (const QString &id : std::as_const(ids))
            QCOMPARE(rowOutcomeText(window, id), submittedRowText(rightAnswer(query, id)));
    }

    QStringList journal; // the window's journal, line by line
    RunningService service;
    ServiceQuery query;
    LiveWindow window;
    QStringList ids; // the ticked trials, in display order
};

} // namespace

class TestE2ePace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paceBelowTheGapSlowsDown();
    void paceAboveTheGapIsNeverAskedToWait();
};

// Gaps of 2 s leave the second submit well within the service's 8 s: it is asked to wait. Each
// busy reply doubles the gaps, and four times 2 s with a trial's own time (its page, its answer,
// the pause before its submit) is beyond 8 s, so that no more than two busy replies can come:
// never three in a row, never the wall.
void TestE2ePace::paceBelowTheGapSlowsDown()
{
    const PaceRange pace {2000, 2000};
    PacedBatch batch(4 * pace.minMs, pace);
    batch.run();
    if (QTest::currentTestFailed())
        return;
    batch.verifyEachTakenOnce();

    const QList<QJsonObject> tooSoon = tooSoonAnswers(batch.service);
    QVERIFY2(!tooSoon.isEmpty() && tooSoon.size() < WallAfter,
             qPrintable(QString::number(tooSoon.size())));
    // Each trial asked to wait was told so on its row, then tried again after the others.
    const QStringList busyLines = batch.journal.filter(u" cause=busy "_s);
    QCOMPARE(busyLines.size(), tooSoon.size());
    const QStringList applied = appliedTrials(batch.service);
    QStringList askedToWait;
    for (const QJsonObject &answer : tooSoon)
        askedToWait.append(answer.value(u"trial"_s).toString());
    for (const QString &id : std::as_const(askedToWait)) {
        QCOMPARE(busyLines.filter(u"apply trial="_s + id + u' ').size(), askedToWait.count(id));
        QVERIFY(applied.lastIndexOf(id) > applied.indexOf(batch.ids.constLast()));
    }
    // Every gap after a busy reply is slower: twice, then four times the pace.
    const QList<int> gaps = gapsDrawn(batch.journal);
    QCOMPARE(gaps.constFirst(), pace.minMs);
    QVERIFY(gaps.contains(slowedPace(pace, 1).minMs));
    QCOMPARE(gaps.constLast(), slowedPace(pace, int(tooSoon.size())).minMs);
    QVERIFY(std::is_sorted(gaps.cbegin(), gaps.cend()));
}

// Gaps of at least 2 s with a trial's own time are always beyond the service's 1.5 s.
void TestE2ePace::paceAboveTheGapIsNeverAskedToWait()
{
    const PaceRange pace {2000, 2600};
    PacedBatch batch(1500, pace);
    batch.run();
    if (QTest::currentTestFailed())
        return;
    batch.verifyEachTakenOnce();
    QCOMPARE(tooSoonAnswers(batch.service).size(), 0);
    QCOMPARE(appliedTrials(batch.service).size(), BatchTrials);
    QVERIFY(batch.journal.filter(u" cause=busy "_s).isEmpty());
    const QList<int> gaps = gapsDrawn(batch.journal);
    // A gap before each trial.
    QCOMPARE(gaps.size(), BatchTrials);
    for (const int ms : gaps)
        QVERIFY2(ms >= pace.minMs && ms <= pace.maxMs, qPrintable(QString::number(ms)));
}

MOSSBELL_ENGINE_TEST_MAIN(TestE2ePace)
#include "tst_e2epace.moc"
