#pragma once

class QWidget;

// Lays the main window out for its size: the rows of resizeLayout (layouttable.h) applied to the
// window's controls, found by their object names.
class WindowLayout
{
public:
    // The outer size is the client size plus the classic window frame the layout's offsets were
    // made for, so that the window looks the same under every window manager (and without one).
    // A size that comes out below zero is not applied (the control keeps its size); positions
    // are; a control the window does not have is passed over.
    static void apply(QWidget &window);
};
