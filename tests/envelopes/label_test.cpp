// Address labels: the label window and the sheets it prints, read back from
// the PDF with pdftotext -bbox.
#include <QComboBox>
#include <QFile>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <limits>

#include "envelopes/envelope_commands.h"
#include "envelopes/label_printing.h"
#include "envelopes/label_setup_form.h"
#include "platform/file_dialogs.h"
#include "platform/preview_document.h"
#include "platform/print_test_pdf.h"
#include "platform/printers.h"
#include "print_fixture.h"

namespace {

class LabelTest : public PrintDatabase {
 protected:
  // Customers "客户1" .. "客户n" with two address lines and a contact.
  std::vector<db_oid> addCustomers(int count) {
    std::vector<db_oid> oids;
    for (int i = 1; i <= count; ++i) {
      const std::string name = "客户" + std::to_string(i);
      oids.push_back(addCustomer(i, {name.c_str(), "弥敦道一号", "三楼", "香港", "陈先生"}));
    }
    return oids;
  }

  // Runs "多个" with the label window answered by `fill` (which may change
  // the window's controls) and then "列印" on the PDF entry; the pages.
  std::vector<printtest::Page> printLabels(const std::vector<db_oid>& selected, const std::vector<db_oid>& listed,
                                           const std::function<void(TLabelSetupForm&)>& fill = {}) {
    const QString pdf = path("labels.pdf");
    QFile::remove(pdf);
    platform::FileDialogHookScope files([&](const platform::FileDialogRequest&) { return pdf; });
    dialogs.onWindow = [&](QDialog& dialog) {
      auto& form = dynamic_cast<TLabelSetupForm&>(dialog);
      caption = form.range->text();
      form.printer->setCurrentIndex(form.printer->count() - 1);
      if (fill) fill(form);
      form.printButton->click();
    };
    printAddressLabels(db(), selected, nullptr, listed);
    return printtest::readPdf(pdf);
  }

  LabelSetup storedSheet() {
    dbCursor<LabelSetup> cursor(dbCursorViewOnly, &db());
    EXPECT_EQ(cursor.select(), 1);
    LabelSetup setup = *cursor.get();
    db().commit();
    return setup;
  }

  MessageRecorder dialogs;
  QString caption;
};

QString name(int i) { return QString::fromUtf8("客户") + QString::number(i); }

TEST_F(LabelTest, DefaultSheetPlacesLabelsTwoAcrossAndStartsANewSheetAfterFourteen) {
  const std::vector<db_oid> customers = addCustomers(15);
  auto pages = printLabels(customers, customers);
  EXPECT_EQ(caption, QString::fromUtf8("只列印选择范围 (15个)"));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NEAR(pages[0].width, 210, 0.2) << "A4 for a PDF file";
  EXPECT_NEAR(pages[0].height, 297, 0.2);
  struct Expected {
    int customer;
    size_t page;
    double left, top;
  };
  const Expected expected[] = {{1, 0, 30, 20},       {2, 0, 131.6, 20},          {3, 0, 30, 58.1},
                               {4, 0, 131.6, 58.1},  {14, 0, 131.6, 20 + 6 * 38.1}, {15, 1, 30, 20}};
  for (const Expected& e : expected) {
    const printtest::Word* word = pages[e.page].find(name(e.customer));
    ASSERT_TRUE(word) << e.customer;
    EXPECT_NEAR(word->left, e.left, 0.5) << e.customer;
    EXPECT_NEAR(word->top, e.top, 0.5) << e.customer;
  }
  // The other lines of the first label, 6, 11, 16 and 22 mm down.
  const char* lines[] = {"弥敦道一号", "三楼", "香港", "陈先生"};
  const double offsets[] = {6, 11, 16, 22};
  for (int i = 0; i < 4; ++i) {
    const printtest::Word* word = pages[0].find(QString::fromUtf8(lines[i]));
    ASSERT_TRUE(word) << lines[i];
    EXPECT_NEAR(word->left, 30, 0.5) << lines[i];
    EXPECT_NEAR(word->top, 20 + offsets[i], 0.5) << lines[i];
  }
  // The geometry was committed when "列印" stored it.
  db().rollback();
  LabelSetup setup = storedSheet();
  EXPECT_DOUBLE_EQ(setup.width, 101.6) << "an untouched measure is stored back unchanged";
  EXPECT_DOUBLE_EQ(setup.height, 38.1);
  EXPECT_DOUBLE_EQ(setup.row, 7);
}

TEST_F(LabelTest, OddCountsAllListedStartLabelAndClosingUp) {
  const std::vector<db_oid> customers = addCustomers(5);
  const db_oid gap = addCustomer(6, {"空行公司", "第一行", "", "第三行", "李小姐"});

  // Three selected: the right label of the second row stays empty.
  auto pages = printLabels({customers[0], customers[2], customers[4]}, customers);
  ASSERT_EQ(pages.size(), 1u);
  const printtest::Word* third = pages[0].find(name(5));
  ASSERT_TRUE(third);
  EXPECT_NEAR(third->left, 30, 0.5);
  EXPECT_NEAR(third->top, 58.1, 0.5);
  for (const printtest::Word& word : pages[0].words)
    if (word.top > 50) EXPECT_LT(word.left, 100) << word.text.toStdString() << ": the right label of row 2";

  // "列印所有": every listed customer, selected or not.
  pages = printLabels({customers[0]}, customers, [](TLabelSetupForm& form) { form.printAll->setChecked(true); });
  ASSERT_EQ(pages.size(), 1u);
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(pages[0].contains(name(i))) << i;

  // Start at label 4 of a used sheet: the second row's right label.
  pages = printLabels({customers[0], customers[1]}, customers,
                      [](TLabelSetupForm& form) { form.startLabel->setText("4"); });
  ASSERT_EQ(pages.size(), 1u);
  const printtest::Word* first = pages[0].find(name(1));
  const printtest::Word* second = pages[0].find(name(2));
  ASSERT_TRUE(first && second);
  EXPECT_NEAR(first->left, 131.6, 0.5);
  EXPECT_NEAR(first->top, 58.1, 0.5);
  EXPECT_NEAR(second->left, 30, 0.5);
  EXPECT_NEAR(second->top, 96.2, 0.5);

  // An empty second address line closes up.
  pages = printLabels({gap}, customers);
  ASSERT_EQ(pages.size(), 1u);
  const printtest::Word* lastAddress = pages[0].find(QString::fromUtf8("第三行"));
  const printtest::Word* person = pages[0].find(QString::fromUtf8("李小姐"));
  ASSERT_TRUE(lastAddress && person);
  EXPECT_NEAR(lastAddress->top, 20 + 11, 0.5);
  EXPECT_NEAR(person->top, 20 + 17, 0.5);
}

// Every printed word lies inside its label's rectangle (up to the next
// label or the paper's edge), however long the address, however small the
// label, however near the paper's edge.
// A stored measure that is not a finite number within reach (a record
// written by other means) shows, prints and is stored back as the default.
TEST_F(LabelTest, StoredMeasuresThatAreNotFiniteReadAsTheDefaults) {
  const std::vector<db_oid> customers = addCustomers(3);
  { TLabelSetupForm first(db()); }
  {
    dbCursor<LabelSetup> cursor(dbCursorForUpdate, &db());
    ASSERT_EQ(cursor.select(), 1);
    cursor->top = std::numeric_limits<double>::infinity();
    cursor->left = -5;  // below the sheet edge: no label starts there
    cursor->width = 1e308;
    cursor->height = -std::numeric_limits<double>::infinity();
    cursor.update();
    ASSERT_TRUE(db().commit());
  }
  {
    TLabelSetupForm form(db());
    EXPECT_EQ(form.top->text(), "20.00");
    EXPECT_EQ(form.left->text(), "30.00");
    EXPECT_EQ(form.width->text(), "101.60");
    EXPECT_EQ(form.height->text(), "38.10");
  }
  auto pages = printLabels(customers, customers);
  ASSERT_EQ(pages.size(), 1u);
  const printtest::Word* third = pages[0].find(name(3));
  ASSERT_TRUE(third);
  EXPECT_NEAR(third->left, 30, 0.5);
  EXPECT_NEAR(third->top, 58.1, 0.5);
  db().rollback();
  EXPECT_DOUBLE_EQ(storedSheet().top, 20);
  EXPECT_DOUBLE_EQ(storedSheet().width, 101.6);
}

TEST_F(LabelTest, ALabelsTextStaysInsideItsLabel) {
  std::vector<db_oid> customers;
  customers.push_back(addCustomer(1, {"东方贸易有限公司", "香港九龙尖沙咀弥敦道一百三十二号美丽华大厦十二楼一千二百零三室及一千二百零四室全层",
                                      "三楼", "香港", "陈先生"}));
  customers.push_back(addCustomer(2, {"Wellington International Trading and Shipping Company Limited",
                                      "Flat 1203 Twelfth Floor Mirador Mansion 132 Nathan Road Tsim Sha Tsui",
                                      "Kowloon", "Hong Kong", "Mr Chan"}));
  for (int i = 3; i <= 4; ++i) customers.push_back(addCustomer(i, {"客户", "弥敦道一号", "三楼", "香港", "陈先生"}));
  const struct {
    const char* what;
    double top, left, width, height;
  } sheets[] = {
      {"the default sheet", 20, 30, 101.6, 38.1},
      {"labels lower than their lines", 20, 30, 101.6, 15},
      {"the right column past the paper", 20, 100, 105, 38.1},
      {"the last row at the paper's foot", 250, 30, 101.6, 38.1},
  };
  for (const auto& sheet : sheets) {
    SCOPED_TRACE(sheet.what);
    auto pages = printLabels(customers, customers, [&](TLabelSetupForm& form) {
      form.top->setText(QString::number(sheet.top));
      form.left->setText(QString::number(sheet.left));
      form.width->setText(QString::number(sheet.width));
      form.height->setText(QString::number(sheet.height));
      form.row->setText(QStringLiteral("2"));
    });
    ASSERT_EQ(pages.size(), 1u);
    const printtest::Page& page = pages[0];
    std::vector<QRectF> labels;
    for (int position = 0; position < 4; ++position) {
      const double x = sheet.left + sheet.width * (position % 2), y = sheet.top + sheet.height * (position / 2);
      labels.push_back(QRectF(QPointF(x, y), QPointF(std::min(x + sheet.width, page.width),
                                                     std::min(y + sheet.height, page.height))));
    }
    EXPECT_GE(page.words.size(), 8u);
    for (const printtest::Word& word : page.words) {
      const QRectF box(QPointF(word.left + 0.2, word.top + 0.2), QPointF(word.right - 0.2, word.bottom - 0.2));
      bool inside = false;
      for (const QRectF& label : labels) inside = inside || label.contains(box);
      EXPECT_TRUE(inside) << word.text.toStdString() << " at " << word.left << ".." << word.right << " x "
                          << word.top << ".." << word.bottom;
    }
    // Made smaller, not cut, where half the size is enough.
    EXPECT_TRUE(page.contains(QString::fromUtf8("东方贸易有限公司")));
    EXPECT_TRUE(page.contains(QStringLiteral("Limited")) || sheet.left == 100);
  }
}

TEST_F(LabelTest, CloseStoresAndPrintsNothingAndWrongValuesKeepTheWindowOpen) {
  const std::vector<db_oid> customers = addCustomers(2);
  // Opening makes the record with the defaults, shown with 2 decimals.
  {
    TLabelSetupForm form(db());
    EXPECT_EQ(form.top->text(), "20.00");
    EXPECT_EQ(form.width->text(), "101.60");
    EXPECT_EQ(form.row->text(), "7");
    EXPECT_TRUE(form.range->isChecked());
  }
  db().rollback();
  EXPECT_DOUBLE_EQ(storedSheet().top, 20);

  const QString pdf = path("closed.pdf");
  platform::FileDialogHookScope files([&](const platform::FileDialogRequest&) { return pdf; });
  dialogs.onWindow = [](QDialog& dialog) {
    auto& form = dynamic_cast<TLabelSetupForm&>(dialog);
    form.top->setText("55");
    form.closeButton->click();
  };
  printAddressLabels(db(), customers, nullptr, customers);
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_DOUBLE_EQ(storedSheet().top, 20);

  struct Case {
    const char* edit;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {"row", "0", "行数最少要是 1."},
      {"row", "2.5", "行数最少要是 1."},
      {"width", "0", "阔度及高度要大过零."},
      {"top", "-1", "上缘及左缘距离不能少过零."},
      {"left", "abc", "'abc' 不是有效的数值."},
      {"left", "inf", "'inf' 不是有效的数值."},
      {"top", "nan", "'nan' 不是有效的数值."},
      {"height", "-inf", "'-inf' 不是有效的数值."},
      {"width", "1e308", "距离、阔度及高度不能超过1000 (mm)."},
      {"top", "1000.01", "距离、阔度及高度不能超过1000 (mm)."},
      {"startLabel", "15", "开始标签要在 1 至 14 之间."},
  };
  for (const Case& c : cases) {
    TLabelSetupForm form(db());
    QLineEdit* edit = c.edit == std::string("row")          ? form.row
                      : c.edit == std::string("width")      ? form.width
                      : c.edit == std::string("top")        ? form.top
                      : c.edit == std::string("left")       ? form.left
                      : c.edit == std::string("height")     ? form.height
                                                            : form.startLabel;
    edit->setText(c.value);
    dialogs.messages.clear();
    form.printButton->click();
    ASSERT_EQ(dialogs.messages.size(), 1u) << c.edit;
    EXPECT_EQ(dialogs.messages[0], QString::fromUtf8(c.message)) << c.edit;
    EXPECT_EQ(form.result(), QDialog::Rejected) << "still open";
    EXPECT_TRUE(edit->hasFocus() || !form.isVisible()) << c.edit;
    EXPECT_DOUBLE_EQ(storedSheet().top, 20);
  }

  // A changed measure is stored as typed; a stored value with more than 2
  // decimals survives a "列印" that does not touch it.
  {
    dbCursor<LabelSetup> cursor(dbCursorForUpdate, &db());
    cursor.select();
    cursor->height = 38.125;
    cursor.update();
    db().commit();
  }
  TLabelSetupForm form(db());
  EXPECT_EQ(form.height->text(), "38.13");
  form.left->setText("12.5");
  form.printButton->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  db().rollback();
  EXPECT_DOUBLE_EQ(storedSheet().left, 12.5);
  EXPECT_DOUBLE_EQ(storedSheet().height, 38.125);
}

// The sheets are laid out without drawing a label: 100,000 labels make their
// pages at once, and a later page draws only its own labels.
TEST(LabelSheets, ManyLabelsAreLaidOutWithoutDrawing) {
  auto labels = std::make_shared<std::vector<LabelAddress>>(100000, LabelAddress{"n", "a", "", "", "p"});
  platform::PreviewDocument document;
  LabelSheet sheet;
  layOutLabels(document, QSizeF(210, 297), sheet, labels, 1);
  EXPECT_EQ(document.pageCount(), (100000 + 13) / 14);
  layOutLabels(document, QSizeF(210, 297), sheet, labels, 14);
  EXPECT_EQ(document.pageCount(), 1 + (100000 - 1 + 13) / 14) << "one label on the used sheet";
}

// A rendered label sheet for a person to look at; runs only when
// BRISKO_LABEL_SHEET names the PNG to write.
TEST_F(LabelTest, RenderedSheet) {
  const QString target = qEnvironmentVariable("BRISKO_LABEL_SHEET");
  if (target.isEmpty()) GTEST_SKIP() << "set BRISKO_LABEL_SHEET to the PNG file to write";
  std::vector<db_oid> customers = addCustomers(9);
  customers.push_back(addCustomer(10, {"空行公司", "第一行", "", "第三行", "李小姐"}));
  printLabels(customers, customers);
  const QImage page = printtest::renderPage(path("labels.pdf"), 1, path("sheet"));
  EXPECT_TRUE(page.scaled(page.width() / 3, page.height() / 3, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                  .save(target));
}

}  // namespace
