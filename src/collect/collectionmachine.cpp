/*
 * Carries out what the collection driver decides. The pace timer and the list browser's load
 * signal both pass the shown document to the driver, and the tick it returns goes through one
 * place that writes the journal, emits the offers and sends the browser to the next page. Pages
 * are asked for on the timer's path alone, so a fast load never quickens the pace.
 */
#include "collectionmachine.h"

#include "browser.h"
#include "trialcategories.h"
#include "trialentry.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The ticks of `pageMs` that a page may load for, at least one: a tick that comes late (a busy
// machine) makes the bound longer, never shorter.
int ticksWithin(int limitMs, int pageMs)
{
    // Rounds up: a limit of 10000 with ticks of 3000 gives 12999 / 3000 = 4 ticks, where plain
    // division would give 3 and cut the wait short.
    return qMax(1, (limitMs + pageMs - 1) / qMax(1, pageMs));
}

} // namespace

CollectionMachine::CollectionMachine(Browser *listBrowser, const Settings &settings, int pageMs,
                                     int pageLoadLimitMs, IdsToLeaveOut idsToLeaveOut,
                                     const Journal &journal, QObject *parent)
    : QObject(parent)
    , m_listBrowser(listBrowser)
    , m_settings(settings)
    , m_idsToLeaveOut(std::move(idsToLeaveOut))
    , m_journal(journal)
    , m_driver(ticksWithin(pageLoadLimitMs, pageMs))
    , m_pace(new QTimer(this))
{
    m_pace->setObjectName(u"Timer2"_s);
    m_pace->setInterval(pageMs);
    m_pace->setTimerType(Qt::PreciseTimer);
    connect(m_pace, &QTimer::timeout, this, &CollectionMachine::Timer2_Timer);
    connect(m_listBrowser, &Browser::documentComplete, this, &CollectionMachine::listPageLoaded);
}

void CollectionMachine::collectAnew(const QList<int> &categoryIds)
{
    // Without this, offers listed earlier would be left out of the new pages as already seen.
    m_driver.listEmptied();
    start(categoryIds);
}

void CollectionMachine::addCategory(int categoryId)
{
    // Asked first, so the append below is not refused. An idle machine starts a run of one
    // category and keeps the offers already seen, so only new ones are listed.
    if (m_driver.hasListed(categoryId)) {
        const auto chosen = TrialCategories::byId(categoryId);
        Q_EMIT noteShown(TrialCategories::alreadyListedNote(chosen ? chosen->caption : QString()));
    } else if (m_driver.running()) {
        m_driver.append(category(categoryId));
        showProgress();
    } else {
        start({categoryId});
    }
}

void CollectionMachine::collectAll()
{
    QList<int> all;
    for (const TrialCategory &each : TrialCategories::all())
        all.append(each.oCatId);
    // The list is not emptied: categories already listed are read again, but give only offers not
    // yet seen.
    start(all);
}

void CollectionMachine::stop()
{
    end(u"stopped"_s);
}

void CollectionMachine::windowClosed()
{
    end(u"closed"_s);
}

void CollectionMachine::Timer2_Timer()
{
    if (!m_driver.running())
        return;
    take(m_driver.tick(m_listBrowser->document(), m_listBrowser->documentReadSinceRequest(),
                       m_idsToLeaveOut()));
}

// A page that is there is read at once; one that is not yet there (the page before, still shown
// while the next one builds) waits for a later load or tick.
void CollectionMachine::listPageLoaded()
{
    if (m_driver.phase() != CollectionDriver::Phase::AwaitingPage)
        return;
    const CollectionDriver::Tick read = m_driver.pageLoaded(
        m_listBrowser->document(), m_listBrowser->documentReadSinceRequest(), m_idsToLeaveOut());
    // A load that brought nothing new is dropped here; waiting is counted and journalled by the
    // timer's ticks.
    if (read.read)
        take(read);
}

void CollectionMachine::ParseTrialList(const CollectionDriver::PageRead &read)
{
    m_journal.pageRead(read);
    for (const TrialEntry &entry : read.cut.accepted)
        Q_EMIT entryFound(entry);
}

void CollectionMachine::take(const CollectionDriver::Tick &tick)
{
    if (tick.awaited)
        m_journal.pageAwaited(*tick.awaited);
    if (tick.read)
        ParseTrialList(*tick.read);
    if (tick.categoryEnd)
        m_journal.categoryEnd(*tick.categoryEnd);
    // The page and the category's end are journalled before this, so the last category's lines are
    // complete when the run is reported over.
    if (tick.finished) {
        finish();
        Q_EMIT collected();
        return;
    }
    if (tick.request && tick.request->newDocument)
        m_listBrowser->navigateAnew(tick.request->address);
    else if (tick.request)
        m_listBrowser->navigate(tick.request->address);
    // The driver has already moved on, so the notice names the next category, not the one that
    // ended.
    if (tick.categoryEnd)
        showNotice();
    else
        showProgress();
}

void CollectionMachine::start(const QList<int> &categoryIds)
{
    QList<CollectionDriver::Category> categories;
    for (const int id : categoryIds)
        categories.append(category(id));
    // The driver only queues the categories; the first page is asked for on the next tick.
    if (const auto left = m_driver.start(categories))
        m_journal.categoryEnd(*left);
    showNotice();
    // A running collection simply goes on with the new categories from its next tick.
    if (!m_pace->isActive()) {
        m_pace->start();
        Q_EMIT runningChanged(true);
    }
}

void CollectionMachine::end(const QString &reason)
{
    // Nothing comes back when no collection runs, so closing the window after a stop writes no
    // second end and emits no second signal.
    if (const auto left = m_driver.stop(reason)) {
        m_journal.categoryEnd(*left);
        finish();
    }
}

void CollectionMachine::finish()
{
    m_pace->stop();
    Q_EMIT runningChanged(false);
}

void CollectionMachine::showNotice()
{
    const auto read = TrialCategories::byId(m_driver.CategoryId());
    Q_EMIT noticeChanged(TrialCategories::collectionNotice(read ? read->caption : QString()));
    showProgress();
}

void CollectionMachine::showProgress()
{
    // Page 0 means the category's first page is not yet asked for. Adding a third category while
    // the second is read changes 2 of 2 to 2 of 3.
    if (m_driver.CategoryPage() > 0) {
        Q_EMIT progressChanged(m_driver.categoryNumber(), m_driver.categoryCount(),
                               m_driver.CategoryPage());
    }
}

CollectionDriver::Category CollectionMachine::category(int categoryId) const
{
    return {categoryId, TrialCategories::pageAddressPrefix(m_settings, categoryId)};
}
