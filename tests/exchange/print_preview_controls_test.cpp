// printControls: a picture of a window, control by control.
#include "exchange/print_preview_form.h"
#include "platform/print_test_pdf.h"
#include "platform/radio_group.h"
#include "print_preview_fixture.h"
#include "support/temp_folder.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

template <class T>
T* place(QWidget& parent, T* control, int x, int y, int w, int h) {
  control->setParent(&parent);
  control->setGeometry(x, y, w, h);
  return control;
}

}  // namespace

TEST(PrintPreviewControls, DrawsWhatTheTableSaysAndContinuesTheMemo) {
  TempFolder folder;
  QWidget window;
  window.resize(600, 700);
  QFont font("DejaVu Sans");
  font.setPixelSize(12);
  window.setFont(font);

  place(window, new QLabel("LabelText"), 10, 10, 100, 20);
  auto* grey = place(window, new QLabel("GreyText"), 120, 10, 100, 20);
  QPalette palette = grey->palette();
  palette.setColor(QPalette::WindowText, QColor(128, 128, 128));
  grey->setPalette(palette);
  auto* right = place(window, new QLabel("RightLabel"), 10, 40, 200, 20);
  right->setAlignment(Qt::AlignRight);
  place(window, new QLineEdit("EditText"), 10, 70, 150, 22);
  auto* hiddenEdit = place(window, new QLineEdit("HiddenEdit"), 200, 70, 150, 22);
  hiddenEdit->hide();
  place(window, new QPushButton("ButtonText"), 400, 10, 80, 25);
  auto* group = place(window, new platform::RadioGroup("RadioTitle"), 400, 50, 150, 80);
  group->addItem("RadioOne");
  group->addItem("RadioTwo");
  group->setItemIndex(1);
  place(window, new QCalendarWidget, 300, 150, 250, 180);
  QStringList lines;
  for (int i = 0; i < 200; ++i) lines << QString("Line%1").arg(i);
  place(window, new QPlainTextEdit(lines.join('\n')), 10, 100, 250, 200);
  auto* check = place(window, new QCheckBox("CheckCaption"), 300, 340, 150, 22);
  check->setChecked(true);
  auto* box = place(window, new QGroupBox("BoxTitle"), 300, 380, 250, 100);
  auto* inner = place(*box, new QRadioButton("InnerRadio"), 10, 30, 150, 22);
  inner->setChecked(true);
  auto* date = place(window, new QDateEdit(QDate(2026, 3, 4)), 300, 500, 120, 22);

  TPrintPreviewForm form;
  form.printControls(window, 50, 60);
  ASSERT_GE(form.document().pageCount(), 2) << "the 200-line memo goes on over a page";

  QString pdf = QString::fromStdString(folder.file("controls.pdf"));
  form.FormShow();
  printtest::printWithButton(form, form.printButton, pdf);
  auto pages = printtest::readPdf(pdf);
  ASSERT_EQ(static_cast<int>(pages.size()), form.document().pageCount());
  const printtest::Page& first = pages.front();
  const printtest::Page& last = pages.back();
  auto mm = [](double pixels) { return pixels * 25.4 / 96; };

  // Drawn on the first page, before the memo, at window position + (50, 60).
  const printtest::Word* label = first.find("LabelText");
  ASSERT_TRUE(label);
  EXPECT_NEAR(label->left, mm(60), 0.5);
  EXPECT_NEAR(label->top, mm(70), 0.5);
  const printtest::Word* rightLabel = first.find("RightLabel");
  ASSERT_TRUE(rightLabel);
  EXPECT_NEAR(rightLabel->right, mm(50 + 10 + 200), 0.5);
  const printtest::Word* edit = first.find("EditText");
  ASSERT_TRUE(edit);
  EXPECT_NEAR(edit->left, mm(60), 0.5);
  EXPECT_NEAR(edit->top, mm(130), 0.5);
  const printtest::Word* line0 = first.find("Line0");
  ASSERT_TRUE(line0);
  EXPECT_NEAR(line0->top, mm(160), 0.5);

  // Not drawn anywhere: the grey label, a hidden edit, the button, the radio
  // group and the calendar.
  for (const printtest::Page& page : pages) {
    for (const char* absent : {"GreyText", "HiddenEdit", "ButtonText", "RadioTitle", "RadioOne", "RadioTwo"})
      EXPECT_FALSE(page.contains(absent)) << absent;
  }

  // Nothing inside the calendar's place on the first page.
  for (const printtest::Word& word : first.words) {
    bool inside = word.left > mm(350) && word.left < mm(600) && word.top > mm(210) && word.top < mm(390);
    EXPECT_FALSE(inside) << "calendar drawn: " << word.text.toStdString();
  }

  // The memo: every line once, in order, going on near the top of the next page.
  int expected = 0;
  for (size_t p = 0; p < pages.size(); ++p) {
    bool firstOnPage = true;
    for (const printtest::Word& word : pages[p].words) {
      if (!word.text.startsWith("Line")) continue;
      EXPECT_EQ(word.text, QString("Line%1").arg(expected)) << "page " << p + 1;
      if (p > 0 && firstOnPage) EXPECT_NEAR(word.top, mm(50) + 4.0, 2.0) << "continues at 50 + a line";
      EXPECT_LT(word.top, pages[p].height - mm(80) + 6) << word.text.toStdString();
      firstOnPage = false;
      ++expected;
    }
  }
  EXPECT_EQ(expected, 200);

  // The controls after the memo are on its last page, where they were in
  // the window (the memo's continuation runs down its own column).
  for (const char* after : {"CheckCaption", "BoxTitle", "InnerRadio"}) {
    EXPECT_TRUE(last.contains(after)) << after;
    EXPECT_FALSE(first.contains(after)) << after;
  }
  // Dates are written in the program's own (Chinese) locale, not the system's.
  QString shortDate = QLocale().toString(date->date(), QLocale::ShortFormat);
  bool dateFound = false;
  for (const printtest::Word& word : last.words) dateFound |= shortDate.startsWith(word.text) && !word.text.isEmpty();
  EXPECT_TRUE(dateFound) << shortDate.toStdString();

  // The check box: its square with a tick in it, drawn on the last page.
  QImage rendered = printtest::renderPage(pdf, static_cast<int>(pages.size()),
                                          QString::fromStdString(folder.file("controls")));
  const printtest::Word* caption = last.find("CheckCaption");
  ASSERT_TRUE(caption);
  double boxLeft = caption->left - mm(30);
  QRectF square(boxLeft, caption->top, mm(20), mm(20));
  QImage crop = rendered.copy(QRectF(square.x() * 10 - 5, square.y() * 10 - 5, square.width() * 10 + 10,
                                     square.height() * 10 + 10).toRect());
  QRectF ink = printtest::inkBox(crop);
  EXPECT_NEAR(ink.width(), mm(20), 0.5);
  EXPECT_NEAR(ink.height(), mm(20), 0.5);
  // The tick's middle point, (7, 17) inside the square: dark.
  QColor tick = rendered.pixelColor(int((boxLeft + mm(7)) * 10), int((caption->top + mm(16.5)) * 10));
  EXPECT_LT(tick.lightness(), 160);
}
