#include "form1controls.h"

#include "browser.h"
#include "clickablelabel.h"
#include "trialcategories.h"
#include "triallistview.h"
#include "twips.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QRect twipsRect(int left, int top, int width, int height)
{
    return {Twips::toPixels(left), Twips::toPixels(top), Twips::toPixels(width),
            Twips::toPixels(height)};
}

template<typename Widget> Widget *named(Widget *widget, const QString &name, const QRect &rect)
{
    widget->setObjectName(name);
    widget->setGeometry(rect);
    return widget;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption, QRect rect)
{
    return named(new QPushButton(caption, parent), name, rect);
}

void place(Browser *browser, QWidget *parent, const QString &name, QRect rect)
{
    QWidget *view = browser->view();
    view->setParent(parent);
    browser->setObjectName(name);
    named(view, name, rect);
}

// 宋体 9 pt bold. 宋体 has no bold face of its own: its bold is its regular face emboldened. Where
// 宋体 is missing, the stand-in is drawn the same way, from the regular CJK face that the rest of
// the window already holds; a face loaded for these three labels alone (a CJK serif or bold face)
// kept 2 to 4 MB of font pages in the window's process.
QFont statusFont()
{
    QFont font;
    font.setFamilies({u"宋体"_s, u"SimSun"_s, u"Noto Sans CJK SC"_s});
    font.setStyleName(u"Regular"_s);
    font.setPointSize(9);
    font.setBold(true);
    return font;
}

void paint(QLabel *label, Qt::GlobalColor textColour)
{
    label->setFont(statusFont());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, textColour);
    label->setPalette(palette);
}

// Raised from the back to the front.
void raiseInOrder(std::initializer_list<QWidget *> backToFront)
{
    for (QWidget *widget : backToFront)
        widget->raise();
}

} // namespace

void Form1Controls::setUpControls(QWidget *window, const QString &statusText,
                                  const QString &addressText)
{
    setUpSinglePagePanel(window, addressText);
    setUpBatchPanel(window);
    // The panels are opaque: the one in front hides the other and whatever lies beneath.
    for (QGroupBox *panel : {Frame1, Frame2})
        panel->setAutoFillBackground(true);
    setUpBeneathThePanels(window, statusText);
    paintLabels();
    stackControls();
}

void Form1Controls::setUpSinglePagePanel(QWidget *window, const QString &addressText)
{
    Frame1 = named(new QGroupBox(u"淘宝试用单页申请"_s, window), u"Frame1"_s,
                   twipsRect(0, 0, 12132, 6252));
    Command1 = button(Frame1, u"Command1"_s, u"后退"_s, twipsRect(0, 240, 732, 372));
    Command2 = button(Frame1, u"Command2"_s, u"前进"_s, twipsRect(720, 240, 732, 372));
    Command3 = button(Frame1, u"Command3"_s, u"刷新"_s, twipsRect(1440, 240, 732, 372));
    Command4 = button(Frame1, u"Command4"_s, u"试用中心"_s, twipsRect(2160, 240, 1092, 372));
    Command20 = button(Frame1, u"Command20"_s, u"领金币"_s, twipsRect(3240, 240, 732, 372));
    Command6 = button(Frame1, u"Command6"_s, u"任务盒子"_s, twipsRect(3960, 240, 972, 372));
    Command5 = button(Frame1, u"Command5"_s, u"已申请"_s, twipsRect(4920, 240, 732, 372));
    Command7 = button(Frame1, u"Command7"_s, u"转到"_s, twipsRect(5640, 240, 732, 372));
    Text1 = named(new QLineEdit(addressText, Frame1), u"Text1"_s, twipsRect(6360, 240, 5412, 384));
    Label2
        = named(new ClickableLabel(u"《"_s, Frame1), u"Label2"_s, twipsRect(11880, 300, 372, 312));
    place(WebBrowser1, Frame1, u"WebBrowser1"_s, twipsRect(0, 720, 6012, 5172));
}

void Form1Controls::setUpBatchPanel(QWidget *window)
{
    Frame2 = named(new QGroupBox(u"淘宝试用批量申请"_s, window), u"Frame2"_s,
                   twipsRect(0, 720, 12252, 7212));
    place(WebBrowser4, Frame2, u"WebBrowser4"_s, twipsRect(0, 240, 1932, 6252));
    ListView1 = named(new TrialListView(Frame2), u"ListView1"_s, twipsRect(1920, 240, 9132, 6972));
    place(WebBrowser3, Frame2, u"WebBrowser3"_s, twipsRect(1800, 960, 7932, 5292));
    RichTextBox2
        = named(new QPlainTextEdit(Frame2), u"RichTextBox2"_s, twipsRect(1080, 4560, 1572, 4092));
    RichTextBox2->hide();
    for (int i = 0; i < int(TrialCategories::all().size()); ++i) {
        categoryButtons.append(button(Frame2, u"Command%1"_s.arg(8 + i),
                                      TrialCategories::all().at(i).caption,
                                      twipsRect(11160, 720 + 480 * i, 972, 372)));
    }
    Command19 = button(Frame2, u"Command19"_s, u"批量申请"_s, twipsRect(11160, 5880, 972, 372));
    Label3
        = named(new ClickableLabel(u"》"_s, Frame2), u"Label3"_s, twipsRect(11760, 300, 372, 312));
}

void Form1Controls::setUpBeneathThePanels(QWidget *window, const QString &statusText)
{
    Label1 = named(new ClickableLabel(statusText, window), u"Label1"_s,
                   twipsRect(120, 8640, 11892, 252));
    place(WebBrowser2, window, u"WebBrowser2"_s, twipsRect(1440, 1800, 8892, 4932));
    Text2 = named(new QLineEdit(u"Text2"_s, window), u"Text2"_s, twipsRect(480, 6240, 5052, 372));
    Text3 = named(new QLineEdit(u"Text3"_s, window), u"Text3"_s, twipsRect(480, 6600, 1692, 372));
    RichTextBox1
        = named(new QPlainTextEdit(window), u"RichTextBox1"_s, twipsRect(240, 6840, 13092, 1452));
    Text4 = named(new QLineEdit(u"Text4"_s, window), u"Text4"_s, twipsRect(1080, 8160, 8772, 372));
    Command18 = button(window, u"Command18"_s, u"Command18"_s, twipsRect(240, 8160, 612, 372));
    // Helpers between steps that no user should reach: hidden, so that neither the keyboard nor a
    // screen reader finds them; they still take their text and their clicks. The shop-page
    // browser is not hidden, which would slow its page's scripts down, but takes no input.
    for (QWidget *helper : std::initializer_list<QWidget *> {Text2, Text3, Text4, Command18})
        helper->hide();
    WebBrowser2->view()->setEnabled(false);
}

void Form1Controls::paintLabels()
{
    paint(Label1, Qt::blue);
    paint(Label2, Qt::red);
    paint(Label3, Qt::red);
}

// The labels are painted on the surface behind the rest.
void Form1Controls::stackControls()
{
    raiseInOrder({Command1, Command2, Text1, Command3, Command4, WebBrowser1->view(), Command20,
                  Command6, Command5, Command7});
    Label2->lower();

    for (auto it = categoryButtons.crbegin(); it != categoryButtons.crend(); ++it)
        (*it)->raise();
    raiseInOrder({WebBrowser3->view(), RichTextBox2, ListView1, WebBrowser4->view(), Command19});
    Label3->lower();

    raiseInOrder(
        {Command18, Text3, Text2, WebBrowser2->view(), RichTextBox1, Text4, Frame2, Frame1});
    Label1->lower();
}
