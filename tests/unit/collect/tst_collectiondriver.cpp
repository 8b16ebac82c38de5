#include "appliedscandriver.h"
#include "collectiondriver.h"
#include "documentsnapshot.h"
#include "listpagehtml.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(CollectionDriver::Phase)
Q_DECLARE_METATYPE(std::optional<CollectionDriver::PageRequest>)

namespace {

// The loading bound of the drivers under test: the ticks on which a page may still load.
constexpr int LoadingTicksToEnd = 20;

const QString prefix = u"http://try.test/list.htm?&catid=40#!/search/?o_cat_id=1&page="_s;

QString prefixOf(int categoryId)
{
    return u"http://try.test/list.htm?&catid=40#!/search/?o_cat_id=%1&page="_s.arg(categoryId);
}

DocumentSnapshot page(const QList<Offer> &offers)
{
    return DocumentSnapshot::fromHtml(listPage(offers));
}

// The request for page `page` of the category whose pages begin with `pagePrefix`.
std::optional<CollectionDriver::PageRequest> request(const QString &pagePrefix, int page)
{
    // Each category's first page comes as a new document.
    return CollectionDriver::PageRequest {pagePrefix + u"%1&tab=0"_s.arg(page), page == 1};
}

QStringList acceptedIds(const ListPageCut &cut)
{
    QStringList ids;
    for (const TrialEntry &entry : cut.accepted)
        ids.append(entry.id);
    return ids;
}

// An applied-trials page with links to `ids`, its page-jump box, and a next-page link unless it
// is the last page.
QString appliedPage(const QStringList &ids, bool last)
{
    QString text;
    for (const QString &id : ids)
        text += u"<a href=\"http://try.test/item.htm?id=%1\">试用</a>"_s.arg(id)
            + QString(900, u' ');
    return text + u" 到第 1 页"_s + (last ? QString() : u"<a>下一页</a>"_s);
}

} // namespace

class TestCollectionDriver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void asksForEachPageOnceTheOneBeforeArrived();
    void endsWhereTheCategoryEnds_data();
    void endsWhereTheCategoryEnds();
    void goesThroughCategoriesInTurn();
    void emptiedListForgetsItsOffers();
    void onlyACompleteCategoryStaysListed_data();
    void onlyACompleteCategoryStaysListed();
    void everyCategoryBegunGetsItsEnd();
    void pageLoadedIsReadAtOnce_data();
    void pageLoadedIsReadAtOnce();
    void scanGathersIdsUntilItsEnd_data();
    void scanGathersIdsUntilItsEnd();
};

void TestCollectionDriver::asksForEachPageOnceTheOneBeforeArrived()
{
    CollectionDriver driver(LoadingTicksToEnd);
    const DocumentSnapshot earlier = page({{u"20001"_s}});
    driver.start({{1, prefix}});
    // The page the list browser showed before is not the category's first page.
    CollectionDriver::Tick tick = driver.tick(&earlier, true, {});
    QCOMPARE(tick.request, request(prefix, 1));
    tick = driver.tick(&earlier, true, {});
    QVERIFY(tick.awaited);
    QCOMPARE(tick.awaited->categoryId, 1);
    QCOMPARE(tick.awaited->page, 1);
    QCOMPARE(tick.awaited->misses, 1);
    QVERIFY(!tick.request);

    const DocumentSnapshot first = page({{u"10001"_s}, {u"10002"_s}, {u"10003"_s}});
    tick = driver.tick(&first, true, {u"10002"_s});
    QVERIFY(tick.read);
    QCOMPARE(tick.read->page, 1);
    QCOMPARE(tick.read->categoryId, 1);
    QCOMPARE(acceptedIds(tick.read->cut), QStringList({u"10001"_s, u"10003"_s}));
    QCOMPARE(tick.request, request(prefix, 2));
    QCOMPARE(driver.misses(), 0);

    // Read before the request, or still showing the offers of the page before: not there yet.
    QVERIFY(driver.tick(&first, false, {}).awaited);
    QVERIFY(driver.tick(&first, true, {}).awaited);
    // A page that repeats an offer listed already lists it once.
    const DocumentSnapshot second = page({{u"10003"_s}, {u"10004"_s}});
    tick = driver.tick(&second, true, {});
    QCOMPARE(acceptedIds(tick.read->cut), QStringList {u"10004"_s});
    QCOMPARE(tick.read->page, 2);
    QCOMPARE(driver.CategoryPage(), 3);
}

void TestCollectionDriver::endsWhereTheCategoryEnds_data()
{
    // Ticks on which the page asked for still loads before it shows `shown`; -1: for good.
    QTest::addColumn<int>("loadingTicks");
    // While it loads, the list browser shows the page before, not read since the request, rather
    // than no document at all.
    QTest::addColumn<bool>("pageBeforeShown");
    QTest::addColumn<QList<Offer>>("shown"); // what the list browser shows once it has loaded
    QTest::addColumn<int>("ticks"); // ticks after the first request until the end
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("listed");

    const QList<Offer> offers {{u"10001"_s}, {u"10002"_s}, {u"10003"_s, u"3"_s, true}};
    QTest::newRow("an ended offer") << 0 << false << offers << 1 << u"ended"_s << 2;
    QTest::newRow("a page loading through five ticks, then its offers")
        << 5 << false << offers << 6 << u"ended"_s << 2;
    QTest::newRow("the page before shown while it loads, then its offers")
        << 5 << true << offers << 6 << u"ended"_s << 2;
    QTest::newRow("a page without offers, three ticks in a row")
        << 0 << false << QList<Offer> {} << 3 << u"page-missing"_s << 0;
    QTest::newRow("a page loading, then without offers")
        << 5 << false << QList<Offer> {} << 8 << u"page-missing"_s << 0;
    QTest::newRow("a page that never finishes loading")
        << -1 << false << QList<Offer> {} << LoadingTicksToEnd << u"page-missing"_s << 0;
    QTest::newRow("a page that never finishes loading, the page before shown")
        << -1 << true << QList<Offer> {} << LoadingTicksToEnd << u"page-missing"_s << 0;
}

void TestCollectionDriver::endsWhereTheCategoryEnds()
{
    QFETCH(int, loadingTicks);
    QFETCH(bool, pageBeforeShown);
    QFETCH(QList<Offer>, shown);
    QFETCH(int, ticks);
    QFETCH(QString, reason);
    QFETCH(int, listed);

    CollectionDriver driver(LoadingTicksToEnd);
    const DocumentSnapshot before = page({{u"20001"_s}});
    driver.start({{1, prefix}});
    QVERIFY(driver.tick(&before, true, {}).request);
    const DocumentSnapshot document = page(shown);
    CollectionDriver::Tick tick;
    int count = 0;
    int misses = 0;
    while (!tick.categoryEnd && count < 3 * LoadingTicksToEnd) {
        const bool loading = loadingTicks < 0 || count < loadingTicks;
        if (loading)
            tick = driver.tick(pageBeforeShown ? &before : nullptr, false, {});
        else
            tick = driver.tick(&document, true, {});
        ++count;
        if (tick.categoryEnd)
            break;
        // Only a tick on which the page has loaded without its offers is a miss.
        misses += loading ? 0 : 1;
        QVERIFY(tick.awaited);
        QCOMPARE(tick.awaited->misses, misses);
        QCOMPARE(tick.awaited->loadingTicks, loading ? count : 0);
    }
    QCOMPARE(count, ticks);
    QVERIFY(tick.categoryEnd);
    QCOMPARE(tick.categoryEnd->reason, reason);
    QCOMPARE(tick.categoryEnd->categoryId, 1);
    QCOMPARE(tick.categoryEnd->pages, 1);
    QCOMPARE(tick.categoryEnd->listed, listed);
    QVERIFY(tick.finished);
    QVERIFY(!tick.request);
}

void TestCollectionDriver::goesThroughCategoriesInTurn()
{
    CollectionDriver driver(LoadingTicksToEnd);
    driver.start({{1, prefixOf(1)}, {58, prefixOf(58)}});
    QVERIFY(!driver.append({58, prefixOf(58)})); // already to come: read once
    QVERIFY(!driver.append({1, prefixOf(1)})); // read now: read once
    QCOMPARE(driver.categoryCount(), 2);
    QCOMPARE(driver.tick(nullptr, true, {}).request, request(prefixOf(1), 1));
    QCOMPARE(driver.categoryNumber(), 1);

    // The first category ends at its ended offer; its next category's first page is asked for in
    // the same tick, and the ended page's offers are not taken for it.
    const DocumentSnapshot last = page({{u"10001"_s}, {u"10002"_s}, {u"10009"_s, u"1"_s, true}});
    CollectionDriver::Tick tick = driver.tick(&last, true, {});
    QCOMPARE(acceptedIds(tick.read->cut), QStringList({u"10001"_s, u"10002"_s}));
    QCOMPARE(tick.read->categoryId, 1);
    QCOMPARE(tick.categoryEnd->categoryId, 1);
    QCOMPARE(tick.categoryEnd->listed, 2);
    QCOMPARE(tick.categoryEnd->reason, u"ended"_s);
    QVERIFY(!tick.finished);
    QCOMPARE(tick.request, request(prefixOf(58), 1));
    QCOMPARE(driver.CategoryId(), 58);
    QCOMPARE(driver.categoryNumber(), 2);
    QVERIFY(driver.tick(&last, true, {}).awaited);

    // Appended while the second is read, a third category comes after it.
    QVERIFY(driver.append({40, prefixOf(40)}));
    QCOMPARE(driver.categoryCount(), 3);
    QVERIFY(!driver.append({1, prefixOf(1)})); // read in this collection already
    // An offer of both categories is listed under the first only.
    const DocumentSnapshot shared = page({{u"10002"_s}, {u"20001"_s}, {u"20009"_s, u"1"_s, true}});
    tick = driver.tick(&shared, true, {});
    QCOMPARE(acceptedIds(tick.read->cut), QStringList {u"20001"_s});
    QCOMPARE(tick.read->cut.skippedFor(ListPageCut::SkipReason::Seen), 1);
    QCOMPARE(tick.read->categoryId, 58);
    QCOMPARE(tick.categoryEnd->categoryId, 58);
    QCOMPARE(tick.categoryEnd->listed, 1); // its own rows, not the list's
    QCOMPARE(tick.request, request(prefixOf(40), 1));

    // The last category's pages stop coming: the collection is over. The tick whose miss ends
    // the category awaits nothing more.
    for (int miss = 1; miss < listPageMissesToEnd; ++miss) {
        tick = driver.tick(&shared, true, {});
        QVERIFY(!tick.categoryEnd);
        QCOMPARE(tick.awaited->categoryId, 40);
        QCOMPARE(tick.awaited->misses, miss);
    }
    tick = driver.tick(&shared, true, {});
    QVERIFY(!tick.awaited);
    QCOMPARE(tick.categoryEnd->categoryId, 40);
    QCOMPARE(tick.categoryEnd->listed, 0);
    QCOMPARE(tick.categoryEnd->reason, u"page-missing"_s);
    QVERIFY(tick.finished);
    QVERIFY(!tick.request);
    QVERIFY(!driver.running());
    QCOMPARE(driver.categoryNumber(), 3);
}

void TestCollectionDriver::emptiedListForgetsItsOffers()
{
    CollectionDriver driver(LoadingTicksToEnd);
    const DocumentSnapshot shown = page({{u"10001"_s}, {u"10002"_s}, {u"10009"_s, u"1"_s, true}});
    const auto collect = [&](const QList<CollectionDriver::Category> &categories) {
        std::optional<CollectionDriver::CategoryEnd> left = driver.start(categories);
        driver.tick(nullptr, true, {});
        const CollectionDriver::Tick tick = driver.tick(&shown, true, {u"10002"_s});
        return std::pair(left, tick.read ? acceptedIds(tick.read->cut) : QStringList());
    };
    QCOMPARE(collect({{1, prefix}}).second, QStringList {u"10001"_s});
    QVERIFY(driver.hasListed(1));
    QVERIFY(!driver.hasListed(100));
    // Added to the list as it stands, the same page lists nothing twice.
    QCOMPARE(collect({{1, prefix}}).second, QStringList());
    // Once the list is emptied, its offers are listed again; applied trials still are not.
    driver.listEmptied();
    QVERIFY(!driver.hasListed(1));
    QCOMPARE(collect({{1, prefix}}).second, QStringList {u"10001"_s});
}

// Only a category read to its ended offer is complete. One that ended otherwise may be added
// again, and then lists only the offers that are not in the list yet.
void TestCollectionDriver::onlyACompleteCategoryStaysListed_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("listed");
    QTest::newRow("its ended offer") << u"ended"_s << true;
    QTest::newRow("stopped by the user") << u"stopped"_s << false;
    QTest::newRow("a page missing") << u"page-missing"_s << false;
    QTest::newRow("another collection in its place") << u"restarted"_s << false;
}

void TestCollectionDriver::onlyACompleteCategoryStaysListed()
{
    QFETCH(QString, end);
    QFETCH(bool, listed);
    CollectionDriver driver(LoadingTicksToEnd);
    driver.start({{1, prefix}});
    driver.tick(nullptr, true, {});
    const bool complete = end == u"ended"_s;
    const DocumentSnapshot shown
        = page({{u"10001"_s}, {u"10002"_s}, {u"10009"_s, u"1"_s, complete}});
    const CollectionDriver::Tick read = driver.tick(&shown, true, {});
    QVERIFY(read.read);
    if (end == u"stopped"_s) {
        QCOMPARE(driver.stop(end)->reason, end);
    } else if (end == u"restarted"_s) {
        QCOMPARE(driver.start({{100, prefixOf(100)}})->reason, end);
        driver.stop(u"stopped"_s);
    } else if (end == u"page-missing"_s) {
        for (int tick = 0; tick < 6 && driver.running(); ++tick)
            driver.tick(&shown, true, {});
        QVERIFY(!driver.running());
    } else {
        QCOMPARE(read.categoryEnd->reason, end);
    }
    QCOMPARE(driver.hasListed(1), listed);
    if (listed) {
        QVERIFY(!driver.append({1, prefix}));
        return;
    }
    // Added again: the offers it listed before are not listed twice.
    driver.start({{1, prefix}});
    driver.tick(nullptr, true, {});
    const DocumentSnapshot more = page({{u"10001"_s}, {u"10002"_s}, {u"10003"_s}});
    const CollectionDriver::Tick again = driver.tick(&more, true, {});
    QVERIFY(again.read);
    QCOMPARE(acceptedIds(again.read->cut), QStringList {u"10003"_s});
}

void TestCollectionDriver::everyCategoryBegunGetsItsEnd()
{
    CollectionDriver driver(LoadingTicksToEnd);
    QVERIFY(!driver.start({{1, prefixOf(1)}, {100, prefixOf(100)}}));
    QVERIFY(driver.tick(nullptr, true, {}).request);
    const DocumentSnapshot first = page({{u"10001"_s}, {u"10002"_s}});
    QVERIFY(driver.tick(&first, true, {}).read);
    // Another collection takes its place: the category read now ends as restarted.
    const std::optional<CollectionDriver::CategoryEnd> left = driver.start({{58, prefixOf(58)}});
    QVERIFY(left);
    QCOMPARE(left->categoryId, 1);
    QCOMPARE(left->pages, 2);
    QCOMPARE(left->listed, 2);
    QCOMPARE(left->reason, u"restarted"_s);
    QCOMPARE(driver.categoryCount(), 1);
    QCOMPARE(driver.tick(&first, true, {}).request, request(prefixOf(58), 1));
    // Stopped by the user, it ends as stopped, once.
    const std::optional<CollectionDriver::CategoryEnd> stopped = driver.stop();
    QCOMPARE(stopped->categoryId, 58);
    QCOMPARE(stopped->listed, 0);
    QCOMPARE(stopped->reason, u"stopped"_s);
    QVERIFY(!driver.running());
    QVERIFY(!driver.stop());
    QVERIFY(!driver.tick(&first, true, {}).request);
    QCOMPARE(driver.phase(), CollectionDriver::Phase::Idle);
    // Ended with the window, the category says so.
    driver.start({{1, prefixOf(1)}});
    QCOMPARE(driver.stop(u"closed"_s)->reason, u"closed"_s);
}

void TestCollectionDriver::pageLoadedIsReadAtOnce_data()
{
    using Phase = CollectionDriver::Phase;
    QTest::addColumn<int>("ticksBefore"); // after starting categories 1 and 100
    QTest::addColumn<QList<Offer>>("loaded"); // what the list browser shows when it has loaded
    QTest::addColumn<bool>("readSinceRequest");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("categoryEnd"); // its reason, or empty
    QTest::addColumn<Phase>("phase"); // after the load
    // The request of the tick after the load: the page that is due then.
    QTest::addColumn<std::optional<CollectionDriver::PageRequest>>("nextTick");

    const QList<Offer> first {{u"10001"_s}, {u"10002"_s}};
    const QList<Offer> last {{u"10003"_s}, {u"10009"_s, u"1"_s, true}};
    QTest::newRow("before the first page is asked for: nothing")
        << 0 << first << true << QStringList() << QString() << Phase::Pacing
        << request(prefixOf(1), 1);
    QTest::newRow("the page asked for: read, the next one due at the tick")
        << 1 << first << true << QStringList({u"10001"_s, u"10002"_s}) << QString() << Phase::Pacing
        << request(prefixOf(1), 2);
    QTest::newRow("a reading from before the request: not there yet")
        << 1 << first << false << QStringList() << QString() << Phase::AwaitingPage
        << std::optional<CollectionDriver::PageRequest>();
    QTest::newRow("the offers shown when it was asked for: not there yet")
        << 2 << first << true << QStringList() << QString() << Phase::AwaitingPage
        << std::optional<CollectionDriver::PageRequest>();
    QTest::newRow("the category's last page: the next category's first page at the tick")
        << 1 << last << true << QStringList {u"10003"_s} << u"ended"_s << Phase::Pacing
        << request(prefixOf(100), 1);
}

// The list browser's page loaded is read at once when it is the page asked for; it never counts
// a miss and never asks for a page: the next request waits for the pace.
void TestCollectionDriver::pageLoadedIsReadAtOnce()
{
    QFETCH(int, ticksBefore);
    QFETCH(QList<Offer>, loaded);
    QFETCH(bool, readSinceRequest);
    QFETCH(QStringList, listed);
    QFETCH(QString, categoryEnd);
    QFETCH(CollectionDriver::Phase, phase);
    QFETCH(std::optional<CollectionDriver::PageRequest>, nextTick);

    CollectionDriver driver(LoadingTicksToEnd);
    driver.start({{1, prefixOf(1)}, {100, prefixOf(100)}});
    QCOMPARE(driver.phase(), CollectionDriver::Phase::Pacing);
    // The second tick reads the first page, so that page 2 is awaited while it still shows.
    const DocumentSnapshot firstPage = page({{u"10001"_s}, {u"10002"_s}});
    for (int tick = 0; tick < ticksBefore; ++tick)
        driver.tick(tick == 0 ? nullptr : &firstPage, true, {});
    const int misses = driver.misses();

    const DocumentSnapshot shown = page(loaded);
    const CollectionDriver::Tick read = driver.pageLoaded(&shown, readSinceRequest, {});
    QCOMPARE(read.read ? acceptedIds(read.read->cut) : QStringList(), listed);
    QCOMPARE(read.categoryEnd ? read.categoryEnd->reason : QString(), categoryEnd);
    QVERIFY(!read.request);
    QVERIFY(!read.awaited);
    QVERIFY(!read.finished);
    QCOMPARE(driver.misses(), read.read ? 0 : misses);
    QCOMPARE(driver.phase(), phase);
    // Loaded again, a page read is not read twice.
    QVERIFY(!driver.pageLoaded(&shown, readSinceRequest, {}).read);

    const CollectionDriver::Tick next = driver.tick(&shown, true, {});
    if (nextTick) {
        QCOMPARE(next.request, nextTick);
        QVERIFY(!next.read);
    }
}

void TestCollectionDriver::scanGathersIdsUntilItsEnd_data()
{
    QTest::addColumn<QStringList>("pages"); // the fetched texts, in order
    QTest::addColumn<int>("pagesRead");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("appliedIds");
    QTest::addColumn<QList<int>>("missingPages");
    QTest::addColumn<int>("ticks"); // ticks of the scan, those on which it rested included

    QTest::newRow("up to the last page")
        << QStringList {appliedPage({u"10001"_s, u"10002"_s}, false),
                        appliedPage({u"10002"_s, u"10003"_s}, true)}
        << 2 << u"last-page"_s << u" 10001  10002  10003 "_s << QList<int> {} << 2;
    QTest::newRow("two pages that never come")
        << QStringList {appliedPage({u"10001"_s}, false),
                        QString(),
                        QString(),
                        QString(),
                        QString(),
                        QString(),
                        QString()}
        << 3 << u"pages-missing"_s << u" 10001 "_s << QList<int> {2, 3} << 13;
    QTest::newRow("a page that comes on its last try")
        << QStringList {QString(), QString(), appliedPage({u"10001"_s}, false), QString(),
                        appliedPage({u"10002"_s}, true)}
        << 2 << u"last-page"_s << u" 10001  10002 "_s << QList<int> {} << 9;
    QTest::newRow("a page left out between pages")
        << QStringList {appliedPage({u"10001"_s}, false), QString(), QString(), QString(),
                        appliedPage({u"10003"_s}, true)}
        << 3 << u"last-page"_s << u" 10001  10003 "_s << QList<int> {2} << 8;
}

void TestCollectionDriver::scanGathersIdsUntilItsEnd()
{
    QFETCH(QStringList, pages);
    QFETCH(int, pagesRead);
    QFETCH(QString, reason);
    QFETCH(QString, appliedIds);
    QFETCH(QList<int>, missingPages);
    QFETCH(int, ticks);

    Settings settings;
    settings.TrialHost = u"try.test"_s;
    AppliedScanDriver scan;
    std::optional<QString> end;
    QList<int> fetched; // the page of each fetch
    int ticksTaken = 0;
    for (const QString &text : std::as_const(pages)) {
        std::optional<QString> address;
        while (!address && ticksTaken < 100) {
            address = scan.nextPageAddress(settings);
            ++ticksTaken;
        }
        QVERIFY(address);
        QCOMPARE(*address, appliedPageAddress(settings, scan.AppliedScanPage()));
        fetched.append(scan.AppliedScanPage());
        const AppliedScanDriver::PageTaken taken = scan.take(text, u"try.test");
        QCOMPARE(taken.tryAgain, !taken.read.recognised && !taken.missing);
        end = taken.end;
        if (end)
            break;
    }
    QCOMPARE(fetched.size(), pages.size()); // every text was asked for
    // A page that did not come is asked for again before the next one, after a rest that grows
    // by a tick with each try.
    for (qsizetype i = 1; i < fetched.size(); ++i)
        QVERIFY(fetched.at(i) == fetched.at(i - 1) || fetched.at(i) == fetched.at(i - 1) + 1);
    QCOMPARE(ticksTaken, ticks);
    QCOMPARE(scan.AppliedScanPage(), pagesRead);
    QCOMPARE(scan.missingPages(), missingPages);
    QCOMPARE(end, std::optional(reason));
    QCOMPARE(scan.AppliedIds(), appliedIds);
    QCOMPARE(scan.appliedIdSet(), appliedIdSet(appliedIds));
}

QTEST_APPLESS_MAIN(TestCollectionDriver)
#include "tst_collectiondriver.moc"
