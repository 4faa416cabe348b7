#include "ui/TCDialog.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QWindow>

#include "ui/ControlId.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

TCDialog::TCDialog(QWidget* parent) : QDialog(parent) {
    // Modal to the window that owns it only: the help window the Help button
    // opens stays usable meanwhile.
    if (parent != nullptr) setWindowModality(Qt::WindowModal);
}

QPoint TCDialog::CentredOrigin(const QRect& desktop, const QSize& outer) {
    // The halves are truncated toward zero, as C++ division does (-5 / 2 is
    // -2). The sums are kept in full width: a desktop wider than
    // 32767 pixels still centres instead of wrapping around.
    const int right = desktop.x() + desktop.width();
    const int bottom = desktop.y() + desktop.height();
    return {(right - outer.width()) / 2, (bottom - outer.height()) / 2};
}

QSize TCDialog::Room() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry().size() : QSize(1280, 800);
}

void TCDialog::accept() {
    if (CanClose()) done(kOk);
}

void TCDialog::reject() { done(kCancel); }

QDialogButtonBox* TCDialog::MakeButtons(int helpContext, Qt::Orientation orientation) {
    auto* buttons = new QDialogButtonBox(orientation, this);
    QPushButton* ok = buttons->addButton(ui::Text("&OK"), QDialogButtonBox::AcceptRole);
    ui::SetControlId(ok, kOk);
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(ui::Text("&Cancel"), QDialogButtonBox::RejectRole);
    ui::SetControlId(cancel, kCancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &TCDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TCDialog::reject);
    if (helpContext != 0) {
        QPushButton* help = buttons->addButton(ui::Text("&Help"), QDialogButtonBox::HelpRole);
        ui::SetControlId(help, kHelpId);
        ConnectHelp(help, helpContext);
    }
    return buttons;
}

QPushButton* TCDialog::MakeHelpButton(QWidget* parent, int helpContext) {
    QPushButton* help = ui::MakeButton(parent, ui::Text("&Help"), kHelpId);
    ConnectHelp(help, helpContext);
    return help;
}

void TCDialog::ConnectHelp(QAbstractButton* button, int helpContext) {
    connect(button, &QAbstractButton::clicked, this,
            [this, helpContext] { ui::WinHelp(this, ui::HelpCommand::Context, helpContext); });
    // F1 opens the same page from anywhere in the dialog.
    auto* key = new QShortcut(QKeySequence::HelpContents, this);
    connect(key, &QShortcut::activated, button, &QAbstractButton::click);
}

void TCDialog::OpenHelpOnF1(int helpContext) {
    auto* key = new QShortcut(QKeySequence::HelpContents, this);
    connect(key, &QShortcut::activated, this,
            [this, helpContext] { ui::WinHelp(this, ui::HelpCommand::Context, helpContext); });
}

void TCDialog::showEvent(QShowEvent* event) {
    if (!setUp_ && !event->spontaneous()) {
        setUp_ = true;
        QMargins margins;
        if (const QWindow* window = windowHandle()) margins = window->frameMargins();
        // Laid out at its preferred size, a dialog may be larger than a small
        // or scaled screen: it is cut down to the room there is, as far as
        // the least sizes of its controls allow.
        const QSize room = Room().shrunkBy(margins);
        if (width() > room.width() || height() > room.height()) resize(size().boundedTo(room));
        const QSize outer = size().grownBy(margins);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            move(CentredOrigin(screen->geometry(), outer));
        }
        SetupWindow();
    }
    QDialog::showEvent(event);
}
