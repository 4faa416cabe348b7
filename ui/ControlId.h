#pragma once
// Numbered controls: a dialog's or window's control carries its number as
// its object name, so that code and tests find it by number.
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace ui {

inline void SetControlId(QWidget* control, int id) { control->setObjectName(QString::number(id)); }

// A push button numbered `id`.
inline QPushButton* MakeButton(QWidget* parent, const QString& text, int id) {
    auto* button = new QPushButton(text, parent);
    SetControlId(button, id);
    return button;
}

template <class Control>
Control* FindControl(const QWidget* parent, int id) {
    return parent->findChild<Control*>(QString::number(id));
}

}  // namespace ui
