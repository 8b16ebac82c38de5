/*
 * Starts the built mossbell program as a child process and judges it from outside, by its exit
 * code and what it prints. The cases with bad values write a one-line settings file into a
 * temporary directory where they need one, pass its path with --settings and expect a refusal; the
 * help cases expect success. All of them go through run(), which finds the program through the
 * environment variable MOSSBELL_BUILD_DIR, so that must be set before the tests start.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The program's command line and settings file, read before any window: a pace, a scheme or a
// day's rule it cannot take stops it with one line on stderr and exit code 2, as other bad
// settings do.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void badSettingStopsTheProgram_data();
    void badSettingStopsTheProgram();
    void badDaySettingStopsTheProgram_data();
    void badDaySettingStopsTheProgram();
    void helpNamesThePace();
    void helpNamesTheDay();

private:
    struct Ended
    {
        // -1 stands for a program that did not start, did not end in time or crashed. The tests
        // expect 0 or 2, so such a run cannot pass.
        int exitCode = -1;
        QString standardError;
        QString standardOutput;
    };
    static Ended run(const QStringList &arguments);
};

TestCommandLine::Ended TestCommandLine::run(const QStringList &arguments)
{
    QProcess program;
    program.start(qEnvironmentVariable("MOSSBELL_BUILD_DIR") + u"/mossbell"_s, arguments);
    // False here means that the program failed to start or still ran after 60 seconds. The text
    // from errorString() then takes the place of the program's own stderr. Leaving the function
    // destroys the QProcess, which kills a program still running.
    if (!program.waitForFinished(60000))
        return {-1, program.errorString(), {}};
    // exitCode() has a meaning only after a normal exit, so a crash is turned into -1.
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromUtf8(program.readAllStandardError()),
            QString::fromUtf8(program.readAllStandardOutput())};
}

void TestCommandLine::badSettingStopsTheProgram_data()
{
    QTest::addColumn<QStringList>("arguments"); // after those of the settings file, if any
    QTest::addColumn<QString>("file"); // the settings file's line; none: no settings file
    QTest::addColumn<QString>("expectedInError");

    const auto pace = [](const QString &value) { return QStringList {u"--pace"_s, value}; };
    QTest::newRow("MIN above MAX") << pace(u"10-5"_s) << QString() << u"MIN is above MAX"_s;
    QTest::newRow("MIN below 1") << pace(u"0-5"_s) << QString() << u"MIN must be at least 1"_s;
    QTest::newRow("one number") << pace(u"5"_s) << QString() << u"not MIN-MAX"_s;
    QTest::newRow("words") << pace(u"fast"_s) << QString() << u"not MIN-MAX"_s;
    QTest::newRow("no value") << QStringList {u"--pace"_s} << QString() << u"pace"_s;
    QTest::newRow("the file's MIN above MAX")
        << QStringList() << u"BatchPace=30-10"_s
        << u"s.ini:1: BatchPace: pace \"30-10\": MIN is above MAX"_s;
    // The command line is read too: its bad value stops the program whatever the file says.
    QTest::newRow("a bad value over a good file")
        << pace(u"1-x"_s) << u"BatchPace=5-10"_s << u"not MIN-MAX"_s;
    QTest::newRow("a scheme neither https nor http")
        << QStringList() << u"Scheme=ftp"_s
        << u"s.ini:1: Scheme: \"ftp\" is neither https nor http"_s;
    QTest::newRow("an address's beginning for a scheme")
        << QStringList() << u"Scheme=http://"_s << u"Scheme: \"http://\" is neither"_s;
}

void TestCommandLine::badSettingStopsTheProgram()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(QString, expectedInError);

    QTemporaryDir dir;
    // A null string means no settings file at all; an empty but non-null one would still write a
    // blank line and pass the file.
    if (!file.isNull()) {
        QFile settings(dir.filePath(u"s.ini"_s));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write((file + u'\n').toUtf8());
        // Closing writes out the buffered text; the child opens the file by name and could
        // otherwise find it empty.
        settings.close();
        // Prepended in reverse, so the child gets --settings, the path and then the case's own
        // arguments, such as --pace 1-x.
        arguments.prepend(settings.fileName());
        arguments.prepend(u"--settings"_s);
    }
    const Ended ended = run(arguments);
    QCOMPARE(ended.exitCode, 2);
    QVERIFY2(ended.standardError.startsWith(u"mossbell: "_s), qPrintable(ended.standardError));
    // The temporary directory's name differs from run to run, so the table holds only a part of
    // the message, from s.ini on at the earliest.
    QVERIFY2(ended.standardError.contains(expectedInError), qPrintable(ended.standardError));
    QCOMPARE(ended.standardError.count(u'\n'), 1);
    QVERIFY(ended.standardOutput.isEmpty());
}

void TestCommandLine::badDaySettingStopsTheProgram_data()
{
    QTest::addColumn<QString>("line"); // the settings file's
    QTest::addColumn<QString>("expectedInError");

    // The first category is accepted and only the second is not, so the message must quote the
    // second.
    QTest::newRow("an unknown category") << u"DayCategories=美容护肤 数码"_s
                                         << u"s.ini:1: DayCategories: unknown category \"数码\""_s;
    QTest::newRow("a price that is no amount")
        << u"DayMinPrice=50元"_s << u"s.ini:1: DayMinPrice: \"50元\" is not an amount"_s;
    QTest::newRow("no units") << u"DayMinUnits=0"_s << u"DayMinUnits: \"0\" is below 1"_s;
    QTest::newRow("a count in words")
        << u"DayCount=twenty"_s << u"DayCount: \"twenty\" is not a whole number"_s;
    QTest::newRow("notifications neither on nor off")
        << u"Notifications=no"_s << u"Notifications: \"no\" is neither on nor off"_s;
}

// A bad value of the day's rule stops the program as other bad settings do, --day or not.
void TestCommandLine::badDaySettingStopsTheProgram()
{
    QFETCH(QString, line);
    QFETCH(QString, expectedInError);

    QTemporaryDir dir;
    QFile settings(dir.filePath(u"s.ini"_s));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write((line + u'\n').toUtf8());
    settings.close();
    // The directory object must still be in scope here, as its destructor removes the settings
    // file.
    const Ended ended = run({u"--settings"_s, settings.fileName(), u"--day"_s});
    QCOMPARE(ended.exitCode, 2);
    QVERIFY2(ended.standardError.startsWith(u"mossbell: "_s), qPrintable(ended.standardError));
    QVERIFY2(ended.standardError.contains(expectedInError), qPrintable(ended.standardError));
    QCOMPARE(ended.standardError.count(u'\n'), 1);
    QVERIFY(ended.standardOutput.isEmpty());
}

void TestCommandLine::helpNamesTheDay()
{
    const Ended ended = run({u"--help"_s});
    QCOMPARE(ended.exitCode, 0);
    // The blank after the name keeps a longer option that begins with --day from passing for it.
    QVERIFY2(ended.standardOutput.contains(u"--day "_s), qPrintable(ended.standardOutput));
}

void TestCommandLine::helpNamesThePace()
{
    const Ended ended = run({u"--pace"_s, u"5-10"_s, u"--help"_s});
    QCOMPARE(ended.exitCode, 0);
    QVERIFY2(ended.standardOutput.contains(u"--pace <MIN-MAX>"_s),
             qPrintable(ended.standardOutput));
}

// Makes a QCoreApplication and no GUI application, so the test process itself needs no display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
