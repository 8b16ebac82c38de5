#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// Programs the benchmarks start, and what they measure of them.
namespace ChildProcess {

// A program built next to this one.
QString siblingProgram(const QString &name);

// Starts `program` with `arguments` and standard output to `stdoutFd` (-1: /dev/null);
// `environment` entries ("NAME=value") are added to this process's
// environment; `stdinFd` (-1: /dev/null) becomes its standard input, and its standard error goes
// to /dev/null when `quietErrors`. A program without a path is looked up in PATH. Spawned without
// copying this (large) process's memory. The id, or -1.
pid_t spawn(const QString &program, const QStringList &arguments, int stdoutFd = -1,
            const QStringList &environment = {}, int stdinFd = -1, bool quietErrors = false);

// Waits for `pid` to end; its exit status as waitpid reports it.
int wait(pid_t pid);

// How a process with the exit status `status` (as waitpid reports it) ended: "ended with exit
// code 2", "ended by signal 11 (Segmentation fault)".
QString describeEnd(int status);

// `root` and every process below it.
QList<pid_t> processTree(pid_t root);

// The proportional set size of `pids` together, in KiB (from /proc/PID/smaps_rollup).
qint64 pssKiB(const QList<pid_t> &pids);

// The CPU time (user and system) that each of `pids` has used so far, in milliseconds, from
// /proc/PID/stat; a process that has gone is left out.
QHash<pid_t, double> cpuMs(const QList<pid_t> &pids);

// One line (without its end) from `fd`, waiting at most `timeoutMs` for it; empty at the end of
// the input or when the time is up.
QByteArray readLine(int fd, int timeoutMs);

// Ends `root` and everything below it: SIGTERM, then SIGKILL to what is left after a moment.
void endTree(pid_t root);

} // namespace ChildProcess
