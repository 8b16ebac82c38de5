#pragma once

#include <QList>
#include <QString>

// The memory that a group of processes holds, from Linux's /proc/PID/smaps_rollup: the resident
// set (RSS, shared pages counted in full by every process), the proportional set (PSS, shared
// pages split between the processes that map them) and the private pages (USS, mapped by no other
// process), of which the dirty ones are those the process wrote. Growth is judged by the private
// pages: PSS also rises when other programs that share a library exit, which says nothing about
// this one. Leaks are judged by the private dirty pages alone: a clean page of a library or a font
// is private only while no other process maps it, so the clean part rises and falls by whole
// megabytes as other programs on the machine that use the same libraries start and end.
struct ProcessMemory
{
    // One process of the group, its proportional set and its private pages.
    struct Process
    {
        qint64 pid = 0;
        qint64 pssKb = 0;
        qint64 privateKb = 0;
        qint64 privateDirtyKb = 0;
    };

    qint64 rssKb = 0;
    qint64 pssKb = 0;
    qint64 privateKb = 0;
    qint64 privateDirtyKb = 0;
    int processes = 0; // those asked about
    QList<Process> each; // in the order asked about; ofThisProgram() puts this process first

    // `pids` together.
    static ProcessMemory of(const QList<qint64> &pids);

    // This process and every descendant process of the browser engine (QtWebEngineProcess); other
    // children, such as a service the test started, are not counted.
    static ProcessMemory ofThisProgram();

    QString toString() const;
};
