// "列印信封": the envelope window. The user picks or designs a named
// envelope layout (EnvelopeSetup), sees the envelope of a customer (company
// name, three address lines, contact person) in the preview and prints it
// on A4 paper. A layout window (layouts/layout_form.h): picking another
// layout drops unsaved changes without a question; the exit asks.
//
// The window opens on the first layout, creating "信封" when there is none,
// and commits. The envelope command fills the customer edits and may pick
// another layout (category index, then categoryChange()).
#pragma once

#include "layouts/layout_table_form.h"
#include "store/records.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class TEnvelopeForm : public layouts::LayoutTableForm<EnvelopeSetup> {
  Q_OBJECT
 public:
  explicit TEnvelopeForm(vortlDatabase& database, QWidget* owner = nullptr);

  // Shows a customer: company name, address lines, contact person.
  void showCustomer(const Customer& customer);

  // "位置设定": element texts and positions (top "直(mm)", left "横(mm)").
  QGroupBox* positionGroup;
  QPlainTextEdit* title;  // the sender block, one line per line
  QLineEdit* titleTop;
  QLineEdit* titleLeft;
  QToolButton* titleFont;
  QLineEdit* companyName;
  QLineEdit* companyNameTop;
  QLineEdit* companyNameLeft;
  QToolButton* companyNameFont;
  QLineEdit* address1;
  QLineEdit* address1Top;
  QLineEdit* address1Left;
  QToolButton* address1Font;
  QLineEdit* address2;
  QLineEdit* address2Top;
  QLineEdit* address2Left;
  QToolButton* address2Font;
  QLineEdit* address3;
  QLineEdit* address3Top;
  QLineEdit* address3Left;
  QToolButton* address3Font;
  QLineEdit* head;  // before the contact person
  QLineEdit* attention;
  QLineEdit* tail;  // after the contact person
  QLineEdit* attentionTop;
  QLineEdit* attentionLeft;
  QToolButton* attentionFont;

  // "纸张设定".
  QGroupBox* paperGroup;
  QLineEdit* pageHeight;
  QLineEdit* pageWidth;
  QRadioButton* verticalOrient;    // "直向"
  QRadioButton* horizontalOrient;  // "横向"

  // "图案一:" and "图案二:".
  layouts::PictureView* image1;
  QLineEdit* imageTop;
  QLineEdit* imageLeft;
  QPushButton* addImage1Button;
  QPushButton* removeImage1Button;
  layouts::PictureView* image2;
  QLineEdit* image2Top;
  QLineEdit* image2Left;
  QPushButton* addImage2Button;
  QPushButton* removeImage2Button;

  QAction* updateAction;   // "预览信封" F5
  QAction* zoomInAction;   // F8
  QAction* zoomOutAction;  // F9
  QAction* savelAction;    // "储存设定" F10
  QAction* printAction;    // "列印信封" F11
  QAction* exitAction;     // "退出" F12
  QAction* helpAction;     // F1
  QPushButton* updateButton;
  QPushButton* zoomInButton;
  QPushButton* zoomOutButton;
  QPushButton* saveButton;
  QPushButton* printButton;
  QPushButton* exitButton;
  QPushButton* helpButton;

  void helpActionExecute();

  // The vertical distance between the title's lines, in millimetres: the
  // font size in points times 0.4, cut to a whole number, at least 3.
  int titleLineStep() const;

 protected:
  void loadLayout(const EnvelopeSetup& setup) override;
  void storeLayout(EnvelopeSetup& setup, layouts::LayoutReader& read) override;
  bool storePictures(EnvelopeSetup& setup) override;
  void buildPage(store::LayoutPage& page, layouts::LayoutReader& read) override;
  void showEvent(QShowEvent* event) override;

 private:
  void buildControls();
  void buildActions();
  void showDefaults();
  layouts::LayoutPictureControls* picture1_ = nullptr;
  layouts::LayoutPictureControls* picture2_ = nullptr;
};
