/*
 * Edits six texts of the caller: two packer programs, their arguments, an address file and a tag
 * line file. SetupWindow copies the strings into the fields, Browse changes a field only, and
 * CanClose writes all six back once Refused finds nothing to object to. The caller's strings are
 * reached through stored pointers and must outlive the dialog's use. The rules Refused keeps are
 * that the two programs are given together or not at all, and that no program stands among the
 * arguments.
 */
#include "app/FileLocationsDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Process.h"
#include "ui/ControlId.h"
#include "ui/Dialogs.h"
#include "resources/StringTable.h"
#include "ui/Text.h"

namespace {

// Used for the edits' length limit and again when CanClose copies the texts out, so both stay the
// same.
constexpr int kArgsLength = 79;

// Controls.
constexpr int kPkunzipEditId = 301;
constexpr int kPkunzipArgsEditId = 302;
constexpr int kPkzipEditId = 303;
constexpr int kPkzipArgsEditId = 304;
constexpr int kAddressEditId = 305;
constexpr int kTagEditId = 306;
constexpr int kBrowsePkunzipId = 307;
constexpr int kBrowsePkzipId = 308;
constexpr int kBrowseAddressId = 309;
constexpr int kBrowseTagsId = 310;
// Strings: the titles and filters of the Browse buttons' file dialogs.
constexpr int kPkzipTitleString = 202;
constexpr int kProgramFilterString = 203;
constexpr int kPkunzipTitleString = 204;
constexpr int kAddressTitleString = 205;
constexpr int kAddressFilterString = 206;
constexpr int kTagFilterString = 209;
constexpr int kTagTitleString = 210;
constexpr int kNeitherOrBothString = 1502;
constexpr int kProgramInArgumentsString = 1503;
constexpr int kRefusalCaptionString = 1504;

QLineEdit* MakeEdit(QWidget* parent, int id, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    ui::SetControlId(edit, id);
    return edit;
}

// `text` is "Browse" with its own mnemonic: the dialog has four of them.
QPushButton* MakeBrowse(QWidget* parent, int id, const QString& text) {
    auto* button = new QPushButton(text, parent);
    // Without this a push button in a dialog becomes the default when it has the focus, and Enter
    // would open a file dialog instead of pressing OK.
    button->setAutoDefault(false);
    ui::SetControlId(button, id);
    return button;
}

// The first piece of an arguments text that names a program that can be
// run ("/usr/bin/zip -j"): a path, not an option.
QString ProgramIn(const QString& arguments) {
    // For "-o /usr/bin/unzip" the first piece has no slash and is passed over; the second is
    // returned if it is an executable file. A bare "unzip" is not recognised, as PATH is not
    // searched.
    for (const std::string& piece : platform::SplitArguments(arguments.toStdString())) {
        struct stat st;
        // The slash is tested first, so ordinary options cost no file access. S_ISREG is needed
        // beside X_OK because directories usually carry the execute bit too. A relative path is
        // looked up from the current directory.
        if (piece.find('/') != std::string::npos && ::stat(piece.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(piece.c_str(), X_OK) == 0) {
            return QString::fromStdString(piece);
        }
    }
    return {};
}

}  // namespace

// Six pointers of one type: a swapped pair compiles without complaint. The unpacker comes before
// the packer here, while the members are declared and set the other way round.
FileLocationsDlg::FileLocationsDlg(QWidget* parent, std::string* pkunzip, std::string* pkunzipArgs,
                                   std::string* pkzip, std::string* pkzipArgs, std::string* addressFile,
                                   std::string* tagFile)
    : TCDialog(parent),
      pkzip_(pkzip),
      pkunzip_(pkunzip),
      pkzipArgs_(pkzipArgs),
      pkunzipArgs_(pkunzipArgs),
      addressFile_(addressFile),
      tagFile_(tagFile) {
    setWindowTitle(ui::Text("File Location and Names"));

    auto* packers = new QGroupBox(ui::Text("PKZIP and PKUNZIP"));
    pkunzipEdit_ = MakeEdit(packers, kPkunzipEditId, ui::kPathLength);
    pkunzipArgsEdit_ = MakeEdit(packers, kPkunzipArgsEditId, kArgsLength);
    pkzipEdit_ = MakeEdit(packers, kPkzipEditId, ui::kPathLength);
    pkzipArgsEdit_ = MakeEdit(packers, kPkzipArgsEditId, kArgsLength);
    // Both buttons are made after the four edits, and Qt's default tab order follows creation. The
    // setTabOrder chain further down moves each one into its own row.
    QPushButton* browsePkunzip = MakeBrowse(packers, kBrowsePkunzipId, ui::Text("&Browse"));
    QPushButton* browsePkzip = MakeBrowse(packers, kBrowsePkzipId, ui::Text("B&rowse"));
    pkunzipEdit_->setMinimumWidth(260);
    pkunzipArgsEdit_->setMaximumWidth(120);
    pkzipArgsEdit_->setMaximumWidth(120);
    auto* grid = new QGridLayout(packers);
    auto* arguments = new QLabel(ui::Text("&Arguments"));
    // One label heads the column of both arguments fields; its mnemonic leads to the upper one.
    arguments->setBuddy(pkunzipArgsEdit_);
    auto* pkunzipLabel = new QLabel(ui::Text("PKUN&ZIP"));
    pkunzipLabel->setBuddy(pkunzipEdit_);
    auto* pkzipLabel = new QLabel(ui::Text("P&KZIP"));
    pkzipLabel->setBuddy(pkzipEdit_);
    grid->addWidget(arguments, 0, 2);
    grid->addWidget(pkunzipLabel, 1, 0);
    grid->addWidget(pkunzipEdit_, 1, 1);
    grid->addWidget(pkunzipArgsEdit_, 1, 2);
    grid->addWidget(browsePkunzip, 1, 3);
    grid->addWidget(pkzipLabel, 2, 0);
    grid->addWidget(pkzipEdit_, 2, 1);
    grid->addWidget(pkzipArgsEdit_, 2, 2);
    grid->addWidget(browsePkzip, 2, 3);
    auto* useBuiltin = new QPushButton(ui::Text("&Use Built-in"), packers);
    useBuiltin->setAutoDefault(false);
    ui::SetControlId(useBuiltin, kUseBuiltinId);
    grid->addWidget(useBuiltin, 3, 1, 1, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    // Clears both programs at once, because one empty field beside a filled one is refused. The
    // arguments are left in place, and the caller's strings change only with OK.
    connect(useBuiltin, &QPushButton::clicked, this, [this] {
        pkunzipEdit_->clear();
        pkzipEdit_->clear();
    });

    // `edit` and `browse` are references to pointers: the lambda sets the caller's own variables,
    // here the members addressEdit_ and tagEdit_ and the two local buttons connected below.
    auto fileGroup = [](const QString& title, QLineEdit*& edit, int editId, QPushButton*& browse, int browseId,
                        const QString& browseText) {
        auto* group = new QGroupBox(title);
        edit = MakeEdit(group, editId, ui::kPathLength);
        browse = MakeBrowse(group, browseId, browseText);
        auto* row = new QHBoxLayout(group);
        row->addWidget(edit, 1);
        row->addWidget(browse);
        return group;
    };
    QPushButton* browseAddress = nullptr;
    QPushButton* browseTags = nullptr;
    QGroupBox* addressGroup = fileGroup(ui::Text("&E-Mail Addresses File"), addressEdit_, kAddressEditId,
                                        browseAddress, kBrowseAddressId, ui::Text("Bro&wse"));
    QGroupBox* tagGroup = fileGroup(ui::Text("&Tag Lines File"), tagEdit_, kTagEditId, browseTags, kBrowseTagsId,
                                    ui::Text("Brow&se"));

    // Each button passes its own field and title. The two program buttons share one filter string.
    connect(browsePkunzip, &QPushButton::clicked, this, [this] { Browse(pkunzipEdit_, kPkunzipTitleString, kProgramFilterString); });
    connect(browsePkzip, &QPushButton::clicked, this, [this] { Browse(pkzipEdit_, kPkzipTitleString, kProgramFilterString); });
    connect(browseAddress, &QPushButton::clicked, this, [this] { Browse(addressEdit_, kAddressTitleString, kAddressFilterString); });
    connect(browseTags, &QPushButton::clicked, this, [this] { Browse(tagEdit_, kTagTitleString, kTagFilterString); });

    // Row by row, as the grid shows them.
    for (auto [before, after] : {std::pair<QWidget*, QWidget*>{pkunzipEdit_, pkunzipArgsEdit_}, {pkunzipArgsEdit_, browsePkunzip},
                                 {browsePkunzip, pkzipEdit_}, {pkzipEdit_, pkzipArgsEdit_}, {pkzipArgsEdit_, browsePkzip},
                                 {browsePkzip, useBuiltin}})
        setTabOrder(before, after);

    // The group boxes were made without a parent. They pass to the dialog, which then deletes
    // them, when this layout is added to the dialog's own.
    auto* groups = new QVBoxLayout;
    groups->addWidget(packers);
    groups->addWidget(addressGroup);
    groups->addWidget(tagGroup);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(groups, 1);
    layout->addWidget(MakeButtons(kHelpContext, Qt::Vertical), 0, Qt::AlignTop);
}

// Fills the fields from the caller's strings as they are at this moment, not as they were at
// construction.
void FileLocationsDlg::SetupWindow() {
    pkzipEdit_->setText(QString::fromStdString(*pkzip_));
    pkunzipEdit_->setText(QString::fromStdString(*pkunzip_));
    pkzipArgsEdit_->setText(QString::fromStdString(*pkzipArgs_));
    pkunzipArgsEdit_->setText(QString::fromStdString(*pkunzipArgs_));
    addressEdit_->setText(QString::fromStdString(*addressFile_));
    tagEdit_->setText(QString::fromStdString(*tagFile_));
}

// Returns true after telling the user why the entries cannot be accepted, and false without a
// message when they can. The arguments are examined before the pair of programs, and only the
// first objection is shown.
bool FileLocationsDlg::Refused() {
    // Returns true in every case so that a check can show its message and leave in one statement.
    auto refuse = [this](const QString& text) {
        ui::MessageBeep(ui::Icon::Exclamation);
        ui::MessageBox(this, text, resources::LoadString(kRefusalCaptionString), ui::Icon::Exclamation,
                       ui::Buttons::Ok);
        return true;
    };
    const struct {
        QLineEdit* arguments;
        const char* label;
    } lines[] = {{pkunzipArgsEdit_, "PKUNZIP"}, {pkzipArgsEdit_, "PKZIP"}};
    for (const auto& line : lines) {
        if (const QString program = ProgramIn(line.arguments->text()); !program.isEmpty()) {
            const QString label = QString::fromLatin1(line.label);
            QString text = resources::LoadString(kProgramInArgumentsString);
            // Each round fills the first "%s" still in the text, so the order of this list
            // matters. For PKZIP with the arguments "/usr/bin/zip -j" the values are PKZIP,
            // /usr/bin/zip and PKZIP. When no place is left, the remaining values are skipped.
            for (const QString& value : {label, program, label}) {
                if (const auto at = text.indexOf(QLatin1String("%s")); at >= 0) text.replace(at, 2, value);
            }
            return refuse(text);
        }
    }
    // True when exactly one of the two is empty. Both filled or both empty is accepted; a field
    // holding only spaces counts as filled, since nothing is trimmed.
    if (pkunzipEdit_->text().isEmpty() != pkzipEdit_->text().isEmpty())
        return refuse(resources::LoadString(kNeitherOrBothString));
    return false;
}

// All checks come before the first assignment, so a refused OK leaves the six strings of the
// caller as they were.
bool FileLocationsDlg::CanClose() {
    if (Refused()) return false;
    *pkzip_ = pkzipEdit_->text().left(ui::kPathLength).toStdString();
    *pkunzip_ = pkunzipEdit_->text().left(ui::kPathLength).toStdString();
    *pkzipArgs_ = pkzipArgsEdit_->text().left(kArgsLength).toStdString();
    *pkunzipArgs_ = pkunzipArgsEdit_->text().left(kArgsLength).toStdString();
    *addressFile_ = addressEdit_->text().left(ui::kPathLength).toStdString();
    *tagFile_ = tagEdit_->text().left(ui::kPathLength).toStdString();
    return true;
}

// `title` and `filter` are string table numbers, not texts. The choice goes into the field alone
// and reaches the caller's string through CanClose.
void FileLocationsDlg::Browse(QLineEdit* edit, int title, int filter) {
    ui::FileRequest request;
    request.kind = ui::FileRequest::Kind::Open;
    request.title = resources::LoadString(title, resources::kStringLength);
    request.filter = resources::LoadString(filter, resources::kStringLength);
    request.defaultExtension = QStringLiteral("*");
    request.pathMustExist = true;
    request.fileMustExist = true;
    request.hideReadOnly = true;
    // The same limit as the path fields have; setText would cut a longer path off at that length.
    request.maxPathLength = ui::kPathLength;
    // Without a chosen path the result is empty and the field keeps its text.
    if (auto path = ui::GetFileName(this, request)) edit->setText(*path);
}
