#include "appliedpagerules.h"

#include "leadingnumber.h"
#include "textpos.h"

#include <QStringTokenizer>

namespace {

constexpr QStringView detailLinkPath = u"/item/item_detail.htm?item_id=";
constexpr QStringView itemLinkPath = u"/item.htm?id=";
// Links of one form read from a page.
constexpr int linksPerForm = 30;
// After a link, the next search starts this many characters after the start of its marker: the
// rest of that trial's block repeats its link.
constexpr qsizetype linkBlockSkip = 900;

auto appliedEntries(QStringView appliedIds)
{
    return QStringTokenizer {appliedIds, u' ', Qt::SkipEmptyParts};
}

// Takes the ids that follow `marker` in `text` into `taken`, and returns what is left of `text`
// after the last skip.
QStringView takeLinkedIds(QStringView text, QStringView marker, QStringView appliedIds,
                          QStringList &taken)
{
    for (int link = 0; link < linksPerForm; ++link) {
        const qsizetype p = Text::positionOf(text, marker);
        if (p == 0)
            break; // the text is unchanged, so the remaining searches would find nothing either
        const QString id = NumberText(LeadingNumber(Text::fromPosition(text, p + marker.size())));
        // The entry is a blank and the id: ids of fewer than four digits (and "0", where no number
        // follows the marker) are not trial ids.
        const bool longEnough = id.size() + 1 > 4;
        if (longEnough && !containsAppliedId(appliedIds, id) && !taken.contains(id))
            taken.append(id);
        text = Text::fromPosition(text, p + linkBlockSkip);
    }
    return text;
}

QString linkMarker(QStringView trialHost, QStringView path)
{
    QString marker = trialHost.toString();
    marker += path;
    return marker;
}

} // namespace

QString appliedPageAddress(QStringView trialHost, int page)
{
    QString address = QStringLiteral("http://");
    address += trialHost;
    address += u"/item/my_try_item.htm?&type=2&area=1&page=";
    address += NumberText(page);
    return address;
}

AppliedPageRead readAppliedPage(QStringView page, QStringView trialHost, QStringView appliedIds)
{
    AppliedPageRead read;
    const QString lowered = page.toString().toLower();
    const QStringView left
        = takeLinkedIds(lowered, linkMarker(trialHost, detailLinkPath), appliedIds, read.newIds);
    takeLinkedIds(lowered, linkMarker(trialHost, itemLinkPath), appliedIds, read.newIds);
    // The page-jump box ("到第 … 页") shows on every page; only the last lacks the next-page link.
    read.lastPage = left.contains(u"到第") && !left.contains(u"下一页");
    return read;
}

bool containsAppliedId(QStringView appliedIds, QStringView id)
{
    for (const QStringView entry : appliedEntries(appliedIds)) {
        if (entry == id)
            return true;
    }
    return false;
}

QString withAppliedIds(QStringView appliedIds, const QStringList &ids)
{
    QString text = appliedIds.toString();
    for (const QString &id : ids) {
        text += u' ';
        text += id;
        text += u' ';
    }
    return text;
}

qsizetype appliedIdCount(QStringView appliedIds)
{
    qsizetype count = 0;
    for ([[maybe_unused]] const QStringView entry : appliedEntries(appliedIds))
        ++count;
    return count;
}
