// Application as a user lives it, on the real window with real browsers against the demo service:
// after a collection, a batch of ticked trials with their answers, then single trials opened from
// the list, each applied for alone and once, and the member coins.

#include "e2esteps.h"
#include "enginetestmain.h"
#include "triallistview.h"
#include "webenginebrowser.h"

#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The batch's pace opens a trial page; the answer comes when that page, and for a question the
// shop's page in the hidden browser, have loaded (about 1 s here). The trial waits for its page and
// answer up to a period, so a 2.5 s period leaves room for a busy machine.
constexpr Timing FastTiming {
    .appliedScanMs = 100, .categoryPageMs = 1500, .batchStepMs = 2500, .batchPauseMs = 400};

// The display rows of the list whose trials are of the given kind.
QList<int> rowsOfKind(const LiveWindow &window, ServiceQuery &query, bool question)
{
    QList<int> rows;
    const QStringList ids = window.columnTexts(1);
    for (int row = 0; row < ids.size(); ++row) {
        if (isQuestionTrial(query, ids.at(row)) == question)
            rows.append(row);
    }
    return rows;
}

} // namespace

class TestE2eApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void batchAppliesTickedTrialsWithTheirAnswers();
    void doubleClickAppliesForThatTrialAlone_data();
    void doubleClickAppliesForThatTrialAlone();
    void coinButtonShowsTheTotalAndReturnsOnce();

private:
    std::unique_ptr<RunningService> m_service;
    std::unique_ptr<ServiceQuery> m_query;
    std::unique_ptr<LiveWindow> m_window;
    QStringList m_batch;
};

void TestE2eApplication::initTestCase()
{
    m_service = std::make_unique<RunningService>();
    QVERIFY(m_service->ready());
    m_query = std::make_unique<ServiceQuery>(serviceOrigin(*m_service));
    m_window = std::make_unique<LiveWindow>(m_service->settings(), FastTiming);
    logInAndCollect(*m_window, *m_query);
}

void TestE2eApplication::cleanupTestCase()
{
    m_window.reset();
    m_service.reset();
}

void TestE2eApplication::batchAppliesTickedTrialsWithTheirAnswers()
{
    LiveWindow &window = *m_window;
    const QList<int> questions = rowsOfKind(window, *m_query, true);
    const QList<int> reports = rowsOfKind(window, *m_query, false);
    QVERIFY(questions.size() >= 2 && !reports.isEmpty());
    // Ticked out of display order: the batch goes down the list.
    QList<int> ticked {questions.at(1), reports.first(), questions.first()};
    for (const int row : ticked) {
        window.clickCheckBox(row);
        QVERIFY2(window.isTicked(row), qPrintable(QString::number(row)));
    }
    std::sort(ticked.begin(), ticked.end());
    for (const int row : ticked)
        m_batch.append(window.columnTexts(1).at(row));

    window.click(u"Command19"_s);
    QVERIFY(window.batch().running());
    QVERIFY(window.inFront(u"Frame1"_s));
    QCOMPARE(window.batch().BatchIds(), m_batch);
    QTRY_VERIFY_WITH_TIMEOUT(!window.batch().running(), Patience);
    // The batch ends once the last trial's reply has been read.
    QTRY_COMPARE_WITH_TIMEOUT(appliedTrials(*m_service).size(), m_batch.size(), Patience);

    QCOMPARE(appliedTrials(*m_service), m_batch);
    const QList<QJsonObject> applications = m_service->events(u"apply"_s);
    for (qsizetype k = 0; k < m_batch.size(); ++k) {
        const QJsonObject &event = applications.at(k);
        const QString id = m_batch.at(k);
        const QString answer = event.value(u"answer"_s).toString();
        QCOMPARE(answer, rightAnswer(*m_query, id));
        if (!isQuestionTrial(*m_query, id))
            QCOMPARE(answer, ReportAnswer);
        QVERIFY2(event.value(u"right"_s).toBool(), qPrintable(id));
        QVERIFY2(event.value(u"accepted"_s).toBool(), qPrintable(id));
    }
    QCOMPARE(window.batch().BatchIndex(), m_batch.size() + 1);
    for (const QString &id : std::as_const(m_batch)) {
        const std::optional<TrialOutcome> outcome = outcomeOf(window, id);
        QVERIFY2(outcome, qPrintable(id));
        QCOMPARE(outcome->kind, TrialOutcome::Kind::Submitted);
        QCOMPARE(outcome->answer, rightAnswer(*m_query, id));
    }
}

void TestE2eApplication::doubleClickAppliesForThatTrialAlone_data()
{
    QTest::addColumn<bool>("question");
    QTest::newRow("report trial") << false;
    QTest::newRow("question trial") << true;
}

void TestE2eApplication::doubleClickAppliesForThatTrialAlone()
{
    QFETCH(bool, question);
    LiveWindow &window = *m_window;
    QVERIFY(!window.batch().running());
    // A trial of that kind that nothing has applied for in this run.
    int row = -1;
    for (const int candidate : rowsOfKind(window, *m_query, question)) {
        if (!appliedTrials(*m_service).contains(window.columnTexts(1).at(candidate))) {
            row = candidate;
            break;
        }
    }
    QVERIFY(row >= 0);
    const QString id = window.columnTexts(1).at(row);
    // The page the trial is opened from, once it is there: after the batch, the last trial page
    // of the batch; after the row before, the trial centre.
    QTRY_VERIFY_WITH_TIMEOUT(window.browser(1)->document(), Patience);
    const QString from = window.browser(1)->locationUrl();
    const qsizetype mark = allEvents(*m_service).size();

    window.click(u"Label2"_s);
    QVERIFY(window.inFront(u"Frame2"_s));
    window.doubleClickRow(row);
    QVERIFY(window.inFront(u"Frame1"_s));
    QTRY_COMPARE_WITH_TIMEOUT(trialsAppliedSince(*m_service, mark), QStringList {id}, Patience);
    const QJsonObject event = applicationsSince(*m_service, mark).constFirst();
    QCOMPARE(event.value(u"answer"_s).toString(), rightAnswer(*m_query, id));
    QVERIFY(event.value(u"right"_s).toBool());
    QVERIFY(event.value(u"accepted"_s).toBool());

    // After its click the window steps back to the page it came from. That page, and every page
    // before it, are history: none is clicked again.
    QTRY_VERIFY_WITH_TIMEOUT(
        window.browser(1)->document() && window.browser(1)->locationUrl() == from, Patience);
    QVERIFY(openTrialCentreAsMark(window, *m_service));
    QCOMPARE(trialsAppliedSince(*m_service, mark), QStringList {id});

    const std::optional<TrialOutcome> outcome = outcomeOf(window, id);
    QVERIFY(outcome);
    QCOMPARE(outcome->kind, TrialOutcome::Kind::Submitted);
    QCOMPARE(outcome->answer, rightAnswer(*m_query, id));
}

void TestE2eApplication::coinButtonShowsTheTotalAndReturnsOnce()
{
    LiveWindow &window = *m_window;
    const QString trialCentre = u"http://"_s + window.settings().TrialHost;
    const qsizetype before = allEvents(*m_service).size();

    window.click(u"Command20"_s);
    QTRY_VERIFY_WITH_TIMEOUT(window.caption().startsWith(LoggedInCaption + u"[金币已领"_s),
                             Patience);
    const QList<QJsonObject> coins = m_service->events(u"coins"_s);
    QCOMPARE(coins.size(), 1);
    const int total = coins.constFirst().value(u"total"_s).toInt();
    QVERIFY(total > 0);
    QCOMPARE(window.caption(),
             LoggedInCaption + u"[金币已领,总额为："_s + QString::number(total) + u"]"_s);

    // Back at the trial centre; then the applied-trials button marks the end of what the coin
    // step did, so the service's log shows how often it went back.
    QTRY_VERIFY_WITH_TIMEOUT(
        window.browser(1)->document() && window.browser(1)->locationUrl() == trialCentre, Patience);
    window.click(u"Command5"_s);
    const QString appliedPath = u"/try/item/my_try_item.htm?type=2"_s;
    const auto pathsSince = [&] {
        QStringList paths;
        for (const QJsonObject &event : allEvents(*m_service).mid(before)) {
            if (event.value(u"event"_s).toString() == u"page")
                paths.append(event.value(u"path"_s).toString());
        }
        return paths;
    };
    QTRY_VERIFY_WITH_TIMEOUT(pathsSince().contains(appliedPath), Patience);
    const QStringList paths = pathsSince();
    QCOMPARE(paths.count(u"/vip/vip_home.htm"_s), 1);
    QCOMPARE(paths.count(u"/try"_s), 1);
    QVERIFY(paths.indexOf(u"/vip/vip_home.htm"_s) < paths.indexOf(u"/try"_s));
}

MOSSBELL_ENGINE_TEST_MAIN(TestE2eApplication)
#include "tst_e2eapplication.moc"
