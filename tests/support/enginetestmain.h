#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A test main for tests that run the real browser engine: the user's home and XDG folders point
// into a fresh temporary folder (so a test can check that nothing was written there), and OpenGL
// contexts are shared as Qt WebEngine needs.
#define MOSSBELL_ENGINE_TEST_MAIN(TestClass)                                                       \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QTemporaryDir home;                                                                        \
        if (!home.isValid())                                                                       \
            return 1;                                                                              \
        const QByteArray homePath = QFile::encodeName(home.path());                                \
        qputenv("HOME", homePath);                                                                 \
        qputenv("XDG_CONFIG_HOME", homePath + "/.config");                                         \
        qputenv("XDG_CACHE_HOME", homePath + "/.cache");                                           \
        qputenv("XDG_DATA_HOME", homePath + "/.local/share");                                      \
        qputenv("XDG_STATE_HOME", homePath + "/.local/state");                                     \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                \
        QApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// Every file below `folder`, as paths relative to it.
inline QStringList filesBelow(const QString &folder)
{
    QStringList files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(root.relativeFilePath(it.next()));
    return files;
}
