/*
 * Loads the editor's pictures from the compiled-in Qt resources and turns them into glyphs with
 * transparency. Every loader first registers the resources, through InitResources, and that
 * registration runs only once. The colour of a glyph's bottom-left pixel becomes transparent.
 */
#include "editor/resources/Art.h"

#include <QString>
#include <mutex>

#include "editor/rig/RigTools.h"

// Q_INIT_RESOURCE declares the registration function in the enclosing
// namespace, so it must be used outside namespace editor.
static void RegisterEditorResources() { Q_INIT_RESOURCE(editor); }

namespace editor {

namespace {
QPixmap LoadGlyph(const QString& path) {
    // The resource path can only be read after registration. A path that cannot be read gives a
    // null QImage, and so a null pixmap.
    InitResources();
    return GlyphWithTransparency(QImage(path));
}
}  // namespace

void InitResources() {
    // When several threads call at once, std::call_once makes the other callers wait until the
    // first call has finished the registration.
    static std::once_flag once;
    std::call_once(once, RegisterEditorResources);
}

QPixmap GlyphWithTransparency(const QImage& image) {
    if (image.isNull()) return QPixmap();
    // Converting to ARGB32 gives each pixel one QRgb value, so a scanline can be read as an array
    // of them. The comparison with the key also includes alpha.
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = argb.pixel(0, argb.height() - 1);
    for (int y = 0; y < argb.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (row[x] == key) row[x] = qRgba(0, 0, 0, 0);
        }
    }
    return QPixmap::fromImage(argb);
}

QPixmap RigGlyph(int tag) {
    const RigToolRow* tool = FindRigTool(tag);
    if (!tool || !tool->glyph) return QPixmap();
    return LoadGlyph(QString::fromLatin1(tool->glyph));
}

QPixmap MapGlyph(int index) {
    if (index < 0 || index > 26) return QPixmap();
    // The index is padded to two digits, so index 7 loads ":/mapglyphs/map_07.xpm".
    return LoadGlyph(QStringLiteral(":/mapglyphs/map_%1.xpm").arg(index, 2, 10, QLatin1Char('0')));
}

QPixmap MapArrowGlyph() { return LoadGlyph(QStringLiteral(":/mapglyphs/arrow.xpm")); }

QIcon AppIcon() {
    InitResources();
    return QIcon(QPixmap(QStringLiteral(":/icon.xpm")));
}

}  // namespace editor
