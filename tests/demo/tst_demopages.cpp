// The demo service's pages read through the program's own page rules, after the same rewrite to
// the old serialised form that the browser host applies: every marker must be where the rules
// look for it, and the seeded data must come out as the service means it.

#include "answerlookup.h"
#include "appliedpagerules.h"
#include "appliedstaterules.h"
#include "catalog.h"
#include "demooptions.h"
#include "documentsnapshot.h"
#include "gbcodec.h"
#include "htmlpages.h"
#include "listpagerules.h"
#include "mainpagerules.h"
#include "settings.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every address the tests build starts with this host and port, which must stay equal to the ones
// in demoSettings(). The settings leave out the scheme, so a changed port here has to be changed
// in all six hosts there too.
const QString Origin = u"http://127.0.0.1:45678"_s;
// A fixed seed gives the same catalogue in each run, which the presence checks and minimum counts
// below rely on. Another value would need those checks run again, since they hold for the
// generated data and not by construction.
constexpr quint32 Seed = 20120601;

Settings demoSettings()
{
    Settings settings;
    settings.Scheme = Settings::AddressScheme::Http;
    settings.TrialHost = u"127.0.0.1:45678/try"_s;
    settings.LoginHost = u"127.0.0.1:45678/login"_s;
    settings.PersonalHost = u"127.0.0.1:45678/i"_s;
    settings.MemberHost = u"127.0.0.1:45678/vip"_s;
    settings.ItemHost = u"127.0.0.1:45678/item"_s;
    settings.MissionHost = u"127.0.0.1:45678/mission"_s;
    return settings;
}

// Starts from an empty text and lets withAppliedIds write the ids, so that collect() reads them
// back through the same stored form instead of a set made by hand.
QString appliedText(const QStringList &ids)
{
    return withAppliedIds(QString(), ids);
}

struct Collection
{
    // Kept in reading order, page after page. The tests compare it with expectedEntries() as a
    // list, so a changed order fails just as a missing offer does.
    QList<TrialEntry> accepted;
    int endedOnPage = 0; // the page whose reading ended the category, 0 when none did
};

// Reads every page of a category in order, as the collection does, with the seen-ids set carried
// from page to page.
Collection collect(const Catalog &catalog, const Category &category, bool noMarkers = false)
{
    Collection collection;
    QSet<QString> seen;
    const QSet<QString> applied = appliedIdSet(appliedText(catalog.seededApplied()));
    // Page numbers count from 1, as the list page takes them, while category.pages is indexed from
    // 0.
    for (int page = 1; page <= int(category.pages.size()); ++page) {
        const QString html
            = HtmlPages::renderedListPage({Origin, {}, noMarkers}, catalog, category.id, page);
        const ListPageCut cut
            = cutTrialList(DocumentSnapshot::fromHtml(html).pageText(), seen, applied);
        // The ids are added once the page has been cut, so an offer shown again at the top of the
        // next page is already known there. Only accepted offers are remembered; the others are
        // judged afresh if they come up again.
        for (const TrialEntry &entry : cut.accepted)
            seen.insert(entry.id);
        collection.accepted += cut.accepted;
        // Reading goes on after an end so that the first one is what gets recorded. A category of
        // four pages that ended early on page 2 gives 2 here, and the comparison with its page
        // count then fails.
        if (cut.ended && collection.endedOnPage == 0)
            collection.endedOnPage = page;
    }
    return collection;
}

// What the collection of a category should give: every running offer, once, that someone has
// applied for, whose id is longer than four digits and that the user has not applied for.
QList<TrialEntry> expectedEntries(const Catalog &catalog, const Category &category)
{
    QList<TrialEntry> expected;
    QSet<QString> listed;
    for (const QStringList &ids : category.pages) {
        for (const QString &id : ids) {
            const Trial &trial = *catalog.trial(id);
            // The conditions restate the collecting rules without calling them, so the two can
            // disagree. An id of four characters is dropped and one of five is kept. An offer
            // skipped here needs no entry in listed, because the same conditions skip it again on
            // a later page.
            if (listed.contains(id) || trial.ended || trial.applicants == 0 || id.size() <= 4
                || catalog.seededApplied().contains(id))
                continue;
            listed.insert(id);
            // The numbers become plain decimal text and the price stays as the catalogue writes
            // it, because the entries cut from a page hold text and are compared field by field.
            expected.append({id, trial.name, trial.price, QString::number(trial.units),
                             QString::number(trial.applicants)});
        }
    }
    return expected;
}

// The words by which the program reads a reply's outcome: the site's own frame around a page must
// hold none of them, or the frame would answer for the service.
const QStringList ReplyWords = {u"成功"_s, u"失败"_s, u"已结束"_s, u"验证"_s, u"请稍后再试"_s,
                                u"繁忙"_s, u"火爆"_s, u"已申请"_s, u"上限"_s};

// The text of the first element whose class list holds `marker`, and where its start tag begins;
// -1 when there is none. The demo's pages hold no markup inside these elements.
std::pair<QString, qsizetype> elementText(const QString &html, const QString &marker)
{
    const QRegularExpression element(u"<(\\w+) class=\"[^\"]*\\b"_s
                                     + QRegularExpression::escape(marker)
                                     + u"\\b[^\"]*\"[^>]*>([^<]*)</\\1>"_s);
    const QRegularExpressionMatch match = element.match(html);
    return match.hasMatch() ? std::pair {match.captured(2), match.capturedStart()}
                            : std::pair {QString(), qsizetype(-1)};
}

// Takes a page the way the browser host would hand it over: the snapshot's serialised body, the
// address it was loaded from and the current caption. A test must pass the address that belongs to
// the page as well as its html, since both go into the decision.
MainPageActions readMainPage(const QString &html, const QString &address)
{
    const DocumentSnapshot snapshot = DocumentSnapshot::fromHtml(html);
    const QString body = snapshot.bodyInnerHtml().toString();
    MainPageInput input;
    input.body = body;
    input.address = address;
    // The coin page's caption is built on this text, so coinPageShowsTheTotal expects it unchanged
    // in front of the status parts.
    input.caption = u"Mossbell V1.2"_s;
    return decideMainPage(input, demoSettings());
}

} // namespace

class TestDemoPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogueIsSeeded();
    void catalogueHoldsTheCasesTheRulesMeet();
    void listPagesCollectEveryOffer();
    void largeCategoryCollects();
    void trialPagesPrepareTheAnswer();
    void limitReachedPageStopsTheBatch();
    void shopPagesGiveTheAnswer();
    void coinPageShowsTheTotal_data();
    void coinPageShowsTheTotal();
    void personalCentreRecognisesLogin();
    void appliedPagesYieldEveryId();
    void appliedPagesTellEachState();
    void everyNameIsGb2312();
    void pagesWithoutMarkersAreNotRecognised();
    void trialPagesCarryChangingLines_data();
    void trialPagesCarryChangingLines();
    void changingLinesFollowTheSeed();
    void resultPageGivesTheAnswer_data();
    void resultPageGivesTheAnswer();
    void options_data();
    void options();
    void faultsOfSeveralTrials_data();
    void faultsOfSeveralTrials();
};

void TestDemoPages::catalogueIsSeeded()
{
    const Catalog first(Seed);
    const Catalog again(Seed);
    const Catalog other(Seed + 1);
    QList<int> ids;
    for (const Category &category : first.categories())
        ids.append(category.id);
    // The order counts as well as the ids: largeCategoryCollects picks its category by position,
    // where index 2 is category 58.
    QCOMPARE(ids, (QList<int> {1, 100, 58, 40, 21, 82, 110, 75, 122}));
    for (qsizetype k = 0; k < first.categories().size(); ++k) {
        QCOMPARE(first.categories().at(k).pages, again.categories().at(k).pages);
        // Another seed must change each category's pages, so a seed that reached only some of them
        // would fail here.
        QVERIFY(first.categories().at(k).pages != other.categories().at(k).pages);
    }
    QCOMPARE(first.seededApplied(), again.seededApplied());
}

// Guards the other tests against passing for want of data. The flags gather over the whole
// catalogue and are checked at the end, so each special case has to turn up once somewhere, not in
// each category.
void TestDemoPages::catalogueHoldsTheCasesTheRulesMeet()
{
    const Catalog catalog(Seed);
    bool zeroApplicants = false, shortId = false, price99 = false, price1299 = false,
         longName = false, appliedListed = false, reportTrial = false, questionTrial = false;
    for (const Category &category : catalog.categories()) {
        QVERIFY2(category.pages.size() >= 3 && category.pages.size() <= 5,
                 qPrintable(category.name));
        for (qsizetype page = 0; page < category.pages.size(); ++page) {
            const QStringList &ids = category.pages.at(page);
            QVERIFY(ids.size() <= 56);
            // Pages before the last must hold no ended offer, because one could end the category
            // early. On the last page only the final offer is required to have ended, which gives
            // the collection its stopping point. Both branches call last(), so no page may be
            // empty.
            if (page + 1 < category.pages.size()) {
                // The last offer of a page shows again at the top of the next.
                QCOMPARE(category.pages.at(page + 1).first(), ids.last());
                for (const QString &id : ids)
                    QVERIFY(!catalog.trial(id)->ended);
            } else {
                QVERIFY(catalog.trial(ids.last())->ended);
            }
            for (const QString &id : ids) {
                const Trial &trial = *catalog.trial(id);
                zeroApplicants |= trial.applicants == 0;
                shortId |= id.size() == 4;
                // Prices are compared as text, two decimals included, so a catalogue that wrote 99
                // instead of 99.00 would not count.
                price99 |= trial.price == u"99.00";
                price1299 |= trial.price == u"1299.50";
                longName |= trial.name.size() >= 40;
                // Without such an offer in a list, the part of the collection that leaves out what
                // the user has applied for would go untested.
                appliedListed |= catalog.seededApplied().contains(id);
                reportTrial |= trial.kind == Trial::Kind::Report;
                questionTrial |= trial.kind == Trial::Kind::Question;
            }
        }
    }
    QVERIFY(zeroApplicants);
    QVERIFY(shortId);
    QVERIFY(price99);
    QVERIFY(price1299);
    QVERIFY(longName);
    QVERIFY(appliedListed);
    QVERIFY(reportTrial);
    QVERIFY(questionTrial);
    // With ten rows to a page, 20 ids are the fewest that are sure to fill the two pages
    // appliedPagesYieldEveryId asks for.
    QVERIFY(catalog.seededApplied().size() >= 20);
}

void TestDemoPages::listPagesCollectEveryOffer()
{
    const Catalog catalog(Seed);
    for (const Category &category : catalog.categories()) {
        const Collection collection = collect(catalog, category);
        QCOMPARE(collection.accepted, expectedEntries(catalog, category));
        // Only the ended offers at the end of the last page end the category.
        QCOMPARE(collection.endedOnPage, int(category.pages.size()));
    }
}

void TestDemoPages::largeCategoryCollects()
{
    // The soak test's size: 60 pages of 50 offers.
    const Catalog catalog(Seed, {60, 50});
    const Category &category = catalog.categories().at(2);
    const Collection collection = collect(catalog, category);
    QCOMPARE(collection.accepted, expectedEntries(catalog, category));
    // The comparison above would also hold for two lists that are both too short, so the size is
    // checked by itself. Sixty pages of 50 list 3000 offers; the floor leaves 200 for repeats at
    // page tops and for offers the rules pass over.
    QVERIFY(collection.accepted.size() >= 2800);
    QCOMPARE(collection.endedOnPage, 60);
}

// Walks the first page of each category and splits by the kind of trial. A report trial gets its
// fixed answer at once and needs no lookup; a question trial gives a key and the shop page to look
// it up on, which is where shopPagesGiveTheAnswer takes over.
void TestDemoPages::trialPagesPrepareTheAnswer()
{
    const Catalog catalog(Seed);
    const Settings settings = demoSettings();
    int questions = 0, reports = 0;
    for (const Category &category : catalog.categories()) {
        for (const QString &id : category.pages.first()) {
            const Trial &trial = *catalog.trial(id);
            const QString address = Origin + u"/try/item.htm?id="_s + id;
            const MainPageActions actions = readMainPage(
                HtmlPages::trialPage({Origin, u"alice"_s, false}, catalog, trial, {}), address);
            QVERIFY(!actions.stopBatch);
            if (trial.kind == Trial::Kind::Report) {
                ++reports;
                QCOMPARE(actions.answer, std::optional<QString>(u"试用报告"_s));
                QVERIFY(!actions.lookupAddress);
            } else {
                ++questions;
                // The key comes out in lower case, whatever case the catalogue holds it in. The
                // shop page test passes it on in that same form.
                QCOMPARE(actions.questionKey, std::optional<QString>(trial.questionKey.toLower()));
                QCOMPARE(actions.lookupAddress,
                         std::optional<QString>(u"http://"_s + settings.ItemHost
                                                + u"/item.htm?id="_s + trial.shopItemId));
            }
        }
    }
    // Shows that both branches really ran; with only one kind of trial on the first pages, half of
    // the checks would be skipped without notice.
    QVERIFY(questions > 10 && reports > 10);
}

void TestDemoPages::limitReachedPageStopsTheBatch()
{
    const Catalog catalog(Seed);
    const Trial &trial = *catalog.trial(catalog.categories().first().pages.first().first());
    // The second flag in the last braces is what sets this page apart. The same trial with empty
    // braces is among those trialPagesPrepareTheAnswer reads, and there the batch must not stop.
    const QString page
        = HtmlPages::trialPage({Origin, u"alice"_s, false}, catalog, trial, {false, true});
    QVERIFY(readMainPage(page, Origin + u"/try/item.htm?id="_s + trial.id).stopBatch);
}

void TestDemoPages::shopPagesGiveTheAnswer()
{
    const Catalog catalog(Seed);
    QSet<int> layouts;
    int checked = 0;
    for (const Category &category : catalog.categories()) {
        for (const QStringList &ids : category.pages) {
            for (const QString &id : ids) {
                const Trial &trial = *catalog.trial(id);
                // Report trials have no question to look up, so only question trials lead to a
                // shop item.
                if (trial.kind != Trial::Kind::Question)
                    continue;
                const ShopItem &item = *catalog.shopItem(trial.shopItemId);
                layouts.insert(int(item.layout));
                const DocumentSnapshot snapshot
                    = DocumentSnapshot::fromHtml(HtmlPages::shopPage({Origin, {}, false}, item));
                const auto answer
                    = answerFromShopPage(snapshot.bodyInnerHtml(), trial.questionKey.toLower());
                // The answer is optional, and an empty one never equals a text, so an answer that
                // was not found fails here too and shows as "-" in the message.
                QVERIFY2(answer == trial.answer,
                         qPrintable(trial.questionKey + u" -> "_s + answer.value_or(u"-"_s)
                                    + u" expected "_s + trial.answer));
                // Counts checks, not distinct trials: an offer repeated on the next page is
                // checked and counted twice.
                ++checked;
            }
        }
    }
    // The set gathers the layouts met on the way, so the run counts only if the answer was found
    // in three different ones.
    QCOMPARE(layouts.size(), 3);
    QVERIFY(checked > 100);
}

void TestDemoPages::coinPageShowsTheTotal_data()
{
    QTest::addColumn<int>("coins");
    QTest::addColumn<int>("streak");
    QTest::newRow("small") << 35 << 1;
    QTest::newRow("seeded") << 1305 << 3;
    // A total of seven digits shows that the caption gives the number without grouping signs:
    // 1234567 must come out as it stands.
    QTest::newRow("long streak") << 1234567 << 120;
}

void TestDemoPages::coinPageShowsTheTotal()
{
    QFETCH(int, coins);
    QFETCH(int, streak);
    const MainPageActions actions
        = readMainPage(HtmlPages::memberPage({Origin, u"alice"_s, false}, coins, streak, 40),
                       Origin + u"/vip/vip_home.htm"_s);
    // The status parts follow the base caption after one space. For the row "small" the whole text
    // is "Mossbell V1.2 [已登录][金币已领,总额为：35]"; the streak is put on the page but must not get into
    // the caption.
    QCOMPARE(actions.caption,
             std::optional<QString>(u"Mossbell V1.2 [已登录][金币已领,总额为："_s
                                    + QString::number(coins) + u"]"_s));
    QVERIFY(actions.returnToTrialCentre);
}

void TestDemoPages::personalCentreRecognisesLogin()
{
    const MainPageActions actions = readMainPage(
        HtmlPages::personalPage({Origin, u"alice"_s, false}), Origin + u"/i/my_taobao.htm"_s);
    QVERIFY(actions.startScan);
}

void TestDemoPages::appliedPagesYieldEveryId()
{
    const Catalog catalog(Seed);
    const QStringList &ids = catalog.seededApplied();
    // Divides by ten and rounds up: 20 ids give 2 pages and 21 give 3.
    const int pages = int((ids.size() + 9) / 10);
    QVERIFY(pages >= 2);
    QString applied;
    // Goes one page past the end on purpose. No rows are left there, so the page must give no new
    // ids and still be reported as the last.
    for (int page = 1; page <= pages + 1; ++page) {
        QList<HtmlPages::AppliedRow> rows;
        // Page 2 takes the rows from index 10 to 19. The bound on ids.size() cuts the last page
        // short and leaves the page after it empty.
        for (qsizetype k = (page - 1) * 10; k < ids.size() && k < page * 10; ++k)
            rows.append({catalog.trial(ids.at(k)), u"2012-05-30"_s, u"审核中"_s});
        const QString html = HtmlPages::appliedPage({Origin, u"alice"_s, false}, rows, page, pages);
        QVERIFY(GbCodec::toGb2312(html));
        const AppliedPageRead read
            = readAppliedPage(html.toLower(), demoSettings().TrialHost, applied);
        applied = withAppliedIds(applied, read.newIds);
        QCOMPARE(read.lastPage, page >= pages);
        // Every row's id is read, whichever link form the row uses.
        QCOMPARE(read.newIds.size(), rows.size());
    }
    // The total after all pages must match the seeded list, which shows that carrying the text
    // from page to page neither lost an id nor counted one twice.
    QCOMPARE(appliedIdCount(applied), ids.size());
}

// Every seeded trial's state and deadline come out of its entry as the service means them, though
// every entry says "申请成功" in its boilerplate and the last page has one entry only, above notes
// that say it too.
void TestDemoPages::appliedPagesTellEachState()
{
    const Catalog catalog(Seed);
    const QStringList &ids = catalog.seededApplied();
    const int pages = int((ids.size() + 9) / 10);
    QVERIFY(ids.size() % 10 == 1);
    AppliedPageTemplate pageTemplate;
    QList<AppliedTrial> trials;
    for (int page = 1; page <= pages; ++page) {
        QList<HtmlPages::AppliedRow> rows;
        for (qsizetype k = (page - 1) * 10; k < ids.size() && k < page * 10; ++k)
            rows.append(HtmlPages::appliedRow(catalog.trial(ids.at(k)), u"2012-05-30"_s,
                                              Catalog::seededOutcome(k)));
        const QString html = HtmlPages::appliedPage({Origin, u"alice"_s, false}, rows, page, pages);
        QVERIFY(html.count(u"申请成功"_s) > rows.size());
        const AppliedStatesRead read
            = readAppliedStates(html, demoSettings().TrialHost, pageTemplate);
        pageTemplate = read.pageTemplate;
        trials += read.trials;
    }
    QCOMPARE(trials.size(), ids.size());
    QStringList wins;
    for (qsizetype k = 0; k < ids.size(); ++k) {
        const AppliedOutcome outcome = Catalog::seededOutcome(k);
        const AppliedTrial &trial = trials.at(k);
        QCOMPARE(trial.id, ids.at(k));
        QCOMPARE(trial.name, catalog.trial(ids.at(k))->name);
        QCOMPARE(appliedStateName(trial.state), outcome.state);
        QCOMPARE(trial.deadline, outcome.deadline);
        if (trial.state == AppliedState::ToClaim)
            wins.append(trial.deadline);
    }
    QCOMPARE(wins, (QStringList {u"2027-01-20"_s, u"3 天内"_s, u"2027-01-25 23:59"_s}));
}

void TestDemoPages::everyNameIsGb2312()
{
    // Any trial may be applied for during a run and then listed on a GB2312 page.
    const Catalog catalog(Seed, {60, 50});
    for (const Category &category : catalog.categories())
        for (const QStringList &ids : category.pages)
            for (const QString &id : ids)
                QVERIFY2(GbCodec::toGb2312(catalog.trial(id)->name + catalog.trial(id)->shop),
                         qPrintable(catalog.trial(id)->name));
    // The applied trials are checked on their own, so the test does not depend on their also being
    // listed in a category.
    for (const QString &id : catalog.seededApplied())
        QVERIFY(GbCodec::toGb2312(catalog.trial(id)->name + catalog.trial(id)->shop));
}

void TestDemoPages::pagesWithoutMarkersAreNotRecognised()
{
    const Catalog catalog(Seed);
    // The third field leaves the markers out. The addresses below are the ones under which marked
    // pages are recognised elsewhere in this class, so the address cannot be why nothing is found.
    const HtmlPages::Context plain {Origin, u"alice"_s, true};
    const Category &category = catalog.categories().first();
    QVERIFY(!cutTrialList(DocumentSnapshot::fromHtml(
                              HtmlPages::renderedListPage(plain, catalog, category.id, 1))
                              .pageText(),
                          {}, {})
                 .recognised);
    const Trial &trial = *catalog.trial(category.pages.first().first());
    const MainPageActions item = readMainPage(HtmlPages::trialPage(plain, catalog, trial, {}),
                                              Origin + u"/try/item.htm?id="_s + trial.id);
    QVERIFY(!item.answer && !item.lookupAddress && !item.questionKey);
    // No caption at all may come back, not even the base text that was passed in.
    QVERIFY(!readMainPage(HtmlPages::memberPage(plain, 100, 2, 20), Origin + u"/vip/vip_home.htm"_s)
                 .caption);
    QVERIFY(
        !readMainPage(HtmlPages::personalPage(plain), Origin + u"/i/my_taobao.htm"_s).startScan);
}

void TestDemoPages::trialPagesCarryChangingLines_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("report"); // a report trial, or one with a question
    QTest::addColumn<bool>("limitReached");
    QTest::addColumn<bool>("noMarkers");
    QTest::newRow("question") << u"alice"_s << false << false << false;
    QTest::newRow("report") << u"alice"_s << true << false << false;
    QTest::newRow("logged out") << QString() << false << false << false;
    QTest::newRow("limit reached") << u"alice"_s << false << true << false;
    QTest::newRow("without markers") << u"alice"_s << true << false << true;
}

// The news line and the viewer line show their first texts in the page as served, outside the
// application box, which stays closed with its empty reply line inside.
void TestDemoPages::trialPagesCarryChangingLines()
{
    QFETCH(QString, user);
    QFETCH(bool, report);
    QFETCH(bool, limitReached);
    QFETCH(bool, noMarkers);
    const Catalog catalog(Seed);
    const Trial::Kind kind = report ? Trial::Kind::Report : Trial::Kind::Question;
    const Trial *trial = nullptr;
    for (const QString &id : catalog.categories().first().pages.first())
        if (catalog.trial(id)->kind == kind && !catalog.trial(id)->ended)
            trial = catalog.trial(id);
    QVERIFY(trial);
    const QString html
        = HtmlPages::trialPage({Origin, user, noMarkers}, catalog, *trial, {false, limitReached});

    const auto [news, newsAt] = elementText(html, u"J_News"_s);
    const auto [viewer, viewerAt] = elementText(html, u"J_Views"_s);
    QVERIFY(newsAt >= 0 && viewerAt >= 0);
    QCOMPARE(news, HtmlPages::newsLine(*trial));
    QCOMPARE(viewer, HtmlPages::viewerLine(*trial));
    static const QRegularExpression newsForm(u"^\\S\\*\\*\\*\\S 刚刚成功申请了该试用$"_s);
    static const QRegularExpression viewerForm(
        u"^已有 [1-9][0-9]{0,2}(,[0-9]{3})* 人浏览，[1-9][0-9]{0,2}(,[0-9]{3})* 人关注$"_s);
    QVERIFY2(newsForm.match(news).hasMatch(), qPrintable(news));
    QVERIFY2(viewerForm.match(viewer).hasMatch(), qPrintable(viewer));
    QCOMPARE(html.count(u"J_News"_s), 1);
    QCOMPARE(html.count(u"J_Views"_s), 1);

    // Near the summary: after the trial's name, before its figures.
    const qsizetype title = html.indexOf(u"<h1 class=\"title\">"_s);
    const qsizetype figures = html.indexOf(u"<ul class=\"attrs\">"_s);
    QVERIFY(title >= 0 && title < newsAt && viewerAt < figures);

    const QString boxStart = u"<div class=\"apply-box J_ApplyBox\" style=\"display:none\">"_s;
    const qsizetype boxAt = html.indexOf(boxStart);
    QVERIFY(boxAt >= 0);
    QCOMPARE(html.count(u"J_ApplyBox"_s), 1);
    const qsizetype boxEnd = html.indexOf(u"</div>"_s, boxAt);
    const QString box = html.sliced(boxAt, boxEnd - boxAt);
    QCOMPARE(box.count(u"<div"_s), 1); // no box within, so its end is the first after it
    const auto [result, resultAt] = elementText(html, u"J_ApplyResult"_s);
    QVERIFY(resultAt > boxAt && resultAt < boxEnd);
    QVERIFY(result.isEmpty());
    for (const qsizetype line : {newsAt, viewerAt})
        QVERIFY(line < boxAt || line > boxEnd);
}

// The lines' first texts come from the trial, so that every run of a seed serves the same, and
// trials show different names.
void TestDemoPages::changingLinesFollowTheSeed()
{
    const Catalog catalog(Seed);
    const Catalog again(Seed);
    QSet<QString> names;
    for (const QString &id : catalog.categories().first().pages.first()) {
        const QString page
            = HtmlPages::trialPage({Origin, u"alice"_s, false}, catalog, *catalog.trial(id), {});
        QCOMPARE(page,
                 HtmlPages::trialPage({Origin, u"alice"_s, false}, again, *again.trial(id), {}));
        names.insert(elementText(page, u"J_News"_s).first.section(u' ', 0, 0));
    }
    QVERIFY2(names.size() >= 3, qPrintable(QStringList(names.cbegin(), names.cend()).join(u' ')));
}

void TestDemoPages::resultPageGivesTheAnswer_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("message");
    QTest::newRow("accepted") << u"alice"_s << u"申请成功，请等待审核"_s;
    QTest::newRow("refused") << u"alice"_s << u"申请失败：该试用仅限新用户申请。"_s;
    QTest::newRow("asked to wait") << u"alice"_s << u"活动太火爆了，请稍后再试"_s;
    QTest::newRow("logged out since") << QString() << u"申请成功，请等待审核"_s;
}

// The result page is a page of the site, with its frame, and says the service's message in its
// box; nothing else on it holds a word the program reads an outcome by.
void TestDemoPages::resultPageGivesTheAnswer()
{
    QFETCH(QString, user);
    QFETCH(QString, message);
    const Catalog catalog(Seed);
    const Trial &trial = *catalog.trial(catalog.categories().at(1).pages.first().first());
    const HtmlPages::Context context {Origin, user, false};
    const QString html = HtmlPages::resultPage(context, trial, message);
    const DocumentSnapshot snapshot = DocumentSnapshot::fromHtml(html);
    QCOMPARE(snapshot.title(), u"申请结果 - 试用中心"_s);

    const QRegularExpression box(
        u"<div class=\"result-box\">\n<p class=\"result-text\">([^<]*)"
        "<span class=\"result-message J_ResultMessage\">([^<]*)</span></p>"_s);
    const QRegularExpressionMatch shown = box.match(html);
    QVERIFY(shown.hasMatch());
    QCOMPARE(shown.captured(1) + shown.captured(2), u"申请结果："_s + message);
    QCOMPARE(html.count(message), 1);
    // Links back to the trial and to the trial centre.
    const QString base = Origin + u"/try"_s;
    QVERIFY(snapshot.anchorCount(base + u"/item.htm?id="_s + trial.id) >= 1);
    QVERIFY(snapshot.anchorCount(base) >= 1);

    // The site's frame, as its other pages carry it: the nav and header of the home page, the
    // footer of every page.
    const QString home = HtmlPages::homePage(context, catalog);
    const auto top = [](const QString &page) {
        const qsizetype nav = page.indexOf(u"<div class=\"site-nav\">"_s);
        return nav < 0 ? QString()
                       : page.sliced(nav, page.indexOf(u"<div class=\"page\">"_s) - nav);
    };
    const auto bottom = [](const QString &page) {
        return page.sliced(page.indexOf(u"<div class=\"footer\">"_s));
    };
    QVERIFY(top(html).contains(u"<div class=\"header\">"_s));
    QCOMPARE(top(html), top(home));
    QCOMPARE(bottom(html), bottom(home));

    QString withoutMessage = html;
    withoutMessage.remove(message);
    for (const QString &word : ReplyWords)
        QVERIFY2(!withoutMessage.contains(word), qPrintable(word));
}

void TestDemoPages::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("valid");
    QTest::newRow("none") << QStringList() << true;
    QTest::newRow("all") << QStringList {
        u"--port"_s,  u"0"_s,          u"--seed"_s,  u"7"_s,       u"--daily-limit"_s,
        u"3"_s,       u"--password"_s, u"pw"_s,      u"--fault"_s, u"slow:200"_s,
        u"--fault"_s, u"status:503"_s, u"--pages"_s, u"60"_s,      u"--offers-per-page"_s,
        u"50"_s} << true;
    QTest::newRow("unknown option") << QStringList {u"--colour"_s} << false;
    QTest::newRow("missing value") << QStringList {u"--port"_s} << false;
    QTest::newRow("port not a number") << QStringList {u"--port"_s, u"http"_s} << false;
    QTest::newRow("port too big") << QStringList {u"--port"_s, u"70000"_s} << false;
    QTest::newRow("unknown fault") << QStringList {u"--fault"_s, u"flood"_s} << false;
    QTest::newRow("slow without time") << QStringList {u"--fault"_s, u"slow"_s} << false;
    QTest::newRow("status not an error") << QStringList {u"--fault"_s, u"status:200"_s} << false;
    QTest::newRow("reset with argument") << QStringList {u"--fault"_s, u"reset:1"_s} << false;
    QTest::newRow("late and failing shop pages, endless category, late offers")
        << QStringList {u"--fault"_s, u"shopfail:12345678"_s, u"--fault"_s, u"shopslow:2500"_s,
                        u"--fault"_s, u"endless:58"_s,        u"--fault"_s, u"slowlist:1800"_s}
        << true;
    QTest::newRow("shopfail of a short trial id")
        << QStringList {u"--fault"_s, u"shopfail:1234"_s} << true;
    QTest::newRow("shopfail without a trial") << QStringList {u"--fault"_s, u"shopfail"_s} << false;
    QTest::newRow("shopfail of no trial id")
        << QStringList {u"--fault"_s, u"shopfail:12ab"_s} << false;
    QTest::newRow("shopfail of six digits")
        << QStringList {u"--fault"_s, u"shopfail:123456"_s} << false;
    QTest::newRow("shopslow of no time") << QStringList {u"--fault"_s, u"shopslow:0"_s} << false;
    QTest::newRow("slowlist of no number") << QStringList {u"--fault"_s, u"slowlist:2s"_s} << false;
    QTest::newRow("endless of no category") << QStringList {u"--fault"_s, u"endless:2"_s} << false;
    QTest::newRow("endless without a category")
        << QStringList {u"--fault"_s, u"endless:"_s} << false;
    QTest::newRow("latelist of a category") << QStringList {u"--fault"_s, u"latelist:1"_s} << true;
    QTest::newRow("latelist of no category")
        << QStringList {u"--fault"_s, u"latelist:2"_s} << false;
    QTest::newRow("the replies' faults")
        << QStringList {u"--fault"_s, u"alertreply:12345678"_s,    u"--fault"_s, u"busy:1234"_s,
                        u"--fault"_s, u"appliedbefore:87654321"_s, u"--fault"_s, u"latelogin:2"_s}
        << true;
    QTest::newRow("alertreply without a trial")
        << QStringList {u"--fault"_s, u"alertreply"_s} << false;
    QTest::newRow("busy of no trial id") << QStringList {u"--fault"_s, u"busy:12ab"_s} << false;
    QTest::newRow("appliedbefore of six digits")
        << QStringList {u"--fault"_s, u"appliedbefore:123456"_s} << false;
    QTest::newRow("latelogin of no applications")
        << QStringList {u"--fault"_s, u"latelogin:0"_s} << false;
    QTest::newRow("submits too soon, and their wall")
        << QStringList {u"--fault"_s, u"mingap:5000"_s, u"--fault"_s, u"busywall:3"_s} << true;
    QTest::newRow("mingap of no time") << QStringList {u"--fault"_s, u"mingap:0"_s} << false;
    QTest::newRow("mingap without time") << QStringList {u"--fault"_s, u"mingap"_s} << false;
    QTest::newRow("busywall of no answers") << QStringList {u"--fault"_s, u"busywall:0"_s} << false;
    QTest::newRow("busywall of no number") << QStringList {u"--fault"_s, u"busywall:x"_s} << false;
    QTest::newRow("result pages and silent replies of several trials")
        << QStringList {u"--fault"_s, u"resultpage:12345678"_s,
                        u"--fault"_s, u"resultpage:1234"_s,
                        u"--fault"_s, u"silentreply:87654321"_s,
                        u"--fault"_s, u"silentreply:23456789"_s}
        << true;
    QTest::newRow("late and rewritten replies of several trials")
        << QStringList {u"--fault"_s, u"latereply:12345678"_s, u"--fault"_s, u"latereply:1234"_s,
                        u"--fault"_s, u"rerender:87654321"_s,  u"--fault"_s, u"rerender:12345678"_s}
        << true;
    QTest::newRow("a limit that trial pages do not show")
        << QStringList {u"--fault"_s, u"quietlimit"_s} << true;
    QTest::newRow("quietlimit with an argument")
        << QStringList {u"--fault"_s, u"quietlimit:1"_s} << false;
    QTest::newRow("latereply of no trial id")
        << QStringList {u"--fault"_s, u"latereply:12ab"_s} << false;
    QTest::newRow("rerender without a trial") << QStringList {u"--fault"_s, u"rerender"_s} << false;
    QTest::newRow("resultpage without a trial")
        << QStringList {u"--fault"_s, u"resultpage"_s} << false;
    QTest::newRow("resultpage of an empty id")
        << QStringList {u"--fault"_s, u"resultpage:"_s} << false;
    QTest::newRow("resultpage of no trial id")
        << QStringList {u"--fault"_s, u"resultpage:12ab5678"_s} << false;
    QTest::newRow("silentreply without a trial")
        << QStringList {u"--fault"_s, u"silentreply"_s} << false;
    QTest::newRow("silentreply of six digits")
        << QStringList {u"--fault"_s, u"silentreply:123456"_s} << false;
    QTest::newRow("a second silentreply of no trial id")
        << QStringList {u"--fault"_s, u"silentreply:12345678"_s, u"--fault"_s, u"silentreply:x"_s}
        << false;
    QTest::newRow("pages alone") << QStringList {u"--pages"_s, u"60"_s} << false;
    QTest::newRow("negative limit") << QStringList {u"--daily-limit"_s, u"-1"_s} << false;
}

void TestDemoPages::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, valid);
    const auto parsed = DemoOptions::parse(arguments);
    // Parsing gives either the options or an error text. A mismatch leaves the test here, so the
    // text below is fetched only when no options are held.
    QCOMPARE(std::holds_alternative<DemoOptions>(parsed), valid);
    if (!valid) {
        const QString error = std::get<QString>(parsed);
        QVERIFY(!error.isEmpty() && !error.contains(u'\n'));
    }
    // The usage line names every fault that is taken, in the form it is written.
    for (qsizetype k = 1; valid && k < arguments.size(); ++k) {
        // Only the argument right after --fault is a fault. For "slow:200" the colon is at index
        // 4, so the usage text is searched for "slow:", without the value. Rejected rows skip this
        // loop, as their faults need not be known.
        if (arguments.at(k - 1) == u"--fault") {
            const QString fault = arguments.at(k);
            const qsizetype colon = fault.indexOf(u':');
            QVERIFY2(
                DemoOptions::usage().contains(colon < 0 ? fault + u": "_s : fault.first(colon + 1)),
                qPrintable(fault));
        }
    }
}

void TestDemoPages::faultsOfSeveralTrials_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("resultPages");
    QTest::addColumn<QStringList>("silentReplies");
    QTest::newRow("none") << QStringList {u"--fault"_s, u"refuse:12345678"_s} << QStringList()
                          << QStringList();
    QTest::newRow("one of each") << QStringList {u"--fault"_s, u"resultpage:12345678"_s,
                                                 u"--fault"_s, u"silentreply:1234"_s}
                                 << QStringList {u"12345678"_s} << QStringList {u"1234"_s};
    QTest::newRow("several, among other faults")
        << QStringList {u"--fault"_s, u"resultpage:11112222"_s,  u"--fault"_s, u"refuse:11112222"_s,
                        u"--fault"_s, u"silentreply:33334444"_s, u"--fault"_s, u"resultpage:5555"_s,
                        u"--fault"_s, u"silentreply:66667777"_s}
        << QStringList {u"11112222"_s, u"5555"_s} << QStringList {u"33334444"_s, u"66667777"_s};
}

// Each resultpage and silentreply fault names one more trial; the other faults stay as they were.
void TestDemoPages::faultsOfSeveralTrials()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, resultPages);
    QFETCH(QStringList, silentReplies);
    const auto parsed = DemoOptions::parse(arguments);
    QVERIFY(std::holds_alternative<DemoOptions>(parsed));
    const DemoOptions::Faults &faults = std::get<DemoOptions>(parsed).faults;
    QCOMPARE(faults.resultPageTrials, resultPages);
    QCOMPARE(faults.silentReplyTrials, silentReplies);
    QCOMPARE(faults.refusedTrial.isEmpty(), !arguments.join(u' ').contains(u"refuse:"_s));
}

// The tests work on texts and documents without an event loop, so no application object is
// created. The moc file is included after it because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_APPLESS_MAIN(TestDemoPages)
#include "tst_demopages.moc"
