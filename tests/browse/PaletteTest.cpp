// The browsing windows take their colours from the palette: under a dark
// palette set on the application the area list, message list and read
// window are dark with light text, under a light one light with dark text
// (the pixels of the grabbed windows, not the palettes they report).
#include <QImage>
#include <QPalette>

#include "BrowseFixture.h"
#include "browse/ChildFrame.h"
#include <QHeaderView>
#include "browse/AreaListView.h"
#include "browse/TMsgAreaWindow.h"

namespace browse_testing {
namespace {

struct Scheme {
    const char* name;
    QPalette palette;
    bool dark;
};

QPalette Dark() {
    QPalette p;
    const QColor window(53, 53, 53), base(30, 30, 30), text(235, 235, 235);
    for (auto [role, colour] : std::initializer_list<std::pair<QPalette::ColorRole, QColor>>{
             {QPalette::Window, window}, {QPalette::WindowText, text}, {QPalette::Base, base},
             {QPalette::AlternateBase, window}, {QPalette::Text, text}, {QPalette::Button, window},
             {QPalette::ButtonText, text}, {QPalette::Light, QColor(90, 90, 90)}, {QPalette::Midlight, QColor(70, 70, 70)},
             {QPalette::Mid, QColor(40, 40, 40)}, {QPalette::Dark, QColor(25, 25, 25)}, {QPalette::Shadow, Qt::black},
             {QPalette::Highlight, QColor(42, 130, 218)}, {QPalette::HighlightedText, Qt::white},
             {QPalette::Link, QColor(120, 170, 255)}}) {
        p.setColor(role, colour);
    }
    return p;
}

QPalette Light() {
    QPalette p(QColor(192, 192, 192), QColor(250, 250, 250));  // button, window
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    return p;
}

// Where `widget` lies in `window`.
QRect InWindow(const QWidget& widget, const QWidget& window) { return {widget.mapTo(&window, QPoint()), widget.size()}; }

// Whether the pixels of `area` hold a background on the scheme's side and
// ink of the other side: text that can be read.
void ExpectReadable(const QImage& image, const QRect& area, bool dark, const char* what) {
    int background = 0, ink = 0, total = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const int lightness = image.pixelColor(x, y).lightness();
            ++total;
            if (dark ? lightness < 80 : lightness > 175) ++background;
            if (dark ? lightness > 150 : lightness < 110) ++ink;
        }
    }
    EXPECT_GT(background, total / 2) << what << ": the background";
    EXPECT_GT(ink, 4) << what << ": the text";
}

class PaletteTest : public BrowseTest, public ::testing::WithParamInterface<Scheme> {
protected:
    void SetUp() override {
        saved_ = QApplication::palette();
        QApplication::setPalette(GetParam().palette);
        BrowseTest::SetUp();
        Load(Standard());
    }
    void TearDown() override {
        BrowseTest::TearDown();
        QApplication::setPalette(saved_);
    }
    QPalette saved_;
};

TEST_P(PaletteTest, ListsAndTheReadWindowTakeThePalettesColours) {
    const bool dark = GetParam().dark;
    const QPalette& palette = GetParam().palette;

    auto* areas = new TMsgAreaWindow(nullptr, QString(), listFont_, mdi_.get(), packets_);
    QMdiSubWindow* frame = mdi_->addSubWindow(areas);
    frame->resize(320, 300);
    frame->show();
    QApplication::processEvents();
    {
        const QImage image = areas->grab().toImage();
        const QRect firstLine = areas->AreaList->RowRect(0)
                                    .translated(areas->AreaList->viewport()->mapTo(areas, QPoint()));
        ExpectReadable(image, firstLine.intersected(QRect(0, 0, 200, image.height())), dark, "an area line");
        const QRect heading = InWindow(*areas->Heading(), *areas);
        ExpectReadable(image, heading.adjusted(2, 2, -2, -2), dark, "the area list's heading");
        // The bands: the palette's button face with its light and dark edges.
        const int h = areas->height();
        EXPECT_EQ(image.pixelColor(areas->width() - 20, h - 20), palette.color(QPalette::Button));
        EXPECT_EQ(image.pixelColor(areas->width() - 20, h - 39), palette.color(QPalette::Light));
        EXPECT_EQ(image.pixelColor(areas->width() - 20, h - 1), palette.color(QPalette::Dark));
        EXPECT_EQ(image.pixelColor(0, h - 20), palette.color(QPalette::Shadow));
        ExpectReadable(image, InWindow(*areas->ActiveButton, *areas).adjusted(4, 4, -4, -4), dark, "the All button");
    }

    TMessagesWindow* list = OpenList(Area("alpha chat"));
    ChildFrame(*list)->resize(600, 300);
    QApplication::processEvents();
    list->MessageList()->SelectRow(-1);
    {
        const QImage image = list->grab().toImage();
        QRect line = list->MessageList()->RowRect(1);
        line.translate(list->MessageList()->viewport()->mapTo(list, QPoint()));
        ExpectReadable(image, line.intersected(QRect(0, 0, 500, image.height())), dark, "a message line");
        ExpectReadable(image, InWindow(*list->Heading(), *list).adjusted(2, 2, -2, -2), dark, "the message list's heading");
    }

    TReadWindow* read = Read(list, 0);
    ASSERT_NE(read, nullptr);
    ChildFrame(*read)->resize(700, 450);
    QApplication::processEvents();
    {
        const QImage image = read->grab().toImage();
        // "From:" and the sender on the header band, the text below it.
        ExpectReadable(image, QRect(10, 28, 200, 20), dark, "the header band");
        const QRect text = read->TextBox()->geometry();
        ExpectReadable(image, QRect(text.left() + 2, text.top() + 2, 200, 40), dark, "the message text");
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, PaletteTest,
                         ::testing::Values(Scheme{"Dark", Dark(), true}, Scheme{"Light", Light(), false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace browse_testing
