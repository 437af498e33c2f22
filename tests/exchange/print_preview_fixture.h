// Shared pieces of the print preview tests: a list grid like the program's,
// the dialogs answered in place of the user, and printing the preview to a
// PDF through its own "列印" button.
#pragma once

#include "ui/yes_no_form.h"
#include "exchange/print_preview_form.h"
#include "platform/file_dialogs.h"
#include "platform/modal.h"
#include "platform/string_grid.h"
#include "platform/text.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace printtest {

inline std::string narrow(const char* utf8) { return platform::fromUi(QString::fromUtf8(utf8)); }

// A grid with the hidden 1-pixel identifier column first, then the titles
// given, filled by cell(row, column) for column >= 1.
inline std::unique_ptr<platform::StringGrid> makeGrid(const std::vector<const char*>& titles,
                                                      const std::vector<int>& widths, int rows,
                                                      const std::function<std::string(int, int)>& cell) {
  auto grid = std::make_unique<platform::StringGrid>();
  int columns = static_cast<int>(titles.size()) + 1;
  grid->setColumnCount(columns);
  grid->setTitle(0, QStringLiteral("ID"));
  for (int c = 1; c < columns; ++c) grid->setTitle(c, QString::fromUtf8(titles[c - 1]));
  platform::StringTable table(columns);
  for (int r = 0; r < rows; ++r) {
    std::vector<std::string> texts{"ID" + std::to_string(r)};
    for (int c = 1; c < columns; ++c) texts.push_back(cell(r, c));
    std::vector<std::string_view> views(texts.begin(), texts.end());
    table.appendRow(views.data(), columns);
  }
  grid->setTable(std::move(table));
  grid->setColumnWidth(0, 1);
  for (int c = 1; c < columns; ++c) grid->setColumnWidth(c, widths[c - 1]);
  QFont font("DejaVu Sans");
  font.setPixelSize(13);
  grid->setFont(font);
  return grid;
}

// Answers every modal dialog: the preview through `onPreview`, messages and
// questions by recording their text and answering `yes`.
struct DialogAnswers {
  std::vector<QString> messages;
  bool yes = false;
  std::function<void(TPrintPreviewForm&)> onPreview;
  platform::ModalHookScope scope{[this](QDialog& dialog) {
    if (auto* preview = dynamic_cast<TPrintPreviewForm*>(&dialog)) {
      if (onPreview) onPreview(*preview);
    } else if (auto* question = dynamic_cast<TYesNoForm*>(&dialog)) {
      messages.push_back(question->message->text());
      if (yes) question->accept();
      else question->reject();
    }
  }};
};

// Prints through the window's own buttons onto the "PDF 文件" entry, the
// file dialog answered with `pdf`.
inline void printWithButton(TPrintPreviewForm& form, QPushButton* button, const QString& pdf) {
  platform::FileDialogHookScope files([pdf](const platform::FileDialogRequest&) { return pdf; });
  form.printerList->setCurrentIndex(form.printerList->count() - 1);
  button->click();
}

}  // namespace printtest
