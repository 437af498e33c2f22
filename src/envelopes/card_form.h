// "咭片图案": a customer's card picture (usually a scanned business card),
// stretched over the window above the button bar. "列印" prints it at its
// natural size with its top-left corner 15 mm from the paper's left and top
// edges; "储存" writes it to a .jpg or .bmp file.
#pragma once

#include "platform/preview_document.h"

#include <QDialog>
#include <QImage>
#include <QPrinter>

#include <string>

class QAction;
class QLabel;
class QPushButton;

class TCardForm : public QDialog {
  Q_OBJECT

 public:
  // rootPath: the database's root folder, where the help pages may be.
  explicit TCardForm(const std::string& rootPath, QWidget* owner = nullptr);

  void setPicture(const QImage& picture);
  const QImage& picture() const { return picture_; }

  QLabel* Image;             // the picture, stretched to the window
  QPushButton* saveButton;   // "储存"
  QPushButton* cPrint;       // "列印"
  QPushButton* exitButton;   // "退出"
  QAction* helpAction;       // F1
  // The entry of platform::printers() the card prints on: the system's
  // default printer unless changed.
  int printerIndex;

  // The page "列印" prints, as last drawn.
  const platform::PreviewDocument& document() const { return document_; }

  void saveButtonClick();
  void cPrintClick();
  void helpActionExecute();

 private:
  // Draws the page anew: the picture alone at (15, 15) mm on A4, on a
  // larger page when the picture does not fit on A4.
  void drawPage();

  std::string rootPath_;
  QImage picture_;
  platform::PreviewDocument document_;
  QPrinter printer_{QPrinter::HighResolution};
};
