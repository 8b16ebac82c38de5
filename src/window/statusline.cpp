/*
 * Builds the status line from stored pieces of text. Each setter rewrites only the strings of its
 * own piece of work, and text() joins whatever is set when it is called, so the order of the calls
 * does not change the order on the line. Nothing is announced when a piece changes: the caller has
 * to read text() again.
 */
#include "statusline.h"

#include "leadingnumber.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// "45 秒", "2 分 05 秒", "1 小时 02 分": rounded up to the next second, so that the last trial
// never shows no time left.
QString durationText(qint64 ms)
{
    // Adding 999 before the division rounds up: 1 ms gives 1 second, and 60001 ms gives 61, shown
    // as 1 分 01 秒.
    const qint64 seconds = (ms + 999) / 1000;
    const auto twoDigits = [](qint64 value) { return u"%1"_s.arg(value, 2, 10, QChar(u'0')); };
    if (seconds < 60)
        return u"%1 秒"_s.arg(seconds);
    if (seconds < 3600)
        return u"%1 分 %2 秒"_s.arg(seconds / 60).arg(twoDigits(seconds % 60));
    // Seconds are dropped here: 3725 leaves 125 after the hour, so 1 小时 02 分.
    return u"%1 小时 %2 分"_s.arg(seconds / 3600).arg(twoDigits(seconds % 3600 / 60));
}

} // namespace

void StatusLine::showCollection(const QString &notice)
{
    m_collectionNotice = notice;
    m_collectionProgress.clear();
    m_collectionNote.clear();
}

void StatusLine::showCollectionProgress(int categoryNumber, int categoryCount, int page, int listed)
{
    QStringList parts;
    if (categoryCount > 1)
        parts.append(u"栏目 %1/%2"_s.arg(categoryNumber).arg(categoryCount));
    parts.append(u"第 %1 页"_s.arg(page));
    parts.append(u"已列出 %1 个"_s.arg(listed));
    m_collectionProgress = parts.join(u" · "_s);
}

void StatusLine::clearCollection()
{
    m_collectionNotice.clear();
    m_collectionProgress.clear();
    m_collectionNote.clear();
}

void StatusLine::showBatch(int position, int count, const QString &pace, bool slowed,
                           std::optional<qint64> msLeft)
{
    m_batch = u"批量申请 %1 / %2 · 节奏 "_s.arg(position).arg(count) + pace;
    if (slowed)
        m_batch += u"（网站要求放慢）"_s;
    // Tests for presence, not value: a known 0 ms still shows as 约剩 0 秒.
    if (msLeft)
        m_batch += u" · 约剩 "_s + durationText(*msLeft);
}

void StatusLine::showScanCount(qsizetype count, qsizetype toClaim, const QList<int> &missingPages)
{
    m_scanNote.clear();
    m_scanCount = u" [扫描到申请试用:"_s + u" "_s + NumberText(double(count)) + u"个"_s;
    if (toClaim > 0)
        m_scanCount += u"，待领取 %1 个"_s.arg(toClaim);
    // Missing pages 3 and 5 add “，第 3、5 页未能读取” inside the brackets.
    if (!missingPages.isEmpty()) {
        QStringList pages;
        for (const int page : missingPages)
            pages.append(QString::number(page));
        m_scanCount += u"，第 "_s + pages.join(u'、') + u" 页未能读取"_s;
    }
    m_scanCount += u']';
}

void StatusLine::showEarlyAppliedCopy(qsizetype copied)
{
    m_scanNote = u"已复制目前扫描到的 %1 个已申请试用，扫描尚未结束"_s.arg(copied);
}

void StatusLine::showCertificateError(const QString &address, const QString &error)
{
    // Joined with + because a chained arg() could take a percent escape in the address, such as
    // %20, for a place marker.
    m_certificateError = u"证书错误，未能打开 "_s + address + u"（"_s + error + u"）"_s;
}

QString StatusLine::text() const
{
    // Must stay a reference to the member itself: the address comparison below tells whether the
    // stop reason already leads, and so keeps it from showing twice.
    const QString &lead = !m_collectionNotice.isEmpty() ? m_collectionNotice
        : !m_batchStop.isEmpty()                        ? m_batchStop
                                                        : m_credits;
    QString text = lead + m_scanCount;
    const QString batchStop = &lead == &m_batchStop ? QString() : m_batchStop;
    for (const QString &piece :
         {m_day, m_collectionProgress, m_batch, batchStop, m_collectionNote, m_scanNote,
          m_certificateError}) {
        if (!piece.isEmpty())
            text += u"  ["_s + piece + u']';
    }
    return text;
}
