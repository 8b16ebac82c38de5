/*
 * Checks the rules that turn a submit verdict or a shown page into a TrialOutcome, and how an
 * outcome is worded as a journal line. Qt Test calls a _data() slot first, then runs the slot of
 * the same name once per row. QFETCH finds a column by its name and type, so a variable there must
 * match the string and type given to addColumn(). The first two tests compare whole outcomes; the
 * third compares text. The rows share no state.
 */
#include "outcomerules.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets the optional outcome travel through the test table as a meta-type, so that a row can also
// hold "no outcome".
Q_DECLARE_METATYPE(std::optional<TrialOutcome>)

namespace {

using Cause = TrialOutcome::Cause;
using Kind = ShownPage::Kind;

} // namespace

class TestOutcomeRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void verdicts_data();
    void verdicts();
    void shownPages_data();
    void shownPages();
    void journalWording_data();
    void journalWording();
};

void TestOutcomeRules::verdicts_data()
{
    QTest::addColumn<SubmitVerdict>("verdict");
    QTest::addColumn<std::optional<TrialOutcome>>("outcome");

    // An empty optional stands for a verdict that yields no outcome. It equals only another empty
    // optional, so an outcome made by mistake for these two verdicts fails the comparison.
    const std::optional<TrialOutcome> none;
    QTest::newRow("submit") << SubmitVerdict::Submit << none;
    QTest::newRow("sent before") << SubmitVerdict::AlreadySubmitted << none;
    QTest::newRow("no answer") << SubmitVerdict::AwaitAnswer
                               << std::optional(TrialOutcome::notSent(Cause::NoAnswer));
    QTest::newRow("question unreadable")
        << SubmitVerdict::QuestionUnreadable
        << std::optional(TrialOutcome::notSent(Cause::QuestionUnreadable));
    QTest::newRow("no answer field") << SubmitVerdict::NoAnswerField
                                     << std::optional(TrialOutcome::notSent(Cause::NoAnswerField));
    QTest::newRow("no submit link")
        << SubmitVerdict::NoSubmitLink << std::optional(TrialOutcome::notSent(Cause::NoSubmitLink));
    QTest::newRow("shown again") << SubmitVerdict::Revisited
                                 << std::optional(TrialOutcome::notSent(Cause::NotShownAnew));
    // The daily limit counts as not reached, while the verdicts above that carry a cause count as
    // not sent.
    QTest::newRow("daily limit") << SubmitVerdict::DailyLimit
                                 << std::optional(TrialOutcome::notReached(Cause::DailyLimit));
}

void TestOutcomeRules::verdicts()
{
    QFETCH(SubmitVerdict, verdict);
    QFETCH(std::optional<TrialOutcome>, outcome);
    QCOMPARE(outcomeOfVerdict(verdict), outcome);
}

void TestOutcomeRules::shownPages_data()
{
    QTest::addColumn<ShownPage>("page");
    QTest::addColumn<TrialOutcome>("outcome");

    QTest::newRow("login") << ShownPage {Kind::Login, {}, {}}
                           << TrialOutcome::notSent(Cause::LoginEnded);
    // The page's detail moves into the outcome, but its trial id does not: the outcome has no
    // place for it here.
    QTest::newRow("other") << ShownPage {Kind::Other, u"1"_s, u"访问受限"_s}
                           << TrialOutcome::notSent(Cause::OtherPage, u"访问受限"_s);
    QTest::newRow("failed") << ShownPage {Kind::LoadFailed, u"1"_s, u"HTTP 500"_s}
                            << TrialOutcome::notSent(Cause::LoadFailed, u"HTTP 500"_s);
    QTest::newRow("loading") << ShownPage {Kind::Loading, u"1"_s, {}}
                             << TrialOutcome::notSent(Cause::StillLoading);
    // outcomeOfShownPage() is given the page alone, so a trial page gets the same cause as the
    // verdict Revisited.
    QTest::newRow("a trial page not opened anew")
        << ShownPage {Kind::Trial, u"1"_s, {}} << TrialOutcome::notSent(Cause::NotShownAnew);
}

void TestOutcomeRules::shownPages()
{
    QFETCH(ShownPage, page);
    QFETCH(TrialOutcome, outcome);
    QCOMPARE(outcomeOfShownPage(page), outcome);
}

void TestOutcomeRules::journalWording_data()
{
    QTest::addColumn<TrialOutcome>("outcome");
    QTest::addColumn<QString>("line");

    QTest::newRow("sent") << TrialOutcome::submitted(u"美思"_s)
                          << u"apply trial=1 outcome=submitted answer=美思"_s;
    // An empty answer is still written, as answer="", whereas an empty reply, cause or detail
    // leaves its key out of the line.
    QTest::newRow("sent with a reply")
        << TrialOutcome::submitted({}, u"申请成功"_s)
        << u"apply trial=1 outcome=submitted answer=\"\" reply=申请成功"_s;
    // refused() puts its text under reply=, while notSent() in the next row puts it under detail=.
    QTest::newRow("refused") << TrialOutcome::refused(Cause::Refused, u"申请失败"_s)
                             << u"apply trial=1 outcome=not-sent cause=refused reply=申请失败"_s;
    QTest::newRow("a page of its own")
        << TrialOutcome::notSent(Cause::OtherPage, u"访问受限"_s)
        << u"apply trial=1 outcome=not-sent cause=other-page detail=访问受限"_s;
    QTest::newRow("left by the user") << TrialOutcome::notSent(Cause::LeftByUser)
                                      << u"apply trial=1 outcome=not-sent cause=left-by-user"_s;
    QTest::newRow("not reached") << TrialOutcome::notReached(Cause::StoppedByUser)
                                 << u"apply trial=1 outcome=not-reached cause=stopped-by-user"_s;
    // The one row where a submitted outcome carries a cause; the answer comes before it in the
    // line.
    QTest::newRow("sent, its reply unread")
        << TrialOutcome::submittedUnread(u"美思"_s)
        << u"apply trial=1 outcome=submitted answer=美思 cause=reply-unread"_s;
    QTest::newRow("the batch goes on with it by itself")
        << TrialOutcome::notReached(Cause::LoginEnded).resuming()
        << u"apply trial=1 outcome=not-reached cause=login-ended resumes=yes"_s;
    // An outcome of its own kind, neither submitted nor not-sent, and written without a cause.
    QTest::newRow("applied before") << TrialOutcome::appliedBefore(u"请勿重复申请"_s)
                                    << u"apply trial=1 outcome=applied-before reply=请勿重复申请"_s;
}

void TestOutcomeRules::journalWording()
{
    QFETCH(TrialOutcome, outcome);
    QFETCH(QString, line);
    // The trial id comes in through journalFields(), which gives trial=1 in each row. The rows
    // leave out the prefix "mossbell: ", so it is added here.
    QCOMPARE(Journal::line(u"apply"_s, outcome.journalFields(u"1"_s)), u"mossbell: "_s + line);
}

// The rules are plain function calls, so no application object is created. The .moc file must be
// included below because the Q_OBJECT class is defined in this .cpp file.
QTEST_APPLESS_MAIN(TestOutcomeRules)
#include "tst_outcomerules.moc"
