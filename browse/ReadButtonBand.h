#pragma once
// ReadButtonBand: the read window's bottom band: "Close", "Copy", "Attach",
// "Delete", the drop-down list of areas and "Edit", children of the window,
// as high as their font needs and placed for the window's width.
class AreaSelector;
class QPushButton;
class QWidget;

class ReadButtonBand {
public:
    // Makes the controls as children of `window`, in tab order.
    explicit ReadButtonBand(QWidget* window);

    QPushButton* CopyButton() const { return copy_; }
    QPushButton* CloseButton() const { return close_; }
    QPushButton* AttachButton() const { return attach_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* EditButton() const { return edit_; }
    AreaSelector* Selector() const { return selector_; }

    // The buttons' and the selector's height; at the default font 25.
    int ButtonHeight() const;
    // The band's height; at the default font 40.
    int Height() const;
    // Places the controls at the bottom of a window `width` wide whose
    // layout is `height` high. While the window is wide enough they stand
    // at their places, the area selector taking what room is left for its
    // longest entry; a narrower window shrinks places and widths alike, so
    // that Delete, the area selector and Edit stay in view.
    void Place(int width, int height) const;

private:
    QPushButton* copy_;
    QPushButton* close_;
    QPushButton* attach_;
    QPushButton* delete_;
    QPushButton* edit_;
    AreaSelector* selector_;
};
