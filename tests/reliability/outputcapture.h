#pragma once

#include <QByteArray>
#include <QString>

// Sends everything written to this process's standard output and standard error into a file
// while it lives: Qt's messages, the test's own log lines, and the output of every child process
// started meanwhile (the browser engine's helpers inherit the descriptors). On destruction the
// descriptors are put back and the captured text is written out again, so nothing is lost.
class OutputCapture
{
public:
    explicit OutputCapture(const QString &filePath);
    ~OutputCapture();

    OutputCapture(const OutputCapture &) = delete;
    OutputCapture &operator=(const OutputCapture &) = delete;

    bool active() const { return m_savedOut >= 0 && m_savedErr >= 0; }
    // Everything captured so far.
    QByteArray captured() const;

private:
    QString m_filePath;
    int m_savedOut = -1;
    int m_savedErr = -1;
};
