#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

struct Settings;

// One category of the trial centre: its button's caption and its number in the list pages'
// addresses (o_cat_id).
struct TrialCategory
{
    QString caption;
    int oCatId = 0;
};

// The trial centre's categories and the addresses and notices of their collection.
class TrialCategories
{
public:
    // The nine categories, in the order of their buttons.
    static const QList<TrialCategory> &all();
    // The category numbered `oCatId`; nothing for a number that is none of them.
    static std::optional<TrialCategory> byId(int oCatId);
    // The category whose button reads `caption`, exactly; nothing for any other text.
    static std::optional<TrialCategory> byCaption(QStringView caption);

    // The address of a category's list pages up to and including "&page=": the settings' scheme,
    // the trial host, "/list.htm?&catid=40#!/search/?o_cat_id=", the category's number and
    // "&page=".
    static QString pageAddressPrefix(const Settings &settings, int oCatId);
    // The address of page `page` of the category whose pages begin with `prefix`: the page
    // number in plain digits, then "&tab=0".
    static QString pageAddress(const QString &prefix, int page);

    // The status line's notice while the category captioned `caption` is collected.
    static QString collectionNotice(const QString &caption);
    // The status line's note when a category already read into the list is asked for again.
    static QString alreadyListedNote(const QString &caption);
};
