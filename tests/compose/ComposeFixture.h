#pragma once
// The fixture of the composing dialogs' widget tests: settings and data in a
// fresh temporary directory, the scripted dialog service, and helpers for
// the data files and the dialogs' numbered controls.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <string>

#include "app/AppFixture.h"
#include "platform/Settings.h"
#include "ui/ControlId.h"

class ComposeFixture : public SettingsDirFixture {
protected:
    using Kind = ui::Request::Kind;

    template <class Control>
    static Control* Find(const QWidget& dialog, int id) {
        Control* control = ui::FindControl<Control>(&dialog, id);
        EXPECT_NE(control, nullptr) << "no control " << id;
        return control;
    }
    static void Click(const QWidget& dialog, int id) { Find<QPushButton>(dialog, id)->click(); }
    static QStringList Lines(const QListWidget* list) {
        QStringList lines;
        for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
        return lines;
    }
    // Clicks the line with exactly this text, as the user does.
    static void ClickLine(QListWidget* list, const QString& text) {
        const auto found = list->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        list->scrollToItem(found.front());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
        ASSERT_TRUE(found.front()->isSelected()) << text.toStdString();
    }
    static QStringList Items(const QComboBox* combo) {
        QStringList items;
        for (int row = 0; row < combo->count(); ++row) items << combo->itemText(row);
        return items;
    }
    static QString Selected(const QListWidget* list) {
        const auto items = list->selectedItems();
        return items.isEmpty() ? QStringLiteral("<none>") : items.front()->text();
    }

    // The files where the settings point by default (the data directory).
    static std::string TagFile() { return settings::Read(settings::TagFile); }
    static std::string AddressFile() { return settings::Read(settings::AddressFile); }

    static void WriteFile(const std::string& path, const std::string& bytes) {
        QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    // The file's bytes; "<missing>" when there is none.
    static std::string FileText(const std::string& path) {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly)) return "<missing>";
        return file.readAll().toStdString();
    }

    std::vector<ui::Request> Boxes() const { return dialogs_.Of(Kind::MessageBox); }
};
