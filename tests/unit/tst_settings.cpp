#include "settings.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(DayRule)
Q_DECLARE_METATYPE(Settings::AddressScheme)

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void creditsLine();
    void addresses_data();
    void addresses();
    void readsKeysAndKeepsDefaults();
    void readsTheDaysRule_data();
    void readsTheDaysRule();
    void readsNotifications_data();
    void readsNotifications();
    void scheme_data();
    void scheme();
    void rejectsBadInput_data();
    void rejectsBadInput();
    void readsFile();
    void missingFile();
};

void TestSettings::creditsLine()
{
    Settings settings;
    settings.CreditsAuthor = u"作者"_s;
    settings.PublisherSite = u"http://example.test"_s;
    settings.CreditsContact = u"12345"_s;
    // The version and labels are fixed text; only author, site and contact come from the fields,
    // in this order.
    QCOMPARE(settings.CreditsLine(),
             u"软件信息:Mossbell V1.2 制作:作者 网站:http://example.test QQ:12345"_s);
}

void TestSettings::addresses_data()
{
    QTest::addColumn<Settings::AddressScheme>("scheme");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("pathAndQuery");
    QTest::addColumn<QString>("address");

    using Scheme = Settings::AddressScheme;
    QTest::newRow("host alone") << Scheme::Https << u"try.taobao.com"_s << QString()
                                << u"https://try.taobao.com"_s;
    QTest::newRow("path and query as written")
        << Scheme::Https << u"try.taobao.com"_s << u"/item/my_try_item.htm?type=2"_s
        << u"https://try.taobao.com/item/my_try_item.htm?type=2"_s;
    QTest::newRow("a host with a path prefix, over http")
        << Scheme::Http << u"127.0.0.1:8080/try"_s << u"/item.htm?id="_s
        << u"http://127.0.0.1:8080/try/item.htm?id="_s;
}

void TestSettings::addresses()
{
    QFETCH(Settings::AddressScheme, scheme);
    QFETCH(QString, host);
    QFETCH(QString, pathAndQuery);
    QFETCH(QString, address);
    Settings settings;
    settings.Scheme = scheme;
    QCOMPARE(settings.address(host, pathAndQuery), address);
}

void TestSettings::readsKeysAndKeepsDefaults()
{
    QString error;
    const auto settings = Settings::fromIni(u"; demo service\n"
                                            "[General]\n"
                                            "TrialHost = 127.0.0.1:8080/Try\n"
                                            "\n"
                                            "PublisherSite=http://127.0.0.1:8080/publisher\r\n"
                                            "ItemHost=127.0.0.1:8080/item?x=1=2\n"
                                            "BatchPace = 5-10\n"_s,
                                            u"test.ini"_s, &error);
    QVERIFY2(settings, qPrintable(error));
    QCOMPARE(settings->BatchPace, std::optional(PaceRange {5000, 10000}));
    QCOMPARE(settings->TrialHost, u"127.0.0.1:8080/try"_s); // lower-cased for the page rules
    QCOMPARE(settings->PublisherSite, u"http://127.0.0.1:8080/publisher"_s);
    QCOMPARE(settings->ItemHost, u"127.0.0.1:8080/item?x=1=2"_s);
    QCOMPARE(settings->LoginHost, Settings().LoginHost);
    QCOMPARE(settings->CreditsContact, Settings().CreditsContact);
    QCOMPARE(settings->Scheme, Settings::AddressScheme::Https);
    // Left out, the pace is the default one.
    QVERIFY(!Settings::fromIni(u"TrialHost=a"_s, u"test.ini"_s, &error)->BatchPace);
}

void TestSettings::readsTheDaysRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<DayRule>("rule");

    const auto rule = [](const std::function<void(DayRule &)> &change) {
        DayRule changed;
        change(changed);
        return changed;
    };
    QTest::newRow("left out: every category, the best 20")
        << u"TrialHost=a"_s << rule([](DayRule &r) {
               r.categoryIds = {1, 100, 58, 40, 21, 82, 110, 75, 122};
               r.count = 20;
           });
    QTest::newRow("categories in the order written, each once, every separator")
        << u"DayCategories = 手机数码、美容护肤,服装/配饰，手机数码\u3000其他试用"_s
        << rule([](DayRule &r) {
               r.categoryIds = {40, 1, 100, 122};
           });
    QTest::newRow("every condition")
        << u"DayMinPrice=99.5\nDayMinUnits=2\nDayMaxApplicants=0\nDayWords=耳机, Case\n"
           "DaySkipWords=样品、二手\nDayCount=5"_s
        << rule([](DayRule &r) {
               r.minPrice = 99.5;
               r.minUnits = 2;
               r.maxApplicants = 0;
               r.words = {u"耳机"_s, u"Case"_s};
               r.skipWords = {u"样品"_s, u"二手"_s};
               r.count = 5;
           });
    QTest::newRow("an amount in full-width digits")
        << u"DayMinPrice=５０．５"_s << rule([](DayRule &r) { r.minPrice = 50.5; });
    QTest::newRow("no words: no condition") << u"DayWords=\nDaySkipWords= ，"_s << DayRule();
    QTest::newRow("the last of a key twice")
        << u"DayCount=5\nDayCount=7"_s << rule([](DayRule &r) { r.count = 7; });
}

void TestSettings::readsTheDaysRule()
{
    QFETCH(QString, text);
    QFETCH(DayRule, rule);
    QString error;
    const auto settings = Settings::fromIni(text, u"test.ini"_s, &error);
    QVERIFY2(settings, qPrintable(error));
    QCOMPARE(settings->Day.categoryIds, rule.categoryIds);
    QCOMPARE(settings->Day.minPrice, rule.minPrice);
    QCOMPARE(settings->Day.minUnits, rule.minUnits);
    QCOMPARE(settings->Day.maxApplicants, rule.maxApplicants);
    QCOMPARE(settings->Day.words, rule.words);
    QCOMPARE(settings->Day.skipWords, rule.skipWords);
    QCOMPARE(settings->Day.count, rule.count);
}

void TestSettings::readsNotifications_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("on");

    QTest::newRow("left out: on") << u"TrialHost=a"_s << true;
    QTest::newRow("on") << u"Notifications=on"_s << true;
    QTest::newRow("off") << u"Notifications = off"_s << false;
    QTest::newRow("letter case aside") << u"Notifications=Off"_s << false;
}

void TestSettings::readsNotifications()
{
    QFETCH(QString, text);
    QFETCH(bool, on);
    QString error;
    const auto settings = Settings::fromIni(text, u"test.ini"_s, &error);
    QVERIFY2(settings, qPrintable(error));
    QCOMPARE(settings->Notifications, on);
}

void TestSettings::scheme_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Settings::AddressScheme>("scheme");
    QTest::addColumn<QString>("prefix");

    using Scheme = Settings::AddressScheme;
    QTest::newRow("built in: the real service is served over https")
        << QString() << Scheme::Https << u"https://"_s;
    QTest::newRow("https") << u"Scheme=https"_s << Scheme::Https << u"https://"_s;
    QTest::newRow("http, as a local service speaks")
        << u"Scheme = http\nTrialHost=127.0.0.1:8080/try"_s << Scheme::Http << u"http://"_s;
}

void TestSettings::scheme()
{
    QFETCH(QString, text);
    QFETCH(Settings::AddressScheme, scheme);
    QFETCH(QString, prefix);
    QString error;
    const auto settings = Settings::fromIni(text, u"test.ini"_s, &error);
    QVERIFY2(settings, qPrintable(error));
    QCOMPARE(settings->Scheme, scheme);
    QCOMPARE(settings->schemePrefix(), prefix);
    // Every host's address takes it; the publisher's site keeps the scheme written in it.
    QCOMPARE(settings->address(settings->LoginHost), prefix + settings->LoginHost);
    QCOMPARE(settings->address(settings->MemberHost, u"/vip_home.htm"),
             prefix + settings->MemberHost + u"/vip_home.htm"_s);
    QCOMPARE(settings->PublisherSite, Settings().PublisherSite);
}

void TestSettings::rejectsBadInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedInError");

    QTest::newRow("unknown key") << u"TrialHost=a\nTrailHost=b\n"_s
                                 << u"test.ini:2: unknown key \"TrailHost\""_s;
    QTest::newRow("key differs in case") << u"trialhost=a"_s << u"unknown key \"trialhost\""_s;
    QTest::newRow("no equals sign") << u"TrialHost"_s << u"test.ini:1: expected Key=Value"_s;
    QTest::newRow("no key") << u"=value"_s << u"expected Key=Value"_s;
    QTest::newRow("a pace that is no range")
        << u"TrialHost=a\nBatchPace=5"_s << u"test.ini:2: BatchPace: pace \"5\" is not MIN-MAX"_s;
    QTest::newRow("a pace with MIN above MAX")
        << u"BatchPace=10-5"_s << u"test.ini:1: BatchPace: pace \"10-5\": MIN is above MAX"_s;
    QTest::newRow("a pace with MIN below 1")
        << u"BatchPace=0-5"_s << u"BatchPace: pace \"0-5\": MIN must be at least 1"_s;
    QTest::newRow("a scheme other than https or http")
        << u"TrialHost=a\nScheme=ftp"_s
        << u"test.ini:2: Scheme: \"ftp\" is neither https nor http"_s;
    QTest::newRow("a scheme written as in an address")
        << u"Scheme=https://"_s << u"Scheme: \"https://\" is neither https nor http"_s;
    QTest::newRow("a scheme in capitals") << u"Scheme=HTTPS"_s << u"\"HTTPS\" is neither"_s;
    QTest::newRow("an empty scheme") << u"Scheme="_s << u"Scheme: \"\" is neither"_s;
    QTest::newRow("the known keys are named")
        << u"Pace=5-10"_s
        << u"(known keys: TrialHost, LoginHost, PersonalHost, MemberHost, ItemHost, MissionHost, PublisherSite, CreditsAuthor, CreditsContact, Scheme, BatchPace, DayCategories, DayMinPrice, DayMinUnits, DayMaxApplicants, DayWords, DaySkipWords, DayCount, Notifications)"_s;
    QTest::newRow("a day's key differs in case")
        << u"daycount=5"_s << u"unknown key \"daycount\""_s;
    QTest::newRow("an unknown category")
        << u"TrialHost=a\nDayCategories=美容护肤 美食"_s
        << u"test.ini:2: DayCategories: unknown category \"美食\" (the categories: 美容护肤、"_s;
    QTest::newRow("a category caption in part")
        << u"DayCategories=服装"_s << u"unknown category \"服装\""_s;
    QTest::newRow("no category") << u"DayCategories=，、 "_s
                                 << u"test.ini:1: DayCategories: names no category"_s;
    QTest::newRow("an empty list of categories") << u"DayCategories="_s << u"names no category"_s;
    QTest::newRow("a price with a currency mark")
        << u"DayMinPrice=¥50"_s << u"test.ini:1: DayMinPrice: \"¥50\" is not an amount"_s;
    QTest::newRow("a negative price") << u"DayMinPrice=-5"_s << u"is not an amount"_s;
    QTest::newRow("no price") << u"DayMinPrice="_s << u"DayMinPrice: \"\" is not an amount"_s;
    QTest::newRow("units of 0") << u"DayMinUnits=0"_s << u"DayMinUnits: \"0\" is below 1"_s;
    QTest::newRow("units in part") << u"DayMinUnits=1.5"_s << u"is not a whole number"_s;
    QTest::newRow("applicants below 0")
        << u"DayMaxApplicants=-1"_s << u"DayMaxApplicants: \"-1\" is not a whole number"_s;
    QTest::newRow("applicants in words") << u"DayMaxApplicants=many"_s << u"not a whole number"_s;
    QTest::newRow("a count of 0") << u"DayCount=0"_s << u"test.ini:1: DayCount: \"0\" is below 1"_s;
    QTest::newRow("a count too large for the program")
        << u"DayCount=12345678901"_s << u"is not a whole number"_s;
    QTest::newRow("no count") << u"DayCount="_s << u"DayCount: \"\" is not a whole number"_s;
    QTest::newRow("notifications yes")
        << u"Notifications=yes"_s << u"test.ini:1: Notifications: \"yes\" is neither on nor off"_s;
    QTest::newRow("no notifications value") << u"Notifications="_s << u"is neither on nor off"_s;
}

void TestSettings::rejectsBadInput()
{
    QFETCH(QString, text);
    QFETCH(QString, expectedInError);
    QString error;
    QVERIFY(!Settings::fromIni(text, u"test.ini"_s, &error));
    QVERIFY2(error.contains(expectedInError), qPrintable(error));
    // The message must stay on one line, even when it quotes the input.
    QVERIFY(!error.contains(u'\n'));
}

void TestSettings::readsFile()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"s.ini"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Raw bytes are written so that the test fixes the file's encoding as UTF-8, whatever encoding
    // the system uses.
    file.write("CreditsAuthor=\xe5\x88\xb6\xe4\xbd\x9c\xe8\x80\x85\n"); // 制作者 in UTF-8
    // Closing flushes the buffered bytes; without it the read below could find an empty file.
    file.close();
    QString error;
    const auto settings = Settings::fromFile(file.fileName(), &error);
    QVERIFY2(settings, qPrintable(error));
    QCOMPARE(settings->CreditsAuthor, u"制作者"_s);
}

void TestSettings::missingFile()
{
    QString error;
    // The unreadable path leads the message, where the parse errors have source name and line.
    QVERIFY(!Settings::fromFile(u"/nonexistent/mossbell.ini"_s, &error));
    QVERIFY2(error.startsWith(u"/nonexistent/mossbell.ini: cannot read"_s), qPrintable(error));
}

QTEST_APPLESS_MAIN(TestSettings)
#include "tst_settings.moc"
