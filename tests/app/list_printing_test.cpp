// The main window's "列印" button opens the print preview on the list as
// it is on screen.
#include <QToolButton>

#include "exchange/print_preview_form.h"
#include "main_window_fixture.h"
#include "platform/preview_document.h"

class ListPrintingTest : public MainWindowTest {};

TEST_F(ListPrintingTest, PrintButtonPreviewsTheShownCustomers) {
  for (int id = 1; id <= 3; ++id) addCustomer(id, "宏图贸易有限公司");
  TCustomerListForm window;
  start(window);

  int previews = 0, pages = 0;
  platform::ModalHookScope preview([&](QDialog& dialog) {
    auto* form = dynamic_cast<TPrintPreviewForm*>(&dialog);
    ASSERT_NE(form, nullptr);
    ++previews;
    form->FormShow();
    pages = form->document().pageCount();
  });
  window.printButton->click();
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(pages, 1);
}
