/*
 * Implements the behaviour shared by the layout windows: the constructor makes the layout list,
 * printer list and preview and wires their signals, while the derived window supplies the table
 * operations and buildPage. Two fields tie the handlers together: shownIndex_, the list position
 * whose record the controls hold, and changed_, set by typed keys, font and picture changes and
 * cleared by showLayout and a successful save. Every redraw goes through drawLayoutPage, which
 * reads the controls through a LayoutReader and leaves the preview as it was when a number fails.
 * Elements and pictures live in deques, so the references that button lambdas capture stay valid
 * as more are added.
 */
#include "layouts/layout_form.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "layouts/calibration_form.h"
#include "layouts/font_form.h"
#include "platform/file_dialogs.h"
#include "platform/preview_widget.h"
#include "platform/printers.h"
#include "platform/text.h"
#include "store/vortl_database.h"
#include "ui/control_makers.h"
#include "ui/standard_dialogs.h"

namespace layouts {
namespace {

// A key that types into an edit: a character, Backspace or Enter; not the
// keys that move the focus or close the window.
bool typesIntoEdit(const QKeyEvent& key) {
  // Keys without text, such as arrows, Home or Shift, never mark a change; Escape, Tab and Backtab
  // are ruled out by key code because they can carry control-character text.
  if (key.text().isEmpty()) return false;
  switch (key.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return false;
    default:
      return true;
  }
}

// Return is the main keyboard key and Enter the keypad one; both count.
bool isEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

}  // namespace

LayoutForm::LayoutForm(vortlDatabase& database, LayoutOptions options, QWidget* owner)
    : QDialog(owner), database_(database), options_(std::move(options)) {
  // Without captions the buttons show "+", "-" and "...", and the full wording appears only in the
  // hint argument.
  bool captions = options_.listButtonCaptions;
  category = new QComboBox(this);
  category->setObjectName(QStringLiteral("category"));
  category->setEditable(false);
  insertButton = ui::newButton(this, "insertButton", captions ? "加入" : "+", {}, "加入新设定");
  deleteButton = ui::newButton(this, "deleteButton", captions ? "删除" : "-", {}, "删除设定");
  renameButton = ui::newButton(this, "renameButton", captions ? "更改" : "...", {}, "更改设定");

  printer = new QComboBox(this);
  printer->setObjectName(QStringLiteral("printer"));
  printer->addItems(platform::printers());
  printer->setCurrentIndex(platform::currentPrinterIndex());
  calibrateButton = ui::newButton(this, "calibrateButton", "校准", {}, "校准这部列印机的位置");

  preview = new platform::PreviewWidget(document_, this);
  preview->setObjectName(QStringLiteral("preview"));
  store::setUpLayoutPreview(*preview, options_.initialZoom);

  // activated fires only on user choices, so the setCurrentIndex calls made in categoryChange and
  // showLayout do not re-enter this handler.
  connect(category, &QComboBox::activated, this, &LayoutForm::categoryChange);
  connect(insertButton, &QPushButton::clicked, this, &LayoutForm::insertButtonClick);
  connect(deleteButton, &QPushButton::clicked, this, &LayoutForm::deleteButtonClick);
  connect(renameButton, &QPushButton::clicked, this, &LayoutForm::renameButtonClick);
  connect(printer, &QComboBox::activated, this, &LayoutForm::printerChange);
  connect(calibrateButton, &QPushButton::clicked, this, &LayoutForm::calibrateButtonClick);
}

LayoutForm::~LayoutForm() = default;

// ---- the layout list ----

void LayoutForm::openLayouts() {
  std::vector<std::string> names = layoutNames();
  if (names.empty()) {
    // The first layout is stored from whatever the controls hold now, which is why the derived
    // constructor must build them before calling openLayouts.
    insertLayout(platform::fromUi(options_.firstLayoutName));
    names = layoutNames();
  }
  fillLayoutList(names);
  // If the insert failed, the list stays empty, nothing is loaded and shownIndex_ stays -1.
  if (!names.empty()) showLayout(0);
  database_.commit();
}

void LayoutForm::fillLayoutList(const std::vector<std::string>& names) {
  category->clear();
  for (const std::string& name : names) category->addItem(platform::toUi(name));
}

QString LayoutForm::layoutName(int index) { return category->itemText(index); }

bool LayoutForm::showLayout(int index) {
  // shownIndex_ and the changed marks are updated only after a successful load, so a failed load
  // leaves the previous layout's state in place.
  if (!loadLayoutAt(index)) return false;
  category->setCurrentIndex(index);
  shownIndex_ = index;
  // Clearing picture.changed makes a later save keep the stored JPEG bytes instead of re-encoding
  // them.
  for (LayoutPictureControls& picture : pictures_) picture.changed = false;
  changed_ = false;
  return true;
}

bool LayoutForm::askSaveChanges() {
  return askYesNo(QStringLiteral("设定'") + layoutName(shownIndex_) + QStringLiteral("'已更改, 储存吗?"), this);
}

void LayoutForm::categoryChange() {
  int picked = category->currentIndex();
  // shownIndex_ >= 0 is checked because, before the first load, there is no record to save into.
  if (options_.askOnSwitch && changed_ && picked != shownIndex_ && shownIndex_ >= 0 && askSaveChanges()) {
    // The changes belong to the layout shown, not to the one picked.
    category->setCurrentIndex(shownIndex_);
    bool saved = saveActionExecute();
    if (!saved) return;  // the window keeps the shown layout and what was typed
    category->setCurrentIndex(picked);
  }
  // The table may hold fewer layouts than the list shows: the last one
  // stands in for a position that no longer exists.
  int count = layoutCount();
  // With an empty table nothing is loaded and the controls keep their content.
  if (count == 0) return;
  // For example, if the list shows 5 layouts but the table holds 3 and the user picks index 4, the
  // index clamps to 2; a picked -1 becomes 0.
  showLayout(std::clamp(picked, 0, count - 1));
  drawLayoutPage();
}

void LayoutForm::insertButtonClick() {
  QString name;
  if (!inputText(QStringLiteral("请输入设定名称:"), name, this, true)) return;
  if (!insertLayout(platform::fromUi(name))) return;
  category->addItem(name);
  // The new layout is not loaded, since the controls already hold its content; it becomes the
  // shown one at the end of the list.
  shownIndex_ = category->count() - 1;
  category->setCurrentIndex(shownIndex_);
  // The new layout holds what the window shows, except the pictures.
  if (options_.clearPicturesOnInsert) clearPictures();
  // Boxes that still hold a picture are absent from the new record, so they count as changes and
  // force encoding on save; once the boxes are cleared, every flag is false.
  changed_ = std::any_of(pictures_.begin(), pictures_.end(),
                         [](const LayoutPictureControls& picture) { return !picture.box->isEmpty(); });
  for (LayoutPictureControls& picture : pictures_) picture.changed = !picture.box->isEmpty();
  drawLayoutPage();
}

void LayoutForm::deleteButtonClick() {
  // The last remaining layout cannot be deleted.
  if (category->count() == 1) {
    showMessage(QStringLiteral("最少要有一个设定."), this);
    return;
  }
  int index = category->currentIndex();
  if (index < 0) return;
  // The question starts on No.
  if (!askYesNo(QStringLiteral("删除设定'") + layoutName(index) + QStringLiteral("'吗?"), this, StartOn::No)) return;
  if (!removeLayoutAt(index)) return;
  // The list is refilled from the table because removing a row shifts positions; showing the first
  // layout drops any unsaved changes without asking.
  fillLayoutList(layoutNames());
  showLayout(0);
  drawLayoutPage();
}

void LayoutForm::renameButtonClick() {
  int index = category->currentIndex();
  if (index < 0) return;
  QString name = layoutName(index);
  if (!inputText(QStringLiteral("请输入设定: "), name, this, true)) return;
  // The list text changes only after the table accepts the new name.
  if (!renameLayoutAt(index, platform::fromUi(name))) return;
  category->setItemText(index, name);
  category->setCurrentIndex(index);
}

// ---- save and exit ----

bool LayoutForm::saveActionExecute() {
  // This saves shownIndex_, not the list's current index, because categoryChange may have moved
  // the list to another entry.
  int index = shownIndex_;
  if (!storeLayoutAt(index)) return false;
  for (LayoutPictureControls& picture : pictures_) picture.changed = false;
  changed_ = false;
  if (options_.saveNotice == SaveNotice::Named) {
    showMessage(QStringLiteral("设定'") + layoutName(index) + QStringLiteral("'已成功储存."), this);
  } else if (isVisible()) {
    showMessage(QStringLiteral("设定已储存."), this);
  }
  return true;
}

void LayoutForm::exitActionExecute() {
  // Answering No closes without saving; a save that fails returns early and keeps the window open.
  if (changed_ && shownIndex_ >= 0 && askSaveChanges() && !saveActionExecute()) return;
  done(QDialog::Accepted);
}

void LayoutForm::reject() { exitActionExecute(); }

void LayoutForm::reportDatabaseFailure(const char* utf8Message) {
  // The rollback happens before the message so the open transaction is undone whatever the user
  // does next.
  database_.rollback();
  showMessage(QString::fromUtf8(utf8Message), this);
}

// ---- page, zoom, printing ----

bool LayoutForm::drawLayoutPage() {
  store::LayoutPage page;
  LayoutReader read;
  // The page is rebuilt from scratch on each call; when a read fails, document_ is not redrawn, so
  // the preview keeps its last page.
  buildPage(page, read);
  if (!read.ok()) {
    read.report(this);
    return false;
  }
  store::drawLayoutPage(document_, page, font());
  return true;
}

void LayoutForm::zoomInActionExecute() { preview->zoomIn(); }

void LayoutForm::zoomOutActionExecute() { preview->zoomOut(); }

bool LayoutForm::beginPrintRun() {
  auto job = std::make_unique<LayoutPrintJob>(database_, this);
  // run_ is set only after the job opened, so a cancelled or failed open leaves no run behind.
  if (!job->open(printer->currentIndex())) return false;
  run_ = std::move(job);
  return true;
}

bool LayoutForm::endPrintRun() {
  if (!run_) return false;
  QString message;
  bool printed = run_->finish(message);
  // The run is cleared before any message, so a failed finish still ends it.
  run_.reset();
  if (!printed) showMessage(message, this);
  return printed;
}

bool LayoutForm::printThrough(LayoutPrintJob& job) {
  if (!drawLayoutPage()) return false;
  return job.printPage(document_, options_.paper);
}

bool LayoutForm::printActionExecute() {
  // Inside a run each call adds one page, and finishing is left to endPrintRun.
  if (run_) return printThrough(*run_);
  if (!beginPrintRun()) return false;
  bool drawn = printThrough(*run_);
  // The single-page run is finished even when drawing failed, so no job is left open.
  bool printed = endPrintRun();
  // The page is drawn again afterwards, so the screen shows the layout's
  // own page whatever paper the printer took.
  drawLayoutPage();
  return drawn && printed;
}

void LayoutForm::printerChange() {
  if (options_.printerMarksChanged) changed_ = true;
  drawLayoutPage();
}

void LayoutForm::calibrateButtonClick() {
  int index = printerIndexOrDefault(printer->currentIndex());
  TCalibrationForm form(database_, index, this);
  form.execute();
}

// ---- elements and edits ----

LayoutElementControls& LayoutForm::addElement(QWidget* text, QLineEdit* left, QLineEdit* top,
                                               QAbstractButton* fontButton) {
  // Only a one-line text control is watched; a QPlainTextEdit block marks changes only through
  // other means.
  elements_.push_back(LayoutElementControls{text, left, top, fontButton, {}});
  LayoutElementControls& element = elements_.back();
  if (auto* line = qobject_cast<QLineEdit*>(text)) watchEdit(line);
  if (left) watchEdit(left);
  if (top) watchEdit(top);
  if (fontButton) {
    // The lambda holds a reference into elements_, which stays valid because deque push_back does
    // not move existing entries.
    connect(fontButton, &QAbstractButton::clicked, this, [this, &element] { fontButtonClick(element); });
  }
  return element;
}

void LayoutForm::watchEdit(QLineEdit* edit, int roles) {
  if (roles & MarksChanged) {
    changeEdits_.push_back(edit);
    // Text removed with Delete or pasted with the mouse is a change too.
    connect(edit, &QLineEdit::textEdited, this, &LayoutForm::markChanged);
  }
  if (roles & RedrawsOnEnter) enterEdits_.push_back(edit);
  // The filter is installed even when roles is 0; the lists below decide what it does.
  edit->installEventFilter(this);
}

bool LayoutForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* edit = qobject_cast<QLineEdit*>(watched);
  const auto& key = static_cast<const QKeyEvent&>(*event);
  bool marks = std::find(changeEdits_.begin(), changeEdits_.end(), edit) != changeEdits_.end();
  bool redraws = std::find(enterEdits_.begin(), enterEdits_.end(), edit) != enterEdits_.end();
  // The mark is set before the edit handles the key, so even Backspace on empty text counts as a
  // change.
  if (marks && typesIntoEdit(key)) changed_ = true;
  if (redraws && isEnter(key)) {
    drawLayoutPage();
    // Selecting the text lets the next typing replace the value just checked.
    edit->selectAll();
    return true;  // swallowed: no new line, no default button
  }
  return QDialog::eventFilter(watched, event);
}

void LayoutForm::fontButtonClick(LayoutElementControls& element) {
  // The dialog starts from the control's current font and colour.
  QFont font = element.text->font();
  QColor color = elementColor(*element.text);
  if (chooseFont(font, color, this)) {
    element.text->setFont(font);
    setElementColor(*element.text, color);
    // Controls that borrow this element's style follow its new font and colour.
    for (QWidget* sharer : element.sharers) copyElementStyle(*element.text, *sharer);
    changed_ = true;
  }
  // The page is redrawn even when the dialog was cancelled.
  drawLayoutPage();
}

// ---- pictures ----

LayoutPictureControls& LayoutForm::addPicture(PictureView* box, QLineEdit* left, QLineEdit* top,
                                              QAbstractButton* addButton, QAbstractButton* removeButton) {
  // A picture starts unchanged until the user adds or removes one.
  pictures_.push_back(LayoutPictureControls{box, left, top, addButton, removeButton, false});
  LayoutPictureControls& picture = pictures_.back();
  if (left) watchEdit(left);
  if (top) watchEdit(top);
  if (addButton) {
    connect(addButton, &QAbstractButton::clicked, this, [this, &picture] { addPictureClick(picture); });
  }
  if (removeButton) {
    connect(removeButton, &QAbstractButton::clicked, this, [this, &picture] { removePictureClick(picture); });
  }
  return picture;
}

void LayoutForm::addPictureClick(LayoutPictureControls& picture) {
  QString path = platform::openFileName(this, QStringLiteral("加入图案"), pictureFileFilter());
  // An empty path means the open dialog was cancelled.
  if (path.isEmpty()) return;
  QImage image;
  switch (loadPictureFile(path, image)) {
    case PictureFileResult::Loaded:
      picture.box->setPicture(image);
      picture.changed = true;
      changed_ = true;
      drawLayoutPage();
      break;
    case PictureFileResult::Unreadable:
      showMessage(QStringLiteral("图案档案无法读取."), this);
      break;
    case PictureFileResult::Ignored:
      break;
  }
}

void LayoutForm::removePictureClick(LayoutPictureControls& picture) {
  // Removing marks the layout changed even when the box was already empty.
  picture.box->clear();
  picture.changed = true;
  changed_ = true;
  drawLayoutPage();
}

void LayoutForm::clearPictures() {
  // The changed flags are left untouched here; callers set them.
  for (LayoutPictureControls& picture : pictures_) picture.box->clear();
}

}  // namespace layouts
