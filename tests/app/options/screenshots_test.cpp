// Pictures of the settings windows for people to look at, in the build
// folder's "screenshots"; nothing compares them.
#include "appcore_fixture.h"

#include "app/core/errors.h"
#include "app/eventlogview/viewlog.h"
#include "app/options/optionsfrm.h"
#include "app/options/promptvarfrm.h"

#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <QTest>

namespace {

class Quiet : public MessageUi {
public:
    void ShowErrorBox(const QString&, const QString&) override {}
    void ShowMessage(const QString&) override {}
    void ShowTopMostMessage(const QString&) override {}
};

QString shotsDir()
{
    QDir bin(qEnvironmentVariable("STAVORA_BIN_DIR"));
    bin.cdUp();
    bin.mkpath(QStringLiteral("screenshots"));
    return bin.filePath(QStringLiteral("screenshots"));
}

void save(QWidget& w, const QString& name)
{
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QString file = shotsDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    EXPECT_TRUE(w.grab().save(file)) << qPrintable(file);
}

using SettingsScreenshots = AppCoreTest;

TEST_F(SettingsScreenshots, EveryPageTheEditorAndTheViewer)
{
    dir.writeFile(QStringLiteral("Stavora.ini"),
                  "[Defaults]\r\nHotkeyscopeitemcount=1\r\nHotkeyscopeitem1=SystmOne.exe\r\n"
                  "[Users]\r\nDr*=Doctor\r\nNurse*=Nurse\r\n[Variables]\r\nLVAR1=Main Surgery\r\n"
                  "[Promptvar1]\r\nPVAR0=Morning\r\nPVAR1=Afternoon\r\n");
    auto settings = loadSettings();
    Quiet quiet;
    ErrorReporter errors(&log, &quiet);
    TOptionsfrm options(*settings, errors);
    for (int i = 0; i < options.pages->count(); ++i) {
        options.pages->setCurrentIndex(i);
        save(options, QStringLiteral("options-%1").arg(options.pages->tabText(i).toLower()));
    }

    Tpromptvarfrm editor;
    editor.setWindowTitle(QStringLiteral("Prompt variable PVAR1"));
    editor.setItems(settings->PromptList[0]);
    save(editor, QStringLiteral("prompt-value-editor"));

    TViewlog viewer(log, errors, {});
    for (int i = 0; i < 40; ++i)
        log.Write(QStringLiteral("Printed label %1 for patient 7").arg(i + 1));
    save(viewer, QStringLiteral("event-log-viewer"));
}

} // namespace
