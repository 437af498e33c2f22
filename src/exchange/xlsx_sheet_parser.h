// The two large parts of an .xlsx file, the shared strings and the
// worksheets, parsed with expat: a sheet of 10,000 customers is over half a
// million XML tokens, and expat reads them several times faster than
// QXmlStreamReader, which the small parts (workbook, relationships, styles)
// still use. Texts stay UTF-8 from the file to the cell.
#pragma once

#include <QByteArray>
#include <string>
#include <vector>

#include "exchange/formula_results.h"
#include "exchange/workbook.h"

namespace exchange {

struct XlsxContext {
  std::vector<std::string> sharedStrings;
  std::vector<Cell::Kind> styleKinds;  // by cell style number
  bool date1904 = false;
  // The writer asks for every formula to be calculated on opening
  // (calcPr fullCalcOnLoad): XlsxWriter and libxlsxwriter store 0 as the
  // result of every formula they are not given one for.
  bool resultsUnsure = false;
};

// The <si> items in order: their <t> texts, rich runs joined, phonetic
// runs left out. False on malformed XML.
bool parseSharedStrings(const QByteArray& xml, std::vector<std::string>& strings);

// The cells of one worksheet part. False on malformed XML. Formula cells
// without a stored result are left empty and listed in `pending`.
bool parseWorksheet(const QByteArray& xml, const XlsxContext& context, Sheet& sheet,
                    std::vector<PendingFormula>& pending);

// "BC12" -> column 55, row 12. False when the text is not a cell reference.
bool parseCellReference(const char* reference, int& column, int& row);

}  // namespace exchange
