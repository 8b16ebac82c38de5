#include "settings.h"
#include "trialcategories.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(Settings::AddressScheme)

class TestTrialCategories : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buttonsInOrder();
    void addresses_data();
    void addresses();
    void byId_data();
    void byId();
    void notices();
};

void TestTrialCategories::buttonsInOrder()
{
    QStringList captions;
    QList<int> ids;
    for (const TrialCategory &category : TrialCategories::all()) {
        captions.append(category.caption);
        ids.append(category.oCatId);
    }
    QCOMPARE(
        captions,
        QStringList({u"美容护肤"_s, u"服装/配饰"_s, u"美食保健"_s, u"手机数码"_s, u"彩妆香水"_s,
                     u"家居日用"_s, u"家用电器"_s, u"母婴用品"_s, u"其他试用"_s}));
    QCOMPARE(ids, QList<int>({1, 100, 58, 40, 21, 82, 110, 75, 122}));
}

void TestTrialCategories::addresses_data()
{
    QTest::addColumn<Settings::AddressScheme>("scheme");
    QTest::addColumn<QString>("trialHost");
    QTest::addColumn<int>("oCatId");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("address");

    using Scheme = Settings::AddressScheme;
    QTest::newRow("first page, https built in")
        << Scheme::Https << u"try.taobao.com"_s << 58 << 1
        << u"https://try.taobao.com/list.htm?&catid=40#!/search/?o_cat_id=58&page="_s
        << u"https://try.taobao.com/list.htm?&catid=40#!/search/?o_cat_id=58&page=1&tab=0"_s;
    QTest::newRow("a host with a path prefix, over http, a later page")
        << Scheme::Http << u"127.0.0.1:8080/try"_s << 122 << 12
        << u"http://127.0.0.1:8080/try/list.htm?&catid=40#!/search/?o_cat_id=122&page="_s
        << u"http://127.0.0.1:8080/try/list.htm?&catid=40#!/search/?o_cat_id=122&page=12&tab=0"_s;
    QTest::newRow("a page number in plain digits")
        << Scheme::Https << u"t"_s << 1 << 1000000
        << u"https://t/list.htm?&catid=40#!/search/?o_cat_id=1&page="_s
        << u"https://t/list.htm?&catid=40#!/search/?o_cat_id=1&page=1000000&tab=0"_s;
}

void TestTrialCategories::addresses()
{
    QFETCH(Settings::AddressScheme, scheme);
    QFETCH(QString, trialHost);
    QFETCH(int, oCatId);
    QFETCH(int, page);
    QFETCH(QString, prefix);
    QFETCH(QString, address);
    Settings settings;
    settings.Scheme = scheme;
    settings.TrialHost = trialHost;
    QCOMPARE(TrialCategories::pageAddressPrefix(settings, oCatId), prefix);
    QCOMPARE(TrialCategories::pageAddress(prefix, page), address);
}

void TestTrialCategories::byId_data()
{
    QTest::addColumn<int>("oCatId");
    QTest::addColumn<QString>("caption"); // empty: no category

    QTest::newRow("the first") << 1 << u"美容护肤"_s;
    QTest::newRow("one with a slash") << 100 << u"服装/配饰"_s;
    QTest::newRow("the last") << 122 << u"其他试用"_s;
    QTest::newRow("40, the number that the address's catid also is") << 40 << u"手机数码"_s;
    QTest::newRow("none") << 2 << QString();
    QTest::newRow("zero") << 0 << QString();
}

void TestTrialCategories::byId()
{
    QFETCH(int, oCatId);
    QFETCH(QString, caption);
    const std::optional<TrialCategory> found = TrialCategories::byId(oCatId);
    QCOMPARE(found.has_value(), !caption.isEmpty());
    if (found) {
        QCOMPARE(found->caption, caption);
        QCOMPARE(found->oCatId, oCatId);
    }
}

void TestTrialCategories::notices()
{
    QCOMPARE(TrialCategories::collectionNotice(u"美食保健"_s),
             u"正在采集[淘宝试用][美食保健]栏目信息中,请稍等......."_s);
    QCOMPARE(TrialCategories::alreadyListedNote(u"服装/配饰"_s),
             u"[服装/配饰]栏目已在列表中,不再重复采集"_s);
}

QTEST_APPLESS_MAIN(TestTrialCategories)
#include "tst_trialcategories.moc"
