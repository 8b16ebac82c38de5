/*
 * Checks how cutTrialList turns the HTML of a list page into accepted, skipped and ended offers,
 * and when listPageArrived takes a page as the answer to a request. Test offers become markup in
 * offerBlock, and listPageFromBlocks sets that markup between a fixed head and tail; a few tests
 * join or alter the markup themselves to shift or drop a marker. The page goes to the cutter with
 * the ids seen earlier and the ids applied for, and the returned ListPageCut is compared. The
 * rules count characters, so the padding is worked out from the real length of the markup. Tests
 * share only constants, so none depends on another having run.
 */
#include "appliedpagerules.h"
#include "listpagerules.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Builds list pages in the form the list browser serialises them: a CR, the page heading with the
// price label, the postage-paid block whose offers begin 900 characters after its title, the
// offers, and the themed block that closes the region.
namespace {

// The defaults make an offer that is accepted once it has an id of five or more digits: applicants
// above 0, a free badge and no ended badge. A test can therefore change one field and know that
// this field caused the result.
struct Offer
{
    QString id;
    QString name = u"试用品"_s;
    QString price = u"99.00"_s;
    QString units = u"5"_s;
    QString applicants = u"12"_s;
    // The "免费" badge also closes an offer for the cutter; without it the offer's text runs on into
    // the next one.
    QString badge = u"<SPAN>免费</SPAN>"_s;
};

Offer offer(const QString &id)
{
    Offer o;
    o.id = id;
    return o;
}

// An ended offer keeps its free-trial badge after the ended one.
Offer endedOffer(const QString &id)
{
    Offer o = offer(id);
    o.badge = u"<SPAN>已结束</SPAN><SPAN>免费</SPAN>"_s;
    return o;
}

// The fields go in unescaped, so a test can put tags into them. The tags around them are the
// markers the cutter searches for, such as "target=_blank>" and "</A>" around the name, so a
// change here can alter what is read.
QString offerBlock(const Offer &o)
{
    return u"<LI class=item><A href=\"http://t/item.htm?id="_s + o.id + u"\" target=_blank>"_s
        + o.name + u"</A><P class=price>原价：<S>"_s + o.price + u"</S></P><P><EM>"_s + o.units
        + u"</EM> 份 <EM class=normal>"_s + o.applicants + u"</EM> 人申请</P>"_s + o.badge
        + u"</LI>"_s;
}

// Keeps each offer's "已结束" window (500 characters after its id) clear of the next offer.
const QString offerGap = u"<DIV class=gap>"_s + QString(500, u'.') + u"</DIV>"_s;

// The price label with the italic "￥" is what makes the page count as a list page. The offers
// write their price as "原价：<S>", so they cannot stand in for it when pageTest replaces this label.
const QString pageHead = u"\r<DIV class=head><P>原价：<i>￥</i></P></DIV><H2>付邮试用</H2>"_s;
// Fills the postage-paid block so that the first offer begins exactly where the region starts.
QString regionPadding()
{
    // The 900 characters count from the first character of the title, so the title and its closing
    // tag use up part of them: 4 + 5 = 9 here, which leaves 891 dots.
    const qsizetype titleAt = pageHead.indexOf(u"付邮试用");
    return QString(900 - (pageHead.size() - titleAt), u'.');
}

// The offer behind the closing title would pass the acceptance rules, so its id shows up in any
// result where the cutter reads past the region.
const QString pageTail = u"<H2>主题试用</H2>"_s + offerBlock(offer(u"99999999"_s));

// Takes finished markup, so a test can damage a block before it goes into the page. With `spaced`
// false the blocks touch, and an offer's 500-character window then reaches into its neighbour.
QString listPageFromBlocks(const QStringList &blocks, bool spaced = true)
{
    QString page = pageHead + regionPadding();
    for (const QString &block : blocks) {
        page += block;
        if (spaced)
            page += offerGap;
    }
    return page + pageTail;
}

QString listPage(const QList<Offer> &offers, bool spaced = true)
{
    QStringList blocks;
    for (const Offer &o : offers)
        blocks.append(offerBlock(o));
    return listPageFromBlocks(blocks, spaced);
}

// Keeps order and duplicates, so a comparison with the result checks both.
QStringList ids(const QList<TrialEntry> &entries)
{
    QStringList result;
    for (const TrialEntry &entry : entries)
        result.append(entry.id);
    return result;
}

// An ended offer whose "已结束" badge begins at `position`, counted from the first digit of its id.
Offer endedOfferWithBadgeAt(const QString &id, qsizetype position)
{
    // The name stands before the badge, so each character added to it moves the badge on by one.
    // The name is emptied first to measure where the badge stands without it.
    Offer o = endedOffer(id);
    o.name.clear();
    const QString block = offerBlock(o);
    const qsizetype idAt = block.indexOf(u"?id=") + 4;
    // Counts from 1 and to the badge's opening SPAN tag, not to the text in it. With a five-digit
    // id the badge stands at 108 without a name, so position 500 needs a name of 392 characters. A
    // position below 108 cannot be reached.
    const qsizetype badgeAt = block.indexOf(o.badge) - idAt + 1;
    o.name = QString(position - badgeAt, u'名');
    return o;
}

} // namespace

// Qt Test runs the private slots in the order declared here; a slot ending in _data fills the
// table for the slot of the same name and is not run as a test itself.
class TestListPageRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldsOfAnOffer();
    void acceptance_data();
    void acceptance();
    void pageTest_data();
    void pageTest();
    void regionStart_data();
    void regionStart();
    void offersAfterTheRegionAreNotRead();
    void endedBadge_data();
    void endedBadge();
    void fieldsMissingInAnOffer_data();
    void fieldsMissingInAnOffer();
    void missingStartMarkerCutsFromAfterItsLength();
    void offerWithoutFreeBadgeTakesTheNextOfferAlong();
    void atMost56OffersPerPage();
    void samePageTwiceAddsNothing();
    void largePage();
    void offerIdsInPageOrder();
    void arrival_data();
    void arrival();
};

void TestListPageRules::fieldsOfAnOffer()
{
    Offer o = offer(u"12345678"_s);
    // The tags inside the name must come back unchanged: fields are cut out as they stand in the
    // page, not turned into plain text.
    o.name = u"<B>新款</B> 保温杯"_s;
    o.price = u"128.50"_s;
    o.units = u"20"_s;
    o.applicants = u"1234"_s;

    const ListPageCut cut = cutTrialList(listPage({o}), {}, {});

    QVERIFY(cut.recognised);
    QVERIFY(!cut.ended);
    QCOMPARE(cut.accepted.size(), 1);
    const TrialEntry expected {u"12345678"_s, o.name, o.price, o.units, o.applicants};
    QCOMPARE(cut.accepted.first(), expected);
}

void TestListPageRules::acceptance_data()
{
    QTest::addColumn<QList<Offer>>("offers");
    QTest::addColumn<QStringList>("seenIds");
    QTest::addColumn<QString>("appliedIds");
    QTest::addColumn<QStringList>("acceptedIds");

    Offer noApplicants = offer(u"22222"_s);
    noApplicants.applicants = u"0"_s;
    Offer applicantsNotANumber = offer(u"33333"_s);
    // The text contains a 5 but starts with a tag, so it does not count as a number and the offer
    // is turned down just like one with 0 applicants.
    applicantsNotANumber.applicants = u"<B>5</B>"_s;

    QTest::newRow("running offers in page order")
        << QList<Offer> {offer(u"12345"_s), offer(u"23456789"_s)} << QStringList() << QString()
        << QStringList {u"12345"_s, u"23456789"_s};
    QTest::newRow("applicants 0 or not a number")
        << QList<Offer> {noApplicants, applicantsNotANumber, offer(u"44444"_s)} << QStringList()
        << QString() << QStringList {u"44444"_s};
    QTest::newRow("id of 4 digits, no number after ?id=")
        << QList<Offer> {offer(u"1234"_s), offer(u"abc"_s), offer(u"12345"_s)} << QStringList()
        << QString() << QStringList {u"12345"_s};
    // The id is compared and handed on without its zeros: "0012345" in the page becomes "12345" in
    // the result.
    QTest::newRow("leading zeros are dropped from the id")
        << QList<Offer> {offer(u"0012345"_s)} << QStringList() << QString()
        << QStringList {u"12345"_s};
    // The applied ids come as text with spaces around and between them; the doubled space must not
    // upset appliedIdSet.
    QTest::newRow("applied id") << QList<Offer> {offer(u"12345678"_s), offer(u"23456789"_s)}
                                << QStringList() << u" 11111111  12345678 "_s
                                << QStringList {u"23456789"_s};
    // Ids are compared whole. A plain text search would find 1234567 inside 12345678 and wrongly
    // drop the offer.
    QTest::newRow("prefix of an applied id is not applied")
        << QList<Offer> {offer(u"1234567"_s)} << QStringList() << u" 12345678 "_s
        << QStringList {u"1234567"_s};
    QTest::newRow("seen earlier in the run")
        << QList<Offer> {offer(u"12345"_s), offer(u"23456"_s)} << QStringList {u"12345"_s}
        << QString() << QStringList {u"23456"_s};
    QTest::newRow("part of a seen id is not seen")
        << QList<Offer> {offer(u"12345"_s)} << QStringList {u"123456"_s} << QString()
        << QStringList {u"12345"_s};
    // An accepted id counts as seen for the rest of the same page, so the second 12345 is dropped
    // although the caller passed no seen ids.
    QTest::newRow("same id twice on the page")
        << QList<Offer> {offer(u"12345"_s), offer(u"12345"_s), offer(u"23456"_s)} << QStringList()
        << QString() << QStringList {u"12345"_s, u"23456"_s};
}

void TestListPageRules::acceptance()
{
    QFETCH(QList<Offer>, offers);
    QFETCH(QStringList, seenIds);
    QFETCH(QString, appliedIds);
    QFETCH(QStringList, acceptedIds);

    const QSet<QString> seen(seenIds.cbegin(), seenIds.cend());
    const ListPageCut cut = cutTrialList(listPage(offers), seen, appliedIdSet(appliedIds));

    QVERIFY(cut.recognised);
    QVERIFY(!cut.ended);
    QCOMPARE(ids(cut.accepted), acceptedIds);
}

void TestListPageRules::pageTest_data()
{
    QTest::addColumn<QString>("priceLabel");
    QTest::addColumn<bool>("recognised");

    QTest::newRow("lower-case italics") << u"原价：<i>￥</i>"_s << true;
    QTest::newRow("upper-case italics") << u"原价：<I>￥</I>"_s << true;
    // The label needs the full-width colon; the ASCII one looks much the same but does not match.
    QTest::newRow("ASCII colon") << u"原价:<i>￥</i>"_s << false;
    QTest::newRow("no price label") << u"原价"_s << false;
}

void TestListPageRules::pageTest()
{
    QFETCH(QString, priceLabel);
    QFETCH(bool, recognised);

    // One running and one ended offer, so a recognised page gives one accepted offer and `ended`.
    // An unrecognised page must give neither, although both offers are still in it.
    QString page = listPage({offer(u"12345"_s), endedOffer(u"23456"_s)});
    page.replace(u"原价：<i>￥</i>"_s, priceLabel);
    const ListPageCut cut = cutTrialList(page, {}, {});

    QCOMPARE(cut.recognised, recognised);
    QCOMPARE(cut.ended, recognised);
    QCOMPARE(cut.accepted.size(), recognised ? 1 : 0);
}

void TestListPageRules::regionStart_data()
{
    QTest::addColumn<qsizetype>("idPosition");
    QTest::addColumn<QStringList>("acceptedIds");

    // The page begins with "付邮试用", so the region begins at position 901.
    QTest::newRow("?id= at position 901") << qsizetype(901) << QStringList {u"12345"_s};
    // One character short of the region, the "?id=" is missed and the offer with it. The page is
    // still recognised, as the price label is looked for outside the region too.
    QTest::newRow("?id= at position 900") << qsizetype(900) << QStringList();
    QTest::newRow("page shorter than 900 characters") << qsizetype(100) << QStringList();
}

void TestListPageRules::regionStart()
{
    QFETCH(qsizetype, idPosition);
    QFETCH(QStringList, acceptedIds);

    const QString block = offerBlock(offer(u"12345"_s));
    QString page = u"付邮试用原价：<i>￥</i>"_s;
    // Places "?id=" rather than the start of the block. It stands 41 characters into the block and
    // the heading takes 15, so position 901 needs 901 - 1 - 41 - 15 = 844 dots. This page has no
    // "主题试用", so the region is also read when nothing closes it.
    page += QString(idPosition - 1 - block.indexOf(u"?id=") - page.size(), u'.');
    page += block;
    // Guards the sum above: if the block's markup changes, this fails before the rule itself is
    // blamed.
    QCOMPARE(page.indexOf(u"?id=") + 1, idPosition);

    const ListPageCut cut = cutTrialList(page, {}, {});

    QVERIFY(cut.recognised);
    QCOMPARE(ids(cut.accepted), acceptedIds);
}

void TestListPageRules::offersAfterTheRegionAreNotRead()
{
    // The page tail holds an offer after "主题试用"; without the region end it would be accepted.
    QVERIFY(pageTail.contains(u"99999999"));
    const ListPageCut cut = cutTrialList(listPage({offer(u"12345"_s)}), {}, {});
    QCOMPARE(ids(cut.accepted), QStringList {u"12345"_s});
}

void TestListPageRules::endedBadge_data()
{
    QTest::addColumn<QList<Offer>>("offers");
    QTest::addColumn<bool>("spaced");
    QTest::addColumn<QStringList>("seenIds");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<QStringList>("acceptedIds");

    Offer endedWithoutApplicants = endedOffer(u"22222"_s);
    endedWithoutApplicants.applicants = u"0"_s;

    QTest::newRow("badge at 500 ends") << QList<Offer> {endedOfferWithBadgeAt(u"12345"_s, 500)}
                                       << true << QStringList() << true << QStringList();
    QTest::newRow("badge at 501 does not end")
        << QList<Offer> {endedOfferWithBadgeAt(u"12345"_s, 501)} << true << QStringList() << false
        << QStringList {u"12345"_s};
    // Being seen is decided before the badge is looked at, so an ended offer met earlier in the
    // run does not end the category again.
    QTest::newRow("ended offer already seen does not end")
        << QList<Offer> {endedOffer(u"12345"_s)} << true << QStringList {u"12345"_s} << false
        << QStringList();
    // The badge is looked at before the applicants, so an offer with 0 applicants still reports
    // the end.
    QTest::newRow("ended offer that would be rejected still ends")
        << QList<Offer> {endedWithoutApplicants} << true << QStringList() << true << QStringList();
    QTest::newRow("later offers are still accepted")
        << QList<Offer> {offer(u"11111"_s), endedOffer(u"22222"_s), offer(u"33333"_s)} << true
        << QStringList() << true << QStringList {u"11111"_s, u"33333"_s};
    // Without the gap, the second offer's ended badge begins at position 286 counted from the
    // first id, inside the window of 500. The running offer 11111 is therefore taken as ended too
    // and nothing is accepted.
    QTest::newRow("next offer's badge within 500 of a running offer")
        << QList<Offer> {offer(u"11111"_s), endedOffer(u"22222"_s)} << false << QStringList()
        << true << QStringList();
}

void TestListPageRules::endedBadge()
{
    QFETCH(QList<Offer>, offers);
    QFETCH(bool, spaced);
    QFETCH(QStringList, seenIds);
    QFETCH(bool, ended);
    QFETCH(QStringList, acceptedIds);

    const QSet<QString> seen(seenIds.cbegin(), seenIds.cend());
    const ListPageCut cut = cutTrialList(listPage(offers, spaced), seen, {});

    QCOMPARE(cut.ended, ended);
    QCOMPARE(ids(cut.accepted), acceptedIds);
}

void TestListPageRules::fieldsMissingInAnOffer_data()
{
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<QString>("lastName");
    QTest::addColumn<QString>("lastPrice");

    Offer first = offer(u"11111"_s);
    first.name = u"第一件"_s;
    first.price = u"10.00"_s;
    // Only the last offer of the region loses a marker, so that no later offer supplies it.
    const QString withoutNameEnd = offerBlock(offer(u"22222"_s)).replace(u"</A>"_s, u"</U>"_s);
    // Both price markers are present but in the wrong order, which must be treated like a missing
    // one: the price is not cut and the value from the offer before stays.
    const QString priceMarkersSwapped
        = offerBlock(offer(u"22222"_s)).replace(u"<S>99.00</S>"_s, u"</S>99.00<S>"_s);

    QTest::newRow("no </A>: name of the previous offer")
        << QStringList {offerBlock(first), withoutNameEnd} << u"第一件"_s << u"99.00"_s;
    // With no earlier offer to take the name from, it stays empty. The "</A>" of the offer in the
    // page tail lies outside the region and must not be used.
    QTest::newRow("no </A> in the first offer: empty name")
        << QStringList {withoutNameEnd} << QString() << u"99.00"_s;
    QTest::newRow("price end before its start: previous price")
        << QStringList {offerBlock(first), priceMarkersSwapped} << u"试用品"_s << u"10.00"_s;
}

void TestListPageRules::fieldsMissingInAnOffer()
{
    QFETCH(QStringList, blocks);
    QFETCH(QString, lastName);
    QFETCH(QString, lastPrice);

    const ListPageCut cut = cutTrialList(listPageFromBlocks(blocks), {}, {});

    // A field that cannot be cut does not cost the offer its place in the list.
    QCOMPARE(cut.accepted.size(), blocks.size());
    QCOMPARE(cut.accepted.last().name, lastName);
    QCOMPARE(cut.accepted.last().price, lastPrice);
}

void TestListPageRules::missingStartMarkerCutsFromAfterItsLength()
{
    // No "target=_blank>" after the id: the name is the characters from position 15 (the start
    // marker's length plus one) of the text after "?id=" up to and including the "<" at the
    // position of "</A>".
    const QString block = u"<A href=\"http://t/item.htm?id=12345_ABCDEFGHI_abc</A>"
                          u"<S>9.00</S><EM>1</EM><EM class=normal>3</EM> 人<SPAN>免费</SPAN>"_s;
    // Joined by hand, since offerBlock would write the start marker that this case has to lack.
    const QString page = pageHead + regionPadding() + block + pageTail;

    const ListPageCut cut = cutTrialList(page, {}, {});

    QCOMPARE(cut.accepted.size(), 1);
    // After "?id=", the "I" is character 15 and the "<" of "</A>" is character 20, which makes 20
    // - 14 = 6 characters.
    QCOMPARE(cut.accepted.first().name, u"I_abc<"_s);
}

void TestListPageRules::offerWithoutFreeBadgeTakesTheNextOfferAlong()
{
    Offer postagePaid = offer(u"11111"_s);
    postagePaid.badge = u"<SPAN>付邮</SPAN>"_s;

    const ListPageCut cut
        = cutTrialList(listPage({postagePaid, offer(u"22222"_s), offer(u"33333"_s)}), {}, {});

    // The first offer runs on to the free badge of 22222, and reading goes on after that badge, so
    // 22222 is never seen as an offer of its own.
    QCOMPARE(ids(cut.accepted), (QStringList {u"11111"_s, u"33333"_s}));
}

void TestListPageRules::atMost56OffersPerPage()
{
    QList<Offer> offers;
    QStringList expected;
    for (int i = 0; i < 60; ++i) {
        const QString id = QString::number(10000 + i);
        offers.append(offer(id));
        // Ids 10000 to 10055 are expected; the last four offers are beyond the limit although each
        // would be accepted.
        if (i < 56)
            expected.append(id);
    }

    const ListPageCut cut = cutTrialList(listPage(offers), {}, {});

    QCOMPARE(ids(cut.accepted), expected);
}

void TestListPageRules::samePageTwiceAddsNothing()
{
    const QString page = listPage({offer(u"12345"_s), offer(u"23456"_s)});
    const ListPageCut first = cutTrialList(page, {}, {});
    QCOMPARE(first.accepted.size(), 2);

    const QStringList firstIds = ids(first.accepted);
    // The ids from the first pass are handed in as seen, as the cutter gets them only from its
    // caller.
    const ListPageCut second = cutTrialList(page, {firstIds.cbegin(), firstIds.cend()}, {});

    // A page with nothing new must stay distinct from a page that is no list page, so both results
    // are checked.
    QVERIFY(second.recognised);
    QVERIFY(second.accepted.isEmpty());
}

void TestListPageRules::largePage()
{
    // A page of some megabytes: a long head before the region and far more offers than are read.
    // The rules keep one view into the page and move it forward, so this is quick; the time
    // itself is measured by the benchmarks.
    QList<Offer> offers;
    for (int i = 0; i < 20000; ++i)
        offers.append(offer(QString::number(100000 + i)));
    // The 1,048,576 dots stand before the title, so the region has to be found by its title and
    // not at a fixed place. The offers need no gaps, as none of them is ended.
    const QString page = QString(1 << 20, u'.') + listPage(offers, false);

    const ListPageCut cut = cutTrialList(page, {}, {});

    QVERIFY(cut.recognised);
    QCOMPARE(cut.accepted.size(), 56);
    QCOMPARE(cut.accepted.last().id, u"100055"_s);
}

// Creates no application object, so a test here cannot rely on an event loop. The tests defined
// below still run, because Qt finds them through their declarations in the class.
QTEST_APPLESS_MAIN(TestListPageRules)
#include "tst_listpagerules.moc"

void TestListPageRules::offerIdsInPageOrder()
{
    // Every offer read counts, whether it is listed or not, and says why it was not.
    Offer unwanted = offer(u"22222222"_s);
    // The id is long enough and not seen or applied for, so the 0 is the only reason to skip it.
    unwanted.applicants = u"0"_s;
    const ListPageCut cut = cutTrialList(
        listPage({offer(u"11111111"_s), unwanted, offer(u"1234"_s), offer(u"33333333"_s),
                  offer(u"44444444"_s), offer(u"44444444"_s), endedOffer(u"55555555"_s)}),
        {u"11111111"_s}, {u"33333333"_s});
    // The ids include the short one and the repeated one, so this list can be longer than the
    // number of different offers.
    QCOMPARE(cut.offerIds,
             QStringList({u"11111111"_s, u"22222222"_s, u"1234"_s, u"33333333"_s, u"44444444"_s,
                          u"44444444"_s, u"55555555"_s}));
    QCOMPARE(ids(cut.accepted), QStringList {u"44444444"_s});
    // One listed before, one twice on the page; each left out for its first reason.
    QStringList skipped;
    for (const ListPageCut::SkippedOffer &offer : cut.skipped)
        skipped.append(offer.id + u' ' + ListPageCut::skipReasonName(offer.reason));
    // Six of the seven offers are skipped, in page order; only the first 44444444 is accepted. Its
    // repeat is reported as seen, which makes two with that reason, together with 11111111 from
    // the caller's set.
    QCOMPARE(skipped,
             QStringList({u"11111111 seen"_s, u"22222222 no-applicants"_s, u"1234 short-id"_s,
                          u"33333333 applied"_s, u"44444444 seen"_s, u"55555555 ended"_s}));
    QCOMPARE(cut.skippedFor(ListPageCut::SkipReason::Seen), 2);
    QCOMPARE(cut.skippedFor(ListPageCut::SkipReason::Applied), 1);
    QVERIFY(cut.ended);
}

void TestListPageRules::arrival_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("readSinceRequest");
    QTest::addColumn<QStringList>("offersWhenAsked");
    QTest::addColumn<bool>("arrived");

    const QString page = listPage({offer(u"11111111"_s), offer(u"22222222"_s)});
    const QStringList shown {u"11111111"_s, u"22222222"_s};
    QTest::newRow("new offers") << page << true << QStringList {u"99999999"_s} << true;
    QTest::newRow("first page, nothing shown before") << page << true << QStringList {} << true;
    // New offers alone are not enough: a page last read before the request cannot be the answer to
    // it.
    QTest::newRow("read before the request") << page << false << QStringList {} << false;
    // The same offers as when the page was asked for mean that the old page is still showing.
    QTest::newRow("still the offers shown when asked") << page << true << shown << false;
    // One shared offer does not make it the old page; the next row down would be too strict if any
    // overlap counted.
    QTest::newRow("some offers in common") << page << true << shown.first(1) << true;
    // The page is recognised but has no offers in its region, so it is still being waited for. The
    // offer in the page tail does not count.
    QTest::newRow("list page without offers") << listPage({}) << true << QStringList {} << false;
    QTest::newRow("not a list page") << u"<P>登录</P>"_s << true << QStringList {} << false;
}

void TestListPageRules::arrival()
{
    QFETCH(QString, page);
    QFETCH(bool, readSinceRequest);
    QFETCH(QStringList, offersWhenAsked);
    QFETCH(bool, arrived);

    // Cut with nothing seen or applied for, so the outcome depends only on the page and the two
    // values from the row.
    const ListPageCut cut = cutTrialList(page, {}, {});
    QCOMPARE(listPageArrived(cut, readSinceRequest, offersWhenAsked), arrived);
}
