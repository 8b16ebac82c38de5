#include "appliedpagerules.h"
#include "settings.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString trialHost = u"try.example"_s;
const QString detailForm = u"/item/item_detail.htm?item_id="_s;
const QString itemForm = u"/item.htm?id="_s;

// One link of the applied-trials table followed by filler, so that the next link's marker starts
// `spacing` characters after this one's; the link begins with `scheme`.
QString link(const QString &form, const QString &id, qsizetype spacing = 1000,
             const QString &scheme = u"http://"_s)
{
    const QString anchor
        = u"<a href=\""_s + scheme + trialHost + form + id + u"\" target=\"_blank\">试用品</a>"_s;
    return anchor + QString(spacing - anchor.size(), u'.');
}

QString links(const QString &form, const QStringList &ids, qsizetype spacing = 1000)
{
    QString text;
    for (const QString &id : ids)
        text += link(form, id, spacing);
    return text;
}

QStringList numberedIds(int count, int first)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(QString::number(first + i));
    return ids;
}

} // namespace

// Qt Test runs each private slot, filling its rows first from the slot of the same name ending in
// _data. The rows reach the test through QFETCH, whose variable names and types must match the
// addColumn calls.
class TestAppliedPageRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void address();
    void linkedIds_data();
    void linkedIds();
    void atMost30LinksOfEachForm();
    void lastPage_data();
    void lastPage();
    void pagerMarksAnywhereInALongPage_data();
    void pagerMarksAnywhereInALongPage();
    void recognised_data();
    void recognised();
    void containsAppliedId_data();
    void containsAppliedId();
    void withAppliedIdsAppendsEntries();
    void appliedIdCount_data();
    void appliedIdCount();
};

void TestAppliedPageRules::address()
{
    Settings settings;
    settings.TrialHost = trialHost;
    QCOMPARE(appliedPageAddress(settings, 1),
             u"https://try.example/item/my_try_item.htm?&type=2&area=1&page=1"_s);
    settings.Scheme = Settings::AddressScheme::Http;
    settings.TrialHost = u"127.0.0.1:8080/try"_s;
    QCOMPARE(appliedPageAddress(settings, 12),
             u"http://127.0.0.1:8080/try/item/my_try_item.htm?&type=2&area=1&page=12"_s);
}

void TestAppliedPageRules::linkedIds_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("appliedIds");
    QTest::addColumn<QStringList>("newIds");

    QTest::newRow("detail links") << links(detailForm, {u"12345678"_s, u"23456789"_s}) << QString()
                                  << QStringList {u"12345678"_s, u"23456789"_s};
    QTest::newRow("item links") << links(itemForm, {u"12345678"_s, u"23456789"_s}) << QString()
                                << QStringList {u"12345678"_s, u"23456789"_s};
    QTest::newRow("https links") << link(detailForm, u"12345678"_s, 1000, u"https://"_s)
            + link(itemForm, u"23456789"_s, 1000, u"https://"_s)
                                 << QString() << QStringList {u"12345678"_s, u"23456789"_s};
    // A page asked for over http lists its trials at their https addresses, or the other way.
    QTest::newRow("http and https links on one page")
        << link(itemForm, u"12345678"_s, 1000, u"https://"_s) + link(itemForm, u"23456789"_s)
            + link(itemForm, u"34567890"_s, 1000, u"HTTPS://"_s)
        << QString() << QStringList {u"12345678"_s, u"23456789"_s, u"34567890"_s};
    QTest::newRow("links without a scheme") << link(detailForm, u"12345678"_s, 1000, u"//"_s)
                                            << QString() << QStringList {u"12345678"_s};
    QTest::newRow("both forms, detail links first")
        << link(itemForm, u"33333333"_s) + link(detailForm, u"11111111"_s) << QString()
        << QStringList {u"11111111"_s, u"33333333"_s};
    QTest::newRow("same id in both forms")
        << link(detailForm, u"12345678"_s) + link(itemForm, u"12345678"_s) << QString()
        << QStringList {u"12345678"_s};
    QTest::newRow("links 899 apart") << links(detailForm, {u"12345678"_s, u"23456789"_s}, 899)
                                     << QString() << QStringList {u"12345678"_s};
    QTest::newRow("links 900 apart") << links(detailForm, {u"12345678"_s, u"23456789"_s}, 900)
                                     << QString() << QStringList {u"12345678"_s, u"23456789"_s};
    QTest::newRow("capital letters")
        << link(itemForm, u"12345678"_s).toUpper() << QString() << QStringList {u"12345678"_s};
    QTest::newRow("mixed case") << u"<A HREF=\"http://Try.EXAMPLE/Item.HTM?Id=12345678\">"_s
                                << QString() << QStringList {u"12345678"_s};
    // Capitals of other scripts (one here outside the basic plane) lower to as many characters, so
    // the next link stays exactly 900 characters on.
    QTest::newRow("other capitals inside a link block")
        << link(detailForm, u"12345678"_s, 900).replace(u"试用品"_s, u"Ж\U00010400"_s)
            + link(detailForm, u"23456789"_s)
        << QString() << QStringList {u"12345678"_s, u"23456789"_s};
    QTest::newRow("short ids and no number")
        << links(itemForm, {u"123"_s, u"abc"_s, u"1234"_s}) << QString() << QStringList {u"1234"_s};
    QTest::newRow("repeated id") << links(itemForm, {u"12345678"_s, u"12345678"_s}) << QString()
                                 << QStringList {u"12345678"_s};
    QTest::newRow("already applied") << links(itemForm, {u"12345678"_s, u"23456789"_s})
                                     << u" 12345678 "_s << QStringList {u"23456789"_s};
    QTest::newRow("prefix of an applied id")
        << link(itemForm, u"1234567"_s) << u" 12345678 "_s << QStringList {u"1234567"_s};
    QTest::newRow("other host") << link(itemForm, u"12345678"_s).replace(trialHost, u"x.example"_s)
                                << QString() << QStringList();
}

void TestAppliedPageRules::linkedIds()
{
    QFETCH(QString, page);
    QFETCH(QString, appliedIds);
    QFETCH(QStringList, newIds);

    QCOMPARE(readAppliedPage(page, trialHost, appliedIds).newIds, newIds);
}

void TestAppliedPageRules::atMost30LinksOfEachForm()
{
    const QStringList detailIds = numberedIds(35, 10000000);
    const QStringList itemIds = numberedIds(35, 20000000);
    // Interleaved, so that each form's skips also pass over the other form's links.
    QString page;
    // Links of one form are 1000 characters apart with the other form halfway. A skip of 900
    // therefore passes the other form's link at 500 and ends before the next of its own at 1000.
    for (int i = 0; i < 35; ++i)
        page += link(detailForm, detailIds.at(i), 500) + link(itemForm, itemIds.at(i), 500);

    const AppliedPageRead read = readAppliedPage(page, trialHost, {});

    // The limit counts per form, so 60 ids are expected: 10000000 to 10000029, then 20000000 to
    // 20000029. The two ranges do not overlap, so dropping duplicates cannot hide a wrong limit.
    QCOMPARE(read.newIds, detailIds.first(30) + itemIds.first(30));
}

void TestAppliedPageRules::lastPage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("lastPage");

    // A pass resumes 900 characters after the start of a marker, which begins 16 characters into
    // its link: right after these links.
    const QString detail = link(detailForm, u"12345678"_s, 916);
    const QString item = link(itemForm, u"12345678"_s, 916);

    // A page is the last one when the text after the detail links has the jump box and no
    // next-page mark. Without the jump box the answer is false, even if the next-page mark is
    // absent too.
    QTest::newRow("jump box and next page") << detail + u"到第 2 页 下一页"_s << false;
    QTest::newRow("jump box only") << detail + u"到第 3 页"_s << true;
    QTest::newRow("next page only") << detail + u"下一页"_s << false;
    QTest::newRow("neither") << detail << false;
    QTest::newRow("no ids on the last page") << u"共 0 条 到第 1 页"_s << true;
    // The next-page mark stands before the point where the detail pass stopped, so it no longer
    // counts and only the jump box is seen.
    QTest::newRow("next page before the skipped detail link")
        << u"下一页"_s + detail + u"到第"_s << true;
    // The jump box is put at 100, inside the stretch skipped up to 916, so it goes unseen.
    QTest::newRow("jump box inside the skipped detail link")
        << detail.left(100) + u"到第"_s + detail.mid(100) << false;
    // Only detail links move the starting point. After an item link the whole page is still
    // searched, and the earlier next-page mark counts.
    QTest::newRow("item links do not move the test") << u"下一页"_s + item + u"到第"_s << false;
}

void TestAppliedPageRules::lastPage()
{
    QFETCH(QString, page);
    QFETCH(bool, lastPage);

    QCOMPARE(readAppliedPage(page, trialHost, {}).lastPage, lastPage);
}

// The marks are found wherever they stand in what is left of a long page: near its end, far from
// it, and across any boundary a search may split the page at.
void TestAppliedPageRules::pagerMarksAnywhereInALongPage_data()
{
    QTest::addColumn<QString>("fixedMark");
    QTest::addColumn<QString>("movingMark");
    QTest::addColumn<bool>("lastPage");

    // The jump box stays right after the link while the next-page mark moves. Missing the moving
    // mark would turn the result to true.
    QTest::newRow("next-page link") << u"到第"_s << u"下一页"_s << false;
    // With no fixed mark, missing the moving jump box would turn lastPage to false.
    QTest::newRow("jump box") << QString() << u"到第"_s << true;
}

void TestAppliedPageRules::pagerMarksAnywhereInALongPage()
{
    QFETCH(QString, fixedMark);
    QFETCH(QString, movingMark);
    QFETCH(bool, lastPage);

    const QString detail = link(detailForm, u"12345678"_s, 916);
    const QString filler(10000, u'.');
    // Tries all 10001 positions, from directly after the fixed mark to the very end of the page. A
    // failure reports the distance from the end, which a plain comparison would not show.
    for (qsizetype at = 0; at <= filler.size(); ++at) {
        const QString page = detail + fixedMark + filler.left(at) + movingMark + filler.mid(at);
        const AppliedPageRead read = readAppliedPage(page, trialHost, {});
        if (read.lastPage != lastPage || !read.recognised)
            QFAIL(qPrintable(u"mark %1 characters before the end"_s.arg(filler.size() - at)));
    }
}

void TestAppliedPageRules::recognised_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("recognised");

    // AppliedScanDriver asks again for a page that is not recognised, up to its limit of tries, so
    // an empty answer must not pass for a page without trials.
    QTest::newRow("failed fetch") << QString() << false;
    QTest::newRow("login page") << u"<html><body><form>登录 密码</form></body></html>"_s << false;
    QTest::newRow("page without the marks") << u"<p>下一页</p>"_s + QString(2000, u'x') << false;
    QTest::newRow("link to another host") << u"http://other.test/item.htm?id=12345678"_s << false;
    QTest::newRow("jump box alone") << u"共 0 条 到第 1 页"_s << true;
    QTest::newRow("detail link, no jump box") << link(detailForm, u"12345678"_s, 50) << true;
    // Recognition does not depend on new ids: this page adds none, since 11111111 is passed in as
    // known, but it did arrive.
    QTest::newRow("item link of an id already known") << link(itemForm, u"11111111"_s, 50) << true;
    QTest::newRow("link without an id") << link(itemForm, QString(), 50) << true;
}

void TestAppliedPageRules::recognised()
{
    QFETCH(QString, page);
    QFETCH(bool, recognised);

    QCOMPARE(readAppliedPage(page, trialHost, u" 11111111 ").recognised, recognised);
}

void TestAppliedPageRules::containsAppliedId_data()
{
    QTest::addColumn<QString>("appliedIds");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("contained");

    // Each entry has its own space on both sides, so two spaces separate neighbours. The second id
    // is also the tail of the first, and must be found as an entry in its own right.
    const QString applied = u" 12345678  2345678 "_s;
    QTest::newRow("first entry") << applied << u"12345678"_s << true;
    QTest::newRow("second entry") << applied << u"2345678"_s << true;
    QTest::newRow("prefix of an entry") << applied << u"1234567"_s << false;
    QTest::newRow("suffix of an entry") << applied << u"345678"_s << false;
    QTest::newRow("across two entries") << applied << u"78  23"_s << false;
    // Put between spaces, an empty id would become two spaces, which do occur between the entries;
    // it still has to count as not contained.
    QTest::newRow("empty id") << applied << QString() << false;
    QTest::newRow("empty text") << QString() << u"12345678"_s << false;
}

void TestAppliedPageRules::containsAppliedId()
{
    QFETCH(QString, appliedIds);
    QFETCH(QString, id);
    QFETCH(bool, contained);

    // The leading :: is needed because the test slot of the same name hides the free function
    // inside the class.
    QCOMPARE(::containsAppliedId(appliedIds, id), contained);
}

void TestAppliedPageRules::withAppliedIdsAppendsEntries()
{
    QCOMPARE(withAppliedIds({}, {u"12345678"_s, u"1234"_s}), u" 12345678  1234 "_s);
    QCOMPARE(withAppliedIds(u" 11111111 ", {u"22222222"_s}), u" 11111111  22222222 "_s);
    // With nothing to add, the text comes back unchanged, without an extra separator.
    QCOMPARE(withAppliedIds(u" 11111111 ", {}), u" 11111111 "_s);
}

void TestAppliedPageRules::appliedIdCount_data()
{
    QTest::addColumn<QString>("appliedIds");
    QTest::addColumn<qsizetype>("count");

    QTest::newRow("none") << QString() << qsizetype(0);
    QTest::newRow("one 8-digit id") << u" 12345678 "_s << qsizetype(1);
    QTest::newRow("three 9-digit ids")
        << withAppliedIds({}, numberedIds(3, 100000000)) << qsizetype(3);
    // Each 7-digit id takes 9 characters with its spaces, 99 in all. Dividing by the 10 characters
    // of an 8-digit entry would give 9 instead of 11.
    QTest::newRow("eleven 7-digit ids")
        << withAppliedIds({}, numberedIds(11, 1000000)) << qsizetype(11);
    QTest::newRow("ids of mixed lengths") << u" 1234  123456789012  12345678 "_s << qsizetype(3);
}

void TestAppliedPageRules::appliedIdCount()
{
    QFETCH(QString, appliedIds);
    QFETCH(qsizetype, count);

    QCOMPARE(::appliedIdCount(appliedIds), count);
}

// The rules need no application object or event loop, so none is created. The .moc include below
// supplies the meta-object code of the class, which is declared in a source file rather than a
// header.
QTEST_APPLESS_MAIN(TestAppliedPageRules)
#include "tst_appliedpagerules.moc"
