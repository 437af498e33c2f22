/*
 * The font dialog: a face combo, an editable point-size combo, four style check boxes and a combo
 * of colour swatches, with a sample label redrawn after every change. setChosen fills the controls
 * from a font sized in pixels, converting to points at platform::pixelsPerInch, and chosenFont
 * converts back to a pixel-sized font. chooseFont calls them in this order: setChosen, then the
 * modal dialog, then reads the result only when the dialog was accepted.
 */
#include "layouts/font_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "platform/modal.h"
#include "platform/page_canvas.h"

namespace layouts {
namespace {

// The sixteen colours of the standard font dialog.
struct NamedColor {
  const char* name;
  QRgb rgb;
};
// Each colour's QColor is also stored as its combo item's data, which is how setChosen finds it.
constexpr NamedColor standardColors[] = {
    {"黑色", 0x000000}, {"褐红色", 0x800000}, {"绿色", 0x008000}, {"橄榄色", 0x808000},
    {"深蓝色", 0x000080}, {"紫色", 0x800080}, {"深青色", 0x008080}, {"灰色", 0x808080},
    {"银色", 0xC0C0C0}, {"红色", 0xFF0000}, {"酸橙色", 0x00FF00}, {"黄色", 0xFFFF00},
    {"蓝色", 0x0000FF}, {"紫红色", 0xFF00FF}, {"水绿色", 0x00FFFF}, {"白色", 0xFFFFFF},
};

const int pointSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

}  // namespace

TFontForm::TFontForm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("TFontForm"));
  setWindowTitle(QStringLiteral("字型"));

  face = new QFontComboBox(this);
  face->setObjectName(QStringLiteral("face"));
  size = new QComboBox(this);
  size->setObjectName(QStringLiteral("size"));
  size->setEditable(true);
  // The list offers common sizes only; any number may be typed into the editable combo.
  for (int points : pointSizes) size->addItem(QString::number(points));
  bold = new QCheckBox(QStringLiteral("粗体"), this);
  italic = new QCheckBox(QStringLiteral("斜体"), this);
  underline = new QCheckBox(QStringLiteral("底线"), this);
  strikeOut = new QCheckBox(QStringLiteral("删除线"), this);
  color = new QComboBox(this);
  color->setObjectName(QStringLiteral("color"));
  for (const NamedColor& named : standardColors) {
    QPixmap swatch(16, 12);
    swatch.fill(QColor(named.rgb));
    color->addItem(QIcon(swatch), QString::fromUtf8(named.name), QColor(named.rgb));
  }
  sample = new QLabel(QStringLiteral("AaBbYyZz 中文字型"), this);
  sample->setObjectName(QStringLiteral("sample"));
  sample->setMinimumHeight(60);
  sample->setFrameShape(QFrame::StyledPanel);
  okButton = new QPushButton(QStringLiteral("确定"), this);
  okButton->setObjectName(QStringLiteral("okButton"));
  cancelButton = new QPushButton(QStringLiteral("取消"), this);
  cancelButton->setObjectName(QStringLiteral("cancelButton"));
  okButton->setDefault(true);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("字型:"), this), 0, 0);
  grid->addWidget(face, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("大小:"), this), 1, 0);
  grid->addWidget(size, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("色彩:"), this), 2, 0);
  grid->addWidget(color, 2, 1);
  auto* styles = new QHBoxLayout;
  for (QCheckBox* box : {bold, italic, underline, strikeOut}) styles->addWidget(box);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton);
  buttons->addWidget(cancelButton);
  auto* column = new QVBoxLayout(this);
  column->addLayout(grid);
  column->addLayout(styles);
  column->addWidget(sample);
  column->addLayout(buttons);

  connect(okButton, &QPushButton::clicked, this, &TFontForm::okButtonClick);
  connect(cancelButton, &QPushButton::clicked, this, &TFontForm::cancelButtonClick);
  connect(face, &QFontComboBox::currentFontChanged, this, &TFontForm::showSample);
  connect(size, &QComboBox::currentTextChanged, this, &TFontForm::showSample);
  connect(color, &QComboBox::currentIndexChanged, this, &TFontForm::showSample);
  for (QCheckBox* box : {bold, italic, underline, strikeOut}) {
    connect(box, &QCheckBox::toggled, this, &TFontForm::showSample);
  }
}

void TFontForm::setChosen(const QFont& font, const QColor& chosen) {
  face->setCurrentFont(font);
  // The combo box may show a neighbouring family when the face is not
  // installed; the face asked for is kept as typed.
  face->setEditText(font.family());
  // At 96 pixels to the inch, a 12 px font gives 12*72/96 = 9 points, rounded to a whole number.
  int points = static_cast<int>(std::lround(platform::PageCanvas::fontPixels(font) * 72.0 / platform::pixelsPerInch));
  size->setEditText(QString::number(points));
  // Any weight at or above Bold counts as bold, but chosenFont writes back only Normal or Bold.
  bold->setChecked(font.weight() >= QFont::Bold);
  italic->setChecked(font.italic());
  underline->setChecked(font.underline());
  strikeOut->setChecked(font.strikeOut());
  // rgb() drops the alpha, so a translucent colour matches its opaque swatch. A colour not in the
  // list is added as "自定" with the colour itself as data.
  int index = color->findData(QColor(chosen.rgb()));
  if (index < 0) {
    color->addItem(QStringLiteral("自定"), chosen);
    index = color->count() - 1;
  }
  color->setCurrentIndex(index);
  showSample();
}

QFont TFontForm::chosenFont() const {
  // Reads the combo's text, so a face kept as typed by setEditText survives even when it is not
  // installed.
  QFont font(face->currentText());
  bool converted = false;
  double points = size->currentText().trimmed().toDouble(&converted);
  // A size that does not convert, or is not positive, falls back to 9 points (12 px at 96 to the
  // inch). The pixel size is never below 1.
  if (!converted || points <= 0) points = 9;
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * platform::pixelsPerInch / 72.0))));
  font.setWeight(bold->isChecked() ? QFont::Bold : QFont::Normal);
  font.setItalic(italic->isChecked());
  font.setUnderline(underline->isChecked());
  font.setStrikeOut(strikeOut->isChecked());
  return font;
}

// Every item carries a QColor as its data, including "自定".
QColor TFontForm::chosenColor() const { return color->currentData().value<QColor>(); }

void TFontForm::showSample() {
  // The sample uses chosenFont, so it shows exactly the font the dialog will return.
  sample->setFont(chosenFont());
  QPalette palette = sample->palette();
  palette.setColor(QPalette::WindowText, chosenColor());
  sample->setPalette(palette);
}

void TFontForm::okButtonClick() { accept(); }

void TFontForm::cancelButtonClick() { reject(); }

bool chooseFont(QFont& font, QColor& color, QWidget* owner) {
  TFontForm form(owner);
  form.setChosen(font, color);
  // On cancel, font and color are left unchanged.
  if (platform::showModal(form) != QDialog::Accepted) return false;
  font = form.chosenFont();
  color = form.chosenColor();
  return true;
}

}  // namespace layouts
