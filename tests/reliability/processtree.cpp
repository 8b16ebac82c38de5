#include "processtree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The parent of every process, from the field after the command name in /proc/PID/stat (the
// name is in parentheses and may itself hold blanks or parentheses).
QHash<qint64, qint64> parentsOfAllProcesses()
{
    QHash<qint64, qint64> parents;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QByteArray stat = ProcessTree::procFile(pid, "stat");
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 1)
            parents.insert(pid, fields.at(1).toLongLong());
    }
    return parents;
}

bool isEngineHelper(qint64 pid)
{
    // The kernel keeps the first 15 characters of the program name.
    return ProcessTree::procFile(pid, "comm").startsWith("QtWebEngineProc");
}

} // namespace

QByteArray ProcessTree::procFile(qint64 pid, const char *name)
{
    QFile file(u"/proc/%1/%2"_s.arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<qint64> ProcessTree::thisProgramAndEngine()
{
    const QHash<qint64, qint64> parents = parentsOfAllProcesses();
    QList<qint64> found {QCoreApplication::applicationPid()};
    // Level by level: renderers are forked from a zygote that this process started.
    QList<qint64> level = found;
    while (!level.isEmpty()) {
        QList<qint64> next;
        for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
            if (level.contains(it.value()) && isEngineHelper(it.key()))
                next.append(it.key());
        }
        found += next;
        level = next;
    }
    return found;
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
