#pragma once

#include "triallistview.h"

#include <QAction>
#include <QMenu>
#include <QTest>

// Opens the list's menu with the menu key and chooses the item `actionName` with the arrow keys
// and Enter, as a user without a mouse does. Returns whether the item was chosen.
inline bool chooseFromTickMenuByKeyboard(TrialListView &list, const QString &actionName)
{
    QMenu *menu = list.tickMenu();
    QTest::keyClick(&list, Qt::Key_Menu);
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
        return false;
    const QAction *wanted = menu->findChild<QAction *>(actionName);
    for (qsizetype step = 0; step < menu->actions().size() && menu->activeAction() != wanted;
         ++step)
        QTest::keyClick(menu, Qt::Key_Down);
    if (!wanted || menu->activeAction() != wanted)
        return false;
    QTest::keyClick(menu, Qt::Key_Return);
    return true;
}
