/*
 * The card window keeps the picture it is given in picture_; the label only shows a pixmap made
 * from it. Printing and saving both work from picture_, so setPicture must come before either
 * button is used. "列印" first redraws the hidden page document_ through drawPage, then asks for a
 * printer and prints every page. "储存" takes the file type from the chosen name's ending and writes
 * through a replacing file, reporting success or failure in a message.
 */
#include "envelopes/card_form.h"

#include "platform/file_dialogs.h"
#include "platform/jpeg.h"
#include "platform/page_canvas.h"
#include "platform/print_output.h"
#include "platform/printers.h"
#include "platform/replace_file.h"
#include "ui/help.h"
#include "ui/standard_dialogs.h"
#include "ui/window_placement.h"

#include <QAction>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using platform::Unit;

namespace {

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// This is used on both axes, and twice in each page dimension, so a picture that outgrows A4 keeps
// the same margin on its far sides.
constexpr double pictureOffset = 15;  // millimetres from the paper's left and top edges

enum class CardFileType { Jpeg, Bitmap, Unknown };

// The type follows the name's last four characters, without regard to case.
CardFileType cardFileType(const QString& fileName) {
  // Only the last four characters count: "card.jpeg" gives ".PEG" and is Unknown, so only
  // three-letter .jpg and .bmp endings pass.
  const QString ending = fileName.right(4).toUpper();
  if (ending == QLatin1String(".JPG")) return CardFileType::Jpeg;
  if (ending == QLatin1String(".BMP")) return CardFileType::Bitmap;
  return CardFileType::Unknown;
}

// Writes the picture beside the target and renames it over the target only
// when complete, so a failed write leaves an existing file as it was.
bool writeCardFile(const QImage& picture, const QString& fileName, CardFileType type) {
  // The data goes to the partial path first. Every failing branch below returns before commit().
  platform::ReplacingFile replacing(QFile::encodeName(fileName).toStdString());
  const QString partial = QFile::decodeName(QByteArray::fromStdString(replacing.partialPath()));
  if (type == CardFileType::Bitmap) {
    if (!picture.save(partial, "BMP")) return false;
  } else {
    std::string jpeg;
    if (!platform::encodeJpeg(picture, jpeg)) return false;
    QFile file(partial);
    // The number of bytes written must equal the JPEG length; a short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(jpeg.data(), static_cast<qint64>(jpeg.size())) != static_cast<qint64>(jpeg.size()))
      return false;
    file.close();
    // The error is checked after close, so a failure while closing also fails the save.
    if (file.error() != QFileDevice::NoError) return false;
  }
  return replacing.commit();
}

}  // namespace

TCardForm::TCardForm(const std::string& rootPath, QWidget* owner)
    : QDialog(owner), printerIndex(platform::currentPrinterIndex()), rootPath_(rootPath) {
  setWindowTitle(text("咭片图案"));
  resize(640, 480);

  Image = new QLabel(this);
  Image->setObjectName(QStringLiteral("Image"));
  // Scaled contents together with an Ignored size policy let the label take whatever room the
  // layout gives and stretch the pixmap to fill it, so the picture's pixel size does not set the
  // window size.
  Image->setScaledContents(true);
  Image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

  auto button = [this](const char* caption, const char* hint) {
    auto* b = new QPushButton(text(caption), this);
    b->setToolTip(text(hint));
    // With auto-default off, Enter does not press whichever button happens to have focus.
    b->setAutoDefault(false);
    return b;
  };
  saveButton = button("储存", "储存咭片");
  cPrint = button("列印", "列印");
  exitButton = button("退出", "退出");

  auto* bar = new QHBoxLayout;
  bar->addStretch();
  bar->addWidget(saveButton);
  bar->addWidget(cPrint);
  bar->addWidget(exitButton);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 4);
  // Stretch 1 gives all spare height to the picture, while the button bar keeps its natural
  // height.
  layout->addWidget(Image, 1);
  layout->addLayout(bar);

  helpAction = new QAction(this);
  helpAction->setShortcut(Qt::Key_F1);
  // With a window shortcut, F1 works from any control in this dialog.
  helpAction->setShortcutContext(Qt::WindowShortcut);
  addAction(helpAction);

  connect(saveButton, &QPushButton::clicked, this, &TCardForm::saveButtonClick);
  connect(cPrint, &QPushButton::clicked, this, &TCardForm::cPrintClick);
  connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(helpAction, &QAction::triggered, this, &TCardForm::helpActionExecute);

  // The hidden page the card prints on keeps half an inch of margin.
  document_.setMargins(12.7, 12.7, 12.7, 12.7);
  centreOnWindow(*this, owner);
}

void TCardForm::setPicture(const QImage& picture) {
  // The full image is kept for printing and saving, independent of the label's scaled display.
  picture_ = picture;
  Image->setPixmap(QPixmap::fromImage(picture));
}

void TCardForm::drawPage() {
  // The picture's natural size in millimetres, so it prints at scale 1.0 without stretching.
  const double width = picture_.width() / platform::pixelsPerMillimeter;
  const double height = picture_.height() / platform::pixelsPerMillimeter;
  document_.beginUpdate();
  document_.setOrientation(platform::Orientation::Portrait);
  // A picture 200 mm wide and 100 mm high gives a page of max(210, 230) = 230 by max(297, 130) =
  // 297 mm, i.e. wider than A4 only.
  document_.setCustomPageSize(std::max(210.0, width + 2 * pictureOffset),
                              std::max(297.0, height + 2 * pictureOffset));
  // Cleared first, so a second print does not carry the first one's drawing.
  document_.clear();
  // The canvas draws onto document_ between beginUpdate and endUpdate.
  platform::PageCanvas canvas(document_);
  canvas.draw(pictureOffset, pictureOffset, picture_, 1.0, Unit::Millimeters);
  document_.endUpdate();
}

void TCardForm::cPrintClick() {
  drawPage();
  // Cancelling the printer choice returns without printing; the page has already been redrawn.
  if (!platform::choosePrinter(printer_, printerIndex, this)) return;
  if (!platform::printAllPages(document_, printer_)) showMessage(text("咭片列印失败."), this);
}

void TCardForm::saveButtonClick() {
  const QString fileName = platform::saveFileName(this, text("储存咭片"), text("JPeg Image (*.jpg);;Bitmap (*.bmp)"),
                                                  QString(), QStringLiteral("jpg"));
  // An empty name means the dialog was cancelled.
  if (fileName.isEmpty()) return;
  const CardFileType type = cardFileType(fileName);
  if (type == CardFileType::Unknown) {
    showMessage(text("咭片只可以储存为 .jpg 或 .bmp 档案."), this);
    return;
  }
  // The type here is Jpeg or Bitmap only; Unknown has returned above.
  if (!writeCardFile(picture_, fileName, type)) {
    showMessage(text("咭片无法储存在") + fileName, this);
    return;
  }
  showMessage(text("咭片已储存在") + fileName, this);
}

// The help page card.htm is looked up from the database root given to the constructor.
void TCardForm::helpActionExecute() { ui::showHelp(rootPath_, QStringLiteral("card.htm"), this); }
