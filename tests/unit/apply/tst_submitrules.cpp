#include "settings.h"
#include "submitrules.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestSubmitRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void verdict_data();
    void verdict();
    void trialIdOfAddress_data();
    void trialIdOfAddress();
    void trialItemAddressTakesTheScheme();
};

void TestSubmitRules::verdict_data()
{
    // Rows must stream their values in this column order and with these exact types, because QTest
    // checks each value's type against its column.
    QTest::addColumn<bool>("revisited");
    QTest::addColumn<bool>("alreadySubmitted");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("asksQuestion");
    QTest::addColumn<bool>("hasAnswerField");
    QTest::addColumn<QString>("answer"); // "(none)": nothing was written
    QTest::addColumn<int>("submitLinks");
    QTest::addColumn<int>("verdict");

    const QString page = u"<P>价值 :</P><INPUT name=J_AnswerInput>"_s;
    const QString limit = u"<P>今天申请的次数已经达到上限</P>"_s;
    const QString none = u"(none)"_s;
    // The verdicts travel as int to match the last column; verdict() casts the function's result
    // the same way before comparing.
    const int submit = int(SubmitVerdict::Submit);
    const int await = int(SubmitVerdict::AwaitAnswer);

    QTest::newRow("answer written")
        << false << false << page << true << true << u"美思"_s << 1 << submit;
    QTest::newRow("report answer")
        << false << false << page << false << true << u"试用报告"_s << 1 << submit;
    QTest::newRow("report trial without an answer field")
        << false << false << page << false << false << none << 1 << submit;
    QTest::newRow("question without an answer field: nowhere to answer")
        << false << false << page << true << false << none << 1
        << int(SubmitVerdict::NoAnswerField);
    QTest::newRow("answer field, nothing written")
        << false << false << page << true << true << none << 1 << await;
    // A null QString still counts as written here, since only the text "(none)" skips the
    // assignment in verdict(). An empty answer must be awaited just like a missing one.
    QTest::newRow("answer field, empty answer written")
        << false << false << page << true << true << QString() << 1 << await;
    QTest::newRow("answer written, no submitting link")
        << false << false << page << true << true << u"美思"_s << 0
        << int(SubmitVerdict::NoSubmitLink);
    QTest::newRow("no answer yet and no submitting link: the answer is awaited first")
        << false << false << page << true << true << none << 0 << await;
    QTest::newRow("reached through the history")
        << true << false << page << true << true << u"美思"_s << 1 << int(SubmitVerdict::Revisited);
    QTest::newRow("submitted before in this run")
        << false << true << page << true << true << u"美思"_s << 1
        << int(SubmitVerdict::AlreadySubmitted);
    QTest::newRow("daily limit shown")
        << false << false << limit << false << false << none << 0 << int(SubmitVerdict::DailyLimit);
    // Apart from the limit text this row equals the first one, with an answer and 1 link, so the
    // limit has to win over Submit.
    QTest::newRow("daily limit shown, answer written")
        << false << false << limit + page << true << true << u"美思"_s << 1
        << int(SubmitVerdict::DailyLimit);
}

void TestSubmitRules::verdict()
{
    QFETCH(bool, revisited);
    QFETCH(bool, alreadySubmitted);
    QFETCH(QString, body);
    QFETCH(bool, asksQuestion);
    QFETCH(bool, hasAnswerField);
    QFETCH(QString, answer);
    QFETCH(int, submitLinks);
    QFETCH(int, verdict);

    TrialPageFacts facts;
    facts.body = body;
    facts.revisited = revisited;
    facts.asksQuestion = asksQuestion;
    facts.hasAnswerField = hasAnswerField;
    // For "(none)" the field keeps its default, which is how the table tells nothing written from
    // an empty answer.
    if (answer != u"(none)")
        facts.answerWritten = answer;
    facts.submitLinks = submitLinks;
    facts.alreadySubmitted = alreadySubmitted;
    QCOMPARE(int(submitVerdict(facts)), verdict);
}

void TestSubmitRules::trialIdOfAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("trialHost");
    QTest::addColumn<QString>("id");

    const QString host = u"try.test"_s;
    QTest::newRow("trial page") << u"http://try.test/item.htm?id=10001"_s << host << u"10001"_s;
    QTest::newRow("trial page over https")
        << u"https://try.test/item.htm?id=10001"_s << host << u"10001"_s;
    QTest::newRow("scheme in capitals")
        << u"HTTPS://try.test/item.htm?id=10001"_s << host << u"10001"_s;
    QTest::newRow("more query after the id")
        << u"https://try.test/item.htm?id=10001&from=list"_s << host << u"10001"_s;
    QTest::newRow("host with a path prefix")
        << u"http://127.0.0.1:8080/try/item.htm?id=42"_s << u"127.0.0.1:8080/try"_s << u"42"_s;
    QTest::newRow("host with a path prefix, over https")
        << u"https://127.0.0.1:8443/try/item.htm?id=42"_s << u"127.0.0.1:8443/try"_s << u"42"_s;
    QTest::newRow("no id") << u"https://try.test/item.htm?id="_s << host << QString();
    QTest::newRow("other page") << u"http://try.test/list.htm?id=10001"_s << host << QString();
    QTest::newRow("shop item page")
        << u"https://item.test/item.htm?id=10001"_s << host << QString();
    QTest::newRow("the trial's address inside another address")
        << u"https://login.test/?redirect=https://try.test/item.htm?id=10001"_s << host
        << QString();
    QTest::newRow("another scheme") << u"ftp://try.test/item.htm?id=10001"_s << host << QString();
    QTest::newRow("no scheme") << u"try.test/item.htm?id=10001"_s << host << QString();
    QTest::newRow("empty") << QString() << host << QString();
    QTest::newRow("no trial host set") << u"https:///item.htm?id=10001"_s << QString() << QString();
}

void TestSubmitRules::trialIdOfAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, trialHost);
    QFETCH(QString, id);

    QCOMPARE(::trialIdOfAddress(address, trialHost), id);
}

void TestSubmitRules::trialItemAddressTakesTheScheme()
{
    Settings settings;
    settings.TrialHost = u"try.test"_s;
    QCOMPARE(trialItemAddress(settings, u"10001"), u"https://try.test/item.htm?id=10001"_s);
    settings.Scheme = Settings::AddressScheme::Http;
    QCOMPARE(trialItemAddress(settings, u"10001"), u"http://try.test/item.htm?id=10001"_s);
}

QTEST_APPLESS_MAIN(TestSubmitRules)
#include "tst_submitrules.moc"
