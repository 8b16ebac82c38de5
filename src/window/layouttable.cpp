/*
 * Works out where each control goes for a new window size and returns it as rows of control,
 * property and value. Nothing is moved here: the caller applies the rows in order and skips those
 * that are not applicable.
 */
#include "layouttable.h"

using namespace Qt::StringLiterals;

QList<LayoutAssignment> resizeLayout(int outerWidth, int outerHeight, int frame2HeightBefore)
{
    using P = LayoutAssignment::Property;
    const int W = outerWidth;
    const int H = outerHeight;
    const int frameHeight = H - 840;
    // With H = 800 the new height is -40, which is not applicable, so ListView1 and WebBrowser4
    // are sized from the height Frame2 keeps.
    const int frame2Height = frameHeight >= 0 ? frameHeight : frame2HeightBefore;

    QList<LayoutAssignment> rows = {
        {u"Frame1"_s, P::Width, W - 180},
        {u"Frame1"_s, P::Height, frameHeight},
        {u"Frame2"_s, P::Left, 0},
        {u"Frame2"_s, P::Top, 0},
        {u"Frame2"_s, P::Width, W - 180},
        {u"Frame2"_s, P::Height, frameHeight},
        {u"ListView1"_s, P::Height, frame2Height - 255},
        {u"ListView1"_s, P::Width, W - 3396},
        {u"WebBrowser4"_s, P::Height, frame2Height - 270},
    };
    // The category buttons and the batch button form one column at the right edge of Frame2.
    for (const char16_t *button :
         {u"Command8", u"Command9", u"Command10", u"Command11", u"Command12", u"Command13",
          u"Command14", u"Command15", u"Command16", u"Command19"}) {
        // At W = 1000 this gives -368, still applied because positions may be negative.
        rows.append({QString::fromUtf16(button), P::Left, W - 1368});
    }
    rows.append({
        {u"WebBrowser1"_s, P::Height, H - 1605},
        {u"WebBrowser1"_s, P::Width, W - 180},
        {u"Label1"_s, P::Top, H - 780},
        {u"Text1"_s, P::Width, W - 6968},
        {u"Label2"_s, P::Left, W - 568},
        {u"Label3"_s, P::Left, W - 568},
    });
    return rows;
}
