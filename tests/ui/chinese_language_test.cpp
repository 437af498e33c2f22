// The program speaks Chinese where Qt itself draws: the test executable
// loads the translations and the locale as the program does at start-up.
#include "ui/chinese_language.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace {
const QRegularExpression kLatinLetter(QStringLiteral("[A-Za-z]"));

QStringList actionTexts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions())
    if (!action->isSeparator()) texts << action->text();
  return texts;
}
}  // namespace

TEST(ChineseLanguage, PicksSimplifiedOrTraditionalFromTheEnvironment) {
  struct Case { const char* environment; const char* locale; const char* translation; } cases[] = {
      {"zh_CN", "zh_CN", "qtbase_zh_CN"}, {"zh_SG", "zh_SG", "qtbase_zh_CN"},
      {"zh_TW", "zh_TW", "qtbase_zh_TW"}, {"zh_HK", "zh_HK", "qtbase_zh_TW"},
      {"zh_MO", "zh_MO", "qtbase_zh_TW"}, {"en_US", "zh_CN", "qtbase_zh_CN"},
      {"C", "zh_CN", "qtbase_zh_CN"},     {"de_DE", "zh_CN", "qtbase_zh_CN"},
  };
  for (const Case& c : cases) {
    const QLocale locale = ui::chineseLocale(QLocale(QString::fromLatin1(c.environment)));
    EXPECT_EQ(locale.name(), QString::fromLatin1(c.locale)) << c.environment;
    EXPECT_EQ(ui::qtTranslationName(locale), QString::fromLatin1(c.translation)) << c.environment;
  }
}

// An edit's right-click menu and the file dialog's buttons come from Qt's
// translation: Chinese, no English left.
TEST(ChineseLanguage, QtsOwnTextsComeBackInChinese) {
  QLineEdit edit(QStringLiteral("客户"));
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  const QStringList texts = actionTexts(*menu);
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_TRUE(texts.join(' ').contains(QStringLiteral("复制"))) << texts.join(' ').toStdString();
  EXPECT_TRUE(texts.join(' ').contains(QStringLiteral("粘贴"))) << texts.join(' ').toStdString();
  for (const QString& text : texts) {
    // Only the accelerator letter, as in "复制(&C)", may be Latin.
    QString letters = text;
    letters.remove(QRegularExpression(QStringLiteral("\\(&.\\)|\\t.*$")));
    EXPECT_FALSE(letters.contains(kLatinLetter)) << text.toStdString();
  }

  QFileDialog dialog(nullptr, QStringLiteral("请输入备份档案"), QDir::tempPath());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  QStringList buttonTexts;
  for (QAbstractButton* button : buttons->buttons()) buttonTexts << button->text();
  EXPECT_TRUE(buttonTexts.join(' ').contains(QStringLiteral("保存"))) << buttonTexts.join(' ').toStdString();
  EXPECT_TRUE(buttonTexts.join(' ').contains(QStringLiteral("取消"))) << buttonTexts.join(' ').toStdString();
}

// Date pickers and the program's short dates: digits and separators, never
// an English month name, for every month of the year.
TEST(ChineseLanguage, DatePickersShowNoLatinMonth) {
  for (int month = 1; month <= 12; ++month) {
    const QDate day(2026, month, 12);
    QDateEdit picker(day);
    EXPECT_FALSE(picker.text().contains(kLatinLetter)) << picker.text().toStdString();
    EXPECT_TRUE(picker.text().contains(QStringLiteral("2026"))) << picker.text().toStdString();
    EXPECT_FALSE(QLocale().toString(day, QLocale::ShortFormat).contains(kLatinLetter));
  }
  EXPECT_EQ(QDateEdit(QDate(2026, 12, 12)).text(), QStringLiteral("2026/12/12"));
}

// An input method cannot be typed at in a test; what can be checked is that
// the program finds Qt's input-context plugins for IBus and Fcitx 5.
TEST(ChineseLanguage, InputMethodPluginsAreFound) {
  QStringList found;
  for (const QString& folder : QCoreApplication::libraryPaths())
    found += QDir(folder + QStringLiteral("/platforminputcontexts")).entryList(QDir::Files);
  EXPECT_TRUE(found.contains(QStringLiteral("libibusplatforminputcontextplugin.so")))
      << found.join(' ').toStdString();
  EXPECT_TRUE(found.contains(QStringLiteral("libfcitx5platforminputcontextplugin.so")))
      << found.join(' ').toStdString();
}
