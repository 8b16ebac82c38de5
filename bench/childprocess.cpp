#include "childprocess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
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

QList<pid_t> processTree(pid_t root)
{
    QMultiHash<pid_t, pid_t> children;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile stat(u"/proc/"_s + entry + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children.insert(pid_t(fields.at(1).toInt()), pid);
    }
    QList<pid_t> tree {root};
    for (qsizetype k = 0; k < tree.size(); ++k)
        tree += children.values(tree.at(k));
    return tree;
}

qint64 pssKiB(const QList<pid_t> &pids)
{
    qint64 total = 0;
    for (const pid_t pid : pids) {
        QFile rollup(u"/proc/%1/smaps_rollup"_s.arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss:"))
                total += line.mid(4).trimmed().split(' ').constFirst().toLongLong();
        }
    }
    return total;
}

QHash<pid_t, double> cpuMs(const QList<pid_t> &pids)
{
    static const double msPerTick = 1000.0 / double(::sysconf(_SC_CLK_TCK));
    QHash<pid_t, double> times;
    for (const pid_t pid : pids) {
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // After "pid (name) ": state is field 3, utime field 14 and stime field 15.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            times.insert(
                pid, double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) * msPerTick);
    }
    return times;
}

QByteArray readLine(int fd, int timeoutMs)
{
    const QDeadlineTimer patience(timeoutMs);
    QByteArray line;
    for (;;) {
        pollfd ready {fd, POLLIN, 0};
        if (::poll(&ready, 1, int(patience.remainingTime())) <= 0)
            return {};
        char byte = 0;
        if (::read(fd, &byte, 1) != 1)
            return {};
        if (byte == '\n')
            return line;
        line.append(byte);
    }
}

void endTree(pid_t root)
{
    const QList<pid_t> tree = processTree(root);
    ::kill(root, SIGTERM);
    const QDeadlineTimer patience(5000);
    int status = 0;
    while (::waitpid(root, &status, WNOHANG) == 0 && !patience.hasExpired())
        QThread::msleep(10);
    for (const pid_t pid : tree)
        ::kill(pid, SIGKILL);
    ::waitpid(root, &status, WNOHANG);
}

} // namespace ChildProcess
