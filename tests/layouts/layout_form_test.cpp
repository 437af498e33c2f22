// The layout-window base through a small window of its own: the layout
// list, the changed mark and its questions, Enter, numbers that do not
// convert, fonts, pictures and the preview.
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "layouts/layout_fixture.h"
#include "layouts/sample_layout_form.h"
#include "platform/jpeg.h"
#include "platform/logfont.h"
#include "platform/preview_widget.h"

namespace {

// Options for the window under test: the name the test expects on the layout created when the
// table is empty, and the zoom the preview must open at (checked as 60 in the preview test).
layouts::LayoutOptions sampleOptions() {
  layouts::LayoutOptions options;
  options.firstLayoutName = QStringLiteral("收据");
  options.initialZoom = 60;
  return options;
}

// Replaces an edit's text with keys, as a person would.
void typeInto(QLineEdit* edit, const QString& text) {
  // Selecting all first makes the key clicks replace the old text instead of adding to it; going
  // through key events, unlike setText, is what the window watches to set its changed mark.
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// A solid colour fill, so the only thing checked after a JPEG or bitmap round trip is the size.
QImage testPicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(30, 90, 200));
  return image;
}

}  // namespace

class LayoutFormTest : public LayoutDatabase {
 protected:
  // Reads the whole table again on each call, so every assertion sees the database as it is at
  // that moment, not a cached copy.
  std::vector<ReceiptSetup> layouts() { return rows<ReceiptSetup>(); }

  // Inserts a layout named `name` from the window's current contents.
  void insertLayout(TSampleLayoutForm& form, const char* name) {
    // Queued before the click because the Insert button opens a text input modally, and the script
    // answers it with the front of `inputs`.
    script.inputs.push_back(QString::fromUtf8(name));
    form.insertButton->click();
  }

  // Built after the database is open and lives for the whole test, so its dialog hooks answer
  // every modal the window opens.
  DialogScript script;
};

TEST_F(LayoutFormTest, FirstOpeningCreatesTheLayoutAndTheListCommandsKeepTheTable) {
  TSampleLayoutForm form(db(), sampleOptions());
  // Opening the window on the freshly upgraded, empty table must create exactly one layout, named
  // from the options.
  ASSERT_EQ(layouts().size(), 1u);
  EXPECT_EQ(layouts()[0].name, narrow("收据"));
  EXPECT_EQ(layouts()[0].nameLeft, 20);
  EXPECT_EQ(form.category->count(), 1);
  EXPECT_EQ(form.shownIndex(), 0);
  EXPECT_FALSE(form.changed());
  EXPECT_EQ(form.insertButton->toolTip(), QStringLiteral("加入新设定"));
  EXPECT_EQ(form.deleteButton->toolTip(), QStringLiteral("删除设定"));
  EXPECT_EQ(form.renameButton->toolTip(), QStringLiteral("更改设定"));

  // Insert: the window's contents under the typed name, appended and shown.
  typeInto(form.nameLeft, "44");
  insertLayout(form, "第二");
  EXPECT_EQ(script.prompts.back(), QStringLiteral("请输入设定名称:"));
  ASSERT_EQ(layouts().size(), 2u);
  EXPECT_EQ(layouts()[1].name, narrow("第二"));
  EXPECT_EQ(layouts()[1].nameLeft, 44);
  // The first layout must keep its old value: Insert copies the window's contents into a new
  // record instead of saving over the one shown.
  EXPECT_EQ(layouts()[0].nameLeft, 20);
  EXPECT_EQ(form.category->currentText(), QStringLiteral("第二"));
  EXPECT_EQ(form.shownIndex(), 1);
  EXPECT_FALSE(form.changed());

  // Rename, with a name outside GBK: kept whole.
  script.inputs.push_back(QStringLiteral("第二𠀀改"));
  form.renameButton->click();
  EXPECT_EQ(script.prompts.back(), QStringLiteral("请输入设定: "));
  // Compared through the same UI-to-storage conversion the window uses, so the character outside
  // GBK must survive the round trip rather than be lost.
  EXPECT_EQ(layouts()[1].name, platform::fromUi(QStringLiteral("第二𠀀改")));
  EXPECT_EQ(form.category->itemText(1), QStringLiteral("第二𠀀改"));
  EXPECT_EQ(form.category->currentIndex(), 1);

  // Delete: asked by name; the first layout is shown afterwards.
  script.answers.push_back(true);
  // The queued yes answers the confirmation the Delete button asks before removing the shown
  // layout.
  form.deleteButton->click();
  EXPECT_EQ(script.questions.back(), QStringLiteral("删除设定'第二𠀀改'吗?"));
  ASSERT_EQ(layouts().size(), 1u);
  EXPECT_EQ(form.category->count(), 1);
  EXPECT_EQ(form.shownIndex(), 0);
  EXPECT_EQ(form.nameLeft->text(), QStringLiteral("20"));

  // The last layout stays, with no question.
  size_t questions = script.questions.size();
  form.deleteButton->click();
  EXPECT_EQ(script.messages.back(), QStringLiteral("最少要有一个设定."));
  // The question count is unchanged, so refusing to delete the last layout gives only a message,
  // never a yes/no question.
  EXPECT_EQ(script.questions.size(), questions);
  EXPECT_EQ(layouts().size(), 1u);

  // A second window finds the table as left.
  TSampleLayoutForm again(db(), sampleOptions());
  EXPECT_EQ(again.category->count(), 1);
  EXPECT_EQ(layouts().size(), 1u);
}

TEST_F(LayoutFormTest, SwitchingWithChangesSavesIntoTheLayoutShown) {
  TSampleLayoutForm form(db(), sampleOptions());
  typeInto(form.nameLeft, "50");
  insertLayout(form, "乙");  // "收据" left 20, "乙" left 50, "乙" shown

  // No change: no question.
  form.category->setCurrentIndex(0);
  // The handler is called directly after setting the index, so the test controls exactly when the
  // switch happens.
  form.categoryChange();
  EXPECT_TRUE(script.questions.empty());
  EXPECT_EQ(form.nameLeft->text(), QStringLiteral("20"));

  // Yes: the typed value goes into "收据", the one shown, not into "乙".
  typeInto(form.nameLeft, "33");
  ASSERT_TRUE(form.changed());
  script.answers.push_back(true);
  form.category->setCurrentIndex(1);
  form.categoryChange();
  EXPECT_EQ(script.questions.back(), QStringLiteral("设定'收据'已更改, 储存吗?"));
  EXPECT_EQ(script.messages.back(), QStringLiteral("设定'收据'已成功储存."));
  // The save goes into index 0, the layout that was shown when the edit was typed, not index 1,
  // the one just picked.
  EXPECT_EQ(layouts()[0].nameLeft, 33);
  EXPECT_EQ(layouts()[1].nameLeft, 50);
  EXPECT_EQ(form.nameLeft->text(), QStringLiteral("50"));
  EXPECT_EQ(form.shownIndex(), 1);
  EXPECT_FALSE(form.changed());

  // No: the changes are dropped.
  typeInto(form.nameLeft, "77");
  script.answers.push_back(false);
  form.category->setCurrentIndex(0);
  form.categoryChange();
  EXPECT_EQ(script.questions.back(), QStringLiteral("设定'乙'已更改, 储存吗?"));
  EXPECT_EQ(layouts()[1].nameLeft, 50);
  // Back on "收据", the window shows 33, the value saved by the earlier yes.
  EXPECT_EQ(form.nameLeft->text(), QStringLiteral("33"));

  // Yes with a number that does not convert: nothing is stored and the
  // window stays on the layout shown, with what was typed.
  typeInto(form.nameLeft, "3x");
  script.answers.push_back(true);
  form.category->setCurrentIndex(1);
  form.categoryChange();
  EXPECT_EQ(script.messages.back(), QStringLiteral("位置要输入-1000至1000之间的整数 (mm)."));
  EXPECT_EQ(layouts()[0].nameLeft, 33);
  // After the failed conversion both the shown index and the combo box are back on 0, so the list
  // never points at a layout the edits do not hold.
  EXPECT_EQ(form.shownIndex(), 0);
  EXPECT_EQ(form.category->currentIndex(), 0);
  EXPECT_EQ(form.nameLeft->text(), QStringLiteral("3x"));
  EXPECT_TRUE(form.changed());
}

TEST_F(LayoutFormTest, WithoutTheSwitchQuestionChangesAreDroppedAndAMissingLayoutGivesTheLast) {
  layouts::LayoutOptions options = sampleOptions();
  options.askOnSwitch = false;
  TSampleLayoutForm form(db(), options);
  typeInto(form.nameLeft, "50");
  insertLayout(form, "乙");
  typeInto(form.nameLeft, "61");
  insertLayout(form, "丙");

  typeInto(form.nameLeft, "99");
  form.category->setCurrentIndex(0);
  form.categoryChange();
  EXPECT_TRUE(script.questions.empty());
  EXPECT_EQ(form.nameLeft->text(), QStringLiteral("20"));
  EXPECT_EQ(layouts()[2].nameLeft, 61);

  // "丙" removed behind the window's back: picking it shows the last one.
  {
    // A cursor opened for update deletes the third record straight from storage while the window
    // still lists it.
    vortlCursor<ReceiptSetup> cursor(&db(), dbCursorForUpdate);
    cursor.select();
    ASSERT_TRUE(cursor.atPosition(2));
    cursor.remove();
    db().commit();
  }
  form.category->setCurrentIndex(2);
  form.categoryChange();
  // With "丙" gone, picking index 2 falls back to the last record that exists, "乙" at index 1,
  // whose left position is 50.
  EXPECT_EQ(form.shownIndex(), 1);
  EXPECT_EQ(form.nameLeft->text(), QStringLiteral("50"));
}

TEST_F(LayoutFormTest, ExitAsksOnlyAfterAChange) {
  QString jpeg = QString::fromStdString(path("picture.jpg"));
  std::string bytes;
  // The encoded bytes are written to a real file so the add-picture case below loads it through
  // the file dialog hook.
  ASSERT_TRUE(platform::encodeJpeg(testPicture(40, 30), bytes));
  QFile file(jpeg);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  file.close();

  struct Case {
    const char* what;
    std::function<void(TSampleLayoutForm&, DialogScript&)> act;
    bool asks;
  };
  // Each case does one thing to a fresh window and states whether leaving it afterwards must ask
  // to save.
  const Case cases[] = {
      {"nothing", [](TSampleLayoutForm&, DialogScript&) {}, false},
      {"a key in an edit the window does not watch",
       [](TSampleLayoutForm& form, DialogScript&) { QTest::keyClicks(form.note, "abc"); }, false},
      {"a key in an element's text", [](TSampleLayoutForm& form, DialogScript&) { QTest::keyClicks(form.name, "x"); },
       true},
      {"Delete in a position edit",
       [](TSampleLayoutForm& form, DialogScript&) {
         // The cursor goes to the start so Delete really removes a character; a key that edits a
         // position counts as a change.
         form.nameTop->setCursorPosition(0);
         QTest::keyClick(form.nameTop, Qt::Key_Delete);
       },
       true},
      {"a font chosen",
       [](TSampleLayoutForm& form, DialogScript& script) {
         script.fontSteps.push_back([](layouts::TFontForm& font) { font.okButton->click(); });
         form.nameFont->click();
       },
       true},
      {"the font dialog cancelled",
       [](TSampleLayoutForm& form, DialogScript& script) {
         script.fontSteps.push_back([](layouts::TFontForm& font) { font.cancelButton->click(); });
         form.nameFont->click();
       },
       false},
      {"a picture added",
       [jpeg](TSampleLayoutForm& form, DialogScript& script) {
         script.files.push_back(jpeg);
         form.addImage->click();
       },
       true},
      {"a picture removed", [](TSampleLayoutForm& form, DialogScript&) { form.removeImage->click(); }, true},
  };
  for (const Case& c : cases) {
    // A new script and window for each case; the assertions read this script's questions, so it is
    // the one answering the window's dialogs.
    DialogScript script;
    TSampleLayoutForm form(db(), sampleOptions());
    c.act(form, script);
    // With no queued answer the save question is answered no, so in every case the window leaves
    // without saving and its result is Accepted.
    form.exitActionExecute();
    EXPECT_EQ(script.questions.size(), c.asks ? 1u : 0u) << c.what;
    if (c.asks && !script.questions.empty()) EXPECT_EQ(script.questions.front(), QStringLiteral("设定'收据'已更改, 储存吗?")) << c.what;
    EXPECT_EQ(form.result(), QDialog::Accepted) << c.what;
  }
}

TEST_F(LayoutFormTest, ExitAnsweredYesSavesAndAFailedSaveKeepsTheWindowOpen) {
  {
    TSampleLayoutForm form(db(), sampleOptions());
    typeInto(form.amountTop, "12");
    script.answers.push_back(true);
    // Closing through reject still ends Accepted after saving, with the queued yes storing 12.
    form.reject();  // Esc and the close box leave the same way
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(layouts()[0].amountTop, 12);
  }
  TSampleLayoutForm form(db(), sampleOptions());
  // A sentinel result: if it is still -1 after exit, no path closed the window.
  form.setResult(-1);
  typeInto(form.amountTop, "99999");  // beyond a 16-bit position
  script.answers.push_back(true);
  form.exitActionExecute();
  EXPECT_EQ(script.messages.back(), QStringLiteral("位置要输入-1000至1000之间的整数 (mm)."));
  EXPECT_EQ(form.result(), -1);
  EXPECT_EQ(form.amountTop->text(), QStringLiteral("99999"));
  // The value stored by the first window is still 12, so the failed save wrote nothing.
  EXPECT_EQ(layouts()[0].amountTop, 12);
}

TEST_F(LayoutFormTest, NumbersThatDoNotConvertAreToldAndNothingIsStored) {
  const char* const position = "位置要输入-1000至1000之间的整数 (mm).";
  const char* const size = "纸张尺寸要输入大于0及不超过1000的数值 (mm).";
  struct Case {
    QLineEdit* TSampleLayoutForm::*edit;
    const char* typed;
    const char* message;
  };
  // Each case puts one bad value in one edit: a fraction, an empty text, values just past -1000 or
  // 1000, a zero size, a size just above 1000, and text, infinity, NaN or a huge number for a
  // size.
  const Case cases[] = {
      {&TSampleLayoutForm::nameLeft, "1.5", position},
      {&TSampleLayoutForm::nameTop, "", position},
      {&TSampleLayoutForm::imageTop, "-40000", position},
      {&TSampleLayoutForm::nameLeft, "1001", position},
      {&TSampleLayoutForm::amountTop, "-1001", position},
      {&TSampleLayoutForm::pageWidth, "宽", size},
      {&TSampleLayoutForm::pageHeight, "0", size},
      {&TSampleLayoutForm::pageWidth, "inf", size},
      {&TSampleLayoutForm::pageHeight, "nan", size},
      {&TSampleLayoutForm::pageWidth, "1e308", size},
      {&TSampleLayoutForm::pageHeight, "1000.5", size},
  };
  for (const Case& c : cases) {
    DialogScript local;
    TSampleLayoutForm form(db(), sampleOptions());
    // A valid change typed in another edit, so the check below can show that one bad field stops
    // the whole save.
    typeInto(form.amountLeft, "111");
    // A pointer to member picks which edit of this window the case fills.
    QLineEdit* edit = form.*c.edit;
    edit->setText(QString::fromUtf8(c.typed));
    EXPECT_FALSE(form.saveActionExecute()) << c.typed;
    ASSERT_EQ(local.messages.size(), 1u) << c.typed;
    EXPECT_EQ(local.messages[0], QString::fromUtf8(c.message)) << c.typed;
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed));
    // The whole offending text is left selected, so the user can retype it at once.
    EXPECT_EQ(edit->selectedText(), QString::fromUtf8(c.typed));
    // amountLeft still holds the value it was created with, not the 111 typed, since nothing was
    // stored.
    EXPECT_EQ(layouts()[0].amountLeft, 140) << c.typed;
    // Drawing the page uses the same conversions, so it fails on the same bad value.
    EXPECT_FALSE(form.drawLayoutPage()) << c.typed;
  }
  // A position with spaces round it and a size with a fraction convert.
  TSampleLayoutForm form(db(), sampleOptions());
  // The passing side of the same limits: surrounding spaces are accepted, -1000 and 1000 are
  // inside, and a fractional page width is kept.
  form.nameLeft->setText(" 7 ");
  form.pageWidth->setText("97.5");
  form.pageHeight->setText("1000");
  form.amountTop->setText("-1000");
  EXPECT_TRUE(form.saveActionExecute());
  EXPECT_EQ(layouts()[0].nameLeft, 7);
  EXPECT_DOUBLE_EQ(layouts()[0].pageWidth, 97.5);
  EXPECT_DOUBLE_EQ(layouts()[0].pageHeight, 1000);
  EXPECT_EQ(layouts()[0].amountTop, -1000);
}

TEST_F(LayoutFormTest, EnterIsSwallowedRedrawsAndSelectsTheText) {
  TSampleLayoutForm form(db(), sampleOptions());
  // Counts the preview document's changed signals, one per redraw.
  QSignalSpy redraws(&form.document(), &platform::PreviewDocument::changed);
  typeInto(form.nameLeft, "25");
  // Return on a watched edit must redraw once, select its text and keep the window open.
  QTest::keyClick(form.nameLeft, Qt::Key_Return);
  EXPECT_EQ(redraws.count(), 1);
  EXPECT_EQ(form.nameLeft->selectedText(), QStringLiteral("25"));
  EXPECT_EQ(form.nameLeft->text(), QStringLiteral("25"));
  EXPECT_TRUE(form.changed());
  EXPECT_EQ(form.result(), 0);  // no default button closed the window
  // The unwatched edit keeps Enter to itself and redraws nothing.
  QTest::keyClick(form.note, Qt::Key_Return);
  // Still one: Enter in the unwatched note edit causes no redraw.
  EXPECT_EQ(redraws.count(), 1);
}

TEST_F(LayoutFormTest, AChosenFontAndColourAreStoredAsTheSixtyBytes) {
  TSampleLayoutForm form(db(), sampleOptions());
  QColor shown;
  // The colour is read before anything is changed, to check that a new font dialog starts from
  // black.
  script.fontSteps.push_back([&shown](layouts::TFontForm& font) {
    shown = font.chosenColor();
    font.face->setEditText(QStringLiteral("DejaVu Serif"));
    font.size->setEditText(QStringLiteral("18"));
    font.bold->setChecked(true);
    // The colour is picked by its list text, since the list is filled by the dialog.
    font.color->setCurrentIndex(font.color->findText(QStringLiteral("红色")));
    font.okButton->click();
  });
  form.nameFont->click();
  EXPECT_EQ(shown, QColor(Qt::black));
  EXPECT_EQ(form.name->font().pixelSize(), 24);  // 18 points at 96 to the inch
  EXPECT_TRUE(form.changed());
  ASSERT_TRUE(form.saveActionExecute());

  ReceiptSetup stored = layouts()[0];
  // The font is stored as a fixed-size record that the decoder below reads back.
  ASSERT_EQ(stored.nameFont.size(), platform::logFontSize);
  platform::LogFont font;
  ASSERT_TRUE(platform::decodeLogFont(stored.nameFont.data(), stored.nameFont.size(), font));
  EXPECT_EQ(font.height, -24);
  EXPECT_EQ(font.weight, platform::weightBold);
  EXPECT_EQ(font.faceName, "DejaVu Serif");
  // Red is stored with its red component in the lowest byte: 0x0000FF reads back as Qt::red below.
  EXPECT_EQ(stored.nameColor, 0x0000FF);
  EXPECT_EQ(stored.amountFont.size(), platform::logFontSize);  // every font is stored whole

  // A second window over the same table rebuilds the element's font and colour from the stored
  // record.
  TSampleLayoutForm again(db(), sampleOptions());
  EXPECT_EQ(again.name->font().family(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(again.name->font().pixelSize(), 24);
  EXPECT_EQ(layouts::elementColor(*again.name), QColor(Qt::red));
}

TEST_F(LayoutFormTest, PicturesAreAddedFromJpegOrBitmapFilesAndRemoved) {
  // An upper-case extension, so loading must not depend on the letter case.
  QString jpeg = QString::fromStdString(path("logo.JPG"));
  std::string bytes;
  ASSERT_TRUE(platform::encodeJpeg(testPicture(40, 30), bytes));
  QFile file(jpeg);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  file.close();
  QString bitmap = QString::fromStdString(path("mark.bmp"));
  ASSERT_TRUE(testPicture(12, 8).save(bitmap, "BMP"));
  // A .jpg file holding plain text, for the case where decoding fails.
  QString broken = QString::fromStdString(path("broken.jpg"));
  QFile bad(broken);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a picture");
  bad.close();

  TSampleLayoutForm form(db(), sampleOptions());
  script.files = {jpeg};
  form.addImage->click();
  ASSERT_EQ(script.fileRequests.size(), 1u);
  EXPECT_EQ(script.fileRequests[0].kind, platform::FileDialogRequest::Open);
  // The picture dialog offers both JPEG and bitmap filters.
  EXPECT_EQ(script.fileRequests[0].filters, QStringLiteral("JPeg Image (*.jpg);;Bitmap (*.bmp)"));
  EXPECT_EQ(form.image->picture().size(), QSize(40, 30));
  ASSERT_TRUE(form.saveActionExecute());
  ReceiptSetup stored = layouts()[0];
  QImage decoded;
  // The stored bytes must decode as JPEG with the size of the picture loaded.
  ASSERT_TRUE(platform::decodeJpeg(dbBytesToString(stored.image), decoded));
  EXPECT_EQ(decoded.size(), QSize(40, 30));

  // A file that does not decode is told and the box keeps its picture; a
  // name of another kind is ignored.
  script.files = {broken, QString::fromStdString(path("other.png"))};
  form.addImage->click();
  EXPECT_EQ(script.messages.back(), QStringLiteral("图案档案无法读取."));
  form.addImage->click();
  EXPECT_EQ(form.image->picture().size(), QSize(40, 30));
  EXPECT_FALSE(form.changed());

  // A save that did not change the picture keeps its stored bytes.
  typeInto(form.nameLeft, "21");
  ASSERT_TRUE(form.saveActionExecute());
  // A save made after another edit leaves the stored picture bytes as they were, not encoded
  // again.
  EXPECT_EQ(dbBytesToString(layouts()[0].image), dbBytesToString(stored.image));

  script.files = {bitmap};
  form.addImage->click();
  EXPECT_EQ(form.image->picture().size(), QSize(12, 8));
  form.removeImage->click();
  // Removing the picture empties the box, and the save that follows stores an empty image.
  EXPECT_TRUE(form.image->isEmpty());
  ASSERT_TRUE(form.saveActionExecute());
  EXPECT_TRUE(layouts()[0].image.empty());
}

TEST_F(LayoutFormTest, ThePreviewOpensAtTheWindowsZoomWithoutMargins) {
  TSampleLayoutForm form(db(), sampleOptions());
  EXPECT_EQ(form.preview->zoom(), 60);
  EXPECT_EQ(form.preview->maximumZoom(), 200);
  EXPECT_EQ(form.document().margins().left, 0);
  EXPECT_EQ(form.document().margins().top, 0);
  // Thirty steps each way are enough to reach both ends: zooming out stops at one increment, and
  // zooming in stops at the 200 maximum.
  for (int i = 0; i < 30; ++i) form.zoomOutActionExecute();
  EXPECT_EQ(form.preview->zoom(), form.preview->zoomIncrement());
  for (int i = 0; i < 30; ++i) form.zoomInActionExecute();
  EXPECT_EQ(form.preview->zoom(), 200);
}
