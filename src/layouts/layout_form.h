// The base of the layout windows (envelopes, receipts, cheque layouts,
// cheque writing): a modal window in which the user picks a named layout,
// edits element texts, positions, fonts and pictures in ordinary controls,
// sees the page in a print preview and saves the layout into its record.
//
// What the base does for every window:
//  - the preview: margins 0, one page, the window's initial zoom, at most
//    200 %; zoomInActionExecute / zoomOutActionExecute (zooming out stops at
//    the increment);
//  - drawLayoutPage(): asks the window for the page (buildPage) and draws it
//    onto the preview; a position or size that does not convert is told to
//    the user and the page stays as it was;
//  - the elements: addElement binds a text control, its left and top edits
//    and its font button. Keys typed in a watched edit set the changed
//    mark; Enter in one is swallowed, redraws the page and selects the
//    edit's text. The font button opens TFontForm with the element's font
//    and colour; on OK the control (and the controls that share its style)
//    takes them and the layout is marked changed; the page is redrawn;
//  - the pictures: addPicture binds a box, its position edits and its
//    "加入图案" / "删除图案" buttons (open dialog through
//    platform::openFileName; .jpg and .bmp);
//  - the layout list `category` with insertButton ("加入新设定"),
//    deleteButton ("删除设定") and renameButton ("更改设定"); the changed
//    mark with the switch question and the exit question, the save command;
//  - the printer list `printer` (platform::printers(), the default printer
//    selected) with calibrateButton ("校准"), which opens the printer's
//    calibration; printActionExecute prints the page on the chosen printer
//    through LayoutPrintJob, with that printer's calibration.
//
// What a window gives:
//  - LayoutOptions: its departures from the common pattern;
//  - its record type, through LayoutTableForm<Setup> (layout_table_form.h):
//    loadLayout, storeLayout, storePictures and, where needed,
//    prepareNewLayout and mayRemoveLayout;
//  - buildPage: its elements in drawing order;
//  - its controls and their places, and its actions and keys, wired to the
//    handlers below.
#pragma once

#include <QDialog>
#include <QString>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "layouts/layout_controls.h"
#include "layouts/layout_printing.h"
#include "platform/preview_document.h"
#include "store/layout_page.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPushButton;
class vortlDatabase;

namespace platform {
class PreviewWidget;
}

namespace layouts {

// The confirmation after a save.
enum class SaveNotice {
  Named,  // "设定'<name>'已成功储存.", always
  Plain,  // "设定已储存.", only while the window is showing
};

struct LayoutOptions {
  // Name of the layout created when the table is empty ("信封", "收据", ...).
  QString firstLayoutName;
  // Preview zoom when the window opens, in percent.
  int initialZoom = 40;
  // Picking another layout with unsaved changes asks whether to save them
  // into the layout shown; false drops them without a question.
  bool askOnSwitch = true;
  // An inserted layout has no pictures: clear the boxes after inserting.
  bool clearPicturesOnInsert = true;
  SaveNotice saveNotice = SaveNotice::Named;
  // Choosing another printer marks the layout changed.
  bool printerMarksChanged = false;
  // The paper a page is printed on.
  PaperChoice paper = PaperChoice::LayoutSize;
  // The layout-list buttons show "加入", "删除", "更改" (not only hints).
  bool listButtonCaptions = false;
};

// One element: the control that shows its text and carries its font and
// colour, its position edits and its font button (any of the last three
// may be null), and the controls that borrow its font and colour.
struct LayoutElementControls {
  QWidget* text = nullptr;
  QLineEdit* left = nullptr;
  QLineEdit* top = nullptr;
  QAbstractButton* fontButton = nullptr;
  std::vector<QWidget*> sharers;
};

class LayoutForm : public QDialog {
  Q_OBJECT
 public:
  ~LayoutForm() override;

  // ---- controls made by the base; the window places them ----
  QComboBox* category;        // the layout list
  QPushButton* insertButton;  // hint "加入新设定"
  QPushButton* deleteButton;  // hint "删除设定"
  QPushButton* renameButton;  // hint "更改设定"
  QComboBox* printer;         // the printer list; hide it where there is no choice
  QPushButton* calibrateButton;
  platform::PreviewWidget* preview;

  // ---- state ----
  bool changed() const { return changed_; }
  void markChanged() { changed_ = true; }
  // The list position of the layout shown (-1 before the first load).
  int shownIndex() const { return shownIndex_; }
  int layoutCount() { return static_cast<int>(layoutNames().size()); }
  const LayoutOptions& options() const { return options_; }
  platform::PreviewDocument& document() { return document_; }

  // ---- handlers ----
  // Draws the page from the window's controls; false (with the message
  // shown) when a number does not convert.
  bool drawLayoutPage();
  void zoomInActionExecute();
  void zoomOutActionExecute();
  // Saves the shown layout: storeLayout, the pictures, update, commit, then
  // the confirmation. False when nothing was stored (a number that does not
  // convert, a picture that cannot be encoded, the database refused); the
  // user has been told and the window keeps what was typed.
  bool saveActionExecute();
  // Prints the page on the printer of the printer list. While a print run
  // is open (beginPrintRun) the page goes into that run's job.
  bool printActionExecute();
  // Leaves the window: when the layout changed, asks whether to save it
  // into the layout shown; a save that fails keeps the window open. The
  // window always closes with Accepted.
  void exitActionExecute();
  // The list's choice was changed (by the user, or by a caller that set
  // category's index): loads the picked layout. A picked index beyond the
  // list loads the last layout. With askOnSwitch, unsaved changes are
  // first offered for saving into the layout that was shown; if that save
  // fails the shown layout stays.
  void categoryChange();
  void insertButtonClick();
  void deleteButtonClick();
  void renameButtonClick();
  void printerChange();
  void calibrateButtonClick();
  void fontButtonClick(LayoutElementControls& element);
  void addPictureClick(LayoutPictureControls& picture);
  void removePictureClick(LayoutPictureControls& picture);

  // Several pages in one print job (one PDF for "PDF 文件"): open a run,
  // call printActionExecute once per page, end the run. beginPrintRun is
  // false when the user cancelled the PDF file question; endPrintRun false
  // (with the message shown) when printing failed.
  bool beginPrintRun();
  bool endPrintRun();

  // Loads the layout at list position `index` into the window (loadLayout)
  // and selects it in the list; it becomes the shown layout and the
  // changed mark is cleared. False when there is no such layout.
  bool showLayout(int index);

  // Esc and the close box leave like the exit command.
  void reject() override;

 protected:
  LayoutForm(vortlDatabase& database, LayoutOptions options, QWidget* owner);

  // Fills the layout list and shows the first layout; when the table is
  // empty, first inserts one layout built from the window's controls under
  // options().firstLayoutName. Commits. Call at the end of the window's
  // constructor, once its controls exist.
  void openLayouts();

  // The page as the window's controls show it, elements in drawing order.
  // Numbers are read through `read`; after the first failure the page is
  // not used.
  virtual void buildPage(store::LayoutPage& page, LayoutReader& read) = 0;

  // The layout table (LayoutTableForm<Setup> implements these).
  virtual std::vector<std::string> layoutNames() = 0;
  virtual bool loadLayoutAt(int index) = 0;
  // Stores the window into the record at `index` and commits; tells the
  // user and returns false when it cannot.
  virtual bool storeLayoutAt(int index) = 0;
  virtual bool insertLayout(const std::string& name) = 0;
  // Removes the record at `index` and commits; false when refused (the
  // window has said why) or failed.
  virtual bool removeLayoutAt(int index) = 0;
  virtual bool renameLayoutAt(int index, const std::string& name) = 0;

  // Binds an element (see LayoutElementControls); its one-line controls are
  // watched (watchEdit). Returns the element, kept for the window's life.
  LayoutElementControls& addElement(QWidget* text, QLineEdit* left, QLineEdit* top,
                                    QAbstractButton* fontButton);
  LayoutPictureControls& addPicture(PictureView* box, QLineEdit* left, QLineEdit* top,
                                    QAbstractButton* addButton, QAbstractButton* removeButton);
  const std::deque<LayoutPictureControls>& pictures() const { return pictures_; }
  // Empties every picture box (after an insert: the new layout has none).
  void clearPictures();

  // A one-line edit whose keys mark the layout changed and whose Enter
  // redraws the page (either may be left off).
  enum EditRole { MarksChanged = 1, RedrawsOnEnter = 2 };
  void watchEdit(QLineEdit* edit, int roles = MarksChanged | RedrawsOnEnter);

  bool eventFilter(QObject* watched, QEvent* event) override;

  // Shows the message of a database call that failed and rolls back.
  void reportDatabaseFailure(const char* utf8Message);
  // Fills the layout list with `names` (the shown layout is not reloaded).
  void fillLayoutList(const std::vector<std::string>& names);

  vortlDatabase& database_;

 private:
  QString layoutName(int index);
  bool askSaveChanges();
  bool printThrough(LayoutPrintJob& job);

  LayoutOptions options_;
  platform::PreviewDocument document_;
  std::deque<LayoutElementControls> elements_;
  std::deque<LayoutPictureControls> pictures_;
  std::vector<QLineEdit*> changeEdits_;
  std::vector<QLineEdit*> enterEdits_;
  std::unique_ptr<LayoutPrintJob> run_;
  bool changed_ = false;
  int shownIndex_ = -1;
};

}  // namespace layouts
