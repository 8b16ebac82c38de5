#include "windowlayout.h"

#include "layouttable.h"
#include "twips.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The classic window frame: 6 pixels of border on each side and a caption bar, 12 × 32 pixels in
// all, so that the panels span the whole client width and leave the status line its strip at the
// bottom.
constexpr int FrameWidthTwips = 180;
constexpr int FrameHeightTwips = 480;

QRect assigned(QRect rect, const LayoutAssignment &row)
{
    const int pixels = Twips::toPixels(row.value);
    switch (row.property) {
    case LayoutAssignment::Property::Left:
        rect.moveLeft(pixels);
        break;
    case LayoutAssignment::Property::Top:
        rect.moveTop(pixels);
        break;
    case LayoutAssignment::Property::Width:
        rect.setWidth(pixels);
        break;
    case LayoutAssignment::Property::Height:
        rect.setHeight(pixels);
        break;
    }
    return rect;
}

} // namespace

void WindowLayout::apply(QWidget &window)
{
    const int outerWidth = Twips::fromPixels(window.width()) + FrameWidthTwips;
    const int outerHeight = Twips::fromPixels(window.height()) + FrameHeightTwips;
    const QWidget *frame2 = window.findChild<QWidget *>(u"Frame2"_s);
    const int frame2Height = frame2 ? Twips::fromPixels(frame2->height()) : 0;
    for (const LayoutAssignment &row : resizeLayout(outerWidth, outerHeight, frame2Height)) {
        QWidget *control = window.findChild<QWidget *>(row.control);
        if (control && row.applicable())
            control->setGeometry(assigned(control->geometry(), row));
    }
}
