// The whole journey at the real periods, as a user lives it, through the window's own controls:
// log in by typing into the login form, wait for the scan, switch to the batch panel, collect a
// category, sort it by the number of applicants, tick three trials, apply for them in one batch,
// then collect the member coins.

#include "e2esteps.h"
#include "enginetestmain.h"
#include "leadingnumber.h"
#include "triallistview.h"
#include "webenginebrowser.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int ApplicantsColumn = 5; // "申请人数"
// At the real periods a collection of five pages takes about 18 s, a batch of three about 16 s.
constexpr int RealPatience = 90000;

} // namespace

class TestE2eJourney : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeJourneyAtRealPace();
};

void TestE2eJourney::wholeJourneyAtRealPace()
{
    QElapsedTimer clock;
    clock.start();
    RunningService service;
    QVERIFY(service.ready());
    ServiceQuery query(serviceOrigin(service));
    const Settings &settings = service.settings();
    LiveWindow window(settings, Timing {});
    QCOMPARE(window.timer(2)->interval(), 3000);

    QVERIFY(window.logIn(u"journey"_s, u"demo"_s));
    QTRY_COMPARE_WITH_TIMEOUT(window.caption(), LoggedInCaption, RealPatience);
    QTRY_COMPARE_WITH_TIMEOUT(window.status(), scanLine(settings, query), RealPatience);
    qInfo("logged in and scanned at %lld ms", clock.elapsed());

    window.click(u"Label2"_s);
    QVERIFY(window.inFront(u"Frame2"_s));
    window.click(BeautyButton);
    QCOMPARE(window.status(),
             u"正在采集[淘宝试用][美容护肤]栏目信息中,请稍等......."_s + scanPiece(query));
    QTRY_COMPARE_WITH_TIMEOUT(window.status(), scanLine(settings, query), RealPatience);
    QVERIFY(!window.timer(2)->isActive());
    const QStringList expected = expectedCollection(query, BeautyCategory);
    QCOMPARE(window.columnTexts(1).size(), expected.size());
    qInfo("collected %lld offers at %lld ms", expected.size(), clock.elapsed());

    // The first click on a header sorts by it, largest number first.
    QCOMPARE(window.list()->headerItem()->text(ApplicantsColumn), u"申请人数"_s);
    window.clickHeader(ApplicantsColumn);
    const QStringList applicants = window.columnTexts(ApplicantsColumn);
    for (qsizetype row = 1; row < applicants.size(); ++row)
        QVERIFY(LeadingNumber(applicants.at(row - 1)) >= LeadingNumber(applicants.at(row)));
    QVERIFY(window.columnTexts(1) != expected);
    QStringList sortedIds = window.columnTexts(1);
    std::sort(sortedIds.begin(), sortedIds.end());
    QStringList expectedSorted = expected;
    std::sort(expectedSorted.begin(), expectedSorted.end());
    QCOMPARE(sortedIds, expectedSorted);

    // Three rows in the sorted order: the first question trial, the first report trial and the
    // row right after the later of the two.
    const QStringList ids = window.columnTexts(1);
    int question = -1;
    int report = -1;
    for (int row = 0; row < ids.size() && (question < 0 || report < 0); ++row) {
        int &slot = isQuestionTrial(query, ids.at(row)) ? question : report;
        if (slot < 0)
            slot = row;
    }
    QVERIFY(question >= 0 && report >= 0);
    QList<int> ticked {question, report, qMax(question, report) + 1};
    QVERIFY(ticked.last() < ids.size());
    for (const int row : ticked) {
        window.clickCheckBox(row);
        QVERIFY(window.isTicked(row));
    }
    std::sort(ticked.begin(), ticked.end());
    QStringList batch;
    for (const int row : ticked)
        batch.append(ids.at(row));

    window.click(u"Command19"_s);
    QVERIFY(window.inFront(u"Frame1"_s));
    QVERIFY(window.batch().running());
    QTRY_VERIFY_WITH_TIMEOUT(!window.batch().running(), RealPatience);
    QTRY_COMPARE_WITH_TIMEOUT(appliedTrials(service).size(), batch.size(), RealPatience);
    QCOMPARE(appliedTrials(service), batch);
    const QList<QJsonObject> applications = service.events(u"apply"_s);
    for (qsizetype k = 0; k < batch.size(); ++k) {
        QCOMPARE(applications.at(k).value(u"answer"_s).toString(), rightAnswer(query, batch.at(k)));
        QVERIFY(applications.at(k).value(u"accepted"_s).toBool());
    }
    qInfo("applied for three trials at %lld ms", clock.elapsed());

    window.click(u"Command20"_s);
    QTRY_VERIFY_WITH_TIMEOUT(window.caption().startsWith(LoggedInCaption + u"[金币已领"_s),
                             RealPatience);
    const QList<QJsonObject> coins = service.events(u"coins"_s);
    QCOMPARE(coins.size(), 1);
    QCOMPARE(window.caption(),
             LoggedInCaption + u"[金币已领,总额为："_s
                 + QString::number(coins.constFirst().value(u"total"_s).toInt()) + u"]"_s);
    QCOMPARE(appliedTrials(service), batch);
    qInfo("journey done in %lld ms", clock.elapsed());
}

MOSSBELL_ENGINE_TEST_MAIN(TestE2eJourney)
#include "tst_e2ejourney.moc"
