// The whole program against the demo service served over https, as the real service is served:
// the login, the applied-trials scan (whose fetches carry the Secure session cookie) and a batch
// of two, every page over https at the addresses built in with Scheme=https. Then a service whose
// certificate nothing trusts: its login page fails, the status line and the journal name the
// certificate error, and nothing at all reaches the service.
//
// The certificates are made when the test runs. The test trusts its own authority as a user's
// system would, for this test alone and never through the program (see TestCertificates): an NSS
// database in this test's own home for the browser engine, which reads it when it starts, and
// Qt's default TLS configuration of this process for the page fetch. The window runs in this
// process, so both reach it without a private mount of the system's store.

#include "e2esteps.h"
#include "enginetestmain.h"
#include "testcertificates.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr Timing FastTiming {
    .appliedScanMs = 100, .categoryPageMs = 1500, .batchStepMs = 2500, .batchPauseMs = 400};

} // namespace

class TestE2eHttps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void loginScanAndBatchOverHttps();
    void certificateNothingTrustsStopsAtTheLoginPage();

private:
    TestCertificates m_certificates;
};

void TestE2eHttps::initTestCase()
{
    QVERIFY2(m_certificates.ok(), qPrintable(m_certificates.error()));
    // Before the engine starts: the first window of the test starts it.
    const QString trust = m_certificates.trustForBrowsers(qEnvironmentVariable("HOME"));
    QVERIFY2(trust.isEmpty(), qPrintable(trust));
    m_certificates.trustForPageFetches();
}

void TestE2eHttps::loginScanAndBatchOverHttps()
{
    RunningService service({u"--tls-cert"_s, m_certificates.serverCertificate(), u"--tls-key"_s,
                            m_certificates.serverKey()});
    QVERIFY(service.ready());
    QCOMPARE(service.settings().Scheme, Settings::AddressScheme::Https);
    ServiceQuery query(serviceOrigin(service));
    QStringList journal;
    LiveWindow window(service.settings(), FastTiming, PageFetcher::defaultTimeLimit,
                      Journal([&journal](const QString &line) { journal.append(line); }));
    QCOMPARE(window.control<QLineEdit>(u"Text1"_s)->text(), u"https://"_s);

    // The login through the form, the scan of every applied-trials page over https, the first
    // category's collection.
    logInAndCollect(window, query);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(window.form().scanMachine().driver().missingPages().isEmpty());
    QVERIFY2(window.browser(1)->locationUrl().startsWith(u"https://"_s),
             qPrintable(window.browser(1)->locationUrl()));

    // A batch of a question trial, whose answer comes from the shop's page over https, and a
    // report trial.
    QList<int> rows;
    bool question = false, report = false;
    const QStringList listed = window.columnTexts(1);
    for (int row = 0; row < listed.size() && !(question && report); ++row) {
        bool &kindTaken = isQuestionTrial(query, listed.at(row)) ? question : report;
        if (!std::exchange(kindTaken, true))
            rows.append(row);
    }
    QVERIFY(question && report);
    QStringList batch;
    for (const int row : std::as_const(rows)) {
        window.clickCheckBox(row);
        batch.append(listed.at(row));
    }
    window.click(u"Command19"_s);
    QVERIFY(window.batch().running());
    QTRY_VERIFY_WITH_TIMEOUT(!window.batch().running(), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(appliedTrials(service), batch, Patience);
    verifyRightAnswers(service, query);
    for (const QString &id : std::as_const(batch))
        QCOMPARE(rowOutcomeText(window, id), submittedRowText(rightAnswer(query, id)));

    // Every page went out over https: the service speaks nothing else, and it saw them all.
    QVERIFY(!service.events(u"page"_s).isEmpty());
    QVERIFY(journal.filter(u"fetch-failed"_s).isEmpty());
    QVERIFY(journal.filter(u"certificate-error"_s).isEmpty());
}

void TestE2eHttps::certificateNothingTrustsStopsAtTheLoginPage()
{
    RunningService service({u"--tls-cert"_s, m_certificates.strangerCertificate(), u"--tls-key"_s,
                            m_certificates.strangerKey()});
    QVERIFY(service.ready());
    QStringList journal;
    LiveWindow window(service.settings(), FastTiming, PageFetcher::defaultTimeLimit,
                      Journal([&journal](const QString &line) { journal.append(line); }));

    const QString login = service.address(service.settings().LoginHost);
    const QString named = u"证书错误，未能打开 "_s + login + u"（net::ERR_CERT_AUTHORITY_INVALID）"_s;
    QTRY_VERIFY_WITH_TIMEOUT(window.status().contains(named), Patience);
    QVERIFY(journal.contains(u"mossbell: certificate-error address="_s + login
                             + u" error=net::ERR_CERT_AUTHORITY_INVALID"_s));
    QCOMPARE(window.caption(), u"Mossbell V1.2"_s);

    // The page fetch refuses the certificate too, and says so.
    QStringList answers;
    QObject receiver;
    window.fetcher().FetchPage(login, u"gb2312"_s, &receiver,
                               [&answers](const QString &text) { answers.append(text); });
    QTRY_COMPARE_WITH_TIMEOUT(answers, QStringList {QString()}, Patience);
    QVERIFY2(window.fetcher().lastFailure().startsWith(u"certificate error: "_s),
             qPrintable(window.fetcher().lastFailure()));
    QCOMPARE(journal.filter(u"fetch-failed address="_s + login + u" reason=\"certificate error: "_s)
                 .size(),
             1);

    // Nothing was asked of the service: no page, no login, no application.
    QCOMPARE(allEvents(service), QList<QJsonObject>());
}

MOSSBELL_ENGINE_TEST_MAIN(TestE2eHttps)
#include "tst_e2ehttps.moc"
