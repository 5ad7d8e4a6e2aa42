// The label designer in the main window: a new label opens on a design
// surface, the add buttons stay down while placing, the panel follows the
// selection and marks the label on every change, the editing commands act
// on the surface, and a printer set-up writes its alias where the settings
// keep it.

#include "mainform_fixture.h"

#include "app/inspector/propertyinspector.h"
#include "app/inspector/propertymodel.h"
#include "app/labeldesigner.h"
#include "label/ui/designer/designsurface.h"
#include "platform/control.h"
#include "platform/ini.h"
#include "platform/printing/printer.h"

#include <QAction>
#include <QClipboard>
#include <QDir>

namespace {

struct ChooseSecondSetup : IPrinterSetupDialog {
    bool Execute(Printer& printer) override
    {
        ++shown;
        PrinterSettings s = printer.Settings();
        s.pageSize = QPageSize(QSizeF(100, 30), QPageSize::Millimeter);
        printer.SetPrinter(0, s);
        return true;
    }
    int shown = 0;
};

class DesignerInMainWindow : public MainFormTest {
protected:
    DesignerInMainWindow() { designer = LabelDesigner::Install(*main, services); }

    DesignerLabelView* activeView()
    {
        TMDILabel* d = main->ActiveLabelWindow();
        DocumentSubWindow* w = d ? main->SubWindowOf(d) : nullptr;
        return w ? qobject_cast<DesignerLabelView*>(w->widget()) : nullptr;
    }

    LabelDesigner* designer = nullptr;
};

TEST_F(DesignerInMainWindow, DrawsALabelWithTheToolbarAndThePanel)
{
    main->NewDocument(0);
    DesignerLabelView* view = activeView();
    ASSERT_NE(view, nullptr) << "a label opens on a design surface";
    TMDILabel& label = view->document();
    DesignSurface& surface = view->surface();
    EXPECT_EQ(designer->Inspector().Inspected(), &label);

    QAction* addText = main->Action(QStringLiteral("AddText"));
    ASSERT_TRUE(addText->isEnabled());
    addText->trigger();
    EXPECT_TRUE(addText->isChecked()) << "the button stays down while placing";
    QTest::mouseClick(&surface, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(addText->isChecked());
    ASSERT_EQ(label.Elements().size(), 1u);
    Control* text = label.Elements().front();
    EXPECT_EQ(designer->Inspector().Inspected(), text);
    EXPECT_TRUE(label.Caption().endsWith(QLatin1String(" (Modified)")));
    EXPECT_TRUE(main->Action(QStringLiteral("EditCopy1"))->isEnabled());

    // A value set in the panel reaches the element and marks the label.
    label.MarkModified(false);
    PropertyModel& model = designer->Inspector().model();
    ASSERT_TRUE(model.setData(model.IndexOf(QStringLiteral("Left")), QStringLiteral("48")));
    EXPECT_EQ(text->Left(), 48);
    EXPECT_TRUE(label.Modified());

    main->Action(QStringLiteral("AddShape"))->trigger();
    QTest::mouseClick(&surface, Qt::LeftButton, {}, QPoint(200, 60));
    ASSERT_EQ(label.Elements().size(), 2u);
    main->Action(QStringLiteral("SelectAll"))->trigger();
    EXPECT_EQ(surface.SelectedCount(), 2);
    QApplication::clipboard()->setText(QStringLiteral("not a label"));
    EXPECT_FALSE(main->Action(QStringLiteral("EditPaste1"))->isEnabled());
    main->Action(QStringLiteral("EditCopy1"))->trigger();
    EXPECT_TRUE(main->Action(QStringLiteral("EditPaste1"))->isEnabled());
    main->Action(QStringLiteral("EditPaste1"))->trigger();
    EXPECT_EQ(label.Elements().size(), 4u);
    QDir().mkpath(QStringLiteral(STAVORA_SCREENSHOT_DIR));
    main->grab().save(QStringLiteral(STAVORA_SCREENSHOT_DIR "/main-window-designer.png"));
    main->Action(QStringLiteral("EditDelete1"))->trigger();
    EXPECT_EQ(label.Elements().size(), 2u);
    EXPECT_EQ(designer->Inspector().Inspected(), &label);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << qPrintable(dialogs.errors.join(QLatin1Char(10)));
}

TEST_F(DesignerInMainWindow, JobsKeepTheirOwnViewAndThePanelListsTheirKind)
{
    main->NewDocument(1);
    EXPECT_EQ(activeView(), nullptr);
    EXPECT_TRUE(designer->Inspector().ListedNames().isEmpty());
}

TEST_F(DesignerInMainWindow, PrinterSetupStoresTheAliasAndRenamesTheMenu)
{
    main->NewDocument(0);
    TMDILabel* label = main->ActiveLabelWindow();
    ASSERT_NE(label, nullptr);
    ChooseSecondSetup dialog;
    designer->Commands().SetPrinterSetupDialog(&dialog);
    designer->Commands().SetInputBox([](const QString&, const QString&, QString& value) {
        EXPECT_EQ(value, QStringLiteral("Printer 1"));
        value = QStringLiteral("Front desk");
        return true;
    });
    main->Action(QStringLiteral("PrinterSetup1"))->trigger();
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(main->Action(QStringLiteral("PrinterSetup1"))->text(), QStringLiteral("Front desk"));
    EXPECT_EQ(services.settings.PrinterAliases[0], QStringLiteral("Front desk"));
    IniFile ini(services.settings.LocalFileName());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Printers"), QStringLiteral("Printer1"), {}), QStringLiteral("Front desk"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("printersetup1.cfg"))));
    // Resized to the set-up's 100 by 30 mm.
    EXPECT_EQ(label->ClientHeight(), 150);
    // The panel names the label's printer by the alias.
    designer->Inspector().Inspect(label);
    EXPECT_EQ(designer->Inspector().model().IndexOf(QStringLiteral("LabelPrinter")).data().toString(),
              QStringLiteral("Front desk"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << qPrintable(dialogs.errors.join(QLatin1Char(10)));
}

} // namespace

TEST_F(DesignerInMainWindow, LabelsOpenedFromFilesStepDownWithTheirCaptionsInView)
{
    // A label read from a file is larger than a new one: its window must
    // still step down by its own title bar, never up out of the area.
    main->show();
    main->OpenDocument(labelFile(QStringLiteral("one.lbl")), 0);
    main->OpenDocument(dir.copyFixture(QStringLiteral("print/appt2.lbl"), QStringLiteral("two.lbl")), 0);
    main->OpenDocument(dir.copyFixture(QStringLiteral("print/prompt.lbl"), QStringLiteral("three.lbl")), 0);
    const QList<DocumentSubWindow*> windows = main->Children();
    ASSERT_EQ(windows.size(), 3);
    // The step down is about a title bar: more than nothing, less than the
    // content's offset in its window plus a border.
    const int step = windows[1]->pos().y();
    EXPECT_GT(step, 0);
    EXPECT_LT(step, windows[1]->widget()->y() + 10);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(windows[i]->pos(), QPoint(15 * i, step * i)) << i;
}
