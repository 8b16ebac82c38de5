// The whole program against a demo service that is late or failing where an application or a
// collection depends on it: no application goes out without its answer, a trial without one is
// left alone and recorded so, and a collection waits for late pages and always ends.

#include "e2esteps.h"
#include "enginetestmain.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// As in the application test: room for a trial page and its shop page between two batch ticks,
// and collection ticks short enough that a late page is met by several of them.
constexpr Timing FastTiming {
    .appliedScanMs = 100, .categoryPageMs = 1500, .batchStepMs = 2500, .batchPauseMs = 400};
// Offers that come later than a collection tick, but well within the three ticks after which a
// page that shows no offers ends the collection.
constexpr int LateOffersMs = 1800;
static_assert(LateOffersMs > FastTiming.categoryPageMs);

QStringList faultArguments(const QStringList &faults)
{
    QStringList arguments;
    for (const QString &fault : faults)
        arguments << u"--fault"_s << fault;
    return arguments;
}

} // namespace

class TestE2eFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void collectionWaitsForLatePagesAndEnds_data();
    void collectionWaitsForLatePagesAndEnds();
    void batchLeavesATrialWithoutAnswerAlone();
    void openedTrialWaitsForItsAnswer_data();
    void openedTrialWaitsForItsAnswer();

private:
    // A service without faults and with the same seed: it serves the same trials and pages as the
    // faulty ones, so the test can choose its trials before it starts them.
    std::unique_ptr<RunningService> m_reference;
    std::unique_ptr<ServiceQuery> m_query;
    // What the first category's collection lists for the logged-in demo user.
    QStringList m_listed;
};

void TestE2eFaults::initTestCase()
{
    m_reference = std::make_unique<RunningService>();
    QVERIFY(m_reference->ready());
    m_query = std::make_unique<ServiceQuery>(serviceOrigin(*m_reference));
    m_listed = expectedCollection(*m_query, BeautyCategory);
    QVERIFY(m_listed.size() > 40);
}

void TestE2eFaults::cleanupTestCase()
{
    m_query.reset();
    m_reference.reset();
}

void TestE2eFaults::collectionWaitsForLatePagesAndEnds_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::newRow("offers later than a tick") << QStringList {u"slowlist:%1"_s.arg(LateOffersMs)};
    QTest::newRow("no ended offer") << QStringList {u"endless:%1"_s.arg(BeautyCategory)};
    QTest::newRow("late offers, no ended offer")
        << QStringList {u"slowlist:%1"_s.arg(LateOffersMs), u"endless:%1"_s.arg(BeautyCategory)};
}

void TestE2eFaults::collectionWaitsForLatePagesAndEnds()
{
    QFETCH(QStringList, faults);
    RunningService service(faultArguments(faults));
    QVERIFY(service.ready());
    ServiceQuery query(serviceOrigin(service));
    // Collected before any login: the window knows no applied trials.
    const QStringList expected = query.expectedCollection(BeautyCategory, {});
    QVERIFY(expected.size() > 40);

    LiveWindow window(service.settings(), FastTiming);
    window.click(u"Label2"_s);
    QVERIFY(window.inFront(u"Frame2"_s));
    window.click(BeautyButton);
    QVERIFY(window.timer(2)->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!window.timer(2)->isActive(), 3 * Patience);
    QCOMPARE(window.status(), window.settings().CreditsLine());
    // Every page's offers, the last page's too, each once.
    QCOMPARE(window.columnTexts(1), expected);
    QCOMPARE(window.state().TrialCount, expected.size());
}

void TestE2eFaults::batchLeavesATrialWithoutAnswerAlone()
{
    // Three question trials in a row of the list: the middle one's shop page fails, so its answer
    // never comes, while those before and after it come as usual.
    qsizetype first = -1;
    for (qsizetype k = 0; first < 0 && k + 2 < m_listed.size(); ++k) {
        if (isQuestionTrial(*m_query, m_listed.at(k))
            && isQuestionTrial(*m_query, m_listed.at(k + 1))
            && isQuestionTrial(*m_query, m_listed.at(k + 2)))
            first = k;
    }
    QVERIFY(first >= 0);
    const QStringList batch = m_listed.mid(first, 3);
    const QString failing = batch.at(1);

    RunningService service({u"--fault"_s, u"shopfail:"_s + failing});
    QVERIFY(service.ready());
    ServiceQuery query(serviceOrigin(service));
    LiveWindow window(service.settings(), FastTiming);
    logInAndCollect(window, query);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(window.columnTexts(1), m_listed);

    for (int row = int(first); row < first + 3; ++row) {
        window.clickCheckBox(row);
        QVERIFY2(window.isTicked(row), qPrintable(QString::number(row)));
    }
    window.click(u"Command19"_s);
    QVERIFY(window.batch().running());
    QCOMPARE(window.batch().BatchIds(), batch);
    QTRY_VERIFY_WITH_TIMEOUT(!window.batch().running(), Patience);

    // The trials around the failing one go out with their answers; the failing one not at all,
    // neither with an empty answer nor with its neighbour's.
    const QStringList submitted {batch.at(0), batch.at(2)};
    QTRY_COMPARE_WITH_TIMEOUT(appliedTrials(service), submitted, Patience);
    QVERIFY(openTrialCentreAsMark(window, service));
    QCOMPARE(appliedTrials(service), submitted);
    verifyRightAnswers(service, query);

    for (const QString &id : batch) {
        const std::optional<TrialOutcome> outcome = outcomeOf(window, id);
        QVERIFY2(outcome, qPrintable(id));
        if (id == failing) {
            QCOMPARE(*outcome, TrialOutcome::notSent(TrialOutcome::Cause::NoAnswer));
            QVERIFY(rowOutcomeText(window, id).startsWith(u"未提交：没有找到答案"));
        } else {
            QCOMPARE(outcome->kind, TrialOutcome::Kind::Submitted);
            QCOMPARE(outcome->answer, rightAnswer(query, id));
            QCOMPARE(rowOutcomeText(window, id), submittedRowText(rightAnswer(query, id)));
        }
    }
}

void TestE2eFaults::openedTrialWaitsForItsAnswer_data()
{
    // TRIAL stands for the id of the question trial the test opens.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("submitted");
    QTest::newRow("shop page comes late") << u"shopslow:3000"_s << true;
    QTest::newRow("shop page fails") << u"shopfail:TRIAL"_s << false;
    // Ten minutes: the answer cannot come while the window waits for it.
    QTest::newRow("shop page never comes") << u"shopslow:600000"_s << false;
}

void TestE2eFaults::openedTrialWaitsForItsAnswer()
{
    QFETCH(QString, fault);
    QFETCH(bool, submitted);
    QString id;
    for (const QString &candidate : std::as_const(m_listed)) {
        if (isQuestionTrial(*m_query, candidate)) {
            id = candidate;
            break;
        }
    }
    QVERIFY(!id.isEmpty());
    const QString answer = rightAnswer(*m_query, id);

    RunningService service({u"--fault"_s, fault.replace(u"TRIAL"_s, id)});
    QVERIFY(service.ready());
    LiveWindow window(service.settings(), FastTiming);
    QVERIFY(window.logIn(u"e2e"_s, u"demo"_s));
    QTRY_COMPARE_WITH_TIMEOUT(window.caption(), LoggedInCaption, Patience);
    QTRY_COMPARE_WITH_TIMEOUT(window.status(), scanLine(window.settings(), *m_query), Patience);

    // The trial opened through the address box.
    const QString address = u"http://"_s + window.settings().TrialHost + u"/item.htm?id="_s + id;
    auto *addressBox = window.control<QLineEdit>(u"Text1"_s);
    addressBox->clear();
    QTest::keyClicks(addressBox, address);
    QCOMPARE(addressBox->text(), address);
    const qsizetype mark = allEvents(service).size();
    window.click(u"Command7"_s);
    QVERIFY(window.waitForDocument(1, u"/item.htm?id="_s + id, Patience));

    // The window's record says when it is done with the trial: sent, or left without an answer.
    QTRY_VERIFY_WITH_TIMEOUT(outcomeOf(window, id).has_value(), Patience);
    const TrialOutcome outcome = *outcomeOf(window, id);
    QVERIFY(openTrialCentreAsMark(window, service));
    if (submitted) {
        QCOMPARE(outcome.kind, TrialOutcome::Kind::Submitted);
        QCOMPARE(outcome.answer, answer);
        QCOMPARE(trialsAppliedSince(service, mark), QStringList {id});
        const QJsonObject event = applicationsSince(service, mark).constFirst();
        QCOMPARE(event.value(u"answer"_s).toString(), answer);
        QVERIFY(event.value(u"right"_s).toBool());
        QVERIFY(event.value(u"accepted"_s).toBool());
    } else {
        QCOMPARE(outcome, TrialOutcome::notSent(TrialOutcome::Cause::NoAnswer));
        QCOMPARE(trialsAppliedSince(service, mark), QStringList());
    }
}

MOSSBELL_ENGINE_TEST_MAIN(TestE2eFaults)
#include "tst_e2efaults.moc"
