/*
 * Answers the program's dialog requests with Qt's own dialogs, each run modally, and passes help
 * requests to HelpViewer. The message box and the file dialog are built by free functions,
 * MakeMessageBox and MakeFileDialog, which set everything up without showing it; the service
 * methods then run them and turn Qt's result into the program's own Answer or FileResult. The file
 * dialog joins two filters: Qt's name filter and a proxy model that hides what the user may not
 * run. Fonts pass through LogFont's conversions on the way in and out.
 */
#include "ui/QtDialogService.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QFontDialog>
#include <QFontInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include "ui/FileFilter.h"
#include "ui/HelpViewer.h"
#include "ui/LogFont.h"
#include "ui/Text.h"

namespace ui {

namespace {

QMessageBox::Icon QtIcon(Icon icon) {
    switch (icon) {
        case Icon::Exclamation:
            return QMessageBox::Warning;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Stop:
            return QMessageBox::Critical;
        case Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// Both yes/no kinds get the same buttons; MakeMessageBox sets the differing default afterwards.
QMessageBox::StandardButtons QtButtons(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return QMessageBox::Ok;
        case Buttons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case Buttons::YesNo:
        case Buttons::YesNoDefaultNo:
            return QMessageBox::Yes | QMessageBox::No;
        case Buttons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// Hides the files the user may not run while an executable filter is chosen
// (the file system model's own permission filter cannot say "executable").
class ExecutableFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // Filtering again walks the rows anew, so an unchanged state returns early.
    void SetActive(bool active) {
        if (active == active_) return;
        active_ = active;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (!active_) return true;
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (files == nullptr) return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        // Directories stay visible, or the user could not browse to a program further down.
        return info.isDir() || info.isExecutable();
    }

private:
    bool active_ = false;
};

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* owner, const QString& text, const QString& caption, Icon icon,
                                            Buttons buttons) {
    auto box = std::make_unique<QMessageBox>(QtIcon(icon), caption, text, QtButtons(buttons), owner);
    // Alt and a letter answer as the other buttons (Yes, No) do.
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->setText(ui::Text("&OK"));
    // button() gives null for a button the box does not have, so each text is set only where it
    // applies.
    if (QAbstractButton* cancel = box->button(QMessageBox::Cancel)) cancel->setText(ui::Text("&Cancel"));
    if (buttons == Buttons::YesNoDefaultNo) box->setDefaultButton(QMessageBox::No);
    return box;
}

Answer QtDialogService::MessageBox(QWidget* owner, const QString& text, const QString& caption, Icon icon,
                                   Buttons buttons) {
    // A box asked for while a modal dialog is up (a "Please Wait") belongs
    // to that dialog: owned by the frame it could open behind it.
    if (QWidget* front = QApplication::activeModalWidget(); front != nullptr && front->isVisible()) owner = front;
    std::unique_ptr<QMessageBox> made = MakeMessageBox(owner, text, caption, icon, buttons);
    QMessageBox& box = *made;
    // exec() blocks, so raising the box is queued beforehand and runs in its event loop, once it
    // is shown. The box is also the timer's context: if it is gone first, the call is dropped.
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        case QMessageBox::Ok:
            return Answer::Ok;
        default:
            break;
    }
    // Closed without a button: the box's cancel, or its only button.
    if (buttons == Buttons::Ok) return Answer::Ok;
    // A yes/no box has no Cancel to report, so closing it counts as No; OkCancel and YesNoCancel
    // give Cancel.
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoDefaultNo ? Answer::No : Answer::Cancel;
}

void QtDialogService::MessageBeep(Icon) { QApplication::beep(); }

// Order matters here: the directory is set before the file name is selected in it, and the proxy
// model is in place before the first filter is applied. The caller owns the dialog even when it
// also has a Qt parent.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* owner, const FileRequest& request) {
    const auto entries = ParseFilter(request.filter);
    if (!entries) return nullptr;

    auto dialog = std::make_unique<QFileDialog>(owner, request.title);
    // A proxy model works only in Qt's own dialog; a native one would ignore the executable
    // filter.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setOption(QFileDialog::ReadOnly, false);
    const bool save = request.kind == FileRequest::Kind::Save;
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Only opening can demand an existing file; a save must accept a name that is not there yet.
    dialog->setFileMode(!save && request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    // "*" stands for no particular extension, and as a suffix it would end up in the file name.
    if (!request.defaultExtension.isEmpty() && request.defaultExtension != QLatin1String("*")) {
        dialog->setDefaultSuffix(request.defaultExtension);
    }
    dialog->setDirectory(request.initialDirectory.isEmpty() ? QDir::currentPath() : request.initialDirectory);

    QStringList filters;
    for (const FilterEntry& entry : *entries) filters << entry.QtFilter();
    dialog->setNameFilters(filters);
    // The dialog owns the proxy, so the pointer held by the lambda below lasts as long as the
    // connection.
    auto* executables = new ExecutableFilter(dialog.get());
    dialog->setProxyModel(executables);
    auto applyListing = [executables, entries = *entries, filters](const QString& chosen) {
        const auto index = filters.indexOf(chosen);
        executables->SetActive(index >= 0 && entries[index].executables);
    };
    QObject::connect(dialog.get(), &QFileDialog::filterSelected, dialog.get(), applyListing);
    // There is a first filter whenever parsing succeeded: ParseFilter refuses an empty string, a
    // lone "|" (one piece) and "||" (an empty description).
    dialog->selectNameFilter(filters.front());
    // Selecting a filter from code does not emit filterSelected, so the first listing is applied
    // by hand.
    applyListing(filters.front());
    if (!request.fileName.isEmpty()) dialog->selectFile(request.fileName);
    return dialog;
}

FileResult QtDialogService::FileDialog(QWidget* owner, const FileRequest& request) {
    auto dialog = MakeFileDialog(owner, request);
    if (!dialog) return {FileResult::Outcome::Error, {}, kFilterStringError};
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    const QString path = QDir::cleanPath(dialog->selectedFiles().constFirst());
    // A limit of 0 or less means none; a path exactly as long as the limit still passes. The
    // length counts UTF-16 units, not bytes.
    if (request.maxPathLength > 0 && path.size() > request.maxPathLength) {
        return {FileResult::Outcome::Error, {}, kBufferTooSmallError};
    }
    return {FileResult::Outcome::Ok, path, 0};
}

// `font` is both the offered font and the result; it is written only after the user accepts, so a
// cancel leaves it as it was.
bool QtDialogService::ChooseFont(QWidget* owner, LogFont& font) {
    QFont initial = FontFromLogFont(font);
    // The dialog lists real families: offer the one the face resolves to.
    initial.setFamily(QFontInfo(initial).family());
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, owner, ui::Text("Font"));
    if (!ok) return false;
    LogFont result = LogFontFromFont(chosen);
    // The dialog offers whole point sizes: a size left as offered keeps the
    // height it came from rather than drifting by a rounding.
    if (font.height != 0 && chosen.pixelSize() <= 0 &&
        qRound(chosen.pointSizeF()) == qRound(QFontInfo(initial).pointSizeF())) {
        // At 96 dpi a height of -14 is 10.5 points, which rounds to 11. If 11 points come back,
        // -14 is kept, where the conversion would give -15. A positive cell height also survives
        // this way.
        result.height = font.height;
    }
    font = result;
    return true;
}

// The accepted choices are left in the caller's printer; nothing is printed here.
bool QtDialogService::PrintDialog(QWidget* owner, QPrinter& printer) {
    QPrintDialog dialog(&printer, owner);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogService::PrintSetupDialog(QWidget* owner, QPrinter& printer) {
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(ui::Text("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // Setting up prints nothing: the dialog's accept button only keeps the choices.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        // The button box is Qt's own and is looked up by type; if it or its OK button is absent,
        // the dialog keeps its usual wording.
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(ui::Text("OK"));
    }
    return dialog.exec() == QDialog::Accepted;
}

// The owner is not used: the one help window stands by itself and outlives the window that asked.
void QtDialogService::WinHelp(QWidget*, HelpCommand command, int context) { HelpViewer::Request(command, context); }

int QtDialogService::RunDialog(QDialog& dialog) { return dialog.exec(); }

}  // namespace ui
