/*
 * Redirects at descriptor level, so child processes are caught too: the constructor saves
 * duplicates of both descriptors and points them at the file, and the destructor reverses this and
 * replays the file.
 */
#include "outputcapture.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

OutputCapture::OutputCapture(const QString &filePath)
    : m_filePath(filePath)
{
    const int file = ::open(QFile::encodeName(filePath).constData(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    // Text still buffered belongs to the old destination and would otherwise land in the file.
    std::fflush(stdout);
    std::fflush(stderr);
    m_savedOut = ::dup(STDOUT_FILENO);
    m_savedErr = ::dup(STDERR_FILENO);
    ::dup2(file, STDOUT_FILENO);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
}

OutputCapture::~OutputCapture()
{
    if (!active())
        return;
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(m_savedOut, STDOUT_FILENO);
    ::dup2(m_savedErr, STDERR_FILENO);
    ::close(m_savedOut);
    ::close(m_savedErr);
    // Read after the descriptors are restored, so the replay reaches the original standard output,
    // captured error text included.
    const QByteArray text = captured();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

QByteArray OutputCapture::captured() const
{
    std::fflush(stdout);
    std::fflush(stderr);
    QFile file(m_filePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
