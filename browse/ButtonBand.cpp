#include "browse/ButtonBand.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "browse/Bevel.h"

ButtonBand::ButtonBand(int buttonWidth, QWidget* parent)
    : QWidget(parent), row_(new QHBoxLayout(this)), buttonWidth_(buttonWidth) {
    row_->setContentsMargins(kLeft, kAbove, kLeft, kBelow);
    row_->setSpacing(0);
    row_->addStretch(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ButtonBand::ButtonSize(const QPushButton& button, int leastWidth) {
    // The caption's width (its mnemonic's ampersand not drawn) inside the
    // button's margins and frame; the style's own least width of a button
    // is not taken, so that a short caption keeps a narrow button.
    const QStyle& style = *button.style();
    const int frame = style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    const int margin = style.pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
    QString caption = button.text();
    caption.remove(u'&');
    const int width = button.fontMetrics().horizontalAdvance(caption) + 2 * (frame + margin);
    return {std::max(leastWidth, width), std::max(kButtonHeight, button.sizeHint().height())};
}

void ButtonBand::AddButton(QPushButton* button) {
    button->setAutoDefault(false);
    buttons_.push_back(button);
    button->setFixedSize(ButtonSize(*button, buttonWidth_));
    AddControl(button);
}

void ButtonBand::AddControl(QWidget* control, int gapBefore) {
    control->setParent(this);
    // Before the stretch that keeps the row at the left.
    const int at = row_->count() - 1;
    if (at > 0) {
        row_->insertSpacing(at, gapBefore);
        row_->insertWidget(at + 1, control);
    } else {
        row_->insertWidget(at, control);
    }
}

void ButtonBand::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange && event->type() != QEvent::StyleChange) return;
    for (QPushButton* button : buttons_) button->setFixedSize(ButtonSize(*button, buttonWidth_));
}

void ButtonBand::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawBand(painter, palette(), 0, width(), height());
}
