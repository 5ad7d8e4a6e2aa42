#pragma once
// A throw-away program folder with an event log on a fixed clock and pinned
// UK regional settings, a settings object over it, and a user who answers
// the settings' questions from a script.

#include "app/core/eventlog.h"
#include "app/core/settings.h"
#include "app/core/settingsui.h"
#include "lib1/cipher.h"
#include "platform/ini.h"
#include "temp_prog_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

class MockSettingsUi : public SettingsUi {
public:
    MOCK_METHOD(bool, ConfirmYesNo, (const QString& message), (override));
    MOCK_METHOD(void, ShowInformation, (const QString& message), (override));
    MOCK_METHOD(int, SelectPromptValue, (const QStringList& values), (override));
};

class AppCoreTest : public ::testing::Test {
protected:
    AppCoreTest()
    {
        fs = FormatSettings::uk();
        // The log exists from the start of every run.
        log.Rotate();
    }

    // Saturday 15 June 2024, 14:05:09.
    QDateTime clock{QDate(2024, 6, 15), QTime(14, 5, 9)};
    FormatSettings fs;
    TempProgDir dir;
    EventLog log{dir.progDir(), [this] { return clock; }, &fs};
    ::testing::StrictMock<MockSettingsUi> ui;

    // A settings object as the program makes it for one run.
    std::unique_ptr<Settings> makeSettings(const QString& progDir = {})
    {
        return std::make_unique<Settings>(progDir.isEmpty() ? dir.progDir() : progDir, log, &ui,
                                          [this] { return clock.date(); });
    }
    std::unique_ptr<Settings> loadSettings(const QString& progDir = {})
    {
        auto settings = makeSettings(progDir);
        settings->LoadSettings();
        return settings;
    }

    IniFile localIni() const { return IniFile(dir.filePath(QStringLiteral("Stavora.ini"))); }

    // The log's entries without their time stamps.
    QStringList logMessages() const
    {
        QStringList messages;
        const QString stamp = QStringLiteral("15/06/2024 14:05:09 - ");
        for (const QString& line : log.ReadLines())
            messages.append(line.startsWith(stamp) ? line.mid(stamp.size()) : QStringLiteral("<bad>") + line);
        return messages;
    }
};
