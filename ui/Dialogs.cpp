/*
 * Forwards each dialog request to whichever service is current, so callers never name one.
 * Service() decides on every call, and ScopedService swaps the pointer behind it for the length of
 * a scope.
 */
#include "ui/Dialogs.h"

#include "ui/QtDialogService.h"
#include "ui/Text.h"

namespace ui {

namespace {

// Returns a reference to the pointer, so that ScopedService can assign through it.
DialogService*& Installed() {
    static DialogService* installed = nullptr;
    return installed;
}

}  // namespace

DialogService& Service() {
    if (Installed() != nullptr) return *Installed();
    // Built on the first call that finds nothing installed, then kept until the program ends.
    static QtDialogService qt;
    return qt;
}

// The old pointer is saved before it is overwritten, so guards nest; they must end in reverse
// order, or an outlived service is put back.
ScopedService::ScopedService(DialogService& service) : previous_(Installed()) { Installed() = &service; }

ScopedService::~ScopedService() { Installed() = previous_; }

Answer MessageBox(QWidget* owner, const QString& text, const QString& caption, Icon icon, Buttons buttons) {
    return Service().MessageBox(owner, text, caption, icon, buttons);
}

void MessageBeep(Icon icon) { Service().MessageBeep(icon); }

// Cancelling and failing both give nullopt; only a failure shows a box, and its errorCode goes no
// further.
std::optional<QString> GetFileName(QWidget* owner, const FileRequest& request) {
    FileResult result = Service().FileDialog(owner, request);
    switch (result.outcome) {
        case FileResult::Outcome::Ok:
            return result.path;
        case FileResult::Outcome::Error:
            Service().MessageBox(owner, ui::Text("An error occurred"), ui::Text("Debugging Info"),
                                 Icon::Exclamation, Buttons::Ok);
            return std::nullopt;
        case FileResult::Outcome::Cancelled:
            break;
    }
    return std::nullopt;
}

bool ChooseFont(QWidget* owner, LogFont& font) { return Service().ChooseFont(owner, font); }

bool PrintDialog(QWidget* owner, QPrinter& printer) { return Service().PrintDialog(owner, printer); }

bool PrintSetupDialog(QWidget* owner, QPrinter& printer) { return Service().PrintSetupDialog(owner, printer); }

void WinHelp(QWidget* owner, HelpCommand command, int context) { Service().WinHelp(owner, command, context); }

int RunDialog(QDialog& dialog) { return Service().RunDialog(dialog); }

}  // namespace ui
