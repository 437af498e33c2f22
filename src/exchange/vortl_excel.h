// TVortlExcel: one workbook opened from a file (or made new), whose cells
// are read and written as the program's narrow text (GB18030) and which is
// saved back as .xls, .xlsx or .csv, following the name's extension. It
// works in-process on the workbook layer of workbook.h; no spreadsheet
// program is involved. Rows and columns count from 1, and the column comes
// first.
#pragma once

#include <string>

#include "exchange/workbook.h"

class TVortlExcel {
 public:
  // Opens the file; a file that does not exist or cannot be read gives a
  // new, empty workbook. The first sheet is selected.
  explicit TVortlExcel(const std::string& fileName);
  ~TVortlExcel();
  TVortlExcel(const TVortlExcel&) = delete;
  TVortlExcel& operator=(const TVortlExcel&) = delete;

  // There is no window to show; kept for the callers' sake.
  void setVisible(bool visible);
  // Makes sheet n (from 1) the one the cells refer to; ignored when there
  // is no such sheet.
  void selectSheet(int n);
  // The cell's text (see exchange::cellText); empty with no open workbook.
  std::string getCell(int column, int row);
  // Stores a text cell; an empty text empties the cell.
  void setCell(int column, int row, const std::string& text);
  // Writes the workbook under `name` (or back to its own file), beside the
  // target first and renamed over it when complete. Failures are ignored
  // here: a caller that must know checks the file.
  void saveWorkbook(const std::string& name);
  // Closes the workbook without saving; the object is then spent.
  void shutDown();
  bool workbookOpen() const;

  // Reopens the remembered file, or makes a new workbook when it cannot be
  // read.
  void openWorkbook();
  void newWorkbook();
  // Drops the workbook without saving it.
  void closeWorkbook();

 private:
  bool started_ = false;
  bool workbookOpen_ = false;
  exchange::Workbook workbook_;
  std::string fileName_;  // narrow; empty for a new workbook
};
