#pragma once
// A fixture for the application's widget tests: settings and data in a fresh
// temporary directory, the scripted dialog service installed, and the
// application with its main window built, shown and active.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "support/QtTestSupport.h"
#include "app/MainFrame.h"
#include "app/TQWKApp.h"
#include "platform/Profile.h"
#include "platform/Settings.h"
#include "ui/ScriptedDialogService.h"

class SettingsDirFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        qputenv("XDG_CONFIG_HOME", home_.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", home_.filePath("data").toUtf8());
    }

    // The settings file's text ("" while there is none).
    static QString IniText() {
        QFile file(QString::fromStdString(platform::ProfilePath(settings::kIniFile).string()));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll());
    }
    QString TempPath(const QString& name) const { return home_.filePath(name); }

    QTemporaryDir home_;
    ui::ScriptedDialogService dialogs_;
    ui::ScopedService scoped_{dialogs_};
};

class AppFixture : public SettingsDirFixture {
protected:
    void SetUp() override {
        SettingsDirFixture::SetUp();
        qApp->setQuitOnLastWindowClosed(false);
        app_ = std::make_unique<TQWKApp>();
        app_->InitMainWindow();
        Frame()->show();
        Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    }
    void TearDown() override {
        QCursor::setPos(0, 0);  // no hover carries over into the next test
        app_.reset();
    }

    MainFrame* Frame() const { return app_->MainWindow(); }

    std::unique_ptr<TQWKApp> app_;
};
