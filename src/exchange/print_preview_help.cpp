// F1 of the print preview. Apart from print_preview_form.cpp, whose own
// text helper `ui` would clash with the namespace of the help window.
#include "exchange/print_preview_form.h"
#include "store/vortl_database.h"
#include "ui/help.h"

void TPrintPreviewForm::helpActionExecute() {
  ui::showHelp(briskoDatabase().rootPath(), QStringLiteral("preview.htm"), this);
}
