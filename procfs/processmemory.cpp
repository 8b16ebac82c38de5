#include "processmemory.h"

#include "processtree.h"

using namespace Qt::StringLiterals;

namespace {

// The value in kB of a "Name:   1234 kB" line of a /proc file.
qint64 kilobytes(const QByteArray &text, const QByteArray &name)
{
    const qsizetype at = text.indexOf('\n' + name + ':');
    if (at < 0)
        return 0;
    const qsizetype end = text.indexOf('\n', at + 1);
    return text.mid(at + name.size() + 2, end - at - name.size() - 2)
        .trimmed()
        .split(' ')
        .value(0)
        .toLongLong();
}

} // namespace

ProcessMemory ProcessMemory::of(const QList<qint64> &pids)
{
    ProcessMemory memory;
    for (const qint64 pid : pids) {
        // A process that has gone adds nothing. The lines are found by the line end before them,
        // so the first needs one too.
        const QByteArray rollup = '\n' + ProcessTree::procFile(pid, "smaps_rollup");
        memory.rssKb += kilobytes(rollup, "Rss");
        const qint64 pssKb = kilobytes(rollup, "Pss");
        memory.pssKb += pssKb;
        const qint64 privateDirtyKb = kilobytes(rollup, "Private_Dirty");
        const qint64 privateKb = kilobytes(rollup, "Private_Clean") + privateDirtyKb;
        memory.privateKb += privateKb;
        memory.privateDirtyKb += privateDirtyKb;
        memory.each.append({pid, pssKb, privateKb, privateDirtyKb});
        ++memory.processes;
    }
    return memory;
}

ProcessMemory ProcessMemory::ofThisProgram()
{
    return of(ProcessTree::thisProgramAndEngine());
}

QString ProcessMemory::toString() const
{
    return u"private %1 MB (dirty %2 MB), PSS %3 MB, RSS %4 MB in %5 processes"_s
        .arg(double(privateKb) / 1024.0, 0, 'f', 1)
        .arg(double(privateDirtyKb) / 1024.0, 0, 'f', 1)
        .arg(double(pssKb) / 1024.0, 0, 'f', 1)
        .arg(double(rssKb) / 1024.0, 0, 'f', 1)
        .arg(processes);
}
