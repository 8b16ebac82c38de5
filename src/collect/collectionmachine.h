#pragma once

#include "collectiondriver.h"
#include "collectionjournal.h"
#include "settings.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class Browser;
class QTimer;
struct TrialEntry;

// The category collection, running itself: it asks the list browser for the categories' list
// pages at the pace of its timer Timer2, reads each page as soon as it is there, and hands on the
// offers it takes, the status pieces and its end; the journal gets a line for each page and each
// category's end.
//
// Every event is one input, handled at once in whatever phase the collection stands
// (CollectionDriver::Phase): the list browser's page loaded, the pace's tick, the user's stop, a
// plain category click, a Ctrl+click, "collect all" and the window's close. No input waits.
class CollectionMachine : public QObject
{
    Q_OBJECT

public:
    // The trials to leave out of the list, whatever it holds: those applied for before this run
    // (as far as the scan has found them) and those sent in it. Asked at each page read.
    using IdsToLeaveOut = std::function<QSet<QString>()>;

    // `pageMs` is the pace: the time between two ticks, at most one page asked for per tick. A
    // page still loading after `pageLoadLimitMs` (counted in ticks) ends its category.
    CollectionMachine(Browser *listBrowser, const Settings &settings, int pageMs,
                      int pageLoadLimitMs, IdsToLeaveOut idsToLeaveOut, const Journal &journal,
                      QObject *parent = nullptr);

    // A plain click on a category's button, or the day's collection: the list has just been
    // emptied, and the categories numbered `categoryIds` are collected into it in their order,
    // each from its first page, in place of any collection under way.
    void collectAnew(const QList<int> &categoryIds);
    // A Ctrl+click: the category is added to the list as it stands, after those the collection
    // under way has still to read. One listed since the list was last emptied (or read now, or to
    // come) is not read again: a note says so.
    void addCategory(int categoryId);
    // Every category in turn into the list as it stands, in place of any collection under way.
    void collectAll();
    // The user stops the collection (Esc, the list's menu): what it listed stays listed.
    void stop();
    // The window closes: the collection ends, and nothing more is asked of the list browser.
    void windowClosed();

    // The pace's tick.
    void Timer2_Timer();

    bool running() const { return m_driver.running(); }
    const CollectionDriver &driver() const { return m_driver; }

Q_SIGNALS:
    // An offer to add to the list, in page order.
    void entryFound(const TrialEntry &entry);
    // The notice of the category read now: a category begins.
    void noticeChanged(const QString &notice);
    // How far it has come: page `page` of the `categoryNumber`-th of `categoryCount` categories.
    void progressChanged(int categoryNumber, int categoryCount, int page);
    // A category asked for again is not read again.
    void noteShown(const QString &note);
    // The collection began (true) or ended, at its last category's end or stopped (false).
    void runningChanged(bool running);
    // The collection came to its last category's end (after runningChanged(false)); a collection
    // stopped, or ended with the window, does not.
    void collected();

private:
    // The list browser's documentComplete.
    void listPageLoaded();
    // Lists the offers of a page that has arrived, and says in the journal what it took.
    void ParseTrialList(const CollectionDriver::PageRead &read);
    void take(const CollectionDriver::Tick &tick);
    void start(const QList<int> &categoryIds);
    void end(const QString &reason);
    void finish();
    void showNotice();
    void showProgress();
    CollectionDriver::Category category(int categoryId) const;

    Browser *const m_listBrowser;
    const Settings m_settings;
    const IdsToLeaveOut m_idsToLeaveOut;
    const CollectionJournal m_journal;
    CollectionDriver m_driver;
    QTimer *const m_pace; // Timer2
};
