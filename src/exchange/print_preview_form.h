// "列印报表": the print preview every list and window prints through. Its
// owner builds the pages with printTitle, printGrid and printControls, then
// shows it modally; the user pages through, zooms, prints all pages, a
// range or the current page, or exports the printed grid to .csv or .xls.
//
// Positions given to the three page-building operations are in the canvas's
// pixel measure: 96 pixels to the inch from the page's top-left corner.
//
// printControls draws a window control by control, by class:
//   QLabel with a picture       a picture (scale 0.5)
//   QLabel                      its text (skipped when its colour is grey 128)
//   QLineEdit (masked or not)   its text; right-aligned when the edit's
//                               alignment is right, else left-aligned
//   QComboBox                   its current text
//   QPlainTextEdit, QTextEdit   its lines, continuing on new pages
//   QCheckBox                   box, tick, caption
//   QRadioButton                circle, dot, caption
//   QDateEdit, QDateTimeEdit    the date in the system's short format
//   QTableView (StringGrid)     printGrid at its place
//   platform::RadioGroup        nothing
//   QGroupBox                   silver frame, title, then its controls
//   QFrame, panel shapes        silver frame, then its controls
//   QFrame, line or box shapes  a line or rectangle (the drawn shapes)
//   QFrame without a frame, QWidget   nothing of its own, then its controls
//   buttons, calendars, others  nothing
#pragma once

#include "platform/grid_printer.h"
#include "platform/page_canvas.h"
#include "platform/preview_document.h"

#include <QDialog>
#include <QPrinter>

#include <memory>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace platform {
class PreviewWidget;
}

// The grid as printed and exported: a first column narrower than 5 pixels
// (the hidden row identifier) counts as 0 pixels wide.
class PrintedGrid : public platform::TableViewGrid {
 public:
  using TableViewGrid::TableViewGrid;
  int columnWidth(int column) const override;
};

// Export of a grid's rows (the title row first) and of its columns wider
// than 5 pixels. Both write beside the target and rename over it only when
// complete; false (with a message in `error`) when that failed.
// CSV: GB18030, CR LF line ends, commas inside a cell removed; a cell that
// holds a line break or a double quote is quoted, its quotes doubled.
bool exportGridCsv(const platform::GridSource& grid, const QString& fileName, QString& error);
bool exportGridXls(const platform::GridSource& grid, const QString& fileName, QString& error);
// One CSV field as written.
std::string csvField(const std::string& narrowText);

class TPrintPreviewForm : public QDialog {
  Q_OBJECT

 public:
  explicit TPrintPreviewForm(QWidget* owner = nullptr);
  ~TPrintPreviewForm() override;

  // A centred title of up to three lines with two rules under it.
  void printTitle(const QString& title, const QString& line2, const QString& line3);
  // The grid from (x, y) over as many pages as it needs, its title row on
  // every page. Columns after lastColumn are right-aligned; -1 means none.
  // The grid must outlive the window (it is read again to export).
  void printGrid(int x, int y, const QTableView& grid, int lastColumn);
  // A picture of the window's visible controls, offset by (x, y).
  void printControls(const QWidget& window, int x, int y);

  platform::PreviewDocument& document() { return document_; }
  platform::PageCanvas& canvas() { return canvas_; }
  // The printer "列印" and "列印此页" print on.
  QPrinter& printer() { return printer_; }
  int lastLeftColumn() const { return lastLeftColumn_; }
  const platform::GridSource* attachedGrid() const { return attachedGrid_.get(); }

  QPushButton* firstButton;  // "最前"
  QPushButton* priorButton;  // "前页"
  QPushButton* nextButton;   // "後页"
  QPushButton* lastButton;   // "最後"
  QPushButton* zoomInButton;
  QPushButton* zoomOutButton;
  QPushButton* printPageButton;  // "列印此页"
  QComboBox* printerList;
  QLineEdit* fromPage;
  QLineEdit* toPage;
  QPushButton* printButton;   // "列印"
  QPushButton* exportButton;  // "输出"
  QPushButton* closeButton;   // "关闭"
  QAction* helpAction;        // F1
  QLabel* pageCountPanel;     // "总 n 页"
  QLabel* currentPagePanel;   // "第 n 页"
  platform::PreviewWidget* preview;

  void FormShow();
  void firstButtonClick();
  void priorButtonClick();
  void nextButtonClick();
  void lastButtonClick();
  void fromPageReturnPressed();
  void zoomInButtonClick();
  void zoomOutButtonClick();
  void printButtonClick();
  void printPageButtonClick();
  void exportButtonClick();
  void closeButtonClick();
  void helpActionExecute();

  // The grid printer's events: each new page starts 15 mm from the top;
  // each cell of `grid` is drawn without a frame, the columns after
  // lastLeftColumn right-aligned. Cells are drawn when their page is shown
  // or printed, with the grid and the setting of their printGrid.
  void gridNewPage();
  static void gridDrawCell(platform::PageCanvas& canvas, const platform::GridSource& grid, int lastLeftColumn,
                           int column, int row, const QRectF& rect);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildControls();
  void showCurrentPage();
  void setNavigation(bool first, bool prior, bool next, bool last);
  // Points the printer at the chosen entry; false when the user gave up.
  bool choosePrinter();
  void printChecked(int from, int to);
  void drawControl(const QWidget& control, int x, int y);
  void drawMemo(const QStringList& lines, int left, int top);

  platform::PreviewDocument document_;
  platform::PageCanvas canvas_;
  platform::GridPrinter gridPrinter_;
  QPrinter printer_;
  // The last grid printed; earlier ones live on with their pages.
  std::shared_ptr<const PrintedGrid> attachedGrid_;
  int lastLeftColumn_ = -1;
};
