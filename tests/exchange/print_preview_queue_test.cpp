// Printing from the preview tells the user when the job went nowhere: a
// queue set to reject jobs (a private CUPS scheduler), or a PDF file that
// cannot be written.
#include <gtest/gtest.h>

#include "print_preview_fixture.h"
#include "support/cups_scheduler.h"
#include "support/temp_folder.h"

namespace {

// A single-column, three-row grid is enough to produce a print job.
std::unique_ptr<platform::StringGrid> smallList() {
  return printtest::makeGrid({"名称"}, {200}, 3, [](int row, int) { return "row" + std::to_string(row); });
}

bool anyContains(const std::vector<QString>& messages, const QString& part) {
  for (const QString& message : messages)
    if (message.contains(part)) return true;
  return false;
}

// The scheduler's queues appear in the preview's printer list. The flag given to addQueue decides
// whether a queue accepts or rejects jobs.
TEST(PrintPreviewQueue, ARefusingQueueIsToldAndAnAcceptingOneIsNot) {
  CupsScheduler cups;
  // Without a private CUPS scheduler the test is skipped, with the scheduler's reason.
  if (!cups.running()) GTEST_SKIP() << cups.why();
  ASSERT_TRUE(cups.addQueue("Office", true));
  ASSERT_TRUE(cups.addQueue("Refusing", false));
  auto grid = smallList();
  TPrintPreviewForm form;
  form.printGrid(50, 50, *grid, -1);
  form.FormShow();
  // A fresh DialogAnswers for each queue keeps one queue's messages apart from the other's.
  for (const auto& [queue, refused] : {std::pair{"Refusing", true}, std::pair{"Office", false}}) {
    printtest::DialogAnswers dialogs;
    const int index = form.printerList->findText(QString::fromLatin1(queue));
    ASSERT_GE(index, 0) << queue << " is not in the printer list";
    form.printerList->setCurrentIndex(index);
    form.printButton->click();
    EXPECT_EQ(anyContains(dialogs.messages, QStringLiteral("不接受")), refused) << queue;
    // For the accepting queue, printing must raise no dialog at all.
    if (!refused) EXPECT_TRUE(dialogs.messages.empty());
  }
}

TEST(PrintPreviewQueue, APdfThatCannotBeWrittenIsTold) {
  TempFolder folder;
  auto grid = smallList();
  TPrintPreviewForm form;
  form.printGrid(50, 50, *grid, -1);
  form.FormShow();
  printtest::DialogAnswers dialogs;
  // None of the folders exist, so opening the PDF for writing fails.
  printtest::printWithButton(form, form.printButton,
                             QString::fromStdString(folder.file("no/such/folder/list.pdf")));
  EXPECT_TRUE(anyContains(dialogs.messages, QStringLiteral("无法写入档案")));
}

}  // namespace
