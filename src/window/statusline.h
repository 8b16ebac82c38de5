#pragma once

#include <QString>

#include <optional>

// The text of the window's status line: its fixed text (the credits, the collection's notice),
// followed while work runs by how far the collection and the batch have come. The progress goes
// when its work ends, leaving the fixed text as it was. Why a batch stopped is a piece of its own:
// shown in place of the fixed text until the next batch begins, which leaves the fixed text as it
// was.
class StatusLine
{
public:
    void setFixedText(const QString &text) { m_fixed = text; }
    const QString &fixedText() const { return m_fixed; }

    // The collection reads page `page` of the `categoryNumber`-th of `categoryCount` categories,
    // and `listed` offers are in the list. The category's number shows only in a run of several.
    void showCollection(int categoryNumber, int categoryCount, int page, int listed);
    void clearCollection() { m_collection.clear(); }

    // The batch has opened the `position`-th of its `count` trials; `msLeft` is the time it will
    // take for the rest, when known.
    void showBatch(int position, int count, std::optional<qint64> msLeft);
    void clearBatch() { m_batch.clear(); }

    // Why the batch stopped and how to go on.
    void setBatchStop(const QString &text) { m_batchStop = text; }
    void clearBatchStop() { m_batchStop.clear(); }

    QString text() const;

private:
    QString m_fixed;
    QString m_batchStop;
    QString m_collection;
    QString m_batch;
};
