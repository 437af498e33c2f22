/*
 * Makes long messages fit a fixed dialog. breakableText inserts zero-width spaces into unbreakable
 * runs so word wrap can split them, and wrapInScrollArea puts the label in a scroll area.
 * setFittedText then sets the text and works out how much taller the dialog must grow.
 */
#include "ui/message_fit.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace ui {

namespace {
constexpr QChar kZeroWidthSpace(0x200B);
}  // namespace

QString breakableText(const QString& text, const QFontMetrics& metrics, int width) {
  QString result;
  QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = breaks.toNextBoundary();
    if (end < 0) end = text.size();
    const QString piece = text.mid(start, end - start);
    // The piece is trimmed so trailing spaces, which may hang past the line end, do not force it
    // to be split.
    if (metrics.horizontalAdvance(piece.trimmed()) <= width) {
      result += piece;
    } else {
      // Break between characters, never inside a surrogate pair.
      for (qsizetype i = 0; i < piece.size(); ++i) {
        result += piece[i];
        // No space follows a piece's last character, so a piece gains at most size()-1 spaces; for
        // example "abcd" becomes a, space, b, space, c, space, d.
        if (!piece[i].isHighSurrogate() && i + 1 < piece.size()) result += kZeroWidthSpace;
      }
    }
    start = end;
  }
  return result;
}

QString withoutAddedBreaks(const QString& text) {
  QString result = text;
  return result.remove(kZeroWidthSpace);
}

QScrollArea* wrapInScrollArea(QLabel& label, QWidget& dialog) {
  auto* area = new QScrollArea(&dialog);
  area->setObjectName(QStringLiteral("messageArea"));
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidgetResizable(true);
  area->setFocusPolicy(Qt::NoFocus);
  area->viewport()->setAutoFillBackground(false);
  area->setGeometry(label.geometry());
  label.setAutoFillBackground(false);
  area->setWidget(&label);
  return area;
}

int setFittedText(QLabel& label, QScrollArea& area, const QString& text, int shownHeight,
                  int dialogHeight) {
  // Measured against the width left after a vertical scroll bar, so the text still fits once the
  // bar appears.
  const int width = area.width() - area.verticalScrollBar()->sizeHint().width();
  label.setText(breakableText(text, label.fontMetrics(), width));
  const int needed = label.heightForWidth(area.width());
  if (needed <= shownHeight) return 0;
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Example: a screen height of 1040 and a dialog of 188 leave 1040-188-60 = 792 pixels of growth.
  // 400 is used when there is no primary screen.
  const int room = screen ? screen->availableGeometry().height() - dialogHeight - 60 : 400;
  return std::clamp(needed - shownHeight, 0, std::max(room, 0));
}

}  // namespace ui
