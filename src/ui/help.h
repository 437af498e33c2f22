// Help for every window. A window's help action names its page ("index.htm",
// "insert.htm", ...): when <root>/help/<page> exists the desktop opens it;
// otherwise the program's own short page for that window is shown in the
// help window. The built-in pages live beside their windows as
// src/<folder>/help/<page> and are compiled into the program.
#pragma once

#include <QDialog>
#include <QString>
#include <string>

class QTextBrowser;

namespace ui {

// The text of the built-in page, or an empty string when there is none.
QString builtInHelpPage(const QString& page);

// Opens <rootPath>/help/<page> when it exists, else shows the built-in page
// in THelpForm (through showModal). An unknown page shows a short notice.
void showHelp(const std::string& rootPath, const QString& page, QWidget* owner = nullptr);

}  // namespace ui

// The help window: one page of text and a close button (Esc closes too).
class THelpForm : public QDialog {
  Q_OBJECT
 public:
  THelpForm(const QString& html, QWidget* owner = nullptr);
  QTextBrowser* browser;
};
