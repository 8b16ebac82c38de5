#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// Programs the benchmarks start; what they measure of them is read with ProcessTree and
// ProcessMemory.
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

// One line (without its end) from `fd`, waiting at most `timeoutMs` for it; empty at the end of
// the input or when the time is up.
QByteArray readLine(int fd, int timeoutMs);

// Ends `root` and everything below it: SIGTERM, then SIGKILL to what is left after a moment.
void endTree(pid_t root);

} // namespace ChildProcess
