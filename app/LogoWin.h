#pragma once
// LogoWin: a child window 300 by 100 pixels that paints the logo picture at
// its own size.
#include <QPixmap>
#include <QWidget>

class LogoWin : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 100;

    // Placed at `origin` in the parent's client area.
    LogoWin(QWidget* parent, QPoint origin);

    const QPixmap& Bitmap() const { return bitmap_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap bitmap_;
};
