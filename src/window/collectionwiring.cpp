#include "collectionwiring.h"

#include "appliedscanmachine.h"
#include "collectionmachine.h"
#include "outcomerows.h"
#include "statusline.h"
#include "tabseparatedtext.h"
#include "trialcategories.h"
#include "trialentry.h"
#include "triallistview.h"
#include "windowstate.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>

CollectionWiring::CollectionWiring(const Parts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{
    for (int i = 0; i < m_parts.categoryButtons.size(); ++i) {
        connect(m_parts.categoryButtons[i], &QPushButton::clicked, this, [this, i] {
            CategoryButton_Click(i, QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
        });
    }
    CollectionMachine *collection = m_parts.collection;
    connect(m_parts.list, &TrialListView::collectAllRequested, collection,
            &CollectionMachine::collectAll);
    connect(m_parts.list, &TrialListView::stopCollectionRequested, collection,
            &CollectionMachine::stop);
    connect(collection, &CollectionMachine::entryFound, this, &CollectionWiring::AddTrialEntry);
    connect(collection, &CollectionMachine::noticeChanged, this, [this](const QString &notice) {
        m_parts.status->showCollection(notice);
        m_parts.changed();
    });
    connect(collection, &CollectionMachine::progressChanged, this,
            &CollectionWiring::showCollectionProgress);
    connect(collection, &CollectionMachine::noteShown, this, [this](const QString &note) {
        m_parts.status->showCollectionNote(note);
        m_parts.changed();
    });
    connect(collection, &CollectionMachine::runningChanged, this,
            &CollectionWiring::showCollectionRunning);
    connect(m_parts.scan, &AppliedScanMachine::ended, this, &CollectionWiring::showAppliedScanEnd);
    connect(m_parts.list, &TrialListView::copyAppliedRequested, this,
            &CollectionWiring::copyAppliedTrials);
}

// A plain click empties the list, the offers it held with it, and collects the category; held with
// Ctrl, the click adds the category to the list.
void CollectionWiring::CategoryButton_Click(int category, bool addToList)
{
    const int categoryId = TrialCategories::all().at(category).oCatId;
    if (addToList) {
        m_parts.collection->addCategory(categoryId);
        return;
    }
    Q_EMIT userCollects();
    collectAnew({categoryId});
}

void CollectionWiring::collectAnew(const QList<int> &categoryIds)
{
    m_parts.list->removeAllRows();
    m_parts.rows->listEmptied();
    m_parts.state->TrialCount = 0;
    m_parts.collection->collectAnew(categoryIds);
}

void CollectionWiring::AddTrialEntry(const TrialEntry &entry)
{
    WindowState &state = *m_parts.state;
    ++state.TrialCount;
    if (state.TrialIds.size() <= state.TrialCount)
        state.TrialIds.resize(state.TrialCount + 1);
    state.TrialIds[state.TrialCount] = entry.id;
    m_parts.list->addEntry(entry);
}

void CollectionWiring::showCollectionProgress(int categoryNumber, int categoryCount, int page)
{
    m_parts.status->showCollectionProgress(categoryNumber, categoryCount, page,
                                           m_parts.state->TrialCount);
    m_parts.changed();
}

void CollectionWiring::showCollectionRunning(bool running)
{
    m_parts.list->setCollecting(running);
    if (!running)
        m_parts.status->clearCollection();
    m_parts.changed();
}

void CollectionWiring::showAppliedScanEnd(const QString &appliedIds, qsizetype count,
                                          const QList<int> &missingPages)
{
    m_parts.appliedIds->setPlainText(appliedIds);
    m_parts.status->showScanCount(count, toClaimCount(m_parts.scan->driver().appliedTrials()),
                                  missingPages);
    m_parts.changed();
}

void CollectionWiring::copyAppliedTrials()
{
    const QList<AppliedTrial> &trials = m_parts.scan->driver().appliedTrials();
    QGuiApplication::clipboard()->setText(tabSeparatedText(appliedTrialLines(trials)));
    if (m_parts.scan->phase() != AppliedScanMachine::Phase::Ended) {
        m_parts.status->showEarlyAppliedCopy(trials.size());
        m_parts.changed();
    }
}
