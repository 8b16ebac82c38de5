#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>

// Processes and what they use, read from Linux's /proc: by the tests, of the test program and its
// browser engine, and by the benchmarks, of the programs they start.
namespace ProcessTree {

// `root` and every process below it.
QList<qint64> from(qint64 root);

// This process and every descendant process of the browser engine (QtWebEngineProcess: zygotes,
// renderers, utilities); other children, such as a service the test started, are left out.
QList<qint64> thisProgramAndEngine();

// The parent of `pid`, from its /proc/PID/stat; 0 when the process has gone.
qint64 parentOf(qint64 pid);

// The contents of /proc/PID/NAME; empty when the process has gone.
QByteArray procFile(qint64 pid, const char *name);

// The files that the processes hold open now, as /proc shows their descriptors' targets (a file
// removed while open ends in " (deleted)"); sockets, pipes and other non-files are left out.
QStringList openFiles(const QList<qint64> &pids);

// The CPU time (user and system) that each of `pids` has used so far, in milliseconds, from
// /proc/PID/stat; a process that has gone is left out.
QHash<qint64, double> cpuMs(const QList<qint64> &pids);

} // namespace ProcessTree
