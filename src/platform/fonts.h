// The program names its fonts by the face names of its original platform
// (SimSun, 细明体, MingLiU, Tahoma). Linux has none of them; these
// substitutions map each to an installed family of the same style, so
// Chinese text never shows as boxes.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace platform {

// The installed families tried, in order, for a face name of the program:
// Song style for SimSun and 宋体, Ming style for 细明体, 新细明体, MingLiU and
// PMingLiU, a sans face with a CJK fallback for Tahoma. Empty for a face
// that needs no substitution.
QStringList substituteFamilies(const QString& faceName);

// The Tahoma of fonts-wine, a face with Tahoma's widths, so the list's
// default column widths hold what they were drawn for ("020-38881234" in
// 80 pixels). The package keeps its fonts outside fontconfig's folders, so
// the program adds them itself; nothing happens when they are missing.
void addTahoma();

// Adds Tahoma and registers the substitutions with Qt; call once after the
// application object exists. Safe to call again.
void installFontSubstitutions();

// The window font: the face at a size in pixels.
QFont pixelFont(const QString& faceName, int pixelSize);

}  // namespace platform
