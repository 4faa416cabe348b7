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

constexpr int kPathLength = 255;
constexpr int kArgsLength = 79;
constexpr int kStringLength = 127;

QLineEdit* MakeEdit(QWidget* parent, int id, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    ui::SetControlId(edit, id);
    return edit;
}

QPushButton* MakeBrowse(QWidget* parent, int id) {
    auto* button = new QPushButton(QStringLiteral("Browse"), parent);
    button->setAutoDefault(false);
    ui::SetControlId(button, id);
    return button;
}

}  // namespace

FileLocationsDlg::FileLocationsDlg(QWidget* parent, std::string* pkunzip, std::string* pkunzipArgs,
                                   std::string* pkzip, std::string* pkzipArgs, std::string* addressFile,
                                   std::string* tagFile)
    : TCDialog(parent),
      Pkzip(pkzip),
      Pkunzip(pkunzip),
      PkzipArgs(pkzipArgs),
      PkunzipArgs(pkunzipArgs),
      AddressFile(addressFile),
      TagFile(tagFile) {
    setWindowTitle(QStringLiteral("File Location and Names"));

    auto* packers = new QGroupBox(QStringLiteral("PKZIP and PKUNZIP"));
    PkunzipEdit = MakeEdit(packers, 301, kPathLength);
    PkunzipArgsEdit = MakeEdit(packers, 302, kArgsLength);
    PkzipEdit = MakeEdit(packers, 303, kPathLength);
    PkzipArgsEdit = MakeEdit(packers, 304, kArgsLength);
    QPushButton* browsePkunzip = MakeBrowse(packers, 307);
    QPushButton* browsePkzip = MakeBrowse(packers, 308);
    PkunzipEdit->setMinimumWidth(260);
    PkunzipArgsEdit->setMaximumWidth(120);
    PkzipArgsEdit->setMaximumWidth(120);
    auto* grid = new QGridLayout(packers);
    grid->addWidget(new QLabel(QStringLiteral("Arguments")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("PKUNZIP")), 1, 0);
    grid->addWidget(PkunzipEdit, 1, 1);
    grid->addWidget(PkunzipArgsEdit, 1, 2);
    grid->addWidget(browsePkunzip, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("PKZIP")), 2, 0);
    grid->addWidget(PkzipEdit, 2, 1);
    grid->addWidget(PkzipArgsEdit, 2, 2);
    grid->addWidget(browsePkzip, 2, 3);
    grid->setColumnStretch(1, 1);

    auto fileGroup = [](const QString& title, QLineEdit*& edit, int editId, QPushButton*& browse, int browseId) {
        auto* group = new QGroupBox(title);
        edit = MakeEdit(group, editId, kPathLength);
        browse = MakeBrowse(group, browseId);
        auto* row = new QHBoxLayout(group);
        row->addWidget(edit, 1);
        row->addWidget(browse);
        return group;
    };
    QPushButton* browseAddress = nullptr;
    QPushButton* browseTags = nullptr;
    QGroupBox* addressGroup =
        fileGroup(QStringLiteral("E-Mail Addresses File"), AddressEdit, 305, browseAddress, 309);
    QGroupBox* tagGroup = fileGroup(QStringLiteral("Tag Lines File"), TagEdit, 306, browseTags, 310);

    connect(browsePkunzip, &QPushButton::clicked, this, [this] { Browse(PkunzipEdit, 204, 203); });
    connect(browsePkzip, &QPushButton::clicked, this, [this] { Browse(PkzipEdit, 202, 203); });
    connect(browseAddress, &QPushButton::clicked, this, [this] { Browse(AddressEdit, 205, 206); });
    connect(browseTags, &QPushButton::clicked, this, [this] { Browse(TagEdit, 210, 209); });

    auto* groups = new QVBoxLayout;
    groups->addWidget(packers);
    groups->addWidget(addressGroup);
    groups->addWidget(tagGroup);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(groups, 1);
    layout->addWidget(MakeButtons(kHelpContext, Qt::Vertical), 0, Qt::AlignTop);
}

void FileLocationsDlg::SetupWindow() {
    PkzipEdit->setText(QString::fromStdString(*Pkzip));
    PkunzipEdit->setText(QString::fromStdString(*Pkunzip));
    PkzipArgsEdit->setText(QString::fromStdString(*PkzipArgs));
    PkunzipArgsEdit->setText(QString::fromStdString(*PkunzipArgs));
    AddressEdit->setText(QString::fromStdString(*AddressFile));
    TagEdit->setText(QString::fromStdString(*TagFile));
}

bool FileLocationsDlg::CanClose() {
    *Pkzip = PkzipEdit->text().left(kPathLength).toStdString();
    *Pkunzip = PkunzipEdit->text().left(kPathLength).toStdString();
    *PkzipArgs = PkzipArgsEdit->text().left(kArgsLength).toStdString();
    *PkunzipArgs = PkunzipArgsEdit->text().left(kArgsLength).toStdString();
    *AddressFile = AddressEdit->text().left(kPathLength).toStdString();
    *TagFile = TagEdit->text().left(kPathLength).toStdString();
    return true;
}

void FileLocationsDlg::Browse(QLineEdit* edit, int title, int filter) {
    ui::FileRequest request;
    request.kind = ui::FileRequest::Kind::Open;
    request.title = resources::LoadString(title).left(kStringLength);
    request.filter = resources::LoadString(filter).left(kStringLength);
    request.defaultExtension = QStringLiteral("*");
    request.pathMustExist = true;
    request.fileMustExist = true;
    request.hideReadOnly = true;
    request.maxPathLength = kPathLength;
    if (auto path = ui::GetFileName(this, request)) edit->setText(*path);
}
