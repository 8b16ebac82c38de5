// What a run leaves behind: a whole demo journey (log in, applied-trials scan, collection of a
// category, a batch of two trials, the member coins) with the home and XDG folders pointed at an
// empty folder. Nothing may land there or in the temporary folder that holds a cookie, a cache or
// a history, and the session cookie that the service issued shows in no output and in none of
// the window's texts.

#include "enginetestmain.h"
#include "journal.h"
#include "outputcapture.h"
#include "processtree.h"
#include "reliabilitysteps.h"
#include "testhttpserver.h"
#include "triallistview.h"
#include "webenginebrowser.h"
#include "windowwatch.h"

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkCookie>
#include <QPlainTextEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineCookieStore>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr Timing FastTiming {
    .appliedScanMs = 100, .categoryPageMs = 1500, .batchStepMs = 1500, .batchPauseMs = 400};

const QByteArray SessionCookie = "_demo_sid";
// A name that the engine of this test finds at 127.0.0.1, for a site that is not the loopback's.
const QString CookieTestHost = u"cookies.test"_s;
// The demo user's password for this run: a text that shows nowhere else.
const QString Password = u"pw-7f3a9c21"_s;

// Every file and folder below `folder` (hidden ones included), as absolute paths, leaving out
// the folders in `skip` and what they hold.
QSet<QString> entriesBelow(const QString &folder, const QStringList &skip)
{
    QSet<QString> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const bool skipped = std::any_of(skip.cbegin(), skip.cend(), [&](const QString &s) {
            return path == s || path.startsWith(s + u'/');
        });
        if (!skipped)
            entries.insert(path);
    }
    return entries;
}

// Every text the window shows or holds in its controls: caption, labels, text boxes, buttons.
QStringList windowTexts(const LiveWindow &window)
{
    QStringList texts {window.caption()};
    for (const QLabel *label : window.form().findChildren<QLabel *>())
        texts.append(label->text());
    for (const QLineEdit *box : window.form().findChildren<QLineEdit *>())
        texts.append(box->text());
    for (const QPlainTextEdit *box : window.form().findChildren<QPlainTextEdit *>())
        texts.append(box->toPlainText());
    return texts;
}

} // namespace

class TestPrivacy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void journeyLeavesNothingBehind();
    void secureCookieNeverGoesOverHttp();

private:
    void journey(LiveWindow &window, RunningService &service);
    void checkJournal(const LiveWindow &window, const QString &session);

    QStringList m_journal; // the lines of the journal, as --verbose writes them
    QStringList m_batch;
};

void TestPrivacy::initTestCase()
{
    // Before the engine starts, which reads its flags once; the name goes nowhere but loopback.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            "--host-resolver-rules=\"MAP " + CookieTestHost.toLatin1() + " 127.0.0.1\"");
}

void TestPrivacy::journey(LiveWindow &window, RunningService &service)
{
    ServiceQuery query(serviceOrigin(service));
    QVERIFY(window.logIn(u"privacy"_s, Password));
    QTRY_COMPARE_WITH_TIMEOUT(window.caption(), LoggedInCaption, Patience);
    QTRY_VERIFY_WITH_TIMEOUT(!window.timer(1)->isActive(), Patience);

    window.click(u"Label2"_s);
    window.click(BeautyButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window.timer(2)->isActive(), Patience);
    QVERIFY(window.list()->topLevelItemCount() > 40);

    // Two report trials in a batch.
    QStringList ticked;
    for (int row = 0; ticked.size() < 2; ++row) {
        const QString id = window.columnTexts(1).value(row);
        QVERIFY(!id.isEmpty());
        if (query.trial(id).value(u"kind"_s).toString() != u"report")
            continue;
        window.clickCheckBox(row);
        ticked.append(id);
    }
    m_batch = ticked;
    window.click(u"Command19"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!window.batch().running(), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(service.events(u"apply"_s).size(), ticked.size(), Patience);

    window.click(u"Command20"_s);
    QTRY_VERIFY_WITH_TIMEOUT(window.caption().startsWith(LoggedInCaption + u"[金币已领"_s),
                             Patience);
}

// The journal names every list page with what it took and why it skipped the rest, and every
// application with its answer; it holds no cookie and no password.
void TestPrivacy::checkJournal(const LiveWindow &window, const QString &session)
{
    for (const QString &line : std::as_const(m_journal)) {
        QVERIFY2(line.startsWith(u"mossbell: "), qPrintable(line));
        QVERIFY2(!line.contains(session) && !line.contains(Password), qPrintable(line));
    }
    const QStringList pages = m_journal.filter(u"mossbell: list-page category=1 "_s);
    QVERIFY(!pages.isEmpty());
    qsizetype taken = 0;
    for (const QString &line : pages) {
        for (const QString &key : {u" found="_s, u" seen="_s, u" applied="_s, u" no-applicants="_s,
                                   u" short-id="_s, u" ended="_s})
            QVERIFY2(line.contains(key), qPrintable(line));
        taken += line.section(u" taken="_s, 1).section(u' ', 0, 0).toInt();
    }
    QCOMPARE(taken, window.list()->topLevelItemCount());
    QVERIFY2(pages.last().section(u" ended="_s, 1).toInt() >= 1, qPrintable(pages.last()));
    QStringList applications = m_journal.filter(u"mossbell: apply "_s);
    QStringList expected;
    for (const QString &id : std::as_const(m_batch))
        expected.append(u"mossbell: apply trial=%1 outcome=submitted answer=试用报告 "
                        "reply=申请成功，请等待审核"_s.arg(id));
    applications.sort();
    expected.sort();
    QCOMPARE(applications, expected);
    QVERIFY(!m_journal.filter(u"mossbell: coins total="_s).isEmpty());
}

void TestPrivacy::journeyLeavesNothingBehind()
{
    // Qt names the temporary files and folders of a program after it ("NAME-XXXXXX",
    // "NAME.XXXXXX"). Another run of this test at the same time (another build's tests on the same
    // machine) names its own the same way, so the name this run goes by holds its process id,
    // ended by '_' so that no other id begins with it.
    const QString ownName = u"tst_privacy_pid%1_"_s.arg(QCoreApplication::applicationPid());
    QCoreApplication::setApplicationName(ownName);
    const QString home = QDir::homePath();
    QVERIFY(home != QDir::rootPath() && filesBelow(home).isEmpty());
    // The test's own files: the captured output, and the service's log in its own folder.
    QTemporaryDir testFiles;
    QVERIFY(testFiles.isValid());
    const QString temp = QDir::tempPath();
    auto service = std::make_unique<RunningService>(QStringList {u"--password"_s, Password});
    QVERIFY(service->ready());
    const QString serviceFolder = QFileInfo(service->logPath()).absolutePath();
    const QStringList ownFolders {home, testFiles.path(), serviceFolder};
    const QSet<QString> tempBefore = entriesBelow(temp, ownFolders);
    // What the test had open before the window came: its own output, wherever that goes.
    const QStringList openBefore = ProcessTree::openFiles(ProcessTree::thisProgramAndEngine());

    QByteArray session;
    QSet<QString> openedByTheProgram;
    QByteArray output;
    {
        const OutputCapture capture(testFiles.filePath(u"output.txt"_s));
        QVERIFY(capture.active());
        // The journal goes to standard error, as with --verbose, and to the test.
        const Journal journal([&](const QString &line) {
            m_journal.append(line);
            std::fprintf(stderr, "%s\n", qUtf8Printable(line));
        });
        auto window = std::make_unique<LiveWindow>(service->settings(), FastTiming,
                                                   PageFetcher::defaultTimeLimit, journal);
        const WindowWatch watch(*window);
        connect(window->profile().cookieStore(), &QWebEngineCookieStore::cookieAdded, this,
                [&](const QNetworkCookie &cookie) {
                    if (cookie.name() == SessionCookie && !cookie.value().isEmpty())
                        session = cookie.value();
                });
        // The files the program and its engine helpers hold open, looked at every 200 ms.
        QTimer openFilesWatch;
        openFilesWatch.setInterval(200);
        connect(&openFilesWatch, &QTimer::timeout, this, [&] {
            const QStringList files = ProcessTree::openFiles(ProcessTree::thisProgramAndEngine());
            openedByTheProgram.unite(QSet<QString>(files.cbegin(), files.cend()));
        });
        openFilesWatch.start();

        journey(*window, *service);
        openFilesWatch.stop();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(watch.problems().isEmpty(), qPrintable(watch.problems()));
        QCOMPARE(session.size(), 32);
        for (const QString &text : windowTexts(*window))
            QVERIFY2(!text.contains(QString::fromLatin1(session)), qPrintable(text));
        checkJournal(*window, QString::fromLatin1(session));
        window.reset();
        output = capture.captured();
    }
    QVERIFY(!output.isEmpty());
    QVERIFY2(!output.contains(session), "the session cookie was written to the output");
    QVERIFY2(!output.contains(Password.toUtf8()), "the password was written to the output");
    QVERIFY(output.contains("mossbell: list-page category=1 page=1 "));
    qInfo("the journal of the run:\n%s", qPrintable(m_journal.join(u'\n')));

    // Nothing in the empty home.
    QCOMPARE(filesBelow(home), QStringList());

    // Nothing new in the temporary folder from the program, its engine or Qt: by the name of an
    // entry of the folder itself (the engine's ".org.chromium.Chromium.…" files, Qt's runtime
    // folder "runtime-USER" for want of XDG_RUNTIME_DIR), by having been held open by the program
    // or its engine, or by holding the session cookie. Other programs may write there meanwhile
    // (other tests, builds), so only what one of those marks ties to this run counts.
    const QSet<QString> tempAfter = entriesBelow(temp, ownFolders);
    QStringList added(tempAfter.cbegin(), tempAfter.cend());
    added.removeIf([&](const QString &path) { return tempBefore.contains(path); });
    added.sort();
    const QStringList ourNames {u"chromium"_s, u"webengine"_s, ownName, u"runtime-"_s};
    const auto hasOurName = [&](const QString &path) {
        const QString name = path.mid(temp.size() + 1).section(u'/', 0, 0);
        return std::any_of(ourNames.cbegin(), ourNames.cend(), [&](const QString &part) {
            return name.contains(part, Qt::CaseInsensitive);
        });
    };
    QStringList opened(openedByTheProgram.cbegin(), openedByTheProgram.cend());
    opened.removeIf([&](const QString &path) {
        return openBefore.contains(path) || path.startsWith(testFiles.path() + u'/');
    });
    opened.sort();
    qInfo("files the program and its engine held open: %s", qPrintable(opened.join(u", "_s)));
    for (const QString &path : added) {
        QVERIFY2(!hasOurName(path), qPrintable(path));
        QVERIFY2(!opened.contains(path), qPrintable(path));
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            QVERIFY2(!file.readAll().contains(session), qPrintable(path));
    }
    for (const QString &path : opened) {
        QVERIFY2(!path.startsWith(home + u'/'), qPrintable(path));
        // A file the engine keeps in the temporary folder must be gone by now.
        if (path.startsWith(temp + u'/') && !path.endsWith(u" (deleted)"))
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
    }
    qInfo("new in %s during the run, by any program: %lld entries", qPrintable(temp),
          qlonglong(added.size()));
}

// A cookie the service set with the Secure flag, over https, goes with no request over http: not
// with a page fetch, which holds the browsers' cookies with their flags, and not with a browser's
// page; the cookie without the flag goes with both.
//
// The engine counts a page of 127.0.0.1 as a secure one, to which it sends Secure cookies over
// http too; a service never is. The browser's page is asked for by a name of its own, which the
// engine of this test finds at 127.0.0.1 (initTestCase).
void TestPrivacy::secureCookieNeverGoesOverHttp()
{
    TestHttpServer server;
    QVERIFY(server.isListening());
    server.setHtml("/page.htm", "<html><body>page</body></html>");
    server.setHtml("/fetched.htm", "fetched");
    const QString port = u":"_s + QString::number(server.port());
    const QString host = u"127.0.0.1"_s + port;
    Settings settings;
    settings.Scheme = Settings::AddressScheme::Http;
    for (QString *setting : {&settings.TrialHost, &settings.LoginHost, &settings.PersonalHost,
                             &settings.MemberHost, &settings.ItemHost, &settings.MissionHost})
        *setting = host;
    settings.PublisherSite = u"http://"_s + host;
    LiveWindow window(settings, FastTiming);

    QWebEngineCookieStore *store = window.profile().cookieStore();
    int added = 0;
    connect(store, &QWebEngineCookieStore::cookieAdded, this, [&added] { ++added; });
    QNetworkCookie secure("secure_session", "s3cr3t-over-https");
    secure.setSecure(true);
    secure.setHttpOnly(true);
    secure.setPath(u"/"_s);
    QNetworkCookie plain("plain", "yes");
    plain.setPath(u"/"_s);
    for (const QString &site : {host, CookieTestHost + port}) {
        store->setCookie(secure, QUrl(u"https://"_s + site + u"/"_s));
        store->setCookie(plain, QUrl(u"http://"_s + site + u"/"_s));
    }
    // The bridge to the fetch hears of each cookie before the test does.
    QTRY_COMPARE_WITH_TIMEOUT(added, 4, Patience);

    QStringList answers;
    QObject receiver;
    window.fetcher().FetchPage(u"http://"_s + host + u"/fetched.htm"_s, u"gb2312"_s, &receiver,
                               [&answers](const QString &text) { answers.append(text); });
    QTRY_COMPARE_WITH_TIMEOUT(answers, QStringList {u"fetched"_s}, Patience);
    QCOMPARE(server.requestsFor("/fetched.htm").size(), 1);
    const QByteArray fetched = server.requestsFor("/fetched.htm").first().header("Cookie");
    QVERIFY2(fetched.contains("plain=yes"), fetched.constData());
    QVERIFY2(!fetched.contains("s3cr3t"), fetched.constData());

    window.browser(1)->navigate(u"http://"_s + CookieTestHost + port + u"/page.htm"_s);
    QVERIFY(window.waitForDocument(1, u"/page.htm"_s));
    QCOMPARE(server.requestsFor("/page.htm").size(), 1);
    const QByteArray browsed = server.requestsFor("/page.htm").first().header("Cookie");
    QVERIFY2(browsed.contains("plain=yes"), browsed.constData());
    QVERIFY2(!browsed.contains("s3cr3t"), browsed.constData());
}

MOSSBELL_ENGINE_TEST_MAIN(TestPrivacy)
#include "tst_privacy.moc"
