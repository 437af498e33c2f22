/*
 * Picks the Chinese locale the program runs in and loads Qt's matching base translation.
 * chineseLocale keeps a Chinese system locale, qtTranslationName maps that locale to the
 * Traditional or Simplified file, and installChineseLanguage sets it as the default and installs
 * the translator.
 */
#include "ui/chinese_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

QLocale chineseLocale(const QLocale& environment) {
  // Any Chinese locale, Simplified or Traditional, is kept whole, so a Taiwan system stays on the
  // Taiwan locale rather than falling back to China.
  if (environment.language() == QLocale::Chinese) return environment;
  return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
}

QString qtTranslationName(const QLocale& locale) {
  const QLocale::Territory territory = locale.territory();
  const bool traditional = locale.script() == QLocale::TraditionalHanScript ||
                           territory == QLocale::Taiwan || territory == QLocale::HongKong ||
                           territory == QLocale::Macao;
  return traditional ? QStringLiteral("qtbase_zh_TW") : QStringLiteral("qtbase_zh_CN");
}

bool installChineseLanguage() {
  const QLocale locale = chineseLocale(QLocale::system());
  QLocale::setDefault(locale);
  // Owned by the application, so it lives as long as the texts it gives.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(qtTranslationName(locale),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace ui
