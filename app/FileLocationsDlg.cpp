/*
 * Edits six of the caller's strings: two archiver paths with their arguments, and two data files.
 * The constructor only builds the controls and keeps the pointers; SetupWindow copies the strings
 * into the fields and CanClose copies them back. Browse sits beside that path and changes just the
 * field, so a picked file reaches the caller's string only through CanClose.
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

#include "platform/ui/ControlId.h"
#include "platform/ui/Dialogs.h"
#include "resources/StringTable.h"

namespace {

// These limits count QString characters, not bytes, so the UTF-8 text stored in a std::string can
// be longer than 255 or 79 bytes.
constexpr int kPathLength = 255;
constexpr int kArgsLength = 79;
constexpr int kStringLength = 127;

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

QLineEdit* MakeEdit(QWidget* parent, int id, int maxLength) {
    auto* edit = new QLineEdit(parent);
    // QLineEdit also cuts text set by code to this length. A longer string from the caller
    // therefore appears shortened and is written back shortened on OK.
    edit->setMaxLength(maxLength);
    ui::SetControlId(edit, id);
    return edit;
}

QPushButton* MakeBrowse(QWidget* parent, int id) {
    auto* button = new QPushButton(QStringLiteral("Browse"), parent);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field could
    // then press Browse instead of OK.
    button->setAutoDefault(false);
    ui::SetControlId(button, id);
    return button;
}

}  // namespace

// All six parameters have the same type, so the compiler cannot catch a swapped pair. PKUNZIP
// comes before PKZIP here, while the members are declared the other way round. The pointers are
// kept, so the strings must live as long as the dialog.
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
    setWindowTitle(QStringLiteral("File Location and Names"));

    auto* packers = new QGroupBox(QStringLiteral("PKZIP and PKUNZIP"));
    pkunzipEdit_ = MakeEdit(packers, kPkunzipEditId, kPathLength);
    pkunzipArgsEdit_ = MakeEdit(packers, kPkunzipArgsEditId, kArgsLength);
    pkzipEdit_ = MakeEdit(packers, kPkzipEditId, kPathLength);
    pkzipArgsEdit_ = MakeEdit(packers, kPkzipArgsEditId, kArgsLength);
    QPushButton* browsePkunzip = MakeBrowse(packers, kBrowsePkunzipId);
    QPushButton* browsePkzip = MakeBrowse(packers, kBrowsePkzipId);
    pkunzipEdit_->setMinimumWidth(260);
    pkunzipArgsEdit_->setMaximumWidth(120);
    pkzipArgsEdit_->setMaximumWidth(120);
    // Columns are label, path, arguments and Browse. Row 0 holds just the heading above the
    // arguments, and column 1 takes the extra width when the dialog grows.
    auto* grid = new QGridLayout(packers);
    grid->addWidget(new QLabel(QStringLiteral("Arguments")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("PKUNZIP")), 1, 0);
    grid->addWidget(pkunzipEdit_, 1, 1);
    grid->addWidget(pkunzipArgsEdit_, 1, 2);
    grid->addWidget(browsePkunzip, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("PKZIP")), 2, 0);
    grid->addWidget(pkzipEdit_, 2, 1);
    grid->addWidget(pkzipArgsEdit_, 2, 2);
    grid->addWidget(browsePkzip, 2, 3);
    grid->setColumnStretch(1, 1);

    // `edit` and `browse` are references that the lambda fills: the first sets the member itself,
    // the second a local of the constructor. The group is returned so it can be placed in the
    // layout later.
    auto fileGroup = [](const QString& title, QLineEdit*& edit, int editId, QPushButton*& browse, int browseId) {
        auto* group = new QGroupBox(title);
        edit = MakeEdit(group, editId, kPathLength);
        browse = MakeBrowse(group, browseId);
        auto* row = new QHBoxLayout(group);
        row->addWidget(edit, 1);
        row->addWidget(browse);
        return group;
    };
    // Both pointers are set by the fileGroup calls below, which therefore have to come before the
    // connects that use them.
    QPushButton* browseAddress = nullptr;
    QPushButton* browseTags = nullptr;
    QGroupBox* addressGroup =
        fileGroup(QStringLiteral("E-Mail Addresses File"), addressEdit_, kAddressEditId, browseAddress, kBrowseAddressId);
    QGroupBox* tagGroup = fileGroup(QStringLiteral("Tag Lines File"), tagEdit_, kTagEditId, browseTags, kBrowseTagsId);

    // The handlers capture `this` and read the edit member at the click. Both archivers share one
    // program filter and differ only in the dialog title.
    connect(browsePkunzip, &QPushButton::clicked, this, [this] { Browse(pkunzipEdit_, kPkunzipTitleString, kProgramFilterString); });
    connect(browsePkzip, &QPushButton::clicked, this, [this] { Browse(pkzipEdit_, kPkzipTitleString, kProgramFilterString); });
    connect(browseAddress, &QPushButton::clicked, this, [this] { Browse(addressEdit_, kAddressTitleString, kAddressFilterString); });
    connect(browseTags, &QPushButton::clicked, this, [this] { Browse(tagEdit_, kTagTitleString, kTagFilterString); });

    auto* groups = new QVBoxLayout;
    groups->addWidget(packers);
    groups->addWidget(addressGroup);
    groups->addWidget(tagGroup);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(groups, 1);
    layout->addWidget(MakeButtons(kHelpContext, Qt::Vertical), 0, Qt::AlignTop);
}

// The six pointers are used without a null test, so the caller has to pass a real string for each,
// even an empty one.
void FileLocationsDlg::SetupWindow() {
    pkzipEdit_->setText(QString::fromStdString(*pkzip_));
    pkunzipEdit_->setText(QString::fromStdString(*pkunzip_));
    pkzipArgsEdit_->setText(QString::fromStdString(*pkzipArgs_));
    pkunzipArgsEdit_->setText(QString::fromStdString(*pkunzipArgs_));
    addressEdit_->setText(QString::fromStdString(*addressFile_));
    tagEdit_->setText(QString::fromStdString(*tagFile_));
}

// Accepts whatever was typed, including empty fields and files that do not exist, so this dialog
// never refuses OK.
bool FileLocationsDlg::CanClose() {
    *pkzip_ = pkzipEdit_->text().left(kPathLength).toStdString();
    *pkunzip_ = pkunzipEdit_->text().left(kPathLength).toStdString();
    *pkzipArgs_ = pkzipArgsEdit_->text().left(kArgsLength).toStdString();
    *pkunzipArgs_ = pkunzipArgsEdit_->text().left(kArgsLength).toStdString();
    *addressFile_ = addressEdit_->text().left(kPathLength).toStdString();
    *tagFile_ = tagEdit_->text().left(kPathLength).toStdString();
    return true;
}

void FileLocationsDlg::Browse(QLineEdit* edit, int title, int filter) {
    ui::FileRequest request;
    request.kind = ui::FileRequest::Kind::Open;
    // Title and filter are string numbers, loaded at each click and cut to 127 characters.
    request.title = resources::LoadString(title).left(kStringLength);
    request.filter = resources::LoadString(filter).left(kStringLength);
    request.defaultExtension = QStringLiteral("*");
    request.pathMustExist = true;
    request.fileMustExist = true;
    request.hideReadOnly = true;
    // The same limit as the path fields, which would cut a longer path when it is set.
    request.maxPathLength = kPathLength;
    // Without a path the field keeps its old text.
    if (auto path = ui::GetFileName(this, request)) edit->setText(*path);
}
