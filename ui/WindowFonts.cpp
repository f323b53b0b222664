#include "WindowFonts.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace tarvel {

QFont uiFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QFont viewFont() {
    // The hint and the kerning are set before the font is looked at, so that the look finds the
    // font that the view then uses and no second one is loaded.
    const auto fixedPitch = [](QFont font) {
        font.setPixelSize(11);
        font.setStyleHint(QFont::TypeWriter);
        font.setKerning(false);
        return font;
    };
    QFont font = fixedPitch(QFont(QStringLiteral("Liberation Mono")));
    if (QFontInfo(font).family() != QLatin1String("Liberation Mono")) {
        font = fixedPitch(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    }
    return font;
}

}  // namespace tarvel
