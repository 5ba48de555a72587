#include "stage/TextFormat.h"

#include <algorithm>
#include <cmath>

QFont TextFormat::qfont() const {
    QFont f(font);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    f.setBold(bold);
    // Glyphs are laid out in design units and scaled with the stage: hinting at
    // the unscaled size would make widths jump between window sizes.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}
