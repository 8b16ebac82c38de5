/*
 * Builds the demo service's trials, list pages, shop pages and past applications from word tables
 * and one seeded random generator. The constructor fills the categories in table order, then makes
 * the applied-trials history, which uses offers set aside during the first step. Trials and shop
 * items live in hashes under their ids, and list pages, history and trials refer to them by id.
 * Each random choice takes the next number of the shared generator, so a draw added, dropped or
 * moved changes what is made after it.
 */
#include "catalog.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

struct AttributePool
{
    const char16_t *name;
    std::array<const char16_t *, 3> values;
};

// The array sizes are tied to the fixed draws that index them: pick(0, 3) for brands and specs,
// pick(0, 5) for products, pick(0, 2) for an attribute's values. A longer array needs a wider
// draw, or its last entries never appear; with a shorter one at() throws.
struct CategoryWords
{
    int id;
    const char16_t *name;
    std::array<const char16_t *, 4> brands;
    std::array<const char16_t *, 6> products;
    std::array<const char16_t *, 4> specs;
    // Attribute names in the order shop pages list them. No name is part of a later one that a
    // page lists before it, so the first occurrence of a name is its own line.
    std::array<AttributePool, 6> attributes;
};

// The nine categories of the trial centre, with the words their offers are made of.
const std::array<CategoryWords, 9> Words = {{
    {1,
     u"美容护肤",
     {u"雪颜", u"水之源", u"兰若", u"草木集"},
     {u"保湿精华液", u"补水面膜", u"氨基酸洁面乳", u"紧致眼霜", u"清爽防晒乳", u"修护晚霜"},
     {u"50ml", u"120ml", u"10片装", u"30g"},
     {{{u"净含量", {u"50ml", u"120ml", u"30g"}},
       {u"适用肤质", {u"任何肤质", u"干性肤质", u"油性肤质"}},
       {u"功效", {u"补水 保湿", u"美白", u"控油"}},
       {u"SPF值", {u"SPF30", u"SPF50+", u"SPF15"}},
       {u"保质期", {u"36个月", u"3年", u"24个月"}},
       {u"产地", {u"中国大陆", u"上海", u"广州"}}}}},
    {100,
     u"服装/配饰",
     {u"衣之恋", u"北城", u"初夏", u"木棉记"},
     {u"纯棉短袖T恤", u"修身牛仔裤", u"真丝围巾", u"羊毛针织衫", u"休闲帆布鞋", u"复古石英手表"},
     {u"男女同款", u"2012新款", u"韩版", u"均码"},
     {{{u"材质", {u"纯棉", u"羊毛", u"桑蚕丝"}},
       {u"颜色分类", {u"白色", u"黑色", u"藏青色"}},
       {u"尺码", {u"S M L XL", u"均码", u"38-44"}},
       {u"货号", {u"A1203", u"K8867", u"TS-2012"}},
       {u"适用季节", {u"夏季", u"四季", u"秋冬"}},
       {u"产地", {u"中国大陆", u"杭州", u"广州"}}}}},
    {58,
     u"美食保健",
     {u"山里红", u"老农家", u"茶语", u"百果园"},
     {u"新疆有机红枣", u"古法手工红糖", u"安溪铁观音", u"每日坚果礼盒", u"野生槐花蜂蜜",
      u"即食燕麦片"},
     {u"500g", u"250g*2", u"礼盒装", u"1kg"},
     {{{u"净含量", {u"500g", u"250g", u"1000g"}},
       {u"包装方式", {u"袋装", u"罐装", u"礼盒装"}},
       {u"储藏方法", {u"常温", u"冷藏", u"阴凉干燥处"}},
       {u"保质期", {u"12个月", u"180天", u"18个月"}},
       {u"生产许可证编号", {u"QS6501 1801 0086", u"QS3502 1401 0321", u"QS4403 2201 0117"}},
       {u"产地", {u"新疆", u"福建安溪", u"云南"}}}}},
    {40,
     u"手机数码",
     {u"星辰", u"极客", u"拓扑", u"蓝鲸"},
     {u"立体声蓝牙耳机", u"超薄移动电源", u"手机保护壳", u"高清钢化贴膜", u"无线光电鼠标",
      u"背光机械键盘"},
     {u"10000毫安", u"双模", u"超薄", u"白色"},
     {{{u"型号", {u"BT-520", u"X9", u"MK-87"}},
       {u"颜色", {u"白色", u"黑色", u"土豪金"}},
       {u"电池容量", {u"10000mAh", u"5200mAh", u"300mAh"}},
       {u"CPU型号", {u"MT6589", u"四核1.2GHz", u"双核1.0GHz"}},
       {u"接口类型", {u"Micro USB", u"USB 2.0", u"3.5mm"}},
       {u"保修期", {u"12个月", u"24个月", u"6个月"}}}}},
    {21,
     u"彩妆香水",
     {u"花语", u"魅影", u"紫罗兰", u"绯色"},
     {u"滋润持久口红", u"轻透粉底液", u"浓密睫毛膏", u"清新淡香水", u"大地色眼影盘", u"自然腮红"},
     {u"12色", u"30ml", u"防水", u"3.5g"},
     {{{u"色号", {u"01#正红", u"03#豆沙", u"05#珊瑚"}},
       {u"净含量", {u"30ml", u"3.5g", u"50ml"}},
       {u"香型", {u"花香调", u"果香调", u"木质香调"}},
       {u"SPF值", {u"SPF15", u"SPF25", u"SPF30"}},
       {u"保质期", {u"36个月", u"3年", u"30个月"}},
       {u"产地", {u"法国", u"上海", u"韩国"}}}}},
    {82,
     u"家居日用",
     {u"居家宝", u"净界", u"竹语", u"暖阳"},
     {u"加厚收纳箱", u"不锈钢保温杯", u"纯棉毛巾", u"麦饭石不粘锅", u"全棉四件套", u"旋转拖把"},
     {u"加厚", u"大号", u"3件装", u"500ml"},
     {{{u"材质", {u"304不锈钢", u"纯棉", u"竹纤维"}},
       {u"规格", {u"大号", u"500ml", u"1.8m床"}},
       {u"颜色", {u"米白", u"天蓝", u"浅灰"}},
       {u"适用空间", {u"卧室", u"厨房", u"客厅"}},
       {u"风格", {u"简约现代", u"田园", u"日式"}},
       {u"产地", {u"浙江", u"江苏南通", u"广东"}}}}},
    {110,
     u"家用电器",
     {u"美家", u"康达", u"极光", u"欧信"},
     {u"智能电饭煲", u"不锈钢电水壶", u"空气净化器", u"手持吸尘器", u"全自动豆浆机",
      u"负离子电吹风"},
     {u"4L", u"1800W", u"智能预约", u"静音"},
     {{{u"型号", {u"MB-FS40", u"KD-1718", u"JG-300"}},
       {u"功率", {u"1800W", u"800W", u"2200W"}},
       {u"容量", {u"4L", u"1.5L", u"1.2L"}},
       {u"电压", {u"220V", u"220V/50Hz", u"220-240V"}},
       {u"颜色", {u"白色", u"香槟金", u"红色"}},
       {u"保修期", {u"1年", u"2年", u"3年"}}}}},
    {75,
     u"母婴用品",
     {u"贝贝乐", u"小树苗", u"童心", u"安儿"},
     {u"超薄婴儿纸尿裤", u"宽口径奶瓶", u"儿童益智积木", u"婴儿手口湿巾", u"多功能宝宝餐椅",
      u"纯棉连体衣"},
     {u"L码", u"80抽*6包", u"防胀气", u"66码"},
     {{{u"适用年龄", {u"0-6个月", u"1-3岁", u"3岁以上"}},
       {u"尺码", {u"L", u"XL", u"66cm"}},
       {u"材质", {u"PP", u"纯棉", u"食品级硅胶"}},
       {u"颜色", {u"粉色", u"蓝色", u"黄色"}},
       {u"保质期", {u"3年", u"24个月", u"36个月"}},
       {u"产地", {u"日本", u"福建", u"上海"}}}}},
    {122,
     u"其他试用",
     {u"乐途", u"书香", u"宠爱", u"行者"},
     {u"车载香水座", u"天然宠物粮", u"加厚瑜伽垫", u"复古笔记本", u"万向轮旅行箱", u"户外登山包"},
     {u"20寸", u"6mm", u"2kg", u"40L"},
     {{{u"材质", {u"TPE", u"牛皮纸", u"PC"}},
       {u"尺寸", {u"20寸", u"183*61cm", u"A5"}},
       {u"颜色", {u"黑色", u"紫色", u"军绿色"}},
       {u"净重", {u"2kg", u"1.5kg", u"3.2kg"}},
       {u"适用对象", {u"成犬", u"通用", u"学生"}},
       {u"产地", {u"浙江", u"山东", u"广东"}}}}},
}};

const std::array<const char16_t *, 8> Extras = {u"正品包邮", u"限时特惠", u"买一送一", u"专柜同款",
                                                u"全国联保", u"新品上市", u"顺丰包邮", u"假一赔十"};

const std::array<const char16_t *, 4> ShopSuffixes = {u"旗舰店", u"专卖店", u"官方店", u"的小店"};

QString words(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

QJsonObject offerFigures(const Trial &trial)
{
    return {{u"id"_s, trial.id},
            {u"name"_s, trial.name},
            {u"price"_s, trial.price},
            {u"units"_s, trial.units},
            {u"applicants"_s, trial.applicants},
            {u"ended"_s, trial.ended}};
}

Catalog::Catalog(quint32 seed, CatalogSize size)
    : m_random(seed)
{
    for (int index = 0; index < int(Words.size()); ++index)
        fillCategory(index, size);
    // Has to follow the loop: it reads m_listedForApplied, which fillCategory() fills.
    seedAppliedTrials();
}

// Both ends are included. For pick(10, 50) the span is 41, so a raw draw of 100 gives 100 % 41 =
// 18 and the result 28. highest must not be below lowest: one less makes the divisor zero.
int Catalog::pick(int lowest, int highest)
{
    return lowest + int(m_random() % quint32(highest - lowest + 1));
}

// Checks that the id is free but does not reserve it: the caller must store the trial in m_trials
// before the next id is drawn, or two trials could share one.
QString Catalog::newTrialId(int digits)
{
    const int lowest = digits == 4 ? 1000 : 10000000;
    const int highest = digits == 4 ? 9999 : 39999999;
    QString id;
    do
        id = QString::number(pick(lowest, highest));
    while (m_trials.contains(id));
    return id;
}

QString Catalog::makeName(int categoryIndex, bool longName)
{
    const CategoryWords &category = Words.at(categoryIndex);
    QString name = words(category.brands.at(pick(0, 3))) + words(category.products.at(pick(0, 5)))
        + u' ' + words(category.specs.at(pick(0, 3)));
    if (longName) {
        // Shops stuff their titles with selling words; the list shows them whole.
        const int from = pick(0, int(Extras.size()) - 1);
        // Takes seven neighbouring entries of the eight, wrapping at the end, so none comes twice:
        // from = 5 gives 5, 6, 7, 0, 1, 2, 3.
        for (int k = 0; k < 7; ++k)
            name += u' ' + words(Extras.at((from + k) % Extras.size()));
    } else if (pick(0, 2) == 0) {
        name += u' ' + words(Extras.at(pick(0, int(Extras.size()) - 1)));
    }
    return name;
}

QString Catalog::makePrice()
{
    const int cents = pick(0, 4) == 0 ? pick(1000, 299900) : pick(990, 39900);
    // Turns the last cent digit into 0 and pads to two places: 12345 becomes 123.40, and 1005
    // becomes 10.00, which would read 10.0 without the padding.
    return u"%1.%2"_s.arg(cents / 100).arg(cents % 100 / 10 * 10, 2, 10, QChar(u'0'));
}

QString Catalog::reportAnswer()
{
    return u"试用报告"_s;
}

QList<int> Catalog::categoryIds()
{
    QList<int> ids;
    for (const CategoryWords &category : Words)
        ids.append(category.id);
    return ids;
}

void Catalog::keepRunning(int categoryId)
{
    const Category *running = category(categoryId);
    if (!running)
        return;
    for (const QStringList &ids : running->pages) {
        for (const QString &id : ids) {
            // This lookup would add an empty trial for an unknown id, but fillCategory() has
            // stored every id that a page holds. An offer repeated on two pages is simply visited
            // twice.
            Trial &trial = m_trials[id];
            if (trial.ended) {
                trial.ended = false;
                trial.daysLeft = 1;
            }
        }
    }
}

// Makes the shop item that holds the answer and turns the trial into a question trial. Name, price
// and shop are copied from the trial, so they must be set before the call.
void Catalog::addQuestion(Trial &trial, int categoryIndex, int brandIndex)
{
    const CategoryWords &category = Words.at(categoryIndex);
    ShopItem item;
    // A 3, six digits and four digits make eleven. The number is drawn in two parts because ten
    // digits do not fit in an int, and the lower bounds keep each part at its full width.
    do
        item.id = u'3' + QString::number(pick(100000, 999999)) + QString::number(pick(1000, 9999));
    while (m_shopItems.contains(item.id));
    item.title = trial.name;
    item.price = trial.price;
    item.shop = trial.shop;
    item.layout = ShopLayout(pick(0, 2));
    // The brand goes in unconditionally and first, so the list is never empty when the asked
    // attribute is chosen, and index 0 is known to be the brand.
    item.attributes.append(
        {u"品牌"_s, words(category.brands.at(brandIndex)), AttributeForm::ColonNbsp});
    for (const AttributePool &pool : category.attributes) {
        if (pick(0, 3) == 0)
            continue;
        // Of the 20 rolls, 0 to 11 give ColonNbsp, 12 to 14 FullColonBlank, 15 to 17 ColonBlank,
        // and 18 and 19 FullColonTight.
        const int formRoll = pick(0, 19);
        const AttributeForm form = formRoll < 12 ? AttributeForm::ColonNbsp
            : formRoll < 15                      ? AttributeForm::FullColonBlank
            : formRoll < 18                      ? AttributeForm::ColonBlank
                                                 : AttributeForm::FullColonTight;
        item.attributes.append({words(pool.name), words(pool.values.at(pick(0, 2))), form});
    }
    // Every few question trials ask for the brand; the rest for another attribute.
    const Attribute &asked = item.attributes.at(
        m_questionCount++ % 4 == 0 ? 0 : pick(0, int(item.attributes.size()) - 1));
    // Questions 0, 4, 8 and so on ask for the brand; the draw for the others starts at index 0
    // too, so it can also land there. Key and answer come from one listed attribute, so trial and
    // shop item agree.
    trial.kind = Trial::Kind::Question;
    trial.questionKey = asked.name;
    trial.answer = asked.value;
    trial.shopItemId = item.id;
    m_shopItems.insert(item.id, item);
}

// The trial returned is not yet in m_trials; the caller adjusts and stores it. The shop item of a
// question trial is already in m_shopItems by then.
Trial Catalog::makeTrial(int categoryIndex, bool longName)
{
    const CategoryWords &category = Words.at(categoryIndex);
    Trial trial;
    trial.id = newTrialId(8);
    trial.categoryId = category.id;
    trial.name = makeName(categoryIndex, longName);
    trial.price = makePrice();
    trial.units = pick(0, 3) == 0 ? pick(10, 50) : pick(1, 9);
    trial.applicants = pick(0, 3) == 0 ? pick(1, 300) : pick(300, 25000);
    trial.daysLeft = pick(1, 15);
    // The brand of the name is the brand of the shop.
    int brandIndex = 0;
    // makeName() returns only the finished text, so the brand is found again by its prefix. If a
    // name began with anything else, the shop would get the first brand.
    for (int k = 0; k < int(category.brands.size()); ++k)
        if (trial.name.startsWith(words(category.brands.at(k))))
            brandIndex = k;
    trial.shop = words(category.brands.at(brandIndex)) + words(ShopSuffixes.at(pick(0, 3)));
    if (pick(0, 19) < 11)
        addQuestion(trial, categoryIndex, brandIndex);
    else
        trial.answer = reportAnswer();
    return trial;
}

void Catalog::fillCategory(int categoryIndex, CatalogSize size)
{
    Category category;
    category.id = Words.at(categoryIndex).id;
    category.name = words(Words.at(categoryIndex).name);
    // A given size takes no draw, so the same seed with another CatalogSize makes different
    // trials.
    const int pageCount = size.pages > 0 ? size.pages : pick(3, 5);
    QString repeated; // the last offer of a page, shown again at the top of the next one
    for (int page = 1; page <= pageCount; ++page) {
        const bool last = page == pageCount;
        const int count = size.offersPerPage > 0 ? size.offersPerPage
            : last                               ? pick(8, 16)
                                                 : pick(20, 40);
        QStringList ids;
        // The repeated offer counts towards the page size: pages of 20, 30 and 10 hold 20 + 29 + 9
        // = 58 different trials.
        if (!repeated.isEmpty())
            ids.append(repeated);
        while (ids.size() < count) {
            const int index = int(ids.size());
            Trial trial = makeTrial(categoryIndex, pick(0, 9) == 0 || (page == 1 && index == 5));
            if (page == 1 && index == 1)
                trial.price = u"99.00"_s;
            if (page == 1 && index == 3)
                trial.price = u"1299.50"_s;
            // The draw is skipped for the third offer of page 1, so swapping the two conditions
            // would shift all later draws.
            if ((page == 1 && index == 2) || pick(0, 24) == 0)
                trial.applicants = 0; // new offers nobody has applied for yet
            if (page == 2 && index == 3) {
                // Early trials of the centre still carry short ids.
                trial.id = newTrialId(4);
            }
            // Sets aside at most one offer per category, and none when there is a single page,
            // since that page is also the last.
            if (page == 1 && index == 4 && !last)
                m_listedForApplied.append(trial.id);
            // The last three offers end, or fewer on a tiny page: of 10 offers 7, 8 and 9 end, of
            // 2 only the second, of 1 none.
            const int endedCount = qMin(3, count / 2);
            if (last && index >= count - endedCount) {
                trial.ended = true;
                trial.daysLeft = 0;
            }
            // The hash keeps a copy, so changes to the trial, its id above all, must come before
            // this.
            m_trials.insert(trial.id, trial);
            ids.append(trial.id);
        }
        repeated = ids.constLast();
        category.pages.append(ids);
    }
    m_categories.append(category);
}

void Catalog::seedAppliedTrials()
{
    // Trials of earlier campaigns, long over and no longer listed, interleaved with trials that
    // are still on the lists.
    for (int k = 0; k < 12; ++k) {
        Trial old = makeTrial(k % int(Words.size()), false);
        old.ended = true;
        old.daysLeft = 0;
        m_trials.insert(old.id, old);
        // With nine offers set aside, they take the even positions 0 to 16 and old trials the odd
        // ones to 17; three more old trials bring the list to 21.
        if (k < m_listedForApplied.size())
            m_seededApplied.append(m_listedForApplied.at(k));
        m_seededApplied.append(old.id);
    }
    for (qsizetype k = 12; k < m_listedForApplied.size(); ++k)
        m_seededApplied.append(m_listedForApplied.at(k));
}

// k is a position in seededApplied(). Case 13 needs a list of at least 14; with one page per
// category it holds only the 12 old trials.
AppliedOutcome Catalog::seededOutcome(qsizetype k)
{
    switch (k) {
    case 0:
        return {u"to-claim"_s, u"已中奖，待领取"_s, u"请于 2027-01-20 前填写收货地址并确认领取"_s,
                u"2027-01-20"_s};
    case 2:
        return {u"claimed"_s, u"已领取"_s, u"试用品已发货，收到后请提交试用报告"_s, {}};
    case 3:
        return {u"to-claim"_s, u"恭喜您获得试用资格"_s, u"请在 3 天内确认领取"_s, u"3 天内"_s};
    case 5:
        return {u"not-won"_s, u"未通过"_s, {}, {}};
    case 7:
        return {u"expired"_s, u"领取已过期"_s, u"未在期限内确认领取，名额已顺延给其他用户"_s, {}};
    case 13:
        return {u"to-claim"_s, u"待领取"_s, u"领取截止：2027-01-25 23:59"_s, u"2027-01-25 23:59"_s};
    default:
        return {u"pending"_s, u"审核中"_s, {}, {}};
    }
}

const Category *Catalog::category(int id) const
{
    // The loop variable must stay a reference: its address is returned, and that of a copy would
    // dangle.
    for (const Category &category : m_categories)
        if (category.id == id)
            return &category;
    return nullptr;
}

const Trial *Catalog::trial(const QString &id) const
{
    const auto found = m_trials.constFind(id);
    return found == m_trials.cend() ? nullptr : &*found;
}

// Gives null for an unknown id. Only question trials have an item here.
const ShopItem *Catalog::shopItem(const QString &id) const
{
    const auto found = m_shopItems.constFind(id);
    return found == m_shopItems.cend() ? nullptr : &*found;
}
