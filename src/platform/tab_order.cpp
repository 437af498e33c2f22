#include "platform/tab_order.h"

#include <QEvent>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRect>
#include <QScrollArea>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace platform {

namespace {

bool takesTab(const QWidget& widget) {
  return (widget.focusPolicy() & Qt::TabFocus) != 0 && !widget.focusProxy();
}

// A piece of the screen: one control, or a container whose controls go
// together.
struct Piece {
  QWidget* widget;
  QRect place;  // in the window's coordinates
};

// The rows of pieces, top to bottom. A row keeps the band its pieces share
// (a tall group box beside a column of edits shares only the first edit's
// band); a piece joins the row when it starts above the band's middle.
// Within a row, left to right.
void sortByScreen(QList<Piece>& pieces) {
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
    return a.place.top() < b.place.top();
  });
  QList<Piece> sorted;
  for (qsizetype start = 0; start < pieces.size();) {
    int bandTop = pieces[start].place.top(), bandBottom = pieces[start].place.bottom();
    qsizetype end = start + 1;
    while (end < pieces.size() && pieces[end].place.top() < (bandTop + bandBottom + 1) / 2) {
      bandTop = std::max(bandTop, pieces[end].place.top());
      bandBottom = std::min(bandBottom, pieces[end].place.bottom());
      ++end;
    }
    QList<Piece> row = pieces.mid(start, end - start);
    std::stable_sort(row.begin(), row.end(), [](const Piece& a, const Piece& b) {
      if (a.place.left() != b.place.left()) return a.place.left() < b.place.left();
      return a.place.top() < b.place.top();
    });
    sorted += row;
    start = end;
  }
  pieces = sorted;
}

void collect(QWidget& container, QWidget& window, QList<QWidget*>& order);

// The controls inside one piece, in screen order.
void collectPiece(QWidget& widget, QWidget& window, QList<QWidget*>& order) {
  if (auto* area = qobject_cast<QScrollArea*>(&widget)) {
    if (area->widget()) collect(*area->widget(), window, order);
    return;
  }
  if (takesTab(widget)) {
    order << &widget;
    // A checkable group box takes the focus itself and holds controls.
    if (!qobject_cast<QGroupBox*>(&widget)) return;
  }
  collect(widget, window, order);
}

void collect(QWidget& container, QWidget& window, QList<QWidget*>& order) {
  QList<Piece> pieces;
  for (QObject* child : container.children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || widget->isWindow()) continue;
    pieces << Piece{widget, QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size())};
  }
  sortByScreen(pieces);
  for (const Piece& piece : pieces) collectPiece(*piece.widget, window, order);
}

class ScreenOrderKeeper : public QObject {
 public:
  explicit ScreenOrderKeeper(QWidget& window) : QObject(&window) {
    setObjectName(QStringLiteral("screenOrderKeeper"));
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == parent())
      orderTabsByScreen(*static_cast<QWidget*>(watched));
    return false;
  }
};

}  // namespace

QList<QWidget*> screenTabOrder(QWidget& window) {
  QList<QWidget*> order;
  collect(window, window, order);
  return order;
}

namespace {
const char kOwnTabOrder[] = "ownTabOrder";
}  // namespace

void keepOwnTabOrder(QWidget& window) { window.setProperty(kOwnTabOrder, true); }

void orderTabsByScreen(QWidget& window) {
  if (window.property(kOwnTabOrder).toBool()) return;
  const QList<QWidget*> order = screenTabOrder(window);
  // A text box of several lines would keep Tab for itself and end the
  // journey there; Ctrl+Tab still types a tab character into it.
  for (QWidget* widget : order) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) plain->setTabChangesFocus(true);
    if (auto* rich = qobject_cast<QTextEdit*>(widget)) rich->setTabChangesFocus(true);
  }
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void keepTabsInScreenOrder(QWidget& window) {
  orderTabsByScreen(window);
  if (window.findChild<QObject*>(QStringLiteral("screenOrderKeeper"), Qt::FindDirectChildrenOnly))
    return;
  window.installEventFilter(new ScreenOrderKeeper(window));
}

}  // namespace platform
