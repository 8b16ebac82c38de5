/*
 * Turns the command line into a Settings value, a batch pace and a journal, then builds the window
 * from them and runs the event loop. Mistakes in the options or the settings file leave through
 * failWith before QApplication exists. With --demo the settings come from a child service instead,
 * which has to be up before the window is built. All of these objects live on main's stack, so
 * their order of declaration decides which of them goes first at the end.
 */
#include "journal.h"
#include "mossbellversion.h"
#include "serviceprocess.h"
#include "settings.h"
#include "wiredwindow.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Despite its name, this exit status also covers a settings file that cannot be used and a demo
// service that fails to start.
constexpr int UsageError = 2;

int failWith(const QString &message)
{
    std::fprintf(stderr, "mossbell: %s\n", qUtf8Printable(message));
    return UsageError;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    // argv[0] is kept, because QCommandLineParser takes the first entry for the program's name.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    // The command line is read before the window system is touched, so that a mistake there is
    // reported the same way with or without a display.
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Desktop assistant for the free-trial centre (淘宝试用)."_s);
    const QCommandLineOption helpOption({u"h"_s, u"help"_s}, u"Show this help."_s);
    const QCommandLineOption settingsOption(
        u"settings"_s, u"Read the service's addresses from an INI file."_s, u"FILE"_s);
    const QCommandLineOption demoOption(u"demo"_s, u"Start the bundled demo service and use it."_s);
    const QCommandLineOption verboseOption(
        u"verbose"_s, u"Write one line per decision (pages read, applications) to stderr."_s);
    const QCommandLineOption paceOption(
        u"pace"_s,
        u"The batch's pace: MIN-MAX seconds between one trial settled and the next opened, drawn "
        "anew each time (default 4-4)."_s,
        u"MIN-MAX"_s);
    const QCommandLineOption dayOption(
        u"day"_s,
        u"Run the day's work (今日一键申请) by itself: once the login is recognised and the scan "
        "of the applied trials has ended, collect the day's categories, tick the rows the day's "
        "rule picks and apply for them (see the Day keys of the settings file)."_s);
    parser.addOptions(
        {helpOption, settingsOption, demoOption, verboseOption, paceOption, dayOption});
    // parse() only reports a mistake; process() would print its own message and end the program,
    // bypassing failWith.
    if (!parser.parse(arguments))
        return failWith(parser.errorText());
    if (parser.isSet(helpOption)) {
        std::fputs(qUtf8Printable(parser.helpText()), stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return failWith(u"unexpected argument \"%1\""_s.arg(parser.positionalArguments().first()));
    if (parser.isSet(settingsOption) && parser.isSet(demoOption))
        return failWith(u"--settings and --demo cannot be used together"_s);

    Settings settings;
    QString error;
    if (parser.isSet(settingsOption)) {
        const auto loaded = Settings::fromFile(parser.value(settingsOption), &error);
        if (!loaded)
            return failWith(error);
        settings = *loaded;
    }
    // The settings file gives the pace unless --pace overrides it. It is held apart from
    // `settings` because the demo branch below replaces that object whole: with `--demo --pace
    // 4-9`, 4-9 would otherwise be lost.
    std::optional<PaceRange> pace = settings.BatchPace;
    if (parser.isSet(paceOption)) {
        pace = parsePaceRange(parser.value(paceOption), &error);
        if (!pace)
            return failWith(u"--pace: "_s + error);
    }

    // Qt reads this attribute when the application object is constructed, so it has to be set
    // first; WebEngine needs the shared contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral(MOSSBELL_PRODUCT_NAME));
    QApplication::setApplicationVersion(QStringLiteral(MOSSBELL_VERSION));

    // The demo service listens on 127.0.0.1 only and ends with this object (and, because it asks
    // the kernel to end it with its parent, also when Mossbell is killed).
    ServiceProcess demo;
    // `demo` is declared outside this branch and before the window, so the service outlives the
    // window that talks to it.
    if (parser.isSet(demoOption)) {
        // The service's errors pass straight to our stderr while its standard output stays
        // readable for the settings. The mode takes effect only if set before the start.
        demo.process().setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString program
            = QCoreApplication::applicationDirPath() + u"/mossbell-demo-service"_s;
        if (!demo.start(program, {u"--port"_s, u"0"_s}, &error))
            return failWith(error);
        const auto demoSettings
            = Settings::fromIni(QString::fromUtf8(demo.settingsIni()), u"demo service"_s, &error);
        if (!demoSettings)
            return failWith(error);
        settings = *demoSettings;
    }
    settings.BatchPace = pace;

    const Journal journal = parser.isSet(verboseOption) ? Journal::standardError() : Journal();
    // Declared after the application, so that the window, its pages and their profile go first.
    WiredWindow window(settings, Timing {}, PageFetcher::defaultTimeLimit, journal);
    window.form().show();
    if (parser.isSet(dayOption))
        window.form().startDay();
    return QApplication::exec();
}
