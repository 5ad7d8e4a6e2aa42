// Pictures of the settings windows for people to look at, in the build
// folder's "screenshots". Each picture must show its window: the window's
// title and size, a picture of that size that is not one flat colour, and
// each options page a picture of its own.
#include "appcore_fixture.h"
#include "picture_check.h"

#include "app/core/errors.h"
#include "app/eventlogview/viewlog.h"
#include "app/options/optionsfrm.h"
#include "app/options/promptvarfrm.h"

#include <QDir>
#include <QImage>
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

// Shows the window, checks its picture against what it should show, saves
// it and reads the file back; returns the picture (null on failure).
QImage shoot(QWidget& w, const QString& name, const QString& title, const QSize& size)
{
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) {
        ADD_FAILURE() << qPrintable(name) << ": the window was not shown";
        return {};
    }
    EXPECT_EQ(w.windowTitle(), title) << qPrintable(name);
    if (size.isValid())
        EXPECT_EQ(w.size(), size) << qPrintable(name);
    else
        EXPECT_TRUE(w.width() >= 300 && w.height() >= 200) << qPrintable(name) << " is only " << w.width() << "x"
                                                          << w.height();
    const QImage picture = w.grab().toImage();
    EXPECT_EQ(picture.deviceIndependentSize().toSize(), w.size()) << qPrintable(name);
    const QString file = shotsDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    EXPECT_TRUE(picture.save(file)) << qPrintable(file);
    expectPictureOfWindow(file, picture.size());
    return picture;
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
    ASSERT_EQ(options.pages->count(), 6);
    QList<QImage> pages;
    for (int i = 0; i < options.pages->count(); ++i) {
        options.pages->setCurrentIndex(i);
        const QImage page = shoot(options, QStringLiteral("options-%1").arg(options.pages->tabText(i).toLower()),
                                  QStringLiteral("Options"), {});
        // A page that draws nothing of its own would look like the last one.
        EXPECT_FALSE(pages.contains(page)) << "page " << qPrintable(options.pages->tabText(i)) << " shows no page";
        pages << page;
    }

    Tpromptvarfrm editor;
    editor.setWindowTitle(QStringLiteral("Prompt variable PVAR1"));
    editor.setItems(settings->PromptList[0]);
    shoot(editor, QStringLiteral("prompt-value-editor"), QStringLiteral("Prompt variable PVAR1"), QSize(425, 320));

    TViewlog viewer(log, errors, {});
    for (int i = 0; i < 40; ++i)
        log.Write(QStringLiteral("Printed label %1 for patient 7").arg(i + 1));
    shoot(viewer, QStringLiteral("event-log-viewer"), QStringLiteral("Event Log"), QSize(751, 490));
}

} // namespace
