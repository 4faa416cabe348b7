/*
 * Lets the user edit three directory paths that belong to the caller. The constructor keeps only
 * pointers to the strings; SetupWindow copies them into the fields and CanClose copies the fields
 * back, testing each with DirectoryExists. The strings must therefore live as long as the dialog
 * is in use.
 */
#include "app/DirectoriesDlg.h"

#include <dirent.h>

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/ControlId.h"
#include "ui/Dialogs.h"
#include "resources/StringTable.h"
#include "ui/Text.h"

namespace {

constexpr int kDirectoryMissingString = 327;
constexpr int kQwkEditId = 301;
constexpr int kReplyEditId = 302;
constexpr int kTmpEditId = 303;

QLineEdit* AddDirectoryGroup(QVBoxLayout* layout, const QString& title, int id) {
    auto* group = new QGroupBox(title);
    auto* edit = new QLineEdit(group);
    edit->setMaxLength(ui::kPathLength);
    edit->setMinimumWidth(260);
    ui::SetControlId(edit, id);
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(edit);
    layout->addWidget(group);
    return edit;
}

}  // namespace

bool DirectoryExists(std::string_view path) {
    // opendir needs a terminated string, which a string_view does not promise, so the path is
    // copied.
    const std::string directory = path.empty() ? std::string(".") : std::string(path);
    // This fails for a plain file and for a directory without read permission as well as for a
    // missing one; all three count as not existing.
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr) return false;
    const bool found = readdir(listing) != nullptr;
    closedir(listing);
    return found;
}

// All three pointers have the same type, so the compiler does not notice a swap. The temporary
// directory comes first here although its field is the last on screen.
DirectoriesDlg::DirectoriesDlg(QWidget* parent, std::string* tmp, std::string* qwkPackets,
                               std::string* replyPackets)
    : TCDialog(parent), tmp_(tmp), qwkPackets_(qwkPackets), replyPackets_(replyPackets) {
    setWindowTitle(ui::Text("Default Directories"));
    auto* groups = new QVBoxLayout;
    qwkEdit_ = AddDirectoryGroup(groups, ui::Text("Default Location for &QWK Packets"), kQwkEditId);
    replyEdit_ = AddDirectoryGroup(groups, ui::Text("Default Location for &Reply Packets"), kReplyEditId);
    tmpEdit_ = AddDirectoryGroup(groups, ui::Text("Directory for &Temporary Files"), kTmpEditId);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(groups, 1);
    layout->addWidget(MakeButtons(kHelpContext, Qt::Vertical), 0, Qt::AlignTop);
}

void DirectoriesDlg::SetupWindow() {
    qwkEdit_->setText(QString::fromStdString(*qwkPackets_));
    replyEdit_->setText(QString::fromStdString(*replyPackets_));
    tmpEdit_->setText(QString::fromStdString(*tmp_));
}

// Tests the fields in the order they are shown and stops at the first that fails, so one attempt
// gives at most one message. An empty field passes when the current directory can be listed.
bool DirectoriesDlg::CanClose() {
    const QString format = resources::LoadString(kDirectoryMissingString, resources::kStringLength);
    const std::pair<QLineEdit*, std::string*> fields[] = {
        {qwkEdit_, qwkPackets_}, {replyEdit_, replyPackets_}, {tmpEdit_, tmp_}};
    for (const auto& [edit, buffer] : fields) {
        // The limit counts UTF-16 units as the edit does, so the UTF-8 string may hold more bytes
        // than kPathLength.
        const QString text = edit->text().left(ui::kPathLength);
        *buffer = text.toStdString();
        if (!DirectoryExists(*buffer)) {
            QString message = format;
            // Only the first "%s" is replaced, and by plain text, so percent signs in the path
            // stay as typed. A format without "%s" is shown unchanged.
            if (const auto at = message.indexOf(QLatin1String("%s")); at >= 0) message.replace(at, 2, text);
            ui::MessageBeep(ui::Icon::Exclamation);
            ui::MessageBox(this, message, ui::Text("Invalid Directory!"), ui::Icon::Exclamation,
                           ui::Buttons::Ok);
            return false;
        }
    }
    return true;
}
