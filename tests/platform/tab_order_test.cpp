// Tab follows the screen: rows from the top, left to right in a row, and a
// group's controls together before what comes after the group.
#include "platform/tab_order.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/modal.h"

namespace {

QWidget* place(QWidget* widget, const char* name, int x, int y, int w = 80, int h = 24) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(x, y, w, h);
  return widget;
}

QStringList names(const QList<QWidget*>& widgets) {
  QStringList list;
  for (const QWidget* widget : widgets) list << widget->objectName();
  return list;
}

// Created in an order unlike the screen's, as windows often are: the
// buttons first, the edits last, a group box on the right holding two rows.
struct ScrambledWindow {
  QDialog dialog;
  ScrambledWindow() {
    dialog.resize(400, 260);
    place(new QPushButton(QStringLiteral("确定"), &dialog), "ok", 100, 220);
    place(new QPushButton(QStringLiteral("取消"), &dialog), "cancel", 200, 220);
    auto* group = place(new QGroupBox(QStringLiteral("伺服器设定"), &dialog), "group", 200, 10, 190, 190);
    place(new QLineEdit(group), "port", 10, 60);
    place(new QLineEdit(group), "server", 10, 25);
    place(new QCheckBox(QStringLiteral("接受此伺服器证书"), group), "accept", 100, 62);
    // The label-high edit sits a few pixels lower than its row's first edit.
    place(new QLineEdit(&dialog), "address", 10, 60);
    place(new QLineEdit(&dialog), "name", 10, 20);
    place(new QLineEdit(&dialog), "person", 100, 23);
    auto* hidden = place(new QLineEdit(&dialog), "noTab", 10, 100);
    hidden->setFocusPolicy(Qt::ClickFocus);
  }
};

}  // namespace

TEST(TabOrder, FollowsTheScreenRowByRowAndGroupByGroup) {
  ScrambledWindow window;
  const QStringList expected = {"name", "person", "server", "port", "accept",
                                "address", "ok", "cancel"};
  EXPECT_EQ(names(platform::screenTabOrder(window.dialog)), expected);
}

// Through showModal the order holds for the keys a person presses, and a
// window with an order of its own keeps it.
TEST(TabOrder, ShowModalOrdersTheTabKeyAndKeepsAWrittenOrder) {
  for (bool own : {false, true}) {
    ScrambledWindow window;
    auto* name = window.dialog.findChild<QWidget*>(QStringLiteral("name"));
    auto* ok = window.dialog.findChild<QWidget*>(QStringLiteral("ok"));
    if (own) {
      QWidget::setTabOrder(name, ok);
      platform::keepOwnTabOrder(window.dialog);
    }
    QStringList visited;
    platform::ModalHookScope hook([&](QDialog& dialog) {
      dialog.show();
      dialog.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
      name->setFocus();
      for (int i = 0; i < 8; ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      }
    });
    platform::showModal(window.dialog);
    if (own)
      EXPECT_EQ(visited.mid(0, 2), QStringList({"name", "ok"}));
    else
      EXPECT_EQ(visited, QStringList({"name", "person", "server", "port", "accept", "address", "ok",
                                      "cancel"}));
  }
}
