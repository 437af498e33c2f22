/*
 * Shows one cheque record in five labelled fields at fixed positions and hands the edited values
 * back to the register, which fills the fields before showing the dialog and reads them after it
 * closes with Accepted. Only the amount is checked here: its parsed value is kept in amountValue_,
 * and the other fields are read straight from the widgets.
 */
#include "cheques/cheque_record_form.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "store/amount_input.h"
#include "platform/text.h"
#include "ui/standard_dialogs.h"
#include "ui/stored_text.h"
#include "ui/window_placement.h"

TChequeRecordForm::TChequeRecordForm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("TChequeRecordForm"));
  setWindowTitle(QStringLiteral("更改支票记录"));
  setFixedSize(457, 254);

  // Each caption is right-aligned in a 90-pixel box ending just left of its field, at the same
  // height as that field.
  auto label = [this](const char* caption, int y) {
    auto* text = new QLabel(QString::fromUtf8(caption), this);
    text->setGeometry(20, y, 90, 26);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  };
  label("设定:", 16);
  category = new QComboBox(this);
  category->setGeometry(116, 16, 200, 26);
  label("日期:", 50);
  transDate = new QDateEdit(this);
  transDate->setCalendarPopup(true);
  transDate->setGeometry(116, 50, 140, 26);
  label("摘要:", 84);
  description = new QLineEdit(this);
  description->setGeometry(116, 84, 310, 26);
  ui::keepWholeText(*description);
  label("支票编号:", 118);
  chequeNo = new QLineEdit(this);
  chequeNo->setGeometry(116, 118, 140, 26);
  label("金额:", 152);
  amount = new QLineEdit(QStringLiteral("0"), this);
  amount->setGeometry(116, 152, 140, 26);

  saveButton = new QPushButton(QStringLiteral("储存"), this);
  saveButton->setGeometry(110, 198, 100, 32);
  // Neither button is auto-default, so Return pressed in an edit presses neither of them.
  saveButton->setAutoDefault(false);
  cancelButton = new QPushButton(QStringLiteral("取消"), this);
  cancelButton->setGeometry(247, 198, 100, 32);
  cancelButton->setAutoDefault(false);
  connect(saveButton, &QPushButton::clicked, this, &TChequeRecordForm::saveButtonClick);
  connect(cancelButton, &QPushButton::clicked, this, &TChequeRecordForm::cancelButtonClick);

  centreOnDesktop(*this);
}

void TChequeRecordForm::saveButtonClick() {
  // readAmount writes amountValue_ only through this call, so amountValue() reflects the edit only
  // after a successful 储存. When the text does not parse, the dialog stays open and the text is
  // selected so it can be retyped.
  if (!readAmount(platform::fromUi(amount->text()), amountValue_)) {
    showMessage(QStringLiteral("金额必须是数字."), this);
    amount->selectAll();
    amount->setFocus();
    return;
  }
  done(QDialog::Accepted);
}

// Rejected leaves amountValue_ as it was; the register then writes nothing.
void TChequeRecordForm::cancelButtonClick() { done(QDialog::Rejected); }
