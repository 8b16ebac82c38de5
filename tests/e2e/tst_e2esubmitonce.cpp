// Every submit once, whatever the service makes of it: a batch over trials whose submits the
// service answers with a result page of its own (accepted, and refused), with nothing at all, and
// in the page, on trial pages whose news and viewer lines turn by themselves after the submit.
// Each row says what the service said, read through its accessible description; 批量申请 again
// sends nothing more, by the service's log. A single application whose reply the service writes
// into the box that was never opened reads that reply.

#include "e2esteps.h"
#include "enginetestmain.h"

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Room for a trial page and its shop page between two batch ticks.
constexpr Timing FastTiming {
    .appliedScanMs = 100, .categoryPageMs = 1500, .batchStepMs = 2500, .batchPauseMs = 400};

const QString Refusal = u"申请失败：该试用仅限新用户申请。"_s;

// Whether the service served the result page of `trialId`'s submit.
bool resultPageServed(const RunningService &service, const QString &trialId)
{
    const QString path = u"/try/apply_result.htm?id="_s + trialId + u'&';
    const QList<QJsonObject> pages = service.events(u"page"_s);
    return std::any_of(pages.cbegin(), pages.cend(), [&path](const QJsonObject &event) {
        return event.value(u"path"_s).toString().startsWith(path);
    });
}

// The row of a trial whose submit went out with `answer` and that the service refused in words.
QString refusedRowText(const QString &reply)
{
    return u"已提交，网站没有受理；网站回复："_s + reply;
}

} // namespace

class TestE2eSubmitOnce : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everySubmitGoesOutOnce();
    void singleApplicationReadsAReplyInTheClosedBox();
};

void TestE2eSubmitOnce::everySubmitGoesOutOnce()
{
    const QStringList first = firstListedOffers(4);
    QCOMPARE(first.size(), 4);
    const QString &resultAccepted = first.at(0);
    const QString &resultRefused = first.at(1);
    const QString &silent = first.at(2);
    const QString &inPage = first.at(3);
    RunningService service({u"--fault"_s, u"resultpage:"_s + resultAccepted, u"--fault"_s,
                            u"resultpage:"_s + resultRefused, u"--fault"_s,
                            u"refuse:"_s + resultRefused, u"--fault"_s,
                            u"silentreply:"_s + silent});
    QVERIFY(service.ready());
    ServiceQuery query(serviceOrigin(service));
    LiveWindow window(service.settings(), FastTiming);
    logInAndCollect(window, query);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(window.columnTexts(1).first(4), first);
    for (int row = 0; row < 4; ++row)
        window.clickCheckBox(row);

    window.click(u"Command19"_s);
    QVERIFY(window.batch().running());
    QTRY_VERIFY_WITH_TIMEOUT(!window.batch().running(), Patience);
    // A result page is an answer like any other: the batch went on after both to its end.
    QCOMPARE(window.batch().phase(), BatchDriver::Phase::Finished);
    QCOMPARE(appliedTrials(service), first);
    QCOMPARE(acceptedTrials(service), QStringList({resultAccepted, silent, inPage}));
    for (const QJsonObject &event : service.events(u"apply"_s))
        QVERIFY2(event.value(u"right"_s).toBool(), qPrintable(event.value(u"trial"_s).toString()));
    QVERIFY(resultPageServed(service, resultAccepted));
    QVERIFY(resultPageServed(service, resultRefused));

    // Each row says what the service said, and only that: never the news line's 成功 nor the
    // viewer line, which turned after the submits.
    QCOMPARE(rowOutcomeText(window, resultAccepted),
             u"已提交申请，答案："_s + rightAnswer(query, resultAccepted)
                 + u"；网站回复：申请结果："_s + AcceptedReply);
    QCOMPARE(rowOutcomeText(window, resultRefused), refusedRowText(u"申请结果："_s + Refusal));
    QCOMPARE(rowOutcomeText(window, silent), u"已提交申请，答案："_s + rightAnswer(query, silent));
    QCOMPARE(rowOutcomeText(window, inPage), submittedRowText(rightAnswer(query, inPage)));

    // 批量申请 again, with the same ticks: every submit went out once, and nothing goes again.
    const qsizetype mark = allEvents(service).size();
    window.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!window.batch().running(), Patience);
    QVERIFY(openTrialCentreAsMark(window, service));
    QVERIFY(applicationsSince(service, mark).isEmpty());
    for (const QString &id : first)
        QVERIFY2(!servedSince(service, mark, u"/try/item.htm?id="_s + id), qPrintable(id));
    QCOMPARE(appliedTrials(service), first);
}

// A trial opened from the list is applied for alone: only its submit link is clicked, so the box
// that holds the page's reply line stays closed. The service's refusal, written there, is its
// reply all the same.
void TestE2eSubmitOnce::singleApplicationReadsAReplyInTheClosedBox()
{
    const QStringList first = firstListedOffers(1);
    QCOMPARE(first.size(), 1);
    const QString &refused = first.at(0);
    RunningService service({u"--fault"_s, u"refuse:"_s + refused});
    QVERIFY(service.ready());
    ServiceQuery query(serviceOrigin(service));
    LiveWindow window(service.settings(), FastTiming);
    logInAndCollect(window, query);
    if (QTest::currentTestFailed())
        return;
    const int row = int(window.columnTexts(1).indexOf(refused));
    QVERIFY(row >= 0);

    window.doubleClickRow(row);
    QVERIFY(window.inFront(u"Frame1"_s));
    QTRY_COMPARE_WITH_TIMEOUT(appliedTrials(service), QStringList {refused}, Patience);
    QTRY_VERIFY_WITH_TIMEOUT(outcomeOf(window, refused), Patience);
    QCOMPARE(*outcomeOf(window, refused),
             TrialOutcome::refused(TrialOutcome::Cause::Refused, Refusal));
    QCOMPARE(rowOutcomeText(window, refused), refusedRowText(Refusal));
    QVERIFY(acceptedTrials(service).isEmpty());
}

MOSSBELL_ENGINE_TEST_MAIN(TestE2eSubmitOnce)
#include "tst_e2esubmitonce.moc"
