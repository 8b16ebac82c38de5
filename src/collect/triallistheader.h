#pragma once

#include <QHeaderView>

// The column header of the trial list. Its sections are measured in the font they are drawn in:
// QHeaderView measures every caption in bold, for the highlighted look of selected sections,
// which this header never shows, and that measure alone keeps the bold face of the captions' CJK
// font (megabytes of font tables) in memory for nothing.
class TrialListHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit TrialListHeader(QWidget *parent = nullptr);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
};
