#include "daywiring.h"

#include "appliedscanmachine.h"
#include "batchrunner.h"
#include "collectionmachine.h"
#include "collectionwiring.h"
#include "daystatus.h"
#include "triallistview.h"

#include <QPushButton>
#include <QShortcut>

using namespace Qt::StringLiterals;

DayWiring::DayWiring(const DayRule &rule, const Parts &parts, Journal journal, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_day(
          rule,
          [list = parts.list] {
              return DayMachine::Listed {list->rowIds(), list->tickCandidates()};
          },
          std::move(journal))
{
    connectInputs();
    connectRequests();
}

void DayWiring::connectInputs()
{
    TrialListView *list = m_parts.list;
    connect(list, &TrialListView::dayRequested, &m_day, &DayMachine::start);
    connect(list, &TrialListView::stopDayRequested, this, &DayWiring::stopDay);
    connect(list, &TrialListView::stopCollectionRequested, &m_day, &DayMachine::stopByUser);
    connect(list, &TrialListView::collectAllRequested, &m_day, &DayMachine::userCollects);
    connect(m_parts.batchButton, &QPushButton::clicked, this, [this] {
        // The day's collection gives way with the day.
        if (m_day.phase() == DayMachine::Phase::Collecting)
            m_parts.collecting->machine()->stop();
        m_day.userStartsBatch();
    });
    connect(m_parts.stopKey, &QShortcut::activated, &m_day, &DayMachine::stopByUser);
    connect(m_parts.scan, &AppliedScanMachine::ended, &m_day, &DayMachine::scanEnded);
    connect(m_parts.collecting, &CollectionWiring::userCollects, &m_day, &DayMachine::userCollects);
    CollectionMachine *collection = m_parts.collecting->machine();
    connect(collection, &CollectionMachine::collected, &m_day, &DayMachine::collectionEnded);
    connect(collection, &CollectionMachine::noticeChanged, this, &DayWiring::showStage);
    BatchRunner *batch = m_parts.batch;
    connect(batch, &BatchRunner::finished, &m_day, &DayMachine::batchFinished);
    connect(batch, &BatchRunner::stopped, &m_day, &DayMachine::batchStopped);
    connect(batch, &BatchRunner::dropped, &m_day, &DayMachine::batchDropped);
    connect(batch, &BatchRunner::trialOpened, this, &DayWiring::showStage);
}

void DayWiring::connectRequests()
{
    connect(&m_day, &DayMachine::collectRequested, m_parts.collecting,
            &CollectionWiring::collectAnew);
    connect(&m_day, &DayMachine::tickRequested, m_parts.list, &TrialListView::tickExactly);
    connect(&m_day, &DayMachine::batchRequested, this, [this](const QStringList &trialIds) {
        m_picked = trialIds;
        m_parts.batch->start(trialIds);
    });
    connect(&m_day, &DayMachine::nothingPicked, this, [this] {
        m_ended = nothingPickedText();
        showStage();
    });
    connect(&m_day, &DayMachine::phaseChanged, this, [this] {
        if (m_day.running())
            m_ended.clear();
        m_parts.list->setDayRunning(m_day.running());
        showStage();
    });
}

void DayWiring::stopDay()
{
    const DayMachine::Phase phase = m_day.phase();
    m_day.stopByUser();
    if (phase == DayMachine::Phase::Collecting)
        m_parts.collecting->machine()->stop();
    if (phase == DayMachine::Phase::Applying)
        m_parts.batch->stopByUser();
}

void DayWiring::showStage()
{
    const QString &opened = m_parts.batch->driver().openedTrial();
    const DayStage stage {m_day.phase(), m_parts.collecting->machine()->driver().CategoryId(),
                          int(m_picked.indexOf(opened) + 1), int(m_picked.size())};
    m_parts.showPiece(m_day.running() ? dayStatusText(stage, m_day.rule()) : m_ended);
}
