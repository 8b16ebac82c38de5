#include "batchrunner.h"
#include "fakebrowser.h"
#include "faketrialservice.h"
#include "mainbrowserpage.h"
#include "singleapplication.h"
#include "trialoutcomes.h"

#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The single application on the fake main browser, wired as the window wires it, beside a batch
// that does not run; its limits never run out by themselves.
struct Fixture
{
    explicit Fixture(const SingleApplication::Periods &periods = {60000, 60000, 60000})
        : page(&browser, settings, outcomes)
        , batch(&browser, page, outcomes, settings, {60000, 60000, 60000})
        , single(&browser, page, outcomes, batch, periods)
    {
        QObject::connect(&browser, &Browser::downloadComplete, &single, [this] {
            page.beginVisit();
            single.pageArrived();
        });
        QObject::connect(&browser, &Browser::documentComplete, &batch, &BatchRunner::pageComplete);
        QObject::connect(&browser, &Browser::documentComplete, &single,
                         &SingleApplication::pageComplete);
        QObject::connect(&browser, &Browser::userNavigated, &batch, &BatchRunner::userNavigated);
        QObject::connect(&browser, &Browser::userNavigated, &single, &SingleApplication::end);
        QObject::connect(&batch, &BatchRunner::started, &single, &SingleApplication::end);
    }

    // One input, by its name in the tables:
    //   request    the user opens trial 1 from the list: the user's navigation, then the request
    //   trial      trial 1's page loads, opened anew
    //   revisited  trial 2's page comes back from the history
    //   answer     the answer is written into the page
    //   watched    the page has been watched long enough for its submit
    //   reply      the page's script shows the service's reply, and the page reports it
    //   check      the next look at the page for the reply
    //   login, other, failed   the login page, a verification page, a failed load
    //   answerTime the answer's time runs out
    //   user       the user follows a link in the page
    //   batch      a batch starts
    void input(const QString &what)
    {
        if (what == u"request") {
            single.end();
            browser.navigate(trialAddress(u"1"_s));
            single.requested(u"1"_s);
        } else if (what == u"trial") {
            browser.load(trialAddress(u"1"_s), trialHtml());
        } else if (what == u"revisited") {
            browser.load(trialAddress(u"2"_s), trialHtml(), FakeBrowser::Arrival::Revisited);
        } else if (what == u"answer") {
            page.writeAnswer(u"美思"_s);
            single.pageComplete();
        } else if (what == u"watched") {
            single.watchTimeElapsed();
        } else if (what == u"reply") {
            // The browser's watch sees the script's text come, then the changed page completes.
            const QString reply = u"申请成功，请等待审核"_s;
            browser.setDocument(trialHtml(reply));
            browser.addReplyText(reply);
            Q_EMIT browser.documentComplete();
        } else if (what == u"check") {
            single.replyCheckDue();
        } else if (what == u"login") {
            browser.load(u"http://login.test/?redirect=x"_s, u"<html><body></body></html>"_s);
        } else if (what == u"other") {
            browser.load(trialAddress(u"1"_s),
                         u"<html><head><title>访问受限</title></head><body></body></html>"_s);
        } else if (what == u"failed") {
            browser.failLoad(trialAddress(u"1"_s), {503, {}}, u"<html><body></body></html>"_s);
        } else if (what == u"answerTime") {
            single.answerTimeElapsed();
        } else if (what == u"user") {
            browser.followLinkByUser(u"http://try.test/index.htm"_s);
        } else if (what == u"batch") {
            batch.start({u"9"_s});
        } else {
            QFAIL(qPrintable(u"no such input: "_s + what));
        }
    }

    QStringList recorded() const { return outcomeLines(outcomes); }

    const Settings settings = fakeTrialServiceSettings();
    FakeBrowser browser;
    TrialOutcomes outcomes;
    MainBrowserPage page;
    BatchRunner batch;
    SingleApplication single;
};

// What the single application waits for: "-" nothing, "answer 1", "reply 1".
QString waitingFor(const SingleApplication &single)
{
    if (!single.repliedTrial().isEmpty())
        return u"reply "_s + single.repliedTrial();
    if (!single.awaitedTrial().isEmpty())
        return u"answer "_s + single.awaitedTrial();
    return u"-"_s;
}

struct Expected
{
    QString input;
    QString waiting; // after the input, as waitingFor() says
    QStringList outcomes;
    QStringList actions = {}; // asked of the main browser during the input
};

const QString answerWritten = u"setInputValue J_AnswerInput 美思"_s;
const QString watch = u"beginReplyWatch"_s;
const QString submitClick = u"click javascript:void(0);"_s;

} // namespace

class TestSingleApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyInputInEveryPhase_data();
    void everyInputInEveryPhase();
    void batchHoldsTheBrowser();
    void pagesTheBatchOpenedAreNotTheUsers();
    void readsTheReplyBeforeSteppingBack_data();
    void readsTheReplyBeforeSteppingBack();
    void replyTimeRunsOut();
    void submitMetByTheLoginPageGoesOutAtTheNextOpening();
};

void TestSingleApplication::everyInputInEveryPhase_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("waiting");
    QTest::addColumn<QStringList>("outcomes");
    QTest::addColumn<QStringList>("actions");

    const QStringList none;
    const QStringList answer {answerWritten};
    const QStringList back {u"goBack"_s};
    const QList<Expected> idle {
        {u"request"_s, u"-"_s, none, {u"navigate "_s + trialAddress(u"1"_s)}},
        {u"trial"_s, u"answer 1"_s, none, {watch}},
        {u"revisited"_s, u"-"_s, none},
        {u"answer"_s, u"-"_s, none, answer},
        {u"watched"_s, u"-"_s, none},
        {u"reply"_s, u"-"_s, none},
        {u"check"_s, u"-"_s, none},
        {u"login"_s, u"-"_s, none},
        {u"other"_s, u"-"_s, none},
        {u"failed"_s, u"-"_s, none},
        {u"answerTime"_s, u"-"_s, none},
        {u"user"_s, u"-"_s, none},
        {u"batch"_s, u"-"_s, none},
    };
    // Trial 1 asked for from the list; its page has not come. Where the service shows something
    // else, its row says why.
    const QList<Expected> requested {
        {u"request"_s, u"-"_s, none, {u"navigate "_s + trialAddress(u"1"_s)}},
        {u"trial"_s, u"answer 1"_s, none, {watch}},
        {u"revisited"_s, u"-"_s, none},
        {u"answer"_s, u"-"_s, none, answer},
        {u"watched"_s, u"-"_s, none},
        {u"reply"_s, u"-"_s, none},
        {u"check"_s, u"-"_s, none},
        {u"login"_s, u"-"_s, {u"1=not-sent:login-ended"_s}},
        {u"other"_s, u"-"_s, {u"1=not-sent:other-page"_s}},
        {u"failed"_s, u"-"_s, {u"1=not-sent:load-failed"_s}},
        {u"answerTime"_s, u"-"_s, none},
        {u"user"_s, u"-"_s, none},
        {u"batch"_s, u"-"_s, none},
    };
    const QStringList submit {u"markSubmit"_s, submitClick};
    // Trial 1's page came: its application waits for the answer, and the page is watched.
    const QList<Expected> awaitingAnswer {
        {u"request"_s, u"-"_s, none, {u"navigate "_s + trialAddress(u"1"_s)}},
        {u"trial"_s, u"answer 1"_s, none, {watch}},
        {u"revisited"_s, u"-"_s, none},
        {u"answer"_s, u"answer 1"_s, none, answer}, // not yet watched long enough
        {u"watched"_s, u"answer 1"_s, none},
        {u"reply"_s, u"answer 1"_s, none},
        {u"check"_s, u"answer 1"_s, none},
        {u"login"_s, u"-"_s, none},
        {u"other"_s, u"-"_s, none},
        {u"failed"_s, u"-"_s, none},
        {u"answerTime"_s, u"-"_s, {u"1=not-sent:no-answer"_s}},
        {u"user"_s, u"-"_s, none},
        {u"batch"_s, u"-"_s, none},
    };
    // Trial 1's answer is in place; its page has not been watched long enough yet. The answer's
    // time running out ends nothing: the answer goes out when the watch is over.
    const QList<Expected> watchingWithItsAnswer {
        {u"request"_s, u"-"_s, none, {u"navigate "_s + trialAddress(u"1"_s)}},
        {u"trial"_s, u"answer 1"_s, none, {watch}},
        {u"revisited"_s, u"-"_s, none},
        {u"answer"_s, u"answer 1"_s, none, answer},
        {u"watched"_s, u"reply 1"_s, none, submit},
        {u"reply"_s, u"answer 1"_s, none},
        {u"check"_s, u"answer 1"_s, none},
        {u"login"_s, u"-"_s, none},
        {u"other"_s, u"-"_s, none},
        {u"failed"_s, u"-"_s, none},
        {u"answerTime"_s, u"answer 1"_s, none},
        {u"user"_s, u"-"_s, none},
        {u"batch"_s, u"-"_s, none},
    };
    // Trial 1's page has been watched long enough: the answer goes out as soon as it is in
    // place.
    const QList<Expected> watchedAwaitingAnswer {
        {u"answer"_s, u"reply 1"_s, none, {answerWritten, u"markSubmit"_s, submitClick}},
        {u"answerTime"_s, u"-"_s, {u"1=not-sent:no-answer"_s}},
        {u"trial"_s, u"answer 1"_s, none, {watch}}, // a new visit is watched anew
    };
    // Trial 1's submit went out; the reply is awaited. The page the reply brings settles it, and
    // the browser steps back; the user's navigation or a batch leaves it sent, unread, and the
    // page where it is. Whatever comes, the submit went out and counts as sent.
    const QList<Expected> awaitingReply {
        {u"request"_s,
         u"-"_s,
         {u"1=submitted:reply-unread"_s},
         {u"navigate "_s + trialAddress(u"1"_s)}},
        {u"trial"_s, u"reply 1"_s, none}, // the trial page unchanged: the reply may still come
        {u"revisited"_s, u"-"_s, {u"1=submitted:not-shown-anew"_s}, back},
        {u"answer"_s, u"reply 1"_s, none, answer},
        {u"watched"_s, u"reply 1"_s, none},
        {u"reply"_s, u"-"_s, {u"1=submitted"_s}, back},
        {u"check"_s, u"reply 1"_s, none},
        // No session, no application: the trial is the user's to open again after a login.
        {u"login"_s, u"-"_s, {u"1=not-sent:login-ended"_s}, back},
        {u"other"_s, u"-"_s, {u"1=submitted:other-page"_s}, back},
        {u"failed"_s, u"-"_s, {u"1=submitted:load-failed"_s}, back},
        {u"answerTime"_s, u"reply 1"_s, none},
        {u"user"_s, u"-"_s, {u"1=submitted:reply-unread"_s}},
        {u"batch"_s, u"-"_s, {u"1=submitted:reply-unread"_s}},
    };

    const QList<std::tuple<const char *, QStringList, QList<Expected>>> table {
        {"idle", {}, idle},
        {"requested", {u"request"_s}, requested},
        {"awaiting the answer", {u"trial"_s}, awaitingAnswer},
        {"watching with its answer", {u"trial"_s, u"answer"_s}, watchingWithItsAnswer},
        {"watched, awaiting the answer", {u"trial"_s, u"watched"_s}, watchedAwaitingAnswer},
        {"awaiting the reply", {u"trial"_s, u"answer"_s, u"watched"_s}, awaitingReply},
    };
    for (const auto &[phase, steps, rows] : table) {
        for (const Expected &row : rows) {
            QTest::addRow("%s while %s", qPrintable(row.input), phase)
                << steps << row.input << row.waiting << row.outcomes << row.actions;
        }
    }
}

void TestSingleApplication::everyInputInEveryPhase()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, input);
    QFETCH(QString, waiting);
    QFETCH(QStringList, outcomes);
    QFETCH(QStringList, actions);

    Fixture f;
    for (const QString &step : std::as_const(steps))
        f.input(step);
    f.browser.clearActions();
    f.input(input);
    QCOMPARE(waitingFor(f.single), waiting);
    QCOMPARE(f.recorded(), outcomes);
    QCOMPARE(f.browser.actions(), actions);
}

// While a batch runs or waits to go on, the single application takes no page.
void TestSingleApplication::batchHoldsTheBrowser()
{
    Fixture f;
    f.input(u"batch"_s);
    f.input(u"trial"_s);
    f.input(u"answer"_s);
    QCOMPARE(waitingFor(f.single), u"-"_s);
    QVERIFY(f.browser.actions().filter(u"click"_s).isEmpty());

    // The batch stopped at the login page waits for a new login: still its browser.
    f.batch.paceElapsed();
    f.browser.load(u"http://login.test/"_s, u"<html><body></body></html>"_s);
    QVERIFY(f.batch.driver().waitsForLogin());
    f.input(u"trial"_s);
    QCOMPARE(waitingFor(f.single), u"-"_s);

    // Stopped by the user, it lets the single application apply again.
    f.batch.stopByUser();
    f.input(u"trial"_s);
    QCOMPARE(waitingFor(f.single), u"answer 1"_s);
}

// A page the batch opened stays the batch's, also once the batch has stopped, until the user
// navigates.
void TestSingleApplication::pagesTheBatchOpenedAreNotTheUsers()
{
    Fixture f;
    f.batch.start({u"1"_s});
    f.batch.paceElapsed();
    f.batch.stopByUser();
    f.input(u"trial"_s); // the batch's page comes late
    QCOMPARE(waitingFor(f.single), u"-"_s);
    f.input(u"user"_s);
    f.input(u"trial"_s);
    QCOMPARE(waitingFor(f.single), u"answer 1"_s);
}

// The reply is read before the browser steps back off the page (the step empties it): an alert's
// refusal in words of no table, an alert asking to wait, the service's word that the trial was
// applied for before, and a clock that ticks on, which is no reply.
void TestSingleApplication::readsTheReplyBeforeSteppingBack_data()
{
    QTest::addColumn<QString>("alert"); // raised by the page after the submit, if not empty
    QTest::addColumn<QString>("text"); // shown by the page after the submit, if not empty
    QTest::addColumn<TrialOutcome>("outcome");

    QTest::newRow("an alert's refusal")
        << u"本活动仅限受邀会员参加"_s << QString()
        << TrialOutcome::refused(TrialOutcome::Cause::Refused, u"本活动仅限受邀会员参加"_s);
    // Not sent, and not settled: the user may apply for it again later.
    QTest::newRow("an alert asking to wait") << u"活动太火爆了，请稍后再试"_s << QString()
                                             << TrialOutcome::busy(u"活动太火爆了，请稍后再试"_s);
    QTest::newRow("applied before") << QString() << u"您已经申请过该试用"_s
                                    << TrialOutcome::appliedBefore(u"您已经申请过该试用"_s);
    QTest::newRow("a clock alone")
        << QString() << u"01:02:03"_s << TrialOutcome::submitted(u"美思"_s);
}

void TestSingleApplication::readsTheReplyBeforeSteppingBack()
{
    QFETCH(QString, alert);
    QFETCH(QString, text);
    QFETCH(TrialOutcome, outcome);

    Fixture f({60000, 0, 60000});
    f.input(u"trial"_s);
    f.input(u"answer"_s);
    f.input(u"watched"_s);
    f.browser.clearActions();
    if (!alert.isEmpty())
        f.browser.raiseAlert(alert);
    if (!text.isEmpty())
        f.browser.addReplyText(text);
    f.input(u"check"_s);
    QCOMPARE(waitingFor(f.single), u"-"_s);
    QCOMPARE(f.outcomes.value(u"1"_s), outcome);
    QCOMPARE(f.browser.actions(), QStringList {u"goBack"_s});
}

// An unchanged page counts as the submit taken once the reply's time is over.
void TestSingleApplication::replyTimeRunsOut()
{
    Fixture f({60000, 0, 60000});
    f.input(u"trial"_s);
    f.input(u"answer"_s);
    f.input(u"watched"_s);
    f.browser.clearActions();
    f.input(u"check"_s);
    QCOMPARE(waitingFor(f.single), u"-"_s);
    QCOMPARE(f.outcomes.value(u"1"_s), TrialOutcome::submitted(u"美思"_s));
    QCOMPARE(f.browser.actions(), QStringList {u"goBack"_s});
}

// The service answered the submit with its login page: nothing was taken, and the row says so.
// The user's next opening of the trial, once logged in, applies for it; a trial that went out
// stays out.
void TestSingleApplication::submitMetByTheLoginPageGoesOutAtTheNextOpening()
{
    Fixture f;
    for (const QString &step : {u"request"_s, u"trial"_s, u"answer"_s, u"watched"_s, u"login"_s})
        f.input(step);
    QCOMPARE(f.outcomes.value(u"1"_s), TrialOutcome::sessionEnded());
    QVERIFY(f.outcomes.maySendAgain(u"1"_s));

    f.browser.clearActions();
    for (const QString &step : {u"request"_s, u"trial"_s, u"answer"_s, u"watched"_s, u"reply"_s})
        f.input(step);
    QCOMPARE(f.browser.actions().count(submitClick), 1);
    QCOMPARE(f.outcomes.value(u"1"_s),
             TrialOutcome::submitted(u"美思"_s, u"申请成功，请等待审核"_s));

    // Sent now: a third opening clicks nothing.
    f.browser.clearActions();
    for (const QString &step : {u"request"_s, u"trial"_s, u"answer"_s, u"watched"_s})
        f.input(step);
    QVERIFY(!f.browser.actions().contains(submitClick));
}

QTEST_GUILESS_MAIN(TestSingleApplication)
#include "tst_singleapplication.moc"
