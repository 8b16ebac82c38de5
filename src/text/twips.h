#pragma once

#include <QtGlobal>

// The window's geometry is given in twips (1440 to the inch): a pixel is 15 twips at the reference
// 96 dots per inch, and Qt scales these device-independent pixels on high-density screens.
namespace Twips {

constexpr int perPixel = 15;

// `twips` in pixels, rounded to the nearest pixel (halves away from zero).
inline int toPixels(int twips)
{
    return qRound(double(twips) / perPixel);
}

constexpr int fromPixels(int pixels)
{
    return pixels * perPixel;
}

} // namespace Twips
