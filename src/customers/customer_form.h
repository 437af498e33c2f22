// "客戶資料": the modal window in which one customer is entered or changed.
//
// The insert and update commands build it, fill it (a proposed number, or
// loadCustomer), show it, and after OK take the customer out of it with
// storeCustomer and storePicture. The window itself writes only the field
// captions (CustomerLabel), the categories and the types, each committed at
// once; the change marks tell the caller what to refresh.
#pragma once

#include <QDialog>
#include <string>

#include "store/records.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class PictureBox;
class vortlDatabase;

class TCustomerForm : public QDialog {
  Q_OBJECT
 public:
  // Fills the category and type lists (first entry selected), reads the
  // captions (creating the CustomerLabel row when there is none) and
  // commits before it returns.
  explicit TCustomerForm(vortlDatabase& database, QWidget* owner = nullptr);

  // Shows a stored customer.
  void loadCustomer(const Customer& customer);
  // Copies the window into the record: every field the window shows except
  // the picture (see storePicture). False, with the record unchanged, when
  // the number or the points do not convert.
  bool storeCustomer(Customer& customer);
  // Puts the picture into `card` when it was changed in this window (an
  // empty picture gives no bytes); an unchanged picture is left as stored,
  // so saving never re-encodes it. False, with `card` untouched, when the
  // picture cannot be encoded (larger than JPEG allows): storing it would
  // silently drop the picture.
  bool storePicture(Customer& customer) const;
  bool pictureChanged() const { return pictureChanged_; }

  // The number and the points as typed, converted; false when they do not.
  bool typedNumber(int4& number) const;
  bool typedPoints(double& points) const;

  // Set when the categories, the types or the captions were changed while
  // the window was open.
  bool categoryChanged = false;
  bool typeChanged = false;
  bool labelChanged = false;

  // Controls, named after the fields they show.
  QGroupBox* envelopeGroup;
  QLineEdit* cName;
  QLineEdit* cAddress1;
  QLineEdit* cAddress2;
  QLineEdit* cAddress3;
  QLineEdit* cPerson;
  QComboBox* category;
  QComboBox* type;
  QLineEdit* cID;
  QComboBox* birthMonth;
  QComboBox* birthDay;
  QLineEdit* cTelephone;
  QLineEdit* cMobile;
  QLineEdit* cFax;
  QLineEdit* mark;
  QLineEdit* cEmail;
  QLineEdit* website;
  QPlainTextEdit* cRemark;
  QCheckBox* emailSent;
  PictureBox* Image;

  // The eleven labels whose captions the user can change.
  QLabel* nameLabel;
  QLabel* personLabel;
  QLabel* telephoneLabel;
  QLabel* mobileLabel;
  QLabel* faxLabel;
  QLabel* remarkLabel;
  QLabel* emailLabel;
  QLabel* websiteLabel;
  QLabel* categoryLabel;
  QLabel* typeLabel;
  QLabel* markLabel;
  QLabel* numberNote;
  QLabel* pictureNote;

  QAction* saveAction;    // F4
  QAction* cancelAction;  // Esc
  QAction* helpAction;    // F1
  QPushButton* saveButton;
  QPushButton* cancelButton;
  QPushButton* helpButton;
  QPushButton* emailButton;
  QPushButton* websiteButton;
  QPushButton* addCategoryButton;
  QPushButton* deleteCategoryButton;
  QPushButton* changeCategoryButton;
  QPushButton* addTypeButton;
  QPushButton* deleteTypeButton;
  QPushButton* changeTypeButton;
  QPushButton* openPictureButton;
  QPushButton* deletePictureButton;
  QPushButton* scanPictureButton;

  // Handlers.
  void saveActionExecute();
  void cancelActionExecute();
  void helpActionExecute();
  void websiteButtonClick();
  void emailButtonClick();
  void addCategoryButtonClick();
  void deleteCategoryButtonClick();
  void changeCategoryButtonClick();
  void addTypeButtonClick();
  void deleteTypeButtonClick();
  void changeTypeButtonClick();
  void openPictureButtonClick();
  void deletePictureButtonClick();
  void scanPictureButtonClick();
  void ImageDblClick();
  // A double-click on one of the eleven caption labels.
  void captionLabelDblClick(QLabel* label);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildActions();
  void setTabOrder();
  void showCaptions(const CustomerLabel& captions);
  void setPicture(const QImage& picture);

  vortlDatabase& database_;
  bool pictureChanged_ = false;
  bool remarkCrLf_ = false;  // the loaded remark breaks its lines with CR LF
};
