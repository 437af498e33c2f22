/*
 * Walks a shown window's child widgets and lists layout faults as text. A fault is a visible child
 * outside its parent's allowed area, a label narrower than its text, or a sibling lying over the
 * part of a label its text covers. check starts at the window and recurses into group boxes and
 * plain QWidget or QFrame panels, adding messages built by nameOf to one shared list.
 * clippedControls shows the window first and hides it again afterwards if it was hidden before.
 * grabWindow shows the window, saves a picture of it and hides it.
 */
#include "support/control_layout.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QWidget>

namespace {

// The object name is used first, then a label's text, then the class name.
QString nameOf(const QWidget& control) {
  if (!control.objectName().isEmpty()) return control.objectName();
  if (auto* label = qobject_cast<const QLabel*>(&control)) return QStringLiteral("label \"%1\"").arg(label->text());
  return QString::fromLatin1(control.metaObject()->className());
}

// Where a child may lie: inside a group box's frame lines, else the whole
// parent.
QRect allowedArea(const QWidget& parent) {
  auto* group = qobject_cast<const QGroupBox*>(&parent);
  if (!group) return parent.rect();
  QStyleOptionGroupBox option;
  option.initFrom(group);
  option.text = group->title();
  option.subControls = QStyle::SC_GroupBoxFrame;
  // The style's frame rectangle is shrunk by one pixel on each side, so a child lying on the frame
  // line counts as leaving the group.
  const QRect frame = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, group);
  return frame.adjusted(1, 1, -1, -1);
}

// The part of a label its text covers.
QRect textArea(const QLabel& label) {
  QRect area = label.geometry();
  // The text covers its size hint's width, at most the label's own width, and is placed by the
  // alignment. For a right-aligned label at x 0 to 199 with a hint of 80, the left edge becomes
  // 199 - 80 + 1 = 120.
  const int width = std::min(area.width(), label.sizeHint().width());
  if (label.alignment() & Qt::AlignRight)
    area.setLeft(area.right() - width + 1);
  else if (label.alignment() & Qt::AlignHCenter)
    area = QRect(area.center().x() - width / 2, area.top(), width, area.height());
  else
    area.setWidth(width);
  return area;
}

// Containers whose children were placed by the window.
bool isPanel(const QWidget& widget) {
  const char* kind = widget.metaObject()->className();
  // An exact class-name match keeps subclasses, such as compound controls, from being entered.
  return qobject_cast<const QGroupBox*>(&widget) || qstrcmp(kind, "QWidget") == 0 || qstrcmp(kind, "QFrame") == 0;
}

void check(const QWidget& parent, const QWidget& window, QStringList& faults) {
  QList<const QWidget*> shown;
  for (QObject* child : parent.children()) {
    auto* control = qobject_cast<const QWidget*>(child);
    // Separate windows, children hidden from the window and Qt's own qt_ parts are not checked.
    if (!control || control->isWindow() || !control->isVisibleTo(&window)) continue;
    if (control->objectName().startsWith(QLatin1String("qt_"))) continue;
    shown.push_back(control);
  }
  const QRect area = allowedArea(parent);
  for (const QWidget* control : shown) {
    if (!area.contains(control->geometry()))
      faults << QStringLiteral("%1 leaves %2").arg(nameOf(*control), nameOf(parent));
    if (auto* label = qobject_cast<const QLabel*>(control)) {
      // Wrapping labels and picture labels are not held to their one-line text width.
      if (!label->wordWrap() && label->pixmap().isNull() && label->sizeHint().width() > label->width())
        faults << QStringLiteral("%1 is narrower than its text").arg(nameOf(*label));
      for (const QWidget* other : shown)
        if (other != control && other->geometry().intersects(textArea(*label)))
          faults << QStringLiteral("%1 covers %2").arg(nameOf(*other), nameOf(*label));
    }
    if (isPanel(*control)) check(*control, window, faults);
  }
}

}  // namespace

QStringList clippedControls(QWidget& window) {
  // Shown, so that windows built on layouts have placed their controls.
  const bool shown = window.isVisible();
  window.show();
  QTest::qWaitForWindowExposed(&window);
  QStringList faults;
  check(window, window, faults);
  // A window that was hidden before the check is hidden again.
  if (!shown) window.hide();
  return faults;
}

bool grabWindow(QWidget& window, const QString& file) {
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return false;
  const bool saved = window.grab().save(file);
  window.hide();
  return saved;
}
