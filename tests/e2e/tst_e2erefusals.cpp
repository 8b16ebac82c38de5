// The service says no in the middle of a batch: its session ends (the trial addresses lead to the
// login page, or a submit is answered by it), it asks for a verification code at the trial's
// address, or it refuses one application in so many words. Nothing is clicked on those pages,
// the batch stops where the service turned it away, the rows say why, and after a new login, or
// once the code is entered and the trial's page shows again, the batch goes on by itself with the
// trials that did not go out (a submit that the login page answered among them), each once. The
// user stops a batch with Esc, and nothing is sent after it; a submit whose late reply was not
// awaited counts as sent.

#include "e2esteps.h"
#include "enginetestmain.h"
#include "outcomemarks.h"
#include "triallistview.h"
#include "webenginebrowser.h"

#include <QTest>
#include <QTimer>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// Room for a trial page and its shop page between two batch ticks.
constexpr Timing FastTiming {
    .appliedScanMs = 100, .categoryPageMs = 1500, .batchStepMs = 2500, .batchPauseMs = 400};
constexpr int TickedTrials = 4;

// The page events of the service for clicks on its login and verification pages.
QStringList refusalPageClicks(const RunningService &service)
{
    QStringList clicks;
    for (const QJsonObject &event : service.events(u"page"_s)) {
        const QString path = event.value(u"path"_s).toString();
        if (path.contains(u"/login/click.gif") || path.contains(u"/try/verify/click.gif"))
            clicks.append(path);
    }
    return clicks;
}

// A run against a service with one fault: logged in, the first category collected, its first
// rows ticked and the batch run until it stopped.
struct StoppedBatch
{
    explicit StoppedBatch(const QStringList &arguments, int trials = TickedTrials)
        : ticked(trials)
        , service(arguments)
        , query(serviceOrigin(service))
        , window(service.settings(), FastTiming, PageFetcher::defaultTimeLimit,
                 Journal([this](const QString &line) { journal.append(line); }))
    { }
    explicit StoppedBatch(const QString &fault, int trials = TickedTrials)
        : StoppedBatch(QStringList {u"--fault"_s, fault}, trials)
    { }

    // Logged in, the first category collected and its first rows ticked.
    void tick()
    {
        QVERIFY(service.ready());
        logInAndCollect(window, query);
        if (QTest::currentTestFailed())
            return;
        ids = window.columnTexts(1).first(ticked);
        for (int row = 0; row < ticked; ++row)
            window.clickCheckBox(row);
    }

    // Check QTest::currentTestFailed() afterwards.
    void run()
    {
        tick();
        if (QTest::currentTestFailed())
            return;
        window.click(u"Command19"_s);
        QVERIFY(window.batch().running());
        QTRY_VERIFY_WITH_TIMEOUT(!window.batch().running(), Patience);
    }

    // The journal's "apply" line of trial `id`; empty when there is not exactly one.
    QString applyLine(const QString &id) const
    {
        const QStringList lines = journal.filter(u"apply trial="_s + id + u' ');
        return lines.size() == 1 ? lines.first() : QString();
    }

    const int ticked;
    QStringList journal; // the window's journal, line by line
    RunningService service;
    ServiceQuery query;
    LiveWindow window;
    QStringList ids; // the ticked trials, in display order
};

// Logs the demo user in again in the main browser, after the service ended the session.
void logInAgain(LiveWindow &window)
{
    window.browser(1)->navigate(u"http://"_s + window.settings().LoginHost);
    // The login page asked for now, not the one the service may be showing already.
    QVERIFY(LiveWindow::waitFor([&window] { return window.browser(1)->documentReadSinceRequest(); },
                                Patience));
    QVERIFY(window.logIn(u"e2e"_s, u"demo"_s));
    QVERIFY(window.waitForDocument(1, window.settings().PersonalHost));
}

} // namespace

class TestE2eRefusals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loginEndsMidBatchThenTheBatchFinishesByItself();
    void submitAnsweredByTheLoginPage();
    void submitRefusedWithAReason();
    void repliesReadAsTheServiceGivesThem();
    void verificationWallSolvedThenTheBatchGoesOn();
    void escStopsTheBatch();
    void escInTheReplyWaitOfASlowReply();
};

void TestE2eRefusals::loginEndsMidBatchThenTheBatchFinishesByItself()
{
    StoppedBatch batch(u"sessionend:2"_s);
    batch.run();
    if (QTest::currentTestFailed())
        return;
    const RunningService &service = batch.service;
    ServiceQuery &query = batch.query;
    LiveWindow &window = batch.window;
    const QStringList &ids = batch.ids;
    QVERIFY(window.waitForDocument(1, window.settings().LoginHost));
    QCOMPARE(service.events(u"session-end"_s).size(), 1);

    // Two went out; the third trial's address led to the login page, where nothing was clicked,
    // and the fourth was never opened.
    QVERIFY(openTrialCentreAsMark(window, service));
    QCOMPARE(appliedTrials(service), ids.first(2));
    QCOMPARE(refusalPageClicks(service), QStringList());
    QVERIFY(!servedSince(service, 0, u"/try/item.htm?id="_s + ids.at(3)));
    const TrialOutcome ended = TrialOutcome::notSent(TrialOutcome::Cause::LoginEnded).resuming();
    const TrialOutcome unreached
        = TrialOutcome::notReached(TrialOutcome::Cause::LoginEnded).resuming();
    QCOMPARE(outcomeOf(window, ids.at(2)), std::optional(ended));
    QCOMPARE(outcomeOf(window, ids.at(3)), std::optional(unreached));
    QCOMPARE(rowOutcomeText(window, ids.at(2)), OutcomeMarks::description(ended));
    QCOMPARE(rowOutcomeText(window, ids.at(3)), OutcomeMarks::description(unreached));
    const QString scanCount = scanPiece(query);
    QCOMPARE(window.status(),
             OutcomeMarks::batchStopped(TrialOutcome::Cause::LoginEnded, {}, true) + scanCount);

    // A new login: the batch goes on by itself with exactly the two that did not go out, each
    // once.
    logInAgain(window);
    QVERIFY(window.batch().running());
    QCOMPARE(window.status(), window.settings().CreditsLine() + scanCount);
    QTRY_VERIFY_WITH_TIMEOUT(!window.batch().running(), Patience);
    QVERIFY(openTrialCentreAsMark(window, service));
    QCOMPARE(appliedTrials(service), ids);
    verifyRightAnswers(service, query);
    QCOMPARE(refusalPageClicks(service), QStringList());
    for (const QString &id : ids)
        QCOMPARE(rowOutcomeText(window, id), submittedRowText(rightAnswer(query, id)));
}

void TestE2eRefusals::submitAnsweredByTheLoginPage()
{
    StoppedBatch batch(u"submitlogin:2"_s);
    batch.run();
    if (QTest::currentTestFailed())
        return;
    const RunningService &service = batch.service;
    ServiceQuery &query = batch.query;
    LiveWindow &window = batch.window;
    const QStringList &ids = batch.ids;
    QVERIFY(window.waitForDocument(1, window.settings().LoginHost));

    // Two went out; the third trial's submit met the ended session and was answered with the
    // login page: the service took nothing, its row says so, and the fourth was never opened.
    QCOMPARE(appliedTrials(service), ids.first(3));
    QCOMPARE(acceptedTrials(service), ids.first(2));
    QVERIFY(!servedSince(service, 0, u"/try/item.htm?id="_s + ids.at(3)));
    QCOMPARE(outcomeOf(window, ids.at(2)), std::optional(TrialOutcome::sessionEnded().resuming()));
    QCOMPARE(rowOutcomeText(window, ids.at(2)), u"未提交：提交时登录已失效，登录后将重新提交"_s);
    // The rows of the rest say what the status line says: the batch goes on by itself after a new
    // login.
    QCOMPARE(rowOutcomeText(window, ids.at(3)),
             u"未申请：登录已失效，请重新登录，登录后将自动继续"_s);
    for (int row = 0; row < 2; ++row)
        QCOMPARE(rowOutcomeText(window, ids.at(row)),
                 submittedRowText(rightAnswer(query, ids.at(row))));
    QCOMPARE(batch.applyLine(ids.at(2)),
             u"mossbell: apply trial=%1 outcome=not-sent cause=login-ended resumes=yes"_s.arg(
                 ids.at(2)));
    QCOMPARE(window.status(),
             u"批量申请已停止：登录已失效，请重新登录，登录后将自动继续"_s + scanPiece(query));

    // A new login: the batch goes on by itself with the trial whose submit met the ended session,
    // which goes out once now, and then the one it had not reached. Every trial is taken once.
    const qsizetype mark = allEvents(service).size();
    logInAgain(window);
    QTRY_VERIFY_WITH_TIMEOUT(!window.batch().running(), Patience);
    QCOMPARE(trialsAppliedSince(service, mark), ids.mid(2));
    QCOMPARE(acceptedTrials(service), ids);
    for (const QString &id : ids)
        QCOMPARE(rowOutcomeText(window, id), submittedRowText(rightAnswer(query, id)));
}

void TestE2eRefusals::submitRefusedWithAReason()
{
    // The second trial of the first category is refused.
    const QStringList first = firstListedOffers(2);
    QCOMPARE(first.size(), 2);
    const QString refused = first.at(1);
    StoppedBatch batch(u"refuse:"_s + refused);
    batch.run();
    if (QTest::currentTestFailed())
        return;
    const RunningService &service = batch.service;
    ServiceQuery &query = batch.query;
    LiveWindow &window = batch.window;
    const QStringList &ids = batch.ids;
    QCOMPARE(ids.at(1), refused);

    // The refusal concerns that trial alone: the batch went on, and its row keeps the reason.
    QCOMPARE(appliedTrials(service), ids);
    QCOMPARE(acceptedTrials(service), QStringList({ids.at(0), ids.at(2), ids.at(3)}));
    const QString reason = u"申请失败：该试用仅限新用户申请。"_s;
    QCOMPARE(outcomeOf(window, refused),
             std::optional(TrialOutcome::refused(TrialOutcome::Cause::Refused, reason)));
    QCOMPARE(rowOutcomeText(window, refused), u"已提交，网站没有受理；网站回复："_s + reason);
    for (const QString &id : {ids.at(0), ids.at(2), ids.at(3)})
        QCOMPARE(rowOutcomeText(window, id), submittedRowText(rightAnswer(query, id)));
    QCOMPARE(
        batch.applyLine(refused),
        u"mossbell: apply trial=%1 outcome=not-sent cause=refused reply=%2"_s.arg(refused, reason));
    QVERIFY(batch.applyLine(ids.at(0)).endsWith(u" reply="_s + AcceptedReply));
    QCOMPARE(window.status(), scanLine(window.settings(), query));

    // 批量申请 again leaves out what went out, turned away with a reason or not.
    const qsizetype mark = allEvents(service).size();
    window.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!window.batch().running(), Patience);
    QVERIFY(applicationsSince(service, mark).isEmpty());
    QVERIFY(!servedSince(service, mark, u"/try/item.htm?id="_s + refused));
}

// The service answers four submits in four ways: a word to wait, "applied for already", a success
// by alert, and a reply whose page turns to the login page half a second later. Each row says what
// the service said; a key pressed in the page just before the turn leaves the turn the service's,
// and the batch waits for the new login, with the trial asked to wait still to go.
void TestE2eRefusals::repliesReadAsTheServiceGivesThem()
{
    const QStringList first = firstListedOffers(TickedTrials);
    QCOMPARE(first.size(), TickedTrials);
    // The alert's success is the first accepted application: the next submit ends the session.
    StoppedBatch batch(QStringList {
        u"--fault"_s, u"busy:"_s + first.at(0), u"--fault"_s, u"appliedbefore:"_s + first.at(1),
        u"--fault"_s, u"alertreply:"_s + first.at(2), u"--fault"_s, u"latelogin:1"_s});
    batch.tick();
    if (QTest::currentTestFailed())
        return;
    const RunningService &service = batch.service;
    LiveWindow &window = batch.window;
    const QStringList &ids = batch.ids;
    QCOMPARE(ids, first);
    window.click(u"Command19"_s);
    QVERIFY(window.batch().running());

    // The last submit has been answered; its page turns to the login page in a while.
    QVERIFY(LiveWindow::waitFor(
        [&service] { return applicationsSince(service, 0).size() == TickedTrials; }, Patience));
    QWebEngineView *view = window.view(1);
    QTest::keyClick(view->focusProxy() ? view->focusProxy() : view, Qt::Key_Down);
    QVERIFY(!window.browser(1)->locationUrl().contains(window.settings().LoginHost));
    QTRY_VERIFY_WITH_TIMEOUT(!window.batch().running(), Patience);

    // The first was asked to wait: not sent, and queued again after the others, where the end of
    // the login found it.
    QCOMPARE(
        batch.journal.filter(u"apply trial="_s + ids.at(0) + u' '),
        QStringList({u"mossbell: apply trial=%1 outcome=not-sent cause=busy "
                     "reply=活动太火爆了，请稍后再试 busy-times=1 resumes=yes"_s.arg(ids.at(0)),
                     u"mossbell: apply trial=%1 outcome=not-reached cause=login-ended "
                     "resumes=yes"_s.arg(ids.at(0))}));
    const TrialOutcome queued
        = TrialOutcome::notReached(TrialOutcome::Cause::LoginEnded).resuming();
    QCOMPARE(outcomeOf(window, ids.at(0)), std::optional(queued));
    QCOMPARE(rowOutcomeText(window, ids.at(0)), OutcomeMarks::description(queued));
    QCOMPARE(outcomeOf(window, ids.at(1)).value_or(TrialOutcome {}).kind,
             TrialOutcome::Kind::AppliedBefore);
    QCOMPARE(rowOutcomeText(window, ids.at(1)),
             u"以前已申请过，这次没有再提交；网站回复：您已经申请过该试用，请勿重复申请。"_s);
    QCOMPARE(rowOutcomeText(window, ids.at(2)),
             submittedRowText(rightAnswer(batch.query, ids.at(2))));
    // The turn to the login page is the service's answer, not the user's navigation: the session
    // had ended, nothing was taken, and the trial goes out again after the login.
    const std::optional<TrialOutcome> late = outcomeOf(window, ids.at(3));
    QVERIFY(late);
    QCOMPARE(late->kind, TrialOutcome::Kind::NotSent);
    QCOMPARE(late->cause, TrialOutcome::Cause::LoginEnded);
    QVERIFY(late->clicked);
    QVERIFY(late->resumes);
    QCOMPARE(rowOutcomeText(window, ids.at(3)), OutcomeMarks::description(*late));
    QVERIFY(window.batch().waitsForLogin());
    QCOMPARE(window.status(),
             OutcomeMarks::batchStopped(TrialOutcome::Cause::LoginEnded, {}, true)
                 + scanPiece(batch.query));
    QCOMPARE(acceptedTrials(service), QStringList {ids.at(2)});
}

// The service asks for a code at the second trial's address: nothing is clicked there, and the
// batch waits. The user enters a code in the page, the service leads back to that trial's page,
// and the batch goes on by itself from that trial to the end.
void TestE2eRefusals::verificationWallSolvedThenTheBatchGoesOn()
{
    StoppedBatch batch(u"verify:1"_s, 2);
    batch.run();
    if (QTest::currentTestFailed())
        return;
    const RunningService &service = batch.service;
    LiveWindow &window = batch.window;
    const QStringList &ids = batch.ids;
    QVERIFY(window.waitForDocument(1, u"/item.htm?id="_s + ids.at(1)));
    QVERIFY(window.batch().waiting());

    // The first went out; the second trial's address showed the verification page: no click
    // there, and the rows and the status line say that the batch goes on by itself.
    QCOMPARE(appliedTrials(service), ids.first(1));
    QCOMPARE(refusalPageClicks(service), QStringList());
    const QString title = u"访问受限"_s;
    const TrialOutcome shown
        = TrialOutcome::notSent(TrialOutcome::Cause::OtherPage, title).resuming();
    QCOMPARE(outcomeOf(window, ids.at(1)), std::optional(shown));
    QCOMPARE(rowOutcomeText(window, ids.at(1)), OutcomeMarks::description(shown));
    QVERIFY(rowOutcomeText(window, ids.at(1)).contains(title));
    const QString scanCount = scanPiece(batch.query);
    QCOMPARE(window.status(),
             OutcomeMarks::batchStopped(TrialOutcome::Cause::OtherPage, title, true) + scanCount);

    // The user enters a code, which is the user's own navigation: the batch waits on, and goes
    // on once the trial's page shows again.
    QVERIFY(window.typeInto(u"code"_s, u"8888"_s));
    QWebEngineView *view = window.view(1);
    QTest::keyClick(view->focusProxy() ? view->focusProxy() : view, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(window.batch().running(), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(window.batch().phase(), BatchDriver::Phase::Finished, Patience);
    QCOMPARE(service.events(u"verified"_s).size(), 1);
    QCOMPARE(appliedTrials(service), ids);
    verifyRightAnswers(service, batch.query);
    QCOMPARE(refusalPageClicks(service), QStringList());
    for (const QString &id : ids)
        QCOMPARE(rowOutcomeText(window, id), submittedRowText(rightAnswer(batch.query, id)));
    QCOMPARE(window.status(), scanLine(window.settings(), batch.query));
}

void TestE2eRefusals::escStopsTheBatch()
{
    StoppedBatch batch(QStringList {});
    batch.tick();
    if (QTest::currentTestFailed())
        return;
    const RunningService &service = batch.service;
    LiveWindow &window = batch.window;
    const QStringList &ids = batch.ids;
    window.form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window.form()));
    window.click(u"Command19"_s);
    // Once the first trial has gone out, the user presses Esc with the web page focused.
    QTRY_VERIFY_WITH_TIMEOUT(acceptedTrials(service).size() == 1, Patience);
    QWebEngineView *view = window.view(1);
    QWidget *keys = view->focusProxy() ? view->focusProxy() : view;
    keys->setFocus();
    QTRY_VERIFY(keys->hasFocus());
    QTest::keyClick(keys, Qt::Key_Escape);
    QVERIFY(!window.batch().running());
    const qsizetype mark = allEvents(service).size();
    QCOMPARE(window.status(),
             u"批量申请已停止：你停止了批量申请；再按“批量申请”会接着提交还没有提交的试用"_s
                 + scanPiece(batch.query));

    // Nothing is sent after it: by the time the page the user opens next has come, the service
    // has seen no application since.
    QVERIFY(!window.timer(3)->isActive());
    window.click(u"Command4"_s);
    QVERIFY(LiveWindow::waitFor(
        [&window] {
            return window.browser(1)->document() && window.browser(1)->documentReadSinceRequest()
                && !window.browser(1)->locationUrl().contains(u"item.htm"_s);
        },
        Patience));
    QCOMPARE(acceptedTrials(service), ids.first(1));
    QCOMPARE(applicationsSince(service, mark), QList<QJsonObject>());
    for (const QString &id : ids.sliced(1)) {
        const std::optional<TrialOutcome> outcome = outcomeOf(window, id);
        QVERIFY2(outcome && outcome->cause == TrialOutcome::Cause::StoppedByUser, qPrintable(id));
    }
}

// The service answers the first submit long after the batch's patience for its reply, and the user
// presses Esc while the batch still awaits it: the application went out, so its row says that it
// was sent and its reply not awaited, and 批量申请 again never sends it twice.
void TestE2eRefusals::escInTheReplyWaitOfASlowReply()
{
    StoppedBatch batch(u"slowsubmit:8000"_s, 2);
    batch.tick();
    if (QTest::currentTestFailed())
        return;
    const RunningService &service = batch.service;
    LiveWindow &window = batch.window;
    const QStringList &ids = batch.ids;
    window.form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window.form()));
    window.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(appliedTrials(service).size() == 1
                                 && window.batch().phase() == BatchDriver::Phase::Submitted,
                             Patience);
    QTest::keyClick(window.control(u"Text1"_s), Qt::Key_Escape);
    QVERIFY(!window.batch().holdsMainBrowser());

    const QString answer = rightAnswer(batch.query, ids.at(0));
    const TrialOutcome unread = TrialOutcome::submittedUnread(answer);
    QCOMPARE(outcomeOf(window, ids.at(0)), std::optional(unread));
    QCOMPARE(rowOutcomeText(window, ids.at(0)), OutcomeMarks::description(unread));
    QVERIFY(rowOutcomeText(window, ids.at(0)).startsWith(u"已提交，未等到网站回复"_s));
    QCOMPARE(batch.applyLine(ids.at(0)),
             u"mossbell: apply trial=%1 outcome=submitted answer=%2 cause=reply-unread"_s.arg(
                 ids.at(0), answer));
    QCOMPARE(outcomeOf(window, ids.at(1)),
             std::optional(TrialOutcome::notReached(TrialOutcome::Cause::StoppedByUser)));

    // 批量申请 again leaves the sent trial out.
    window.click(u"Command19"_s);
    QCOMPARE(window.batch().BatchIds(), ids.sliced(1));
    QTest::keyClick(window.control(u"Text1"_s), Qt::Key_Escape);
    QVERIFY(openTrialCentreAsMark(window, service));
    QCOMPARE(appliedTrials(service), ids.first(1));
}

MOSSBELL_ENGINE_TEST_MAIN(TestE2eRefusals)
#include "tst_e2erefusals.moc"
