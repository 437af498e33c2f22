// The program speaks Chinese, Qt's own dialogs included: Qt's Chinese
// translations are loaded and the default locale is Chinese, so file
// dialogs, context menus, colour, font and print dialogs and date pickers
// show Chinese texts and dates such as 2026/12/12.
#pragma once

#include <QLocale>
#include <QString>

namespace ui {

// The environment's locale when it is Chinese, Simplified Chinese (China)
// otherwise.
QLocale chineseLocale(const QLocale& environment);

// "qtbase_zh_TW" for Traditional Chinese (Taiwan, Hong Kong, Macao or the
// Traditional script), "qtbase_zh_CN" otherwise.
QString qtTranslationName(const QLocale& locale);

// Makes chineseLocale(QLocale::system()) the default locale and installs
// Qt's translation for it on the running application. Call once, after the
// application object exists. False when the translation file is missing
// (the program then runs with Qt's English texts).
bool installChineseLanguage();

}  // namespace ui
