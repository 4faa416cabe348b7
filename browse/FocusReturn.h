#pragma once
// The focus given back: a window opened from another (the read window from
// a list) remembers where the focus was, and when it closes that widget
// takes the focus again, its MDI child frame made the active one, whichever
// frame the MDI client would have chosen.
#include <QObject>
#include <QPointer>

class QWidget;

class FocusReturn : public QObject {
    Q_OBJECT
public:
    // Remembers for `window` the widget that has the focus now, unless it
    // is `window` or inside it (the window's FocusReturn, a child object,
    // is made the first time).
    static void RememberFor(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Follows the closing of `window`.
    explicit FocusReturn(QWidget& window);

    QWidget& window_;
    QPointer<QWidget> back_;
};
