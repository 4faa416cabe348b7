/*
 * Builds the read window's bottom row of controls and lays it out again for a given window size.
 * The constructor gives the controls starting places, which hold until Place is called. Height and
 * Place both take the row's height from ButtonHeight, so the band's height and the controls in it
 * follow the same font.
 */
#include "browse/ReadButtonBand.h"

#include <QPushButton>
#include <algorithm>

#include "browse/AreaSelector.h"
#include "browse/ButtonBand.h"
#include "ui/ControlId.h"
#include "ui/Text.h"

namespace {

constexpr int kEditButtonId = 1613;
constexpr int kButtonWidth = 87;

}  // namespace

ReadButtonBand::ReadButtonBand(QWidget* window)
    : copy_(new QPushButton(ui::Text("Co&py"), window)),
      close_(new QPushButton(ui::Text("C&lose"), window)),
      attach_(new QPushButton(ui::Text("A&ttach"), window)),
      delete_(new QPushButton(ui::Text("&Delete"), window)),
      edit_(new QPushButton(ui::Text("&Edit"), window)),
      selector_(new AreaSelector(window)) {
    close_->setGeometry(10, 130, 87, 25);
    copy_->setGeometry(102, 130, 87, 25);
    attach_->setGeometry(194, 130, 87, 25);
    delete_->setGeometry(286, 130, 87, 25);
    selector_->setGeometry(378, 130, 100, 25);
    edit_->setGeometry(486, 130, 87, 25);
    QWidget::setTabOrder(close_, copy_);  // left to right, as they stand
    ui::SetControlId(edit_, kEditButtonId);
}

// The bottom band grows with the buttons' font as the list windows' bands
// do; at the default font it is 40 high with 25-pixel buttons.
int ReadButtonBand::ButtonHeight() const {
    // The taller of the two kinds of control decides, so that neither is cut off.
    return std::max(ButtonBand::ButtonSize(*close_, kButtonWidth).height(), selector_->sizeHint().height());
}

int ReadButtonBand::Height() const { return ButtonBand::HeightFor(ButtonHeight()); }

void ReadButtonBand::Place(int width, int height) const {
    struct Place {
        QWidget* control;
        int width;
        int gap;  // before the next
    };
    const auto button = [](QPushButton* control) { return ButtonBand::ButtonSize(*control, kButtonWidth).width(); };
    constexpr int kBetween = ButtonBand::kGap;
    Place band[] = {{close_, button(close_), kBetween},   {copy_, button(copy_), kBetween},
                    {attach_, button(attach_), kBetween}, {delete_, button(delete_), kBetween},
                    {selector_, 100, 8},                  {edit_, button(edit_), 0}};
    constexpr int kBandLeft = ButtonBand::kLeft;
    int length = 0;
    for (const Place& place : band) length += place.width + place.gap;
    const int room = width - 2 * kBandLeft;
    if (length < room) {
        // The index is tied to the order of the entries in `band`: reordering them means changing
        // it too.
        Place& selector = band[4];
        const int wanted = std::max(selector.width, selector_->WholeWidth());
        // With 50 pixels spare, a selector of 100 that wants 180 grows to 150. The max above keeps
        // the growth from being negative.
        const int grown = std::min(wanted - selector.width, room - length);
        selector.width += grown;
        length += grown;
    }
    const int buttonHeight = ButtonHeight();
    // A room of 400 for a length of 500 gives 0.8: a width of 87 becomes 69.
    const double scale = std::min(1.0, static_cast<double>(room) / length);
    const int top = height - buttonHeight - ButtonBand::kBelow;
    int x = 0;
    for (const Place& place : band) {
        place.control->setGeometry(kBandLeft + static_cast<int>(x * scale), top,
                                   static_cast<int>(place.width * scale), buttonHeight);
        // `x` stays unscaled, so the rounding down of one place doesn't add to the next.
        x += place.width + place.gap;
    }
}
