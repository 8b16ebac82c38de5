#pragma once

#include <QList>
#include <QString>

#include <optional>

// The text of the window's status line, made of pieces that each belong to one piece of work and
// stay until that work says they end, so that no notice erases another:
// - the lead: the notice of the collection under way, else why the last batch stopped, else the
//   credits line;
// - the applied-trials count with the wins waiting to be claimed, from the end of the scan on;
// - the day's stage and rule, while it runs;
// - how far the collection and the batch have come, while they run;
// - why the last batch stopped, after the collection's progress when the collection's notice
//   leads;
// - a note on the collection (a category asked for again), until the collection's next change;
// - a note that the applied trials copied were those found before the scan's end, until its end.
// - a page of the main browser refused for its certificate, until the main browser's next page.
class StatusLine
{
public:
    void setCreditsLine(const QString &text) { m_credits = text; }

    // The collection reads the category whose notice is `notice`; its progress shows once
    // showCollectionProgress tells it, and a note on the collection before it goes.
    void showCollection(const QString &notice);
    // The collection reads page `page` of the `categoryNumber`-th of `categoryCount` categories,
    // and `listed` offers are in the list. The category's number shows only in a run of several.
    void showCollectionProgress(int categoryNumber, int categoryCount, int page, int listed);
    void showCollectionNote(const QString &note) { m_collectionNote = note; }
    // The collection is over: its notice, progress and note go.
    void clearCollection();

    // The batch has opened the `position`-th of its `count` trials, at the pace `pace` ("5–10 秒"),
    // `slowed` down by the service; `msLeft` is the time it will take for the rest, when known.
    void showBatch(int position, int count, const QString &pace, bool slowed,
                   std::optional<qint64> msLeft);
    void clearBatch() { m_batch.clear(); }
    // Why the batch stopped, until the next batch begins.
    void showBatchStop(const QString &why) { m_batchStop = why; }
    void clearBatchStop() { m_batchStop.clear(); }

    // The day's stage and rule while it runs (see dayStatusText); empty: none.
    void showDay(const QString &piece) { m_day = piece; }

    // The applied-trials scan ended with `count` ids, `toClaim` of them wins waiting to be
    // claimed; `missingPages` are the pages it could not read, so that the count may be short.
    void showScanCount(qsizetype count, qsizetype toClaim, const QList<int> &missingPages);
    // 复制已申请 copied the `copied` applied trials found before the scan's end.
    void showEarlyAppliedCopy(qsizetype copied);

    // The main browser's page at `address` did not load because its certificate failed the check
    // (`error`, the engine's words), until the main browser's next page.
    void showCertificateError(const QString &address, const QString &error);
    void clearCertificateError() { m_certificateError.clear(); }

    QString text() const;

private:
    QString m_credits;
    QString m_collectionNotice;
    QString m_collectionProgress;
    QString m_collectionNote;
    QString m_batch;
    QString m_batchStop;
    QString m_scanCount;
    QString m_scanNote;
    QString m_day;
    QString m_certificateError;
};
