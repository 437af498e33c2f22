// A message of any length fits its box: a piece of text that cannot be
// wrapped (a long path, a certificate fingerprint) is given places to break,
// and the box grows with its text up to what the screen holds; beyond that
// the text scrolls.
#pragma once

#include <QString>

class QFontMetrics;
class QLabel;
class QScrollArea;
class QWidget;

namespace ui {

// The text with a zero-width space between the characters of every piece
// between two line-break opportunities that is wider than `width`; the text
// itself when every piece fits.
QString breakableText(const QString& text, const QFontMetrics& metrics, int width);

// The text as the user wrote it: breakableText's zero-width spaces removed.
QString withoutAddedBreaks(const QString& text);

// A frameless scroll area at the label's place that holds the label, so a
// text taller than the screen can still be read to its end.
QScrollArea* wrapInScrollArea(QLabel& label, QWidget& dialog);

// Sets the text on the label (wrapped, in its scroll area) and returns how
// many pixels the box must grow for all of it to show: 0 when it fits in
// `shownHeight`, at most what the screen leaves above a box of
// `dialogHeight`.
int setFittedText(QLabel& label, QScrollArea& area, const QString& text, int shownHeight,
                  int dialogHeight);

}  // namespace ui
