#pragma once

#include <QList>
#include <QString>

// What the window does to its controls whenever its size changes: the panels are stretched over
// the window, and the controls that follow the right or bottom edge move or grow with it. Every
// value is in twips (1440 to the inch, 15 to the pixel at 96 dots per inch).
struct LayoutAssignment
{
    enum class Property { Left, Top, Width, Height };

    QString control; // object name of the control
    Property property;
    int value;

    // A size below zero cannot be applied: the control keeps its previous size. Positions may be
    // negative.
    bool applicable() const
    {
        return value >= 0 || property == Property::Left || property == Property::Top;
    }

    bool operator==(const LayoutAssignment &) const = default;
};

// The 25 assignments for an outer window size of W × H twips (frame and caption included), in the
// order they are applied. The list and the notice browser follow the height that Frame2 really has
// after its own assignment, so the caller passes the panel's height before the resize: it is kept
// when the new height would be negative.
QList<LayoutAssignment> resizeLayout(int outerWidth, int outerHeight, int frame2HeightBefore);
