// Replies that come late: the service answers some submits only after the batch's wait for their
// reply is over, and before its next trial. Each late reply lands on its row with the meaning it
// would have had in time: an acceptance and a refusal in the service's words, and today's limit,
// which stops the batch there, so that nothing is submitted after it.

#include "e2esteps.h"
#include "enginetestmain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The reply is awaited 1.9 s from the click; the demo's late replies come 5 s after the submit,
// and the next trial opens a pace of 8 s after the wait: each late reply falls between the two.
constexpr Timing LateReplyTiming {
    .appliedScanMs = 100, .categoryPageMs = 1500, .batchStepMs = 8000, .batchPauseMs = 400};

const QString Refusal = u"申请失败：该试用仅限新用户申请。"_s;
const QString LimitReply = u"今天申请的次数已经达到上限，请明天再来。"_s;

} // namespace

class TestE2eLateReplies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lateRepliesMeanWhatTheyWouldInTime();
};

// Five trials, today's limit at two, which the service's trial pages do not show: the first is
// accepted late, the second refused late, the third accepted in time, which reaches the limit, and
// the fourth answered late that the limit is reached. The batch stops at the fourth; the fifth is
// never opened.
void TestE2eLateReplies::lateRepliesMeanWhatTheyWouldInTime()
{
    const QStringList ids = firstListedOffers(5);
    QCOMPARE(ids.size(), 5);
    // The service counts the day's applications at the submit: its trial pages never show the
    // limit.
    RunningService service({u"--daily-limit"_s, u"2"_s, u"--fault"_s, u"quietlimit"_s, u"--fault"_s,
                            u"latereply:"_s + ids.at(0), u"--fault"_s, u"refuse:"_s + ids.at(1),
                            u"--fault"_s, u"latereply:"_s + ids.at(1), u"--fault"_s,
                            u"latereply:"_s + ids.at(3)});
    QVERIFY(service.ready());
    ServiceQuery query(serviceOrigin(service));
    QStringList journal;
    LiveWindow window(service.settings(), LateReplyTiming, PageFetcher::defaultTimeLimit,
                      Journal([&journal](const QString &line) { journal.append(line); }));
    logInAndCollect(window, query);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(window.columnTexts(1).first(5), ids);
    for (int row = 0; row < 5; ++row)
        window.clickCheckBox(row);

    window.click(u"Command19"_s);
    QVERIFY(window.batch().running());
    QTRY_VERIFY_WITH_TIMEOUT(!window.batch().running(), Patience);
    QCOMPARE(window.batch().phase(), BatchDriver::Phase::Stopped);
    QCOMPARE(window.batch().stopCause(), std::optional(TrialOutcome::Cause::DailyLimit));

    // The day's limit is the service's ordinary end of the day: the rows tell it, the status line
    // is at rest.
    QCOMPARE(window.status(), scanLine(window.settings(), query));

    // Nothing was submitted after the late limit, and the fifth trial's page was never asked for.
    QVERIFY(openTrialCentreAsMark(window, service));
    QCOMPARE(appliedTrials(service), ids.first(4));
    QCOMPARE(acceptedTrials(service), QStringList({ids.at(0), ids.at(2)}));
    QVERIFY(!servedSince(service, 0, u"/try/item.htm?id="_s + ids.at(4)));

    // Each late reply was read after the wait for it had ended, the trial reading sent meanwhile.
    for (const int late : {0, 1, 3}) {
        const QStringList lines = journal.filter(u"apply trial="_s + ids.at(late) + u' ');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(),
                 u"mossbell: apply trial=%1 outcome=submitted answer=%2"_s.arg(
                     ids.at(late), rightAnswer(query, ids.at(late))));
    }

    // The rows say what the service said, late or in time.
    using Cause = TrialOutcome::Cause;
    QCOMPARE(rowOutcomeText(window, ids.at(0)), submittedRowText(rightAnswer(query, ids.at(0))));
    QCOMPARE(rowOutcomeText(window, ids.at(1)), u"已提交，网站没有受理；网站回复："_s + Refusal);
    QCOMPARE(rowOutcomeText(window, ids.at(2)), submittedRowText(rightAnswer(query, ids.at(2))));
    QCOMPARE(outcomeOf(window, ids.at(3)),
             std::optional(TrialOutcome::refused(Cause::DailyLimit, LimitReply)));
    QCOMPARE(rowOutcomeText(window, ids.at(3)),
             u"已提交，网站没有受理：今天申请的次数已经达到上限；网站回复："_s + LimitReply);
    QCOMPARE(outcomeOf(window, ids.at(4)),
             std::optional(TrialOutcome::notReached(Cause::DailyLimit)));
    QCOMPARE(rowOutcomeText(window, ids.at(4)), u"未申请：今天申请的次数已经达到上限"_s);
}

MOSSBELL_ENGINE_TEST_MAIN(TestE2eLateReplies)
#include "tst_e2elatereplies.moc"
