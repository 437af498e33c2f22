// Printing the pages of a PreviewDocument onto a QPrinter (a CUPS printer,
// or a PDF file when the printer's output file name is set). The printer
// takes the document's page size and orientation, with no margins: page
// positions are measured from the paper's corner, as on the screen.
#pragma once

#include "platform/preview_document.h"

class QPrinter;

namespace platform {

// Gives the printer the document's paper size, orientation and full page.
void preparePrinter(QPrinter& printer, const PreviewDocument& document);

// Pages fromPage to toPage (from 1, inclusive); toPage beyond the page
// count stops at the last page. False when the range holds no page or the
// printer cannot be opened.
bool printPages(const PreviewDocument& document, QPrinter& printer, int fromPage, int toPage);
bool printAllPages(const PreviewDocument& document, QPrinter& printer);
bool printCurrentPage(const PreviewDocument& document, QPrinter& printer);

}  // namespace platform
