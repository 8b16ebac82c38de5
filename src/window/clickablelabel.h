#pragma once

#include <QLabel>

// A label that reports a click of the left mouse button, for the status line and the panel arrows.
class ClickableLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
