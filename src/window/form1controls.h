#pragma once

#include <QList>
#include <QString>

class Browser;
class ClickableLabel;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TrialListView;

// The controls of the main window, under their own names, and how they are built: the two panels
// with the browsing row, the trial list and the category buttons, the status line, and the
// helpers beneath the panels. Each control carries its name as its object name, so that the
// layout and the tests find it.
//
// Form1 inherits the controls, as a window inherits the form its designer drew; they belong to
// the window they are set up in.
class Form1Controls
{
public:
    // Builds the controls in `window` at their design places, in their stacking order, with
    // `statusText` on the status line and `addressText` (the scheme of the service's addresses) in
    // the address box. The four browsers are given beforehand; their views are placed here.
    void setUpControls(QWidget *window, const QString &statusText, const QString &addressText);

    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command7 = nullptr;
    QPushButton *Command18 = nullptr;
    QPushButton *Command19 = nullptr;
    QPushButton *Command20 = nullptr;
    QList<QPushButton *> categoryButtons; // Command8 to Command16
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLineEdit *Text3 = nullptr;
    QLineEdit *Text4 = nullptr;
    ClickableLabel *Label1 = nullptr;
    ClickableLabel *Label2 = nullptr;
    ClickableLabel *Label3 = nullptr;
    QPlainTextEdit *RichTextBox1 = nullptr;
    QPlainTextEdit *RichTextBox2 = nullptr;
    TrialListView *ListView1 = nullptr;
    Browser *WebBrowser1 = nullptr;
    Browser *WebBrowser2 = nullptr;
    Browser *WebBrowser3 = nullptr;
    Browser *WebBrowser4 = nullptr;

private:
    void setUpSinglePagePanel(QWidget *window, const QString &addressText);
    void setUpBatchPanel(QWidget *window);
    void setUpBeneathThePanels(QWidget *window, const QString &statusText);
    void paintLabels();
    void stackControls();
};
