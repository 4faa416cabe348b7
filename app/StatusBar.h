#pragma once
// The frame's status bar: the hint text on the left, the CAPS and NUM
// indicators on the right. An indicator shows its text while its lock key is on.
#include <QStatusBar>
#include <functional>

#include "ui/KeyboardState.h"

class QLabel;

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    // Where the lock state comes from (tests give their own).
    void SetLockSource(std::function<ui::LockKeys()> source);
    // Shows the lock state now.
    void RefreshIndicators();

    QLabel* CapsIndicator() const { return caps_; }
    QLabel* NumIndicator() const { return num_; }

private:
    ui::KeyboardState* keyboard_;
    std::function<ui::LockKeys()> source_;
    QLabel* caps_;
    QLabel* num_;
};
