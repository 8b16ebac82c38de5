#include "statusline.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// "45 秒", "2 分 05 秒", "1 小时 02 分": rounded up to the next second, so that the last trial
// never shows no time left.
QString durationText(qint64 ms)
{
    const qint64 seconds = (ms + 999) / 1000;
    const auto twoDigits = [](qint64 value) { return u"%1"_s.arg(value, 2, 10, QChar(u'0')); };
    if (seconds < 60)
        return u"%1 秒"_s.arg(seconds);
    if (seconds < 3600)
        return u"%1 分 %2 秒"_s.arg(seconds / 60).arg(twoDigits(seconds % 60));
    return u"%1 小时 %2 分"_s.arg(seconds / 3600).arg(twoDigits(seconds % 3600 / 60));
}

} // namespace

void StatusLine::showCollection(int categoryNumber, int categoryCount, int page, int listed)
{
    QStringList parts;
    if (categoryCount > 1)
        parts.append(u"栏目 %1/%2"_s.arg(categoryNumber).arg(categoryCount));
    parts.append(u"第 %1 页"_s.arg(page));
    parts.append(u"已列出 %1 个"_s.arg(listed));
    m_collection = parts.join(u" · "_s);
}

void StatusLine::showBatch(int position, int count, std::optional<qint64> msLeft)
{
    m_batch = u"批量申请 %1 / %2"_s.arg(position).arg(count);
    if (msLeft)
        m_batch += u" · 约剩 "_s + durationText(*msLeft);
}

QString StatusLine::text() const
{
    QString text = m_batchStop.isEmpty() ? m_fixed : m_batchStop;
    for (const QString &progress : {m_collection, m_batch}) {
        if (!progress.isEmpty())
            text += u"  ["_s + progress + u']';
    }
    return text;
}
