/*
 * Renders the buttons, icons and logo to pixels and judges them by measurement, not against stored
 * reference images. Buttons and icons are looked up by number in two separate series, and the
 * lists of known numbers feed the tests of size, contrast and uniqueness. One helper asks whether
 * a picture has enough coverage and colours, another how well it reads against a tool bar. Unknown
 * numbers must give null icons.
 */
#include "resources/Pictures.h"

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <QSet>
#include <gtest/gtest.h>

namespace {

constexpr int kButtons[] = {101, 102, 103, 105, 108, 109, 110, 111, 120, 125, 2001};
constexpr int kIcons[] = {1, 2, 3, 4};

// Drawn, not blank: a fair share of the area is covered, in several colours.
testing::AssertionResult LooksDrawn(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    qsizetype covered = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) > 128) ++covered;
            colours.insert(pixel);
        }
    }
    const qsizetype area = qsizetype(image.width()) * image.height();
    if (area == 0) return testing::AssertionFailure() << "empty picture";
    // At least a fifth must be covered: a 40 by 40 picture has 1600 pixels and needs 320.
    // Multiplying avoids the rounding of an integer division.
    if (covered * 5 < area) return testing::AssertionFailure() << covered << " of " << area << " pixels covered";
    if (colours.size() < 4) return testing::AssertionFailure() << colours.size() << " colours";
    return testing::AssertionSuccess();
}

void ExpectSharpAt(const QIcon& icon, int size, int id) {
    // A failed assertion leaves only this helper, so the caller's loop still goes on to the next
    // id.
    ASSERT_FALSE(icon.isNull()) << id;
    const QPixmap normal = icon.pixmap(QSize(size, size), 1.0);
    EXPECT_EQ(normal.size(), QSize(size, size)) << id;
    EXPECT_TRUE(LooksDrawn(normal)) << id;
    const QPixmap dense = icon.pixmap(QSize(size, size), 2.0);
    EXPECT_EQ(dense.size(), QSize(2 * size, 2 * size)) << id;  // drawn afresh, not magnified
    EXPECT_TRUE(LooksDrawn(dense)) << id;
}

TEST(Pictures, EveryButtonIsDrawnAt40AndAtDoubleDensity) {
    for (int id : kButtons) ExpectSharpAt(resources::ButtonPicture(id), 40, id);
}

TEST(Pictures, EveryIconIsDrawnAt32AndAtDoubleDensity) {
    for (int id : kIcons) ExpectSharpAt(resources::Icon(id), 32, id);
}

// How much of a picture drawn at a tool bar's 24 pixels on `bar` stands out
// from it: the share of the picture's pixels whose lightness differs by 60
// or more, so that the shape reads on a light and on a dark desktop.
double Standout(const QIcon& icon, QColor bar, QIcon::Mode mode) {
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(bar);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        painter.drawPixmap(0, 0, icon.pixmap(QSize(24, 24), 1.0, mode));
    }
    int standing = 0, drawn = 0;
    // Rendered alone, the picture keeps its alpha, which tells its own pixels from those where the
    // bar shows through.
    const QImage alone = icon.pixmap(QSize(24, 24), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            if (qAlpha(alone.pixel(x, y)) < 128) continue;
            ++drawn;
            // On the light bar, lightness 239, a pixel must be 179 or darker to count; on the dark
            // one, 53, it must be 113 or lighter.
            if (std::abs(image.pixelColor(x, y).lightness() - bar.lightness()) >= 60) ++standing;
        }
    }
    // A picture with nothing drawn scores 0 and so misses the callers' threshold, without a
    // division by zero.
    return drawn == 0 ? 0 : double(standing) / drawn;
}

TEST(Pictures, ButtonsStandOutOnALightAndADarkBarEnabledOrGreyed) {
    const QColor light(0xef, 0xef, 0xef), dark(0x35, 0x35, 0x35);
    for (int id : kButtons) {
        const QIcon icon = resources::ButtonPicture(id);
        for (QColor bar : {light, dark}) {
            EXPECT_GE(Standout(icon, bar, QIcon::Normal), 0.3) << id << " on " << bar.name().toStdString();
            EXPECT_GE(Standout(icon, bar, QIcon::Disabled), 0.3) << id << " greyed on " << bar.name().toStdString();
        }
    }
}

TEST(Pictures, NoTwoPicturesAreTheSame) {
    QList<std::pair<QString, QImage>> seen;
    // Buttons and icons are both rendered at 40 pixels, since images of different sizes never
    // compare equal and a shared drawing would go unnoticed.
    for (int id : kButtons) seen.append({QStringLiteral("button %1").arg(id), resources::ButtonPicture(id).pixmap(QSize(40, 40), 1.0).toImage()});
    for (int id : kIcons) seen.append({QStringLiteral("icon %1").arg(id), resources::Icon(id).pixmap(QSize(40, 40), 1.0).toImage()});
    for (qsizetype i = 0; i < seen.size(); ++i) {
        for (qsizetype j = i + 1; j < seen.size(); ++j) {
            EXPECT_FALSE(seen[i].second == seen[j].second)
                << seen[i].first.toStdString() << " looks like " << seen[j].first.toStdString();
        }
    }
}

TEST(Pictures, UnknownNumbersGiveNullIcons) {
    for (int id : {0, 100, 104, 106, 107, 112, 126, 127}) EXPECT_TRUE(resources::ButtonPicture(id).isNull()) << id;
    // 101 is a known button, but that must not make it an icon.
    for (int id : {-1, 0, 5, 101}) EXPECT_TRUE(resources::Icon(id).isNull()) << id;
}

TEST(Pictures, SvgIconEngineDrawsTheButtons) {
    // The engine renders for any size asked; a pixmap engine would list fixed sizes.
    EXPECT_TRUE(resources::ButtonPicture(103).availableSizes().isEmpty());
}

TEST(Pictures, LogoIs300By100AtEveryPixelRatio) {
    const QPixmap logo = resources::Logo(1.0);
    EXPECT_EQ(logo.size(), QSize(300, 100));
    EXPECT_TRUE(LooksDrawn(logo));
    const QPixmap dense = resources::Logo(2.0);
    EXPECT_EQ(dense.size(), QSize(600, 200));
    // The 600 by 200 pixels carry a ratio of 2, so the logo takes up the same space in a layout as
    // at ratio 1.
    EXPECT_EQ(dense.deviceIndependentSize(), QSizeF(300, 100));
    EXPECT_TRUE(LooksDrawn(dense));
    EXPECT_EQ(resources::Logo().deviceIndependentSize(), QSizeF(300, 100));
}

}  // namespace
