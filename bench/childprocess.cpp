/*
 * Starts programs with posix_spawnp and handles them by bare process id and file descriptor. A
 * caller spawns a program, may read lines from a pipe it gave it, and then either waits for its
 * end or ends its whole tree; until one of these has reaped it, the id stays the caller's concern.
 */
#include "childprocess.h"

#include "processtree.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

extern char **environ;

namespace ChildProcess {

QString siblingProgram(const QString &name)
{
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

pid_t spawn(const QString &program, const QStringList &arguments, int stdoutFd,
            const QStringList &environment, int stdinFd, bool quietErrors)
{
    std::vector<QByteArray> argumentBytes {QFile::encodeName(program)};
    for (const QString &argument : arguments)
        argumentBytes.push_back(argument.toLocal8Bit());
    // These pointers reach into argumentBytes, which has to stay alive and unchanged until
    // posix_spawnp has returned. envp depends on environmentBytes in the same way.
    std::vector<char *> argv;
    for (QByteArray &bytes : argumentBytes)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);

    std::vector<QByteArray> environmentBytes;
    for (char **entry = environ; *entry; ++entry)
        environmentBytes.emplace_back(*entry);
    for (const QString &entry : environment)
        environmentBytes.push_back(entry.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &bytes : environmentBytes)
        envp.push_back(bytes.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 is not close-on-exec even if stdinFd is, so a pipe opened with
    // O_CLOEXEC reaches the child as its standard stream and under no other number.
    if (stdinFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (quietErrors)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

int wait(pid_t pid)
{
    int status = 0;
    // EINTR means that a signal came before the child ended, so the wait is taken up again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return status;
}

QString describeEnd(int status)
{
    if (WIFSIGNALED(status)) {
        return u"ended by signal %1 (%2)"_s.arg(WTERMSIG(status))
            .arg(QString::fromLocal8Bit(::strsignal(WTERMSIG(status))));
    }
    return u"ended with exit code %1"_s.arg(WEXITSTATUS(status));
}

QByteArray readLine(int fd, int timeoutMs)
{
    const QDeadlineTimer patience(timeoutMs);
    QByteArray line;
    for (;;) {
        pollfd ready {fd, POLLIN, 0};
        // The remaining time shrinks from byte to byte, so timeoutMs limits the whole line, not
        // the gap between two bytes.
        if (::poll(&ready, 1, int(patience.remainingTime())) <= 0)
            return {};
        char byte = 0;
        // Reading single bytes takes nothing beyond the newline from the descriptor, so the next
        // call begins at the next line.
        if (::read(fd, &byte, 1) != 1)
            return {};
        if (byte == '\n')
            return line;
        line.append(byte);
    }
}

void endTree(pid_t root)
{
    // Listed before root is signalled: once root has ended, its children get another parent and
    // can't be found from it.
    const QList<qint64> tree = ProcessTree::from(root);
    ::kill(root, SIGTERM);
    const QDeadlineTimer patience(5000);
    int status = 0;
    while (::waitpid(root, &status, WNOHANG) == 0 && !patience.hasExpired())
        QThread::msleep(10);
    for (const qint64 pid : tree)
        ::kill(pid_t(pid), SIGKILL);
    ::waitpid(root, &status, WNOHANG);
}

} // namespace ChildProcess
