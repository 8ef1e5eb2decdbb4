#pragma once
// The programs' fonts: the family every window and picture text names
// ("ＭＳ Ｐゴシック") and the substitution that makes it a family this system
// has. Needs Qt Gui only, and no compiled code, so that the picture library
// can use it without the application object and its widgets.

#include <QFont>
#include <QString>

namespace platform {

// Installs the font substitutions the programs rely on
// ("ＭＳ Ｐゴシック" -> IPAPGothic). Idempotent.
inline void InstallFontSubstitutions() {
    static const bool done = [] {
        QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
        QFont::insertSubstitution(QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"));
        return true;
    }();
    (void)done;
}

// The programs' standard control font: "ＭＳ Ｐゴシック" at a character height
// of `pixelHeight` pixels.
inline QFont UiFont(int pixelHeight, bool bold = false) {
    InstallFontSubstitutions();
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}

}  // namespace platform
