/*
 * Holds the fixed table of categories, looks entries up by number or caption, and builds the
 * addresses of their list pages. An address is made in two steps, a prefix per category and then
 * the page number with the ending, so the prefix can be reused for page after page.
 */
#include "trialcategories.h"

#include "leadingnumber.h"
#include "settings.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Every category's list pages share the path and catid=40; only o_cat_id tells them apart.
constexpr QStringView ListPath = u"/list.htm?&catid=40#!/search/?o_cat_id=";
// The page number goes between these two parts: pageAddressPrefix() stops after the first, and
// pageAddress() adds the number and the second.
constexpr QStringView PageKey = u"&page=";
constexpr QStringView PageSuffix = u"&tab=0";

} // namespace

const QList<TrialCategory> &TrialCategories::all()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const QList<TrialCategory> categories {
        {u"美容护肤"_s, 1},   {u"服装/配饰"_s, 100}, {u"美食保健"_s, 58},
        {u"手机数码"_s, 40},  {u"彩妆香水"_s, 21},   {u"家居日用"_s, 82},
        {u"家用电器"_s, 110}, {u"母婴用品"_s, 75},   {u"其他试用"_s, 122},
    };
    return categories;
}

std::optional<TrialCategory> TrialCategories::byId(int oCatId)
{
    const QList<TrialCategory> &categories = all();
    const auto found
        = std::find_if(categories.cbegin(), categories.cend(),
                       [oCatId](const TrialCategory &c) { return c.oCatId == oCatId; });
    // The entry is copied into the result, so the caller holds nothing that points into the table.
    return found == categories.cend() ? std::nullopt : std::optional(*found);
}

std::optional<TrialCategory> TrialCategories::byCaption(QStringView caption)
{
    const QList<TrialCategory> &categories = all();
    const auto found
        = std::find_if(categories.cbegin(), categories.cend(),
                       [caption](const TrialCategory &c) { return c.caption == caption; });
    return found == categories.cend() ? std::nullopt : std::optional(*found);
}

QString TrialCategories::pageAddressPrefix(const Settings &settings, int oCatId)
{
    // ListPath ends in "o_cat_id=", so the number must follow directly: category 58 gives
    // "o_cat_id=58&page=".
    return settings.address(settings.TrialHost, ListPath)
        .append(QString::number(oCatId))
        .append(PageKey);
}

QString TrialCategories::pageAddress(const QString &prefix, int page)
{
    // Works on a copy, which leaves the caller's prefix ready for the next page. Page 3 adds
    // "3&tab=0".
    return QString(prefix).append(NumberText(page)).append(PageSuffix);
}

QString TrialCategories::collectionNotice(const QString &caption)
{
    return u"正在采集[淘宝试用]["_s + caption + u"]栏目信息中,请稍等......."_s;
}

QString TrialCategories::alreadyListedNote(const QString &caption)
{
    return u"["_s + caption + u"]栏目已在列表中,不再重复采集"_s;
}
