// "输出": the printed grid exported to .csv and .xls, read back by an
// independent reader.
#include "exchange/print_preview_form.h"
#include "platform/shell_open.h"
#include "print_preview_fixture.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using printtest::narrow;

namespace {

// Builds a three-row grid whose cells test CSV quoting and comma stripping: commas inside text and
// amounts, embedded quotes, a line break and an empty cell.
std::unique_ptr<platform::StringGrid> smallGrid() {
  return printtest::makeGrid({"名称", "备注", "金额"}, {120, 120, 100}, 3, [](int r, int c) {
    const char* cells[3][3] = {{"陈大文", "A,B", "1,234.50"},
                               {"Lee \"Big\" Ltd", "two\nlines", "12,345,678.90"},
                               {"王小明", "", "7"}};
    // Column 0 is the identifier that makeGrid fills itself, so titled column c reads cells[r][c -
    // 1]; each text is converted to the program's narrow encoding.
    return narrow(cells[r][c - 1]);
  });
}

// If the file cannot be opened, readAll returns an empty array, so a missing file compares as
// empty content.
QByteArray readFile(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

// Runs the window's export with the file dialog answered by `target`.
std::vector<QString> exportTo(TPrintPreviewForm& form, const QString& target, bool yes = false) {
  // Records every yes/no message the export raises and answers them all with `yes`. The file
  // dialog hook returns `target` for any request, so the export never waits on a user.
  printtest::DialogAnswers answers;
  answers.yes = yes;
  platform::FileDialogHookScope files([target](const platform::FileDialogRequest&) { return target; });
  form.exportButtonClick();
  return answers.messages;
}

// The sheet's rows as read by xlrd, cells separated by "|", rows by newlines.
QString readXls(const QString& path) {
  // Reads the sheet with xlrd in a separate Python process, so the .xls is checked by a reader
  // other than the program's own writer.
  QProcess python;
  python.start("/usr/bin/python3",
               {"-c",
                "import sys, xlrd\n"
                "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                "out = '\\n'.join('|'.join(str(c.value) for c in s.row(r)) for r in range(s.nrows))\n"
                "sys.stdout.buffer.write(out.encode('utf-8'))\n",
                path});
  // Waits up to 60 seconds. A non-zero exit fails the test and shows Python's stderr.
  python.waitForFinished(60000);
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  return QString::fromUtf8(python.readAllStandardOutput());
}

}  // namespace

TEST(PrintPreviewExport, CsvWithoutIdentifierOrThousandsCommas) {
  TempFolder folder;
  auto grid = smallGrid();
  TPrintPreviewForm form;
  // With -1 as the last argument, no column is marked right-aligned.
  form.printGrid(50, 130, *grid, -1);
  QString target = QString::fromStdString(folder.file("list.csv"));

  platform::ShellOpenHookScope shell([](const QUrl&) { return true; });
  std::vector<QString> messages = exportTo(form, target);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], QString::fromUtf8("3 个资料已成功输出到") + target + QString::fromUtf8(", 开启吗?"));

  // The identifier column is left out. Commas are removed from every cell, so "A,B" becomes "AB"
  // and "12,345,678.90" becomes "12345678.90". Only cells with a quote or a line break are quoted,
  // with inner quotes doubled. Rows end in CRLF.
  std::string expected = narrow("名称,备注,金额\r\n"
                                "陈大文,AB,1234.50\r\n"
                                "\"Lee \"\"Big\"\" Ltd\",\"two\nlines\",12345678.90\r\n"
                                "王小明,,7\r\n");
  EXPECT_EQ(readFile(target).toStdString(), expected);
}

TEST(PrintPreviewExport, XlsReadBackByXlrdAndOpenedOnYes) {
  TempFolder folder;
  auto grid = smallGrid();
  TPrintPreviewForm form;
  form.printGrid(50, 130, *grid, -1);
  QString target = QString::fromStdString(folder.file("列表.xls"));

  QUrl opened;
  platform::ShellOpenHookScope shell([&opened](const QUrl& url) {
    opened = url;
    return true;
  });
  // Answering yes to "开启吗?" makes the export hand the file's URL to the shell-open hook, which
  // records it.
  std::vector<QString> messages = exportTo(form, target, true);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].startsWith(QString::fromUtf8("3 个资料已成功输出到")));
  EXPECT_EQ(opened.toLocalFile(), target);

  // The .xls cells keep their commas and the CJK text unchanged, unlike the CSV. xlrd's rows are
  // joined by the helper with no trailing newline.
  EXPECT_EQ(readXls(target), QString::fromUtf8("名称|备注|金额\n"
                                               "陈大文|A,B|1,234.50\n"
                                               "Lee \"Big\" Ltd|two\nlines|12,345,678.90\n"
                                               "王小明||7"));
  // Exactly one file in the folder, so the writer leaves no temporary or side file.
  EXPECT_EQ(QDir(QString::fromStdString(folder.path())).entryList(QDir::Files).size(), 1)
      << "nothing left beside the target";
}

TEST(PrintPreviewExport, ExistingFilesAndRefusedNames) {
  TempFolder folder;
  auto grid = smallGrid();
  TPrintPreviewForm form;

  // Without a grid there is nothing to export.
  std::vector<QString> messages = exportTo(form, QString::fromStdString(folder.file("none.csv")));
  // Before printGrid there is no attached grid, so the export refuses at once and creates no file.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], QString::fromUtf8("无法使用这功能."));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder.file("none.csv"))));

  form.printGrid(50, 130, *grid, -1);
  // A name the export cannot write is refused, not reported as done.
  for (const char* name : {"list.txt", "list", "listxls.doc"}) {
    QString target = QString::fromStdString(folder.file(name));
    // Each name is answered with yes, so only the extension check can stop the write.
    // "listxls.doc" shows that "xls" inside the name is not enough.
    messages = exportTo(form, target, true);
    ASSERT_EQ(messages.size(), 1u) << name;
    EXPECT_FALSE(messages[0].contains(QString::fromUtf8("成功"))) << name;
    EXPECT_FALSE(QFileInfo::exists(target)) << name;
  }

  // An existing file: "no" keeps it untouched, "yes" replaces it.
  QString target = QString::fromStdString(folder.file("old.csv"));
  {
    // The scope closes the file, so its contents are flushed before the export sees it.
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents\r\n");
  }
  // A "no" to the replace question ends the export with that one message and no write.
  messages = exportTo(form, target, false);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], QString::fromUtf8("档案存在, 取代它吗?"));
  EXPECT_EQ(readFile(target), QByteArray("old contents\r\n"));

  // The second run reaches the "开启吗?" question and answers yes, so the shell-open hook is needed
  // to keep a real viewer from starting.
  platform::ShellOpenHookScope shell([](const QUrl&) { return true; });
  messages = exportTo(form, target, true);
  // Two messages: the replace question, then the success-and-open question.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(readFile(target).startsWith(QByteArray(narrow("名称,备注,金额\r\n").c_str())));

  // A target that cannot be written (its folder is gone) is reported as a
  // failure and leaves nothing behind.
  QString missing = QString::fromStdString(folder.file("gone/list.xls"));
  // Even when every question is answered yes, a target in a folder that does not exist yields one
  // message without "成功".
  messages = exportTo(form, missing, true);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_FALSE(messages[0].contains(QString::fromUtf8("成功")));
}
