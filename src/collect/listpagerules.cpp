#include "listpagerules.h"

#include "leadingnumber.h"
#include "textpos.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The service's own markers, as its list pages are serialised.
constexpr QStringView priceLabel = u"原价：<i>￥</i>"; // searched case-insensitively
constexpr QStringView regionStart = u"付邮试用";
constexpr QStringView regionEnd = u"主题试用";
constexpr QStringView idMarker = u"?id=";
constexpr QStringView endedBadge = u"<SPAN>已结束</SPAN>";
constexpr QStringView freeBadge = u"<SPAN>免费</SPAN>";

// The offers begin this many characters after the start of "付邮试用" (the heading and the
// introduction of the postage-paid block come first).
constexpr qsizetype regionOffset = 900;
// At most this many offers are read from one page.
constexpr int offersPerPage = 56;
// An "已结束" badge ends the category when it begins within this many characters of an id.
constexpr qsizetype endedWindow = 500;
// After the "免费" badge (15 characters) the next search starts 20 characters on.
constexpr qsizetype freeBadgeStep = 20;

struct FieldMarkers
{
    QStringView start;
    QStringView end;
};

constexpr FieldMarkers nameMarkers {u"target=_blank>", u"</A>"};
constexpr FieldMarkers priceMarkers {u"<S>", u"</S>"};
constexpr FieldMarkers unitsMarkers {u"<EM>", u"</EM>"};
constexpr FieldMarkers applicantsMarkers {u"<EM class=normal>", u"</EM> 人"};

// Cuts one field out of `rest`, which begins at the offer's id. Both markers are searched from
// the start of `rest`, so the field is the text between the first start marker and the first end
// marker. When the end comes before the start, or is missing, the field keeps its earlier value.
// A missing start marker makes the cut begin right after the marker's length.
void cutField(QStringView rest, const FieldMarkers &markers, QString &field)
{
    const qsizetype startLength = markers.start.size();
    const qsizetype s = Text::positionOf(rest, markers.start);
    const qsizetype e = Text::positionOf(rest, markers.end);
    const qsizetype n = e - s - startLength;
    if (n < 0)
        return;
    const qsizetype from = s > 0 ? s + startLength : startLength + 1;
    field = Text::charsAt(rest, from, n).toString();
}

// Whether an "已结束" badge begins within the first 500 characters of `rest`. Only the characters
// that such a badge could occupy are searched.
bool endsWithinWindow(QStringView rest)
{
    const QStringView window = Text::firstChars(rest, endedWindow + endedBadge.size() - 1);
    return Text::positionOf(window, endedBadge) > 0;
}

} // namespace

ListPageCut cutTrialList(QStringView pageText, const QSet<QString> &seenIds,
                         const QSet<QString> &appliedIds)
{
    ListPageCut cut;
    if (!pageText.contains(priceLabel, Qt::CaseInsensitive))
        return cut;
    cut.recognised = true;

    QStringView region = pageText;
    if (const qsizetype p = Text::positionOf(region, regionStart); p > 0)
        region = Text::fromPosition(region, p + regionOffset);
    if (const qsizetype p = Text::positionOf(region, regionEnd); p > 0)
        region = Text::firstChars(region, p);

    // `rest` only ever moves forward through the region; the offer's fields keep their values
    // from one step to the next when a step cannot cut them.
    QStringView rest = region;
    TrialEntry offer;
    QSet<QString> acceptedIds;
    for (int step = 0; step < offersPerPage; ++step) {
        if (const qsizetype p = Text::positionOf(rest, idMarker); p > 0) {
            rest = Text::fromPosition(rest, p + idMarker.size());
            offer.id = NumberText(LeadingNumber(rest));
            cut.offerIds.append(offer.id);
            cutField(rest, nameMarkers, offer.name);
            cutField(rest, priceMarkers, offer.price);
            cutField(rest, unitsMarkers, offer.units);
            cutField(rest, applicantsMarkers, offer.applicants);

            using enum ListPageCut::SkipReason;
            const auto skip = [&cut, &offer](ListPageCut::SkipReason reason) {
                cut.skipped.append({offer.id, reason});
            };
            if (seenIds.contains(offer.id) || acceptedIds.contains(offer.id)) {
                skip(Seen);
            } else if (endsWithinWindow(rest)) {
                cut.ended = true;
                skip(Ended);
            } else if (!(LeadingNumber(offer.applicants) > 0)) {
                skip(NoApplicants);
            } else if (offer.id.size() <= 4) {
                skip(ShortId);
            } else if (appliedIds.contains(offer.id)) {
                skip(Applied);
            } else {
                cut.accepted.append(offer);
                acceptedIds.insert(offer.id);
            }
        }
        const qsizetype q = Text::positionOf(rest, freeBadge);
        rest = Text::fromPosition(rest, q + freeBadgeStep);
    }
    return cut;
}

int ListPageCut::skippedFor(SkipReason reason) const
{
    return int(std::count_if(skipped.cbegin(), skipped.cend(), [reason](const SkippedOffer &offer) {
        return offer.reason == reason;
    }));
}

QString ListPageCut::skipReasonName(SkipReason reason)
{
    switch (reason) {
    case SkipReason::Seen:
        return u"seen"_s;
    case SkipReason::Ended:
        return u"ended"_s;
    case SkipReason::NoApplicants:
        return u"no-applicants"_s;
    case SkipReason::ShortId:
        return u"short-id"_s;
    case SkipReason::Applied:
        return u"applied"_s;
    }
    return {};
}

bool listPageArrived(const ListPageCut &cut, bool readSinceRequest,
                     const QStringList &offersWhenAsked)
{
    return readSinceRequest && cut.recognised && !cut.offerIds.isEmpty()
        && cut.offerIds != offersWhenAsked;
}
