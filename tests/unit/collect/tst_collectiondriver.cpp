#include "appliedscandriver.h"
#include "collectiondriver.h"
#include "documentsnapshot.h"
#include "listpagehtml.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString prefix = u"http://try.test/list.htm?&catid=40#!/search/?o_cat_id=1&page="_s;

QString prefixOf(int categoryId)
{
    return u"http://try.test/list.htm?&catid=40#!/search/?o_cat_id=%1&page="_s.arg(categoryId);
}

DocumentSnapshot page(const QList<Offer> &offers)
{
    return DocumentSnapshot::fromHtml(listPage(offers));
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
    void scanGathersIdsUntilItsEnd_data();
    void scanGathersIdsUntilItsEnd();
};

void TestCollectionDriver::asksForEachPageOnceTheOneBeforeArrived()
{
    CollectionDriver driver;
    const DocumentSnapshot earlier = page({{u"20001"_s}});
    driver.start({{1, prefix}});
    // The page the list browser showed before is not the category's first page.
    CollectionDriver::Tick tick = driver.tick(&earlier, true, {});
    QCOMPARE(tick.request, std::optional(prefix + u"1&tab=0"_s));
    tick = driver.tick(&earlier, true, {});
    QVERIFY(tick.awaited);
    QVERIFY(!tick.request);

    const DocumentSnapshot first = page({{u"10001"_s}, {u"10002"_s}, {u"10003"_s}});
    tick = driver.tick(&first, true, {u"10002"_s});
    QVERIFY(tick.page);
    QCOMPARE(tick.pageNumber, 1);
    QCOMPARE(acceptedIds(*tick.page), QStringList({u"10001"_s, u"10003"_s}));
    QCOMPARE(tick.request, std::optional(prefix + u"2&tab=0"_s));
    QCOMPARE(driver.misses(), 0);

    // Read before the request, or still showing the offers of the page before: not there yet.
    QVERIFY(driver.tick(&first, false, {}).awaited);
    QVERIFY(driver.tick(&first, true, {}).awaited);
    // A page that repeats an offer listed already lists it once.
    const DocumentSnapshot second = page({{u"10003"_s}, {u"10004"_s}});
    tick = driver.tick(&second, true, {});
    QCOMPARE(acceptedIds(*tick.page), QStringList {u"10004"_s});
    QCOMPARE(tick.pageNumber, 2);
    QCOMPARE(driver.CategoryPage(), 3);
}

void TestCollectionDriver::endsWhereTheCategoryEnds_data()
{
    QTest::addColumn<QList<Offer>>("shown"); // what the list browser shows after the request
    QTest::addColumn<bool>("loading"); // no document at all
    QTest::addColumn<int>("ticks"); // ticks after the first request until the end
    QTest::addColumn<QString>("reason");

    QTest::newRow("an ended offer")
        << QList<Offer> {{u"10001"_s}, {u"10002"_s, u"3"_s, true}} << false << 1 << u"ended"_s;
    QTest::newRow("a page without offers, three ticks in a row")
        << QList<Offer> {} << false << 3 << u"page-missing"_s;
    QTest::newRow("a page that never loads") << QList<Offer> {} << true << 3 << u"page-missing"_s;
}

void TestCollectionDriver::endsWhereTheCategoryEnds()
{
    QFETCH(QList<Offer>, shown);
    QFETCH(bool, loading);
    QFETCH(int, ticks);
    QFETCH(QString, reason);

    CollectionDriver driver;
    driver.start({{1, prefix}});
    QVERIFY(driver.tick(nullptr, true, {}).request);
    const DocumentSnapshot document = page(shown);
    CollectionDriver::Tick tick;
    int count = 0;
    while (!tick.categoryEnd && count < 10) {
        tick = driver.tick(loading ? nullptr : &document, true, {});
        ++count;
    }
    QCOMPARE(count, ticks);
    QVERIFY(tick.categoryEnd);
    QCOMPARE(tick.categoryEnd->reason, reason);
    QCOMPARE(tick.categoryEnd->categoryId, 1);
    QCOMPARE(tick.categoryEnd->pages, 1);
    QVERIFY(tick.finished);
    QVERIFY(!tick.request);
}

void TestCollectionDriver::goesThroughCategoriesInTurn()
{
    CollectionDriver driver;
    driver.start({{1, prefixOf(1)}, {58, prefixOf(58)}});
    driver.append({58, prefixOf(58)}); // already to come: read once
    driver.append({1, prefixOf(1)}); // read now: read once
    QCOMPARE(driver.categoryCount(), 2);
    QCOMPARE(driver.tick(nullptr, true, {}).request, std::optional(prefixOf(1) + u"1&tab=0"_s));
    QCOMPARE(driver.categoryNumber(), 1);

    // The first category ends at its ended offer; its next category's first page is asked for in
    // the same tick, and the ended page's offers are not taken for it.
    const DocumentSnapshot last = page({{u"10001"_s}, {u"10002"_s}, {u"10009"_s, u"1"_s, true}});
    CollectionDriver::Tick tick = driver.tick(&last, true, {});
    QCOMPARE(acceptedIds(*tick.page), QStringList({u"10001"_s, u"10002"_s}));
    QCOMPARE(tick.categoryEnd->categoryId, 1);
    QCOMPARE(tick.categoryEnd->reason, u"ended"_s);
    QVERIFY(!tick.finished);
    QCOMPARE(tick.request, std::optional(prefixOf(58) + u"1&tab=0"_s));
    QCOMPARE(driver.CategoryId(), 58);
    QCOMPARE(driver.categoryNumber(), 2);
    QVERIFY(driver.tick(&last, true, {}).awaited);

    // Appended while the second is read, a third category comes after it.
    driver.append({40, prefixOf(40)});
    QCOMPARE(driver.categoryCount(), 3);
    // An offer of both categories is listed under the first only.
    const DocumentSnapshot shared = page({{u"10002"_s}, {u"20001"_s}, {u"20009"_s, u"1"_s, true}});
    tick = driver.tick(&shared, true, {});
    QCOMPARE(acceptedIds(*tick.page), QStringList {u"20001"_s});
    QCOMPARE(tick.page->skippedFor(ListPageCut::SkipReason::Seen), 1);
    QCOMPARE(tick.categoryEnd->categoryId, 58);
    QCOMPARE(tick.request, std::optional(prefixOf(40) + u"1&tab=0"_s));

    // The last category's pages stop coming: the collection is over.
    for (int miss = 1; miss < listPageMissesToEnd; ++miss)
        QVERIFY(!driver.tick(&shared, true, {}).categoryEnd);
    tick = driver.tick(&shared, true, {});
    QCOMPARE(tick.categoryEnd->categoryId, 40);
    QCOMPARE(tick.categoryEnd->reason, u"page-missing"_s);
    QVERIFY(tick.finished);
    QVERIFY(!tick.request);
    QCOMPARE(driver.categoryNumber(), 3);
}

void TestCollectionDriver::scanGathersIdsUntilItsEnd_data()
{
    QTest::addColumn<QStringList>("pages"); // the fetched texts, in order
    QTest::addColumn<int>("pagesRead");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("appliedIds");

    QTest::newRow("up to the last page")
        << QStringList {appliedPage({u"10001"_s, u"10002"_s}, false),
                        appliedPage({u"10002"_s, u"10003"_s}, true)}
        << 2 << u"last-page"_s << u" 10001  10002  10003 "_s;
    QTest::newRow("three failed fetches in a row")
        << QStringList {appliedPage({u"10001"_s}, false), QString(), QString(), QString()} << 4
        << u"pages-missing"_s << u" 10001 "_s;
    QTest::newRow("a failed fetch between pages counts no more")
        << QStringList {QString(), QString(), appliedPage({u"10001"_s}, false),
                        QString(), QString(), appliedPage({u"10002"_s}, true)}
        << 6 << u"last-page"_s << u" 10001  10002 "_s;
}

void TestCollectionDriver::scanGathersIdsUntilItsEnd()
{
    QFETCH(QStringList, pages);
    QFETCH(int, pagesRead);
    QFETCH(QString, reason);
    QFETCH(QString, appliedIds);

    AppliedScanDriver scan;
    std::optional<QString> end;
    for (const QString &text : std::as_const(pages)) {
        const QString address = scan.nextPageAddress(u"try.test");
        QCOMPARE(address, appliedPageAddress(u"try.test", scan.AppliedScanPage()));
        end = scan.take(text, u"try.test").end;
        if (end)
            break;
    }
    QCOMPARE(scan.AppliedScanPage(), pagesRead);
    QCOMPARE(end, std::optional(reason));
    QCOMPARE(scan.AppliedIds(), appliedIds);
    QCOMPARE(scan.appliedIdSet(), appliedIdSet(appliedIds));
}

QTEST_APPLESS_MAIN(TestCollectionDriver)
#include "tst_collectiondriver.moc"
