#include "processtree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMultiHash>

#include <functional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The fields of /proc/PID/stat after the command name, the state first; empty when the process
// has gone. The name is in parentheses and may itself hold blanks or parentheses, so the fields
// start after the last closing one.
QList<QByteArray> statFields(qint64 pid)
{
    const QByteArray stat = ProcessTree::procFile(pid, "stat");
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    return stat.mid(close + 2).split(' ');
}

// The children of every process, from the parent field of each one's /proc/PID/stat.
QMultiHash<qint64, qint64> childrenOfAllProcesses()
{
    QMultiHash<qint64, qint64> children;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QList<QByteArray> fields = statFields(pid);
        if (fields.size() > 1)
            children.insert(fields.at(1).toLongLong(), pid);
    }
    return children;
}

// `root` and the processes below it that `keep` takes, each reached through processes it took:
// level by level, as renderers are forked from a zygote that the root started.
QList<qint64> treeFrom(qint64 root, const std::function<bool(qint64)> &keep)
{
    const QMultiHash<qint64, qint64> children = childrenOfAllProcesses();
    QList<qint64> tree {root};
    for (qsizetype k = 0; k < tree.size(); ++k) {
        for (const qint64 child : children.values(tree.at(k))) {
            if (keep(child))
                tree.append(child);
        }
    }
    return tree;
}

bool isEngineHelper(qint64 pid)
{
    // The kernel keeps the first 15 characters of the program name.
    return ProcessTree::procFile(pid, "comm").startsWith("QtWebEngineProc");
}

} // namespace

QList<qint64> ProcessTree::from(qint64 root)
{
    return treeFrom(root, [](qint64) { return true; });
}

QList<qint64> ProcessTree::thisProgramAndEngine()
{
    return treeFrom(QCoreApplication::applicationPid(), isEngineHelper);
}

qint64 ProcessTree::parentOf(qint64 pid)
{
    // After the name: state is field 3 of the line, the parent field 4.
    return statFields(pid).value(1).toLongLong();
}

QByteArray ProcessTree::procFile(qint64 pid, const char *name)
{
    QFile file(u"/proc/%1/%2"_s.arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList ProcessTree::openFiles(const QList<qint64> &pids)
{
    QStringList files;
    for (const qint64 pid : pids) {
        const QString folder = u"/proc/%1/fd"_s.arg(pid);
        const QStringList descriptors
            = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &descriptor : descriptors) {
            const QString target = QFile::symLinkTarget(folder + u'/' + descriptor);
            if (target.startsWith(u'/') && !target.startsWith(u"/dev/")
                && !target.startsWith(u"/proc/") && !files.contains(target))
                files.append(target);
        }
    }
    return files;
}

QHash<qint64, double> ProcessTree::cpuMs(const QList<qint64> &pids)
{
    static const double msPerTick = 1000.0 / double(::sysconf(_SC_CLK_TCK));
    QHash<qint64, double> times;
    for (const qint64 pid : pids) {
        // After the name: state is field 3 of the line, utime field 14 and stime field 15.
        const QList<QByteArray> fields = statFields(pid);
        if (fields.size() > 12)
            times.insert(
                pid, double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) * msPerTick);
    }
    return times;
}
