#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// This test program and the browser engine's helper processes below it, read from Linux's /proc.
namespace ProcessTree {

// This process and every descendant process of the browser engine (QtWebEngineProcess: zygotes,
// renderers, utilities); other children, such as a service the test started, are left out.
QList<qint64> thisProgramAndEngine();

// The contents of /proc/PID/NAME; empty when the process has gone.
QByteArray procFile(qint64 pid, const char *name);

// The files that the processes hold open now, as /proc shows their descriptors' targets (a file
// removed while open ends in " (deleted)"); sockets, pipes and other non-files are left out.
QStringList openFiles(const QList<qint64> &pids);

} // namespace ProcessTree
