/*
 * Converts between the settings' logical fonts and Qt fonts. Reading goes from ReadMessageFont
 * through FontFromLogFont, which sizes the font with PixelSizeForHeight; a chosen font comes back
 * through LogFontFromFont to WriteMessageFont. Both ends cut the face name to the same length and
 * keep the italic flag to one byte.
 */
#include "ui/LogFont.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QScreen>
#include <cmath>

#include "platform/Settings.h"

namespace ui {

namespace {

constexpr int kFaceNameLength = 31;

double LogicalDpi() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->logicalDotsPerInchY();
    return 96.0;
}

}  // namespace

void InstallFontSubstitutions() {
    QFont::insertSubstitution(QStringLiteral("Helv"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
}

int PixelSizeForHeight(int height, const QString& faceName) {
    if (height < 0) return -height;
    if (height == 0) return QFontInfo(QApplication::font()).pixelSize();
    QFont reference(faceName);
    reference.setPixelSize(100);
    const QFontMetricsF metrics(reference);
    const double cell = metrics.ascent() + metrics.descent();
    if (cell <= 0) return height;
    // Measured at 100 pixels, the face gives its cell-to-size ratio: with a cell of 115, height 20
    // becomes 2000 / 115 = 17.4, so 17. The result is at least 1, as Qt refuses a pixel size of 0.
    return std::max(1, static_cast<int>(std::lround(height * 100.0 / cell)));
}

QFont FontFromLogFont(const LogFont& font) {
    QFont result(font.faceName);
    result.setPixelSize(PixelSizeForHeight(font.height, font.faceName));
    // A weight of 0 or less means normal; others are held to the 1 to 1000 that Qt accepts.
    result.setWeight(font.weight > 0 ? static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000))
                                     : QFont::Normal);
    result.setItalic(font.italic != 0);
    return result;
}

LogFont LogFontFromFont(const QFont& font) {
    LogFont result;
    result.faceName = font.family().left(kFaceNameLength);
    int pixels = font.pixelSize();
    // pixelSize() is -1 for a font set in points: 12 points at 96 dpi become 16 pixels.
    if (pixels <= 0) pixels = static_cast<int>(std::lround(font.pointSizeF() * LogicalDpi() / 72.0));
    // Negative, so that PixelSizeForHeight gives back the same pixel size.
    result.height = -pixels;
    result.weight = font.weight();
    result.italic = font.italic() ? 1 : 0;
    return result;
}

LogFont ReadMessageFont() {
    return {QString::fromStdString(settings::Read(settings::FontName)).left(kFaceNameLength),
            settings::Read(settings::FontHeight), settings::Read(settings::FontWeight),
            settings::Read(settings::FontItalic) & 0xFF};
}

void WriteMessageFont(const LogFont& font) {
    settings::Write(settings::FontName, font.faceName.left(kFaceNameLength).toStdString());
    settings::Write(settings::FontHeight, font.height);
    settings::Write(settings::FontWeight, font.weight);
    settings::Write(settings::FontItalic, font.italic & 0xFF);
}

}  // namespace ui
