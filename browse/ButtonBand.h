#pragma once
// The band along the bottom of a browsing window that holds its buttons:
// raised in the palette's Button colour, the buttons in a row from the left,
// kGap apart, each as large as its caption in its font needs but at least the
// band's least width and kButtonHeight high, kAbove rows above them and
// kBelow below. So the band is 40 high with the usual fonts and grows with
// larger ones.
#include <QWidget>
#include <vector>

class QHBoxLayout;
class QPushButton;

class ButtonBand : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonHeight = 25;
    static constexpr int kLeft = 10;
    static constexpr int kAbove = 8;
    static constexpr int kBelow = 7;
    static constexpr int kGap = 5;

    // Buttons at least `buttonWidth` wide.
    explicit ButtonBand(int buttonWidth, QWidget* parent = nullptr);

    // Takes `button` into the band at the right of those there.
    void AddButton(QPushButton* button);
    // Adds another control (sized by the caller) at the right of those there.
    void AddControl(QWidget* control, int gapBefore = kGap);

    // The size of a band's button: its caption's, at least `leastWidth` by kButtonHeight.
    static QSize ButtonSize(const QPushButton& button, int leastWidth);
    // The band's height for controls `controlHeight` high.
    static int HeightFor(int controlHeight) { return controlHeight + kAbove + kBelow; }

protected:
    void changeEvent(QEvent* event) override;  // a new font: new button sizes
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* row_;
    std::vector<QPushButton*> buttons_;
    int buttonWidth_;
};
