#include "platform/fonts.h"

#include <QFile>
#include <QFontDatabase>

namespace platform {

namespace {
// Song (Simplified) and Ming (Traditional) faces of fonts-arphic-uming, with
// WenQuanYi Zen Hei as the last resort for any CJK text.
const QStringList songFamilies{QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"),
                               QStringLiteral("WenQuanYi Zen Hei")};
const QStringList mingFamilies{QStringLiteral("AR PL UMing TW"), QStringLiteral("AR PL UMing HK"),
                               QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei")};
// Tahoma itself comes from fonts-wine (added by addTahoma); without it Latin
// text takes a plain sans face. Chinese text in a Tahoma list falls back to a
// sans CJK face.
const QStringList sansFamilies{QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Zen Hei"),
                               QStringLiteral("AR PL UMing CN")};
}  // namespace

QStringList substituteFamilies(const QString& faceName) {
  const QString face = faceName.trimmed();
  if (face.compare(QLatin1String("SimSun"), Qt::CaseInsensitive) == 0 ||
      face.compare(QLatin1String("NSimSun"), Qt::CaseInsensitive) == 0 ||
      face == QString::fromUtf8("宋体") || face == QString::fromUtf8("新宋体"))
    return songFamilies;
  if (face.compare(QLatin1String("MingLiU"), Qt::CaseInsensitive) == 0 ||
      face.compare(QLatin1String("PMingLiU"), Qt::CaseInsensitive) == 0 ||
      face == QString::fromUtf8("细明体") || face == QString::fromUtf8("細明體") ||
      face == QString::fromUtf8("新细明体") || face == QString::fromUtf8("新細明體"))
    return mingFamilies;
  if (face.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0) return sansFamilies;
  return {};
}

void addTahoma() {
  static bool added = false;
  if (added) return;
  added = true;
  for (const char* file : {"tahoma.ttf", "tahomabd.ttf"}) {
    const QString path = QStringLiteral("/usr/share/wine/fonts/") + QLatin1String(file);
    if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
  }
}

void installFontSubstitutions() {
  addTahoma();
  const char* faces[] = {"SimSun", "NSimSun", "宋体", "新宋体", "MingLiU", "PMingLiU",
                         "细明体", "細明體", "新细明体", "新細明體", "Tahoma"};
  for (const char* face : faces) {
    const QString name = QString::fromUtf8(face);
    QFont::removeSubstitutions(name);
    QFont::insertSubstitutions(name, substituteFamilies(name));
  }
}

QFont pixelFont(const QString& faceName, int pixelSize) {
  QFont font(faceName);
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace platform
