/*
 * Builds report pages on a paged document and shows them in a maximised preview dialog. From the
 * dialog the user can page through the report, zoom, print to a chosen printer, and export the
 * last printed grid as CSV or .xls. Callers fill the document first through printTitle, printGrid
 * or printControls, each bracketed by beginUpdate and endUpdate. Showing the dialog then counts
 * the pages and goes to the first one. printGrid keeps its grid in attachedGrid_ and its limit for
 * left-aligned columns in lastLeftColumn_, and both the export and later tables drawn by
 * printControls reuse them.
 */
#include "exchange/print_preview_form.h"

#include "ui/standard_dialogs.h"
#include "exchange/vortl_excel.h"
#include "platform/wait_cursor.h"
#include "platform/file_dialogs.h"
#include "platform/preview_widget.h"
#include "platform/print_output.h"
#include "platform/print_job_check.h"
#include "platform/printers.h"
#include "platform/replace_file.h"
#include "platform/radio_group.h"
#include "platform/shell_open.h"
#include "platform/text.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cstdio>
#include <unistd.h>

using platform::Unit;

namespace {

// Pen colour for group box frames and for panel-shaped frames in printed windows.
const QColor silver(192, 192, 192);
constexpr int exportedWidth = 5;  // columns this narrow or narrower are not exported

QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

using platform::WaitCursor;

}  // namespace

// A first column under 5 pixels wide is reported as 0 wide to everything that reads widths from
// this grid, printing and export alike. Other columns keep the view's width.
int PrintedGrid::columnWidth(int column) const {
  int width = TableViewGrid::columnWidth(column);
  return column == 0 && width < 5 ? 0 : width;
}

// Commas are removed from the text, not quoted. Only a quote, CR or LF makes the field quoted,
// with its quotes doubled; for example, a,b"c becomes "ab""c".
std::string csvField(const std::string& narrowText) {
  std::string field;
  field.reserve(narrowText.size());
  // GB18030 trail bytes are never 0x2C, 0x22, 0x0A or 0x0D (they are 0x30
  // and up), so these byte tests cannot split a Chinese character.
  for (char c : narrowText)
    if (c != ',') field += c;
  if (field.find_first_of("\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// Rows are written from row 0, each ended by CR LF. In each row, the columns wider than
// exportedWidth are joined by commas, in the narrow encoding that fromUi gives. The bytes go to
// the ReplacingFile's partial path, and the named file is replaced only when commit succeeds.
bool exportGridCsv(const platform::GridSource& grid, const QString& fileName, QString& error) {
  std::string text;
  for (int row = 0; row < grid.rowCount(); ++row) {
    bool first = true;
    for (int column = 0; column < grid.columnCount(); ++column) {
      if (grid.columnWidth(column) <= exportedWidth) continue;
      if (!first) text += ',';
      first = false;
      text += csvField(platform::fromUi(grid.cellText(column, row)));
    }
    text += "\r\n";
  }
  platform::ReplacingFile file(QFile::encodeName(fileName).toStdString());
  QFile partial(QFile::decodeName(file.partialPath().c_str()));
  const bool written =
      partial.open(QIODevice::WriteOnly) &&
      partial.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
  // Closing before the error check lets a failure to flush buffered bytes show in partial.error().
  partial.close();
  if (!written || partial.error() != QFileDevice::NoError || !file.commit()) {
    error = ui("无法写入档案 ") + fileName;
    return false;
  }
  return true;
}

// Exported columns are numbered from 1 in order, so skipped narrow columns leave no gaps. Grid
// columns 0, 1 (0 wide) and 2 fill workbook columns 1 and 2, and grid row 0 goes to workbook row
// 1.
bool exportGridXls(const platform::GridSource& grid, const QString& fileName, QString& error) {
  platform::ReplacingFile file(QFile::encodeName(fileName).toStdString());
  const QString partial = QFile::decodeName(file.partialPath().c_str());
  {
    // The bridge takes narrow names; a name that does not exist yet gives a
    // new, empty workbook.
    TVortlExcel excel(platform::fromUi(partial));
    excel.setVisible(false);
    for (int row = 0; row < grid.rowCount(); ++row) {
      int exported = 0;
      for (int column = 0; column < grid.columnCount(); ++column) {
        if (grid.columnWidth(column) <= exportedWidth) continue;
        excel.setCell(++exported, row + 1, platform::fromUi(grid.cellText(column, row)));
      }
    }
    excel.saveWorkbook(platform::fromUi(partial));
    excel.shutDown();
  }
  // The bridge's scope has ended here, so the workbook is saved and shut down before commit
  // replaces the named file with the partial one.
  if (!file.commit()) {
    error = ui("无法写入档案 ") + fileName;
    return false;
  }
  return true;
}

TPrintPreviewForm::TPrintPreviewForm(QWidget* owner)
    : QDialog(owner), canvas_(document_), gridPrinter_(canvas_), printer_(QPrinter::HighResolution) {
  setWindowTitle(ui("列印报表"));
  buildControls();
  setWindowState(Qt::WindowMaximized);
  // The document starts empty with margins of 5 on each side. Callers then add pages through
  // printTitle, printGrid or printControls before the form is shown.
  document_.clear();
  document_.setMargins(5, 5, 5, 5);

  QStringList names = platform::printers();
  printerList->addItems(names);
  // The list starts at the current printer's index, and choosePrinter later passes on the index
  // selected.
  printerList->setCurrentIndex(platform::currentPrinterIndex());

  // A white cell pen keeps grid lines off the paper, since gridDrawCell draws only text. Each page
  // the grid printer starts gets a top margin of 15 through gridNewPage.
  gridPrinter_.setCellPen(QPen(Qt::white));
  gridPrinter_.setNewPageHandler([this] { gridNewPage(); });
}

TPrintPreviewForm::~TPrintPreviewForm() = default;

void TPrintPreviewForm::buildControls() {
  auto button = [this](const char* caption, const char* hint) {
    auto* b = new QPushButton(ui(caption), this);
    if (hint) b->setToolTip(ui(hint));
    // With auto-default off, no button becomes the dialog's default when it takes focus, so Enter
    // does not print or close the form.
    b->setAutoDefault(false);
    return b;
  };
  firstButton = button("最前", "最前一页");
  priorButton = button("前页", "前一页");
  nextButton = button("後页", "後一页");
  lastButton = button("最後", "最後一页");
  zoomInButton = button("放大", nullptr);
  zoomOutButton = button("缩小", nullptr);
  printPageButton = button("列印此页", nullptr);
  printerList = new QComboBox(this);
  fromPage = new QLineEdit(QStringLiteral("1"), this);
  toPage = new QLineEdit(QStringLiteral("1"), this);
  fromPage->setMaximumWidth(50);
  toPage->setMaximumWidth(50);
  printButton = button("列印", nullptr);
  // The title of printTitle takes this button's font.
  QFont titleFont = printButton->font();
  titleFont.setFamily(ui("细明体"));
  printButton->setFont(titleFont);
  exportButton = button("输出", nullptr);
  closeButton = button("关闭", nullptr);
  // The four page buttons stay disabled until FormShow and the navigation handlers know the page
  // count.
  for (QPushButton* b : {firstButton, priorButton, nextButton, lastButton}) b->setEnabled(false);

  auto* panel = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{firstButton, priorButton, nextButton, lastButton,
                                                    zoomInButton, zoomOutButton, printPageButton})
    panel->addWidget(w);
  panel->addWidget(new QLabel(ui("列印机:"), this));
  panel->addWidget(printerList, 1);
  panel->addWidget(new QLabel(ui("列印页数由:"), this));
  panel->addWidget(fromPage);
  panel->addWidget(new QLabel(ui("至"), this));
  panel->addWidget(toPage);
  panel->addStretch();
  panel->addWidget(printButton);
  panel->addWidget(exportButton);
  panel->addWidget(closeButton);

  preview = new platform::PreviewWidget(document_, this);
  preview->setZoom(80);
  auto* status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  pageCountPanel = new QLabel(this);
  currentPagePanel = new QLabel(this);
  status->addWidget(pageCountPanel, 1);
  status->addWidget(currentPagePanel, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(panel);
  layout->addWidget(preview, 1);
  layout->addWidget(status);

  connect(firstButton, &QPushButton::clicked, this, &TPrintPreviewForm::firstButtonClick);
  connect(priorButton, &QPushButton::clicked, this, &TPrintPreviewForm::priorButtonClick);
  connect(nextButton, &QPushButton::clicked, this, &TPrintPreviewForm::nextButtonClick);
  connect(lastButton, &QPushButton::clicked, this, &TPrintPreviewForm::lastButtonClick);
  connect(zoomInButton, &QPushButton::clicked, this, &TPrintPreviewForm::zoomInButtonClick);
  connect(zoomOutButton, &QPushButton::clicked, this, &TPrintPreviewForm::zoomOutButtonClick);
  connect(printPageButton, &QPushButton::clicked, this, &TPrintPreviewForm::printPageButtonClick);
  connect(printButton, &QPushButton::clicked, this, &TPrintPreviewForm::printButtonClick);
  connect(exportButton, &QPushButton::clicked, this, &TPrintPreviewForm::exportButtonClick);
  connect(closeButton, &QPushButton::clicked, this, &TPrintPreviewForm::closeButtonClick);
  helpAction = new QAction(this);
  helpAction->setShortcut(Qt::Key_F1);
  addAction(helpAction);
  connect(helpAction, &QAction::triggered, this, &TPrintPreviewForm::helpActionExecute);
  // returnPressed consumes the Enter key, so it never reaches the dialog.
  connect(fromPage, &QLineEdit::returnPressed, this, &TPrintPreviewForm::fromPageReturnPressed);
}

// ---- page building ----

void TPrintPreviewForm::printTitle(const QString& title, const QString& line2, const QString& line3) {
  document_.beginUpdate();
  QFont font = printButton->font();
  canvas_.setFontColor(Qt::black);
  auto centred = [this, &font](const QString& text, int points, int y) {
    font.setPointSize(points);
    canvas_.setFont(font);
    double x = (canvas_.pageWidth(Unit::Pixels) - canvas_.textWidth(text, Unit::Pixels)) / 2;
    canvas_.textOutLeft(x, y, text, Unit::Pixels);
  };
  centred(title, 18, 50);
  bool second = !line2.trimmed().isEmpty();
  bool third = !line3.trimmed().isEmpty();
  if (second) centred(line2, 14, 75);
  if (third) centred(line3, 12, 100);
  // The double rule is drawn at this y and 5 pixels lower, from x 50 to 50 pixels short of the
  // right edge; with a second line only, it lies at 100 and 105.
  int rule = second && third ? 120 : second ? 100 : 80;
  canvas_.setPen(QPen(Qt::black, 1.0));
  double right = canvas_.pageWidth(Unit::Pixels) - 50;
  canvas_.line(50, rule, right, rule, Unit::Pixels);
  canvas_.line(50, rule + 5, right, rule + 5, Unit::Pixels);
  document_.endUpdate();
}

void TPrintPreviewForm::printGrid(int x, int y, const QTableView& grid, int lastColumn) {
  // The grid is kept in a shared pointer, so the draw handler and a later export both hold it.
  // Each call replaces the previous grid, so the export uses the last one printed.
  attachedGrid_ = std::make_shared<const PrintedGrid>(grid);
  // Columns up to lastLeftColumn_ print aligned to the left and top, and later columns aligned to
  // the right. -1 takes the grid's last column, so every column is left aligned; a limit of 2
  // right-aligns columns 3 and up.
  lastLeftColumn_ = lastColumn == -1 ? attachedGrid_->columnCount() - 1 : lastColumn;
  document_.beginUpdate();
  gridPrinter_.setGrid(attachedGrid_.get());
  gridPrinter_.setCellFont(grid.font());
  gridPrinter_.setFixedFont(grid.font());
  gridPrinter_.setFixedRowPerPage(attachedGrid_->fixedRows() > 0);
  gridPrinter_.setCutOff(5, Unit::Millimeters);
  gridPrinter_.setDrawCellHandler(
      [grid = attachedGrid_, last = lastLeftColumn_](platform::PageCanvas& canvas, int column, int row,
                                                     const QRectF& rect) {
        gridDrawCell(canvas, *grid, last, column, row, rect);
      });
  gridPrinter_.print(x, y, Unit::Pixels);
  document_.endUpdate();
}

void TPrintPreviewForm::gridNewPage() { document_.setTopMargin(15); }

void TPrintPreviewForm::gridDrawCell(platform::PageCanvas& canvas, const platform::GridSource& grid,
                                     int lastLeftColumn, int column, int row, const QRectF& rect) {
  // Cells carry no frame: only the text is drawn, a little inside the cell.
  Qt::Alignment alignment = column > lastLeftColumn ? Qt::AlignRight | Qt::AlignVCenter
                                                     : Qt::AlignLeft | Qt::AlignTop;
  canvas.setFontColor(Qt::black);
  // The text is drawn 2 pixels in from each side and 1 pixel in from the top and bottom.
  canvas.textBox(rect.adjusted(2, 1, -2, -1), grid.cellText(column, row), alignment, Unit::Pixels);
}

void TPrintPreviewForm::printControls(const QWidget& window, int x, int y) {
  document_.beginUpdate();
  // Only direct child widgets are drawn, at their positions offset by x and y. Windows and
  // children hidden relative to the window are skipped, and containers recurse through
  // drawControl.
  for (QObject* child : window.children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (!control || control->isWindow() || !control->isVisibleTo(&window)) continue;
    drawControl(*control, x, y);
  }
  document_.endUpdate();
}

void TPrintPreviewForm::drawControl(const QWidget& control, int x, int y) {
  // L, T, W and H are the control's rectangle on the page, in pixels.
  const int L = x + control.x();
  const int T = y + control.y();
  const int W = control.width();
  const int H = control.height();
  auto useFont = [this, &control](QPalette::ColorRole role) {
    canvas_.setFont(control.font());
    canvas_.setFontColor(control.palette().color(role));
  };
  // Pen and brush are saved so that drawing a control leaves them as it found them; the restore at
  // the end covers every branch that reaches it.
  QPen savedPen = canvas_.pen();
  QBrush savedBrush = canvas_.brush();

  if (auto* label = qobject_cast<const QLabel*>(&control)) {
    // A label with a picture draws it at half size and returns at once.
    if (!label->pixmap().isNull()) {
      canvas_.draw(L, T, label->pixmap().toImage(), 0.5, Unit::Pixels);
      return;
    }
    QColor color = label->palette().color(label->foregroundRole());
    // A label whose text colour is exactly 128,128,128 is not printed.
    if (color.red() == 128 && color.green() == 128 && color.blue() == 128) return;
    useFont(label->foregroundRole());
    // Right-aligned labels and edits are anchored at the control's right edge, and the others at
    // its left edge.
    if (label->alignment() & Qt::AlignRight) {
      canvas_.textOutRight(L + W, T, label->text(), Unit::Pixels);
    } else {
      canvas_.textOutLeft(L, T, label->text(), Unit::Pixels);
    }
  } else if (auto* edit = qobject_cast<const QLineEdit*>(&control)) {
    useFont(QPalette::Text);
    if (edit->alignment() & Qt::AlignRight) {
      canvas_.textOutRight(L + W, T, edit->text(), Unit::Pixels);
    } else {
      canvas_.textOutLeft(L, T, edit->text(), Unit::Pixels);
    }
  } else if (auto* combo = qobject_cast<const QComboBox*>(&control)) {
    useFont(QPalette::Text);
    canvas_.textOutLeft(L, T, combo->currentText(), Unit::Pixels);
  } else if (auto* memo = qobject_cast<const QPlainTextEdit*>(&control)) {
    useFont(QPalette::Text);
    drawMemo(memo->toPlainText().split(QLatin1Char('\n')), L, T);
  } else if (auto* rich = qobject_cast<const QTextEdit*>(&control)) {
    useFont(QPalette::Text);
    drawMemo(rich->toPlainText().split(QLatin1Char('\n')), L, T);
  } else if (auto* check = qobject_cast<const QCheckBox*>(&control)) {
    useFont(QPalette::WindowText);
    // A check box prints as its text 30 pixels to the right of a 20-pixel square, with a two-line
    // tick in the square when checked.
    canvas_.textOutLeft(L + 30, T, check->text(), Unit::Pixels);
    canvas_.setPen(QPen(Qt::black, 1.0));
    canvas_.setBrush(Qt::NoBrush);
    canvas_.rectangle(L, T, L + 20, T + 20, Unit::Pixels);
    if (check->isChecked()) {
      canvas_.line(L + 3, T + 7, L + 7, T + 17, Unit::Pixels);
      canvas_.line(L + 7, T + 17, L + 17, T + 3, Unit::Pixels);
    }
  } else if (auto* radio = qobject_cast<const QRadioButton*>(&control)) {
    useFont(QPalette::WindowText);
    // A radio button prints as a 14-pixel circle with its text 23 pixels to the right, and a
    // filled 6-pixel dot marks the checked one.
    canvas_.textOutLeft(L + 23, T, radio->text(), Unit::Pixels);
    canvas_.setPen(QPen(Qt::black, 1.0));
    canvas_.setBrush(Qt::NoBrush);
    canvas_.ellipse(L + 3, T + 3, L + 17, T + 17, Unit::Pixels);
    if (radio->isChecked()) {
      canvas_.setBrush(Qt::black);
      canvas_.ellipse(L + 7, T + 7, L + 13, T + 13, Unit::Pixels);
    }
  } else if (auto* date = qobject_cast<const QDateTimeEdit*>(&control)) {
    useFont(QPalette::Text);
    // Only the date part is printed, in the locale's short format.
    canvas_.textOutLeft(L, T, QLocale().toString(date->date(), QLocale::ShortFormat), Unit::Pixels);
  } else if (auto* grid = qobject_cast<const QTableView*>(&control)) {
    canvas_.setFont(grid->font());
    // A table reuses the column limit of the last printGrid call and becomes the grid that the
    // export button writes.
    printGrid(L, T, *grid, lastLeftColumn_);
  } else if (qobject_cast<const platform::RadioGroup*>(&control)) {
    // Radio groups are left out of the picture.
  } else if (auto* group = qobject_cast<const QGroupBox*>(&control)) {
    // A group box prints as a silver frame with its title, padded by spaces, 7 pixels above the
    // top edge, followed by its children offset inside it.
    canvas_.setPen(QPen(silver, 1.0));
    canvas_.setBrush(Qt::NoBrush);
    canvas_.rectangle(L, T, L + W, T + H, Unit::Pixels);
    canvas_.textOutLeft(L + 20, T - 7, QLatin1Char(' ') + group->title() + QLatin1Char(' '), Unit::Pixels);
    canvas_.setPen(savedPen);
    printControls(control, L, T);
  } else if (control.metaObject() == &QFrame::staticMetaObject) {
    // Only a control whose class is exactly QFrame gets here; labels were handled above, and other
    // QFrame subclasses are not drawn.
    const auto& frame = static_cast<const QFrame&>(control);
    switch (frame.frameShape()) {
      case QFrame::HLine:
        canvas_.setPen(QPen(Qt::black, 1.0));
        canvas_.line(L, T + H / 2, L + W, T + H / 2, Unit::Pixels);
        break;
      case QFrame::VLine:
        canvas_.setPen(QPen(Qt::black, 1.0));
        canvas_.line(L + W / 2, T, L + W / 2, T + H, Unit::Pixels);
        break;
      case QFrame::Box:
        canvas_.setPen(QPen(Qt::black, 1.0));
        canvas_.setBrush(Qt::NoBrush);
        canvas_.rectangle(L, T, L + W, T + H, Unit::Pixels);
        break;
      case QFrame::NoFrame:
        // A frame without a shape is only a container, so just its children are printed.
        printControls(control, L, T);
        break;
      default:  // the panel shapes: a bevelled panel
        canvas_.setPen(QPen(silver, 1.0));
        canvas_.setBrush(Qt::NoBrush);
        canvas_.rectangle(L, T, L + W, T + H, Unit::Pixels);
        printControls(control, L, T);
        break;
    }
  } else if (control.metaObject() == &QWidget::staticMetaObject) {
    printControls(control, L, T);  // a plain container of a layout
  }
  // Buttons, calendars and every other class are not drawn.
  canvas_.setPen(savedPen);
  canvas_.setBrush(savedBrush);
}

void TPrintPreviewForm::drawMemo(const QStringList& lines, int left, int top) {
  // Lines are stacked one text height apart. The first line past pageHeight minus 80 is drawn,
  // then opens a new page, and later lines restart at 50, counted from that line. With a height of
  // 20, a limit of 1000 and a top of 950, lines fall at 950, 970, 990 and 1010, and then the next
  // line goes on a new page at 70.
  const double lineHeight = canvas_.textHeight(Unit::Pixels);
  const int pageLimit = static_cast<int>(canvas_.pageHeight(Unit::Pixels) - 80);
  double base = top;
  int start = 0;
  for (int i = 0; i < lines.size(); ++i) {
    double y = base + (i - start) * lineHeight;
    canvas_.textOutLeft(left, y, lines[i], Unit::Pixels);
    if (y > pageLimit) {
      document_.newPage();
      start = i;
      base = 50;
    }
  }
}

// ---- showing and navigation ----

void TPrintPreviewForm::showEvent(QShowEvent* event) {
  // FormShow runs after the base handling, each time the dialog is shown.
  QDialog::showEvent(event);
  FormShow();
}

void TPrintPreviewForm::FormShow() {
  // The end of the print range starts at the last page, and going to the first page also sets the
  // navigation buttons.
  pageCountPanel->setText(ui("总 ") + QString::number(document_.pageCount()) + ui(" 页"));
  toPage->setText(QString::number(document_.pageCount()));
  firstButtonClick();
}

void TPrintPreviewForm::showCurrentPage() {
  currentPagePanel->setText(ui("第 ") + QString::number(preview->currentPage()) + ui(" 页"));
}

void TPrintPreviewForm::setNavigation(bool first, bool prior, bool next, bool last) {
  firstButton->setEnabled(first);
  priorButton->setEnabled(prior);
  nextButton->setEnabled(next);
  lastButton->setEnabled(last);
}

void TPrintPreviewForm::firstButtonClick() {
  // Each navigation handler moves the preview, then enables buttons by the page it reached: the
  // backward ones only past page 1, the forward ones only before the last page.
  preview->firstPage();
  bool notLast = preview->currentPage() < preview->pageCount();
  setNavigation(false, false, notLast, notLast);
  showCurrentPage();
}

void TPrintPreviewForm::priorButtonClick() {
  preview->previousPage();
  bool notFirst = preview->currentPage() > 1;
  bool notLast = preview->currentPage() < preview->pageCount();
  setNavigation(notFirst, notFirst, notLast, notLast);
  showCurrentPage();
}

void TPrintPreviewForm::nextButtonClick() {
  preview->nextPage();
  bool notFirst = preview->currentPage() > 1;
  bool notLast = preview->currentPage() < preview->pageCount();
  setNavigation(notFirst, notFirst, notLast, notLast);
  showCurrentPage();
}

void TPrintPreviewForm::lastButtonClick() {
  preview->lastPage();
  bool notFirst = preview->currentPage() > 1;
  setNavigation(notFirst, notFirst, false, false);
  showCurrentPage();
}

void TPrintPreviewForm::fromPageReturnPressed() {
  bool ok = false;
  // Text that is not an integer is ignored without a message. A number outside 1 to the page count
  // gets a message, and the page stays as it was.
  int page = fromPage->text().trimmed().toInt(&ok);
  if (!ok) return;
  if (page <= 0) {
    showMessage(ui("页数不能少过零."), this);
  } else if (page > preview->pageCount()) {
    showMessage(ui("页数不能太过总页数."), this);
  } else {
    preview->goToPage(page);
    showCurrentPage();
  }
}

void TPrintPreviewForm::zoomInButtonClick() { preview->zoomIn(); }

void TPrintPreviewForm::zoomOutButtonClick() { preview->zoomOut(); }

// ---- printing ----

bool TPrintPreviewForm::choosePrinter() {
  return platform::choosePrinter(printer_, printerList->currentIndex(), this);
}

void TPrintPreviewForm::printButtonClick() {
  bool fromOk = false;
  bool toOk = false;
  int from = fromPage->text().trimmed().toInt(&fromOk);
  int to = toPage->text().trimmed().toInt(&toOk);
  if (!fromOk || !toOk) {
    // The field named in the message is the first one that fails to parse.
    QString bad = !fromOk ? fromPage->text() : toPage->text();
    showMessage(ui("'") + bad + ui("' 不是有效的整数."), this);
    return;
  }
  if (!choosePrinter()) return;
  // Only the end of the range is clamped to the page count: from 2 to 99 on 5 pages prints pages 2
  // to 5.
  printChecked(from, std::min(to, document_.pageCount()));
}

void TPrintPreviewForm::printPageButtonClick() {
  if (!choosePrinter()) return;
  // Prints only the document's current page, after the printer is chosen.
  printChecked(document_.currentPage(), document_.currentPage());
}

// A queue that refuses jobs is told before printing; a job that did not
// reach the queue, or a PDF file not written, after it.
void TPrintPreviewForm::printChecked(int from, int to) {
  platform::PrintJobCheck check(printer_);
  QString message;
  if (!check.ready(message)) {
    showMessage(message, this);
    return;
  }
  // Both the printing and the job check must succeed. Otherwise the check's message is shown, or a
  // general failure message when the check gives none.
  const bool printed = platform::printPages(document_, printer_, from, to);
  const bool reached = check.succeeded(message);
  if (printed && reached) return;
  showMessage(message.isEmpty() ? ui("列印失败.") : message, this);
}

// ---- export ----

void TPrintPreviewForm::exportButtonClick() {
  // Export needs a grid from printGrid; a preview built without one refuses with a message.
  if (!attachedGrid_) {
    showMessage(ui("无法使用这功能."), this);
    return;
  }
  // ReplaceQuestion::ByCaller leaves the replace question to this method, which asks it below once
  // the type is known to be acceptable.
  QString fileName = platform::saveFileName(this, ui("输出"), ui("Comma 分隔档案 (*.csv);;Excel File (*.xls)"),
                                            QString(), QStringLiteral("csv"),
                                            platform::ReplaceQuestion::ByCaller);
  if (fileName.isEmpty()) return;
  // The type follows the name's last three characters. Any other name is
  // refused here rather than silently writing nothing.
  QString type = fileName.right(3).toLower();
  // For example, list.CSV passes as csv, while list.xlsx gives lsx and is refused.
  if (type != QLatin1String("xls") && type != QLatin1String("csv")) {
    showMessage(ui("档案名称必须以 .csv 或 .xls 结尾."), this);
    return;
  }
  // The old file stays until the new one is complete and renamed over it.
  if (QFileInfo::exists(fileName) && !askYesNo(ui("档案存在, 取代它吗?"), this, StartOn::No)) return;

  QString error;
  bool written;
  {
    // The wait cursor shows only while the file is written, and it is gone before any message
    // appears.
    WaitCursor wait;
    written = type == QLatin1String("xls") ? exportGridXls(*attachedGrid_, fileName, error)
                                           : exportGridCsv(*attachedGrid_, fileName, error);
  }
  if (!written) {
    showMessage(ui("输出失败: ") + error, this);
    return;
  }
  // The count given is one less than the grid's row count. If the user agrees, the file is opened
  // through the shell.
  QString question = QString::number(attachedGrid_->rowCount() - 1) + ui(" 个资料已成功输出到") + fileName +
                     ui(", 开启吗?");
  if (askYesNo(question, this)) platform::openWithShell(fileName);
}

void TPrintPreviewForm::closeButtonClick() { reject(); }
