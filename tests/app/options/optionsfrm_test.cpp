// "Options" over a real settings object and its files: every control shows
// what the files hold and writes back on OK; the live lists serve the
// lookups at once, also after Cancel; the shared-folder question; refused
// and failed edits.
#include "appcore_fixture.h"

#include "app/core/errors.h"
#include "app/options/optionsfrm.h"
#include "app/options/promptvarfrm.h"
#include "qstring_printer.h"

#include <QApplication>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

using ::testing::Return;

// Stands in for the message UI so tests can count what would have been shown. An error box becomes
// one entry "caption: message" in errors, and both plain and top-most messages go into messages.
class RecordedMessages : public MessageUi {
public:
    void ShowErrorBox(const QString& caption, const QString& message) override { errors << caption + ": " + message; }
    void ShowMessage(const QString& message) override { messages << message; }
    void ShowTopMostMessage(const QString& message) override { messages << message; }
    QStringList errors, messages;
};

// Each test writes the local ini first, then opens the dialog, then drives it only through its
// widgets, the way a user would. Results are checked in the files and in the live settings object.
class OptionsDialogTest : public AppCoreTest {
protected:
    // Must be called before open(), because open() reads the files once into a new Settings
    // object.
    void writeLocal(const QByteArray& text) { dir.writeFile(QStringLiteral("Stavora.ini"), text); }

    // Each call loads a fresh Settings into the fixture member and builds the dialog over a
    // reference to it. The settings therefore outlive the dialog, which is declared later in the
    // test body. Empty questions leave every chooser callback unset.
    std::unique_ptr<TOptionsfrm> open(TOptionsfrm::Questions questions = {})
    {
        settings = loadSettings();
        auto dialog = std::make_unique<TOptionsfrm>(*settings, errors, nullptr, std::move(questions));
        dialog->show();
        dialog->activateWindow();
        // Key and mouse clicks only reach an active window, so the test waits for activation.
        // EXPECT rather than ASSERT lets a slow window manager still show the later failures.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }

    // Brings the page holding the widget to the front, as a user would.
    static void showPageOf(TOptionsfrm& d, QWidget* w)
    {
        // Selects whichever page contains the widget; if no page holds it, the current page is
        // left as it was.
        for (int i = 0; i < d.pages->count(); ++i)
            if (d.pages->widget(i)->isAncestorOf(w))
                d.pages->setCurrentIndex(i);
    }
    // Push buttons are clicked; boxes and choices take the space bar, as a
    // keyboard user ticks them.
    static void click(TOptionsfrm& d, QAbstractButton* b)
    {
        showPageOf(d, b);
        // A push button takes a mouse click. Check boxes and radio buttons take Space on focus,
        // which needs the page in front and the widget enabled, or the key has no effect.
        if (qobject_cast<QPushButton*>(b)) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }
    // Ctrl+A first selects the whole old text, so typing replaces it. Lines are joined with
    // Return, so "Flu\nCovid" becomes Ctrl+A, "Flu", Return, "Covid". An empty line presses Delete
    // to clear the selection instead.
    static void type(TOptionsfrm& d, QWidget* w, const QString& text)
    {
        showPageOf(d, w);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(w, Qt::Key_Return);
            if (lines[i].isEmpty())
                QTest::keyClick(w, Qt::Key_Delete);
            else
                QTest::keyClicks(w, lines[i]);
        }
    }
    // F2 opens the cell editor. The focus widget must then be a child of the table, or the edit
    // never started. A failed ASSERT here returns only from this helper, and the test continues
    // with the cell unedited. Return commits the edit through the table's normal path.
    static void editCell(TOptionsfrm& d, QTableWidget* t, int row, int column, const QString& text)
    {
        showPageOf(d, t);
        t->setFocus();
        t->setCurrentCell(row, column);
        QTest::keyClick(t, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != t && t->isAncestorOf(editor));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    QString local(const QString& section, const QString& key) const
    {
        return localIni().ReadString(section, key, QStringLiteral("<none>"));
    }

    // Declared before errors because the reporter is built over its address.
    RecordedMessages shown;
    ErrorReporter errors{&log, &shown};
    // Held by the fixture so the dialog's reference stays valid for the whole test.
    std::unique_ptr<Settings> settings;
};

// A local file with every key the dialog shows. Printer2 is left out so its row must fall back to
// a default name. Only Promptvar2Persists is set, so the three persist boxes start unticked,
// ticked, unticked.
const QByteArray FullFile = "[Defaults]\r\n"
                            "UseFDW=1\r\nclinsystemlogin=0\r\nTPPAutoopen=0\r\nTPPUseApptsLedger=0\r\nFDWspeed=3\r\n"
                            "DefaultHKaction=2\r\nLimitHotkeyscope=0\r\nsharehotkeys=0\r\nseparate_sites=1\r\n"
                            "suppressampm=1\r\nenforcereasonlookup=0\r\nHotkeyscopeitemcount=2\r\n"
                            "Hotkeyscopeitem1=SystmOne.exe\r\nHotkeyscopeitem2=notepad\r\n"
                            "AppointmentReasonExclusionitemcount=1\r\nAppointmentReasonExclusion1=Flu\r\n"
                            "Startminimised=1\r\nuseNHSno=0\r\nLabelDirectory=/labels\r\n"
                            "UpdateURL1=http://updates.test/u.inf\r\nFontName=Liberation Serif\r\nFontBold=1\r\n"
                            "FontItalic=1\r\nFontSize=14\r\nUseHospNo=1\r\ncloselabels=1\r\nAutocheckweb=0\r\n"
                            "updateid=7\r\nshowapimsg=0\r\n"
                            "[Printers]\r\nPrinter1=Labels\r\nPrinter3=Wristbands\r\n"
                            "[Variables]\r\nLVAR1=Surgery A\r\nSVAR2=Shared B\r\nPromptvar2Persists=1\r\n"
                            "[Users]\r\nDr*=Doctor\r\nNurse*=Nurse\r\n"
                            "[Promptvar1]\r\nPVAR0=one\r\nPVAR1=two\r\n";

// Checks each control against FullFile, changes every one through the keyboard or mouse, presses
// OK, and reads each key back from the local file.
TEST_F(OptionsDialogTest, EveryControlShowsTheFilesAndWritesBackOnOk)
{
    writeLocal(FullFile);
    auto d = open();

    // What the boxes show after the load.
    EXPECT_TRUE(d->cbFDW->isChecked());
    EXPECT_FALSE(d->cbClinSystemLogin->isChecked());
    EXPECT_TRUE(d->cbClinSystemLogin->isEnabled());
    EXPECT_FALSE(d->cbTPPAutoopen->isChecked());
    EXPECT_EQ(d->tbFDWspeed->value(), 3);
    // DefaultHKaction=2 selects the preview choice; choosing print later writes 1.
    EXPECT_TRUE(d->rbPreview->isChecked());
    EXPECT_FALSE(d->cbhotkeyscope->isChecked());
    // LimitHotkeyscope=0 leaves the scope list disabled, though it still shows both items.
    EXPECT_FALSE(d->mmHotkeyScope->isEnabled());
    EXPECT_EQ(d->mmHotkeyScope->toPlainText(), QStringLiteral("SystmOne.exe\nnotepad"));
    EXPECT_EQ(d->mmReasonExclusions->toPlainText(), QStringLiteral("Flu"));
    EXPECT_TRUE(d->cbStartMinimised->isChecked());
    EXPECT_TRUE(d->cbCloseLabels->isChecked());
    EXPECT_FALSE(d->cbAutocheckweb->isChecked());
    EXPECT_EQ(d->seUpdateID->value(), 7);
    EXPECT_EQ(d->edLabelDirectory->text(), QStringLiteral("/labels"));
    EXPECT_EQ(d->edUpdateURL->text(), QStringLiteral("http://updates.test/u.inf"));
    // The sample reads name, size with "pt", then "Bold " and "Italic " for each set flag, which
    // is why it ends in a space.
    EXPECT_EQ(d->lbFontSample->text(), QStringLiteral("Liberation Serif 14pt Bold Italic "));
    EXPECT_EQ(d->tblPrinterAliases->item(0, 1)->text(), QStringLiteral("Labels"));
    // Row 1 has no Printer2 key, so it shows the default name "Printer 2".
    EXPECT_EQ(d->tblPrinterAliases->item(1, 1)->text(), QStringLiteral("Printer 2"));
    EXPECT_EQ(d->tblPrinterAliases->item(2, 1)->text(), QStringLiteral("Wristbands"));
    // Arrays are zero-based while keys are one-based: edLVAR[0] is LVAR1 and edSVAR[1] is SVAR2.
    EXPECT_EQ(d->edLVAR[0]->text(), QStringLiteral("Surgery A"));
    EXPECT_EQ(d->edSVAR[1]->text(), QStringLiteral("Shared B"));
    EXPECT_TRUE(d->cbPVpersists[1]->isChecked());
    EXPECT_TRUE(d->cbUseHospNo->isChecked());
    ASSERT_EQ(d->Useralias->rowCount(), 2);
    EXPECT_EQ(d->Useralias->item(1, 0)->text(), QStringLiteral("Nurse*"));
    EXPECT_EQ(d->Useralias->item(1, 1)->text(), QStringLiteral("Nurse"));
    EXPECT_EQ(d->pages->currentIndex(), 0);
    EXPECT_FALSE(settings->SharedSettingsChanged);

    // Every box changed through its widget: ticks flipped...
    const struct {
        // Pointers to members let one table both drive the clicks and list the key each box
        // writes, with its value after a single flip.
        QCheckBox* TOptionsfrm::*box;
        const char* section;
        const char* key;
        const char* after;
    } boxes[] = {
        {&TOptionsfrm::cbClinSystemLogin, "Defaults", "clinsystemlogin", "1"},
        {&TOptionsfrm::cbTPPAutoopen, "Defaults", "TPPAutoopen", "1"},
        {&TOptionsfrm::cbTPPUseApptsLedger, "Defaults", "TPPUseApptsLedger", "1"},
        {&TOptionsfrm::cbhotkeyscope, "Defaults", "LimitHotkeyscope", "1"},
        {&TOptionsfrm::cbShareHotkeys, "Defaults", "sharehotkeys", "1"},
        {&TOptionsfrm::cbSeparateSites, "Defaults", "separate_sites", "0"},
        {&TOptionsfrm::cbSuppressAmPm, "Defaults", "suppressampm", "0"},
        {&TOptionsfrm::cbEnforceReasonLookup, "Defaults", "enforcereasonlookup", "1"},
        {&TOptionsfrm::cbStartMinimised, "Defaults", "Startminimised", "0"},
        {&TOptionsfrm::cbUseNHSno, "Defaults", "useNHSno", "1"},
        {&TOptionsfrm::cbCloseLabels, "defaults", "closelabels", "0"},
        {&TOptionsfrm::cbAutocheckweb, "defaults", "Autocheckweb", "1"},
        {&TOptionsfrm::cbShowApiMsg, "defaults", "showapimsg", "1"},
        {&TOptionsfrm::cbUseHospNo, "Defaults", "useHospno", "0"},
        {&TOptionsfrm::cbFDW, "Defaults", "UseFDW", "0"},
    };
    for (const auto& b : boxes)
        click(*d, (*d).*b.box);
    // Flipping all three persist boxes gives 1, 0, 1, the values checked under Variables below.
    for (QCheckBox* persists : d->cbPVpersists)
        click(*d, persists);
    // ...a choice, a spin box, the track bar, texts and tables edited.
    click(*d, d->rbPrint);
    // The spin box's 7 is selected and replaced by 3.
    type(*d, d->seUpdateID, QStringLiteral("3"));
    showPageOf(*d, d->tbFDWspeed);
    d->tbFDWspeed->setFocus();
    // One Right step moves the track bar from 3 to 4, the FDWspeed value expected below.
    QTest::keyClick(d->tbFDWspeed, Qt::Key_Right);
    type(*d, d->edLabelDirectory, QStringLiteral("/srv/labels"));
    type(*d, d->edUpdateURL, QStringLiteral("http://updates.test/v.inf"));
    type(*d, d->edLVAR[2], QStringLiteral("Room 3"));
    type(*d, d->edSVAR[0], QStringLiteral("Shared A"));
    // Two scope items are replaced by one, so the item count written becomes 1.
    type(*d, d->mmHotkeyScope, QStringLiteral("emis.exe"));
    type(*d, d->mmReasonExclusions, QStringLiteral("Flu\nCovid"));
    // Table rows are zero-based, so row 4 is written as Printer5.
    editCell(*d, d->tblPrinterAliases, 4, 1, QStringLiteral("Pharmacy"));
    editCell(*d, d->Useralias, 0, 1, QStringLiteral("Doctor on call"));
    EXPECT_FALSE(d->cbClinSystemLogin->isEnabled()) << "FrontDesk off disables the login box";

    // BitBtn1 is the OK button, as the Accepted result shows.
    QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(shown.errors.isEmpty()) << qPrintable(shown.errors.join('\n'));

    for (const auto& b : boxes)
        EXPECT_EQ(local(QLatin1String(b.section), QLatin1String(b.key)), QLatin1String(b.after)) << b.key;
    // Untouched values are checked as well: SVAR2, Printer1, Nurse*, PVAR1 and the font. A save
    // that dropped keys it did not change would fail here.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } texts[] = {
        {"Variables", "Promptvar1Persists", "1"},
        {"Variables", "Promptvar2Persists", "0"},
        {"Variables", "Promptvar3Persists", "1"},
        {"Defaults", "DefaultHKaction", "1"},
        {"defaults", "updateid", "3"},
        {"Defaults", "FDWspeed", "4"},
        {"Defaults", "LabelDirectory", "/srv/labels"},
        {"Defaults", "UpdateURL1", "http://updates.test/v.inf"},
        {"Variables", "LVAR3", "Room 3"},
        {"Variables", "SVAR1", "Shared A"},
        {"Variables", "SVAR2", "Shared B"},
        {"Defaults", "Hotkeyscopeitemcount", "1"},
        {"Defaults", "Hotkeyscopeitem1", "emis.exe"},
        {"Defaults", "AppointmentReasonExclusionitemcount", "2"},
        {"Defaults", "AppointmentReasonExclusion2", "Covid"},
        {"Printers", "Printer5", "Pharmacy"},
        {"Printers", "Printer1", "Labels"},
        {"Users", "Dr*", "Doctor on call"},
        {"Users", "Nurse*", "Nurse"},
        {"Promptvar1", "PVAR1", "two"},
        {"Defaults", "FontName", "Liberation Serif"},
        {"Defaults", "FontSize", "14"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(local(QLatin1String(t.section), QLatin1String(t.key)), QString::fromUtf8(t.value)) << t.key;
    EXPECT_FALSE(settings->SharedSettingsChanged);
    EXPECT_FALSE(settings->DoClinicalLogin == false) << "login is on again with FrontDesk off";
}

// Edits reach the settings object as they are made. Cancel leaves the file byte for byte as it
// was, yet keeps the edits in memory for the next OK.
TEST_F(OptionsDialogTest, CancelKeepsTheLiveListsForLookupsButWritesNothing)
{
    writeLocal(FullFile);
    auto d = open();
    // The snapshot is taken after opening, so only what happens during the edits and Cancel is
    // compared.
    const QByteArray before = dir.readFile(QStringLiteral("Stavora.ini"));

    // BitBtn3 adds an empty alias row, which becomes row 2.
    click(*d, d->BitBtn3); // Add
    editCell(*d, d->Useralias, 2, 0, QStringLiteral("Sister*"));
    editCell(*d, d->Useralias, 2, 1, QStringLiteral("Sister"));
    editCell(*d, d->Useralias, 0, 1, QStringLiteral("GP"));
    type(*d, d->edLVAR[0], QStringLiteral("Branch"));
    type(*d, d->mmReasonExclusions, QStringLiteral("Smear"));
    // Each edit serves at once.
    EXPECT_EQ(settings->AliasLookup(QStringLiteral("Sister Jones"), QString(), false), QStringLiteral("Sister"));
    EXPECT_EQ(settings->AliasLookup(QStringLiteral("Dr Who"), QString(), false), QStringLiteral("GP"));
    EXPECT_EQ(settings->FixedVariable(QStringLiteral("LVAR1")), QStringLiteral("Branch"));
    EXPECT_FALSE(settings->ReasonAllowed(QStringLiteral("Smear")));
    // Flu is no longer in the exclusion list, which now holds only Smear, so it is allowed.
    EXPECT_TRUE(settings->ReasonAllowed(QStringLiteral("Flu")));

    // BitBtn2 is Cancel, as the Rejected result shows.
    QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(dir.readFile(QStringLiteral("Stavora.ini")), before);
    EXPECT_EQ(settings->AliasLookup(QStringLiteral("Sister Jones"), QString(), false), QStringLiteral("Sister"));
    EXPECT_TRUE(settings->SharedSettingsChanged) << "the next OK writes them";

    // Opened again, the dialog is as it was left.
    d->show();
    EXPECT_EQ(d->Useralias->rowCount(), 3);
    EXPECT_EQ(d->edLVAR[0]->text(), QStringLiteral("Branch"));
}

// Setting row 1's pattern to "Dr*", which row 0 already holds, is refused. The cell, the live list
// and the lookup all keep "Nurse*".
TEST_F(OptionsDialogTest, ADuplicateFieldValueIsRefused)
{
    writeLocal(FullFile);
    auto d = open();
    editCell(*d, d->Useralias, 1, 0, QStringLiteral("Dr*"));
    EXPECT_EQ(d->Useralias->item(1, 0)->text(), QStringLiteral("Nurse*"));
    EXPECT_EQ(settings->Useralias().at(1).fieldValue, QStringLiteral("Nurse*"));
    EXPECT_EQ(settings->AliasLookup(QStringLiteral("Nurse Ratched"), QString(), false), QStringLiteral("Nurse"));
}

// SVAR values live in the file under SharedDirectory. Each OK asks SharedSaveQuestion once, and
// answering No writes SVAR1 to neither file.
TEST_F(OptionsDialogTest, SharedValuesElsewhereAreWrittenOnlyAfterYesAndNoAsksAgain)
{
    TempProgDir shared;
    writeLocal("[Defaults]\r\nSharedDirectory=" + shared.path().toUtf8() + "\r\n");
    auto d = open();
    type(*d, d->edSVAR[0], QStringLiteral("Everyone"));

    // A second ConfirmYesNo call, or a different question, would fail this expectation.
    EXPECT_CALL(ui, ConfirmYesNo(Settings::SharedSaveQuestion)).WillOnce(Return(false));
    QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    const IniFile sharedIni(shared.filePath(QStringLiteral("Stavora.ini")));
    EXPECT_EQ(sharedIni.ReadString(QStringLiteral("Variables"), QStringLiteral("SVAR1"), QStringLiteral("<none>")),
              QStringLiteral("<none>"));
    EXPECT_EQ(local(QStringLiteral("Variables"), QStringLiteral("SVAR1")), QStringLiteral("<none>"));
    ::testing::Mock::VerifyAndClearExpectations(&ui);

    // Nothing else changed, and the next OK asks again.
    d->show();
    EXPECT_CALL(ui, ConfirmYesNo(Settings::SharedSaveQuestion)).WillOnce(Return(true));
    QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(sharedIni.ReadString(QStringLiteral("Variables"), QStringLiteral("SVAR1"), QString()),
              QStringLiteral("Everyone"));
    // A successful shared write clears the pending flag.
    EXPECT_FALSE(settings->SharedSettingsChanged);
}

// The third question slot runs the prompt-list editor. Here it records the caption, checks the
// items it was given, adds "three" and returns whatever confirm holds at that moment.
TEST_F(OptionsDialogTest, PromptVariableButtonsMarkTheSharedValuesChangedEitherWay)
{
    writeLocal(FullFile);
    bool confirm = false;
    QStringList captions;
    auto d = open({{}, {}, [&](Tpromptvarfrm& editor) {
                       captions << editor.windowTitle();
                       EXPECT_EQ(editor.items(), (QStringList{"one", "two"}));
                       editor.ListBox1->addItem(QStringLiteral("three"));
                       return confirm;
                   },
                   {}});
    click(*d, d->btnPVAR[0]);
    // Even a cancelled edit sets the shared flag, while the list itself stays unchanged.
    EXPECT_TRUE(settings->SharedSettingsChanged) << "cancelled";
    EXPECT_EQ(settings->PromptList[0], (QStringList{"one", "two"}));
    settings->SharedSettingsChanged = false;
    confirm = true;
    click(*d, d->btnPVAR[0]);
    EXPECT_TRUE(settings->SharedSettingsChanged) << "confirmed";
    EXPECT_EQ(settings->PromptList[0], (QStringList{"one", "two", "three"}));
    // Button 0 edits the list shown as PVAR1 in both captions.
    EXPECT_EQ(captions, (QStringList{"Prompt variable PVAR1", "Prompt variable PVAR1"}));
    EXPECT_EQ(d->btnPVAR[2]->text(), QStringLiteral("   PVAR3"));

    QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    // Item keys count from zero (PVAR0=one, PVAR1=two), so the added third item is written as
    // PVAR2.
    EXPECT_EQ(local(QStringLiteral("Promptvar1"), QStringLiteral("PVAR2")), QStringLiteral("three"));
}

// No local file is written, so defaults apply; the colour chooser checks that the starting colour
// is black. The folder chooser answers "/chosen" for both folder buttons.
TEST_F(OptionsDialogTest, FontFoldersAndTheSharedFolderNotice)
{
    // Question slots in order: folder chooser, font chooser, prompt editor (unset here), colour
    // chooser.
    auto d = open({[](const QString&) { return QStringLiteral("/chosen"); },
                   [](const LabelFont& f) {
                       LabelFont g = f;
                       g.name = QStringLiteral("Liberation Mono");
                       g.size = 9;
                       g.bold = true;
                       return std::optional<LabelFont>(g);
                   },
                   {},
                   [](const QColor& current) {
                       EXPECT_EQ(current, QColor(Qt::black));
                       return QColor(0x12, 0x34, 0x56);
                   }});
    click(*d, d->Button1);
    // The bold flag added by the chooser appears in the sample; italic stays off.
    EXPECT_EQ(d->lbFontSample->text(), QStringLiteral("Liberation Mono 9pt Bold "));
    EXPECT_EQ(settings->Font.name, QStringLiteral("Liberation Mono")) << "new labels take it at once";
    // The colour button beside it: kept as 0x00BBGGRR, shown on the sample.
    click(*d, d->btnFontColour);
    // RGB 0x12, 0x34, 0x56 is stored with the bytes reversed as 0x563412.
    EXPECT_EQ(settings->Font.color, 0x563412);
    // Polishing first lets the style settle the palette before it is read.
    d->lbFontSample->ensurePolished();
    EXPECT_EQ(d->lbFontSample->palette().color(QPalette::WindowText), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(settings->Font.name, QStringLiteral("Liberation Mono")) << "the font stays";
    // What UseFDW does with SystmOne is said where it is set.
    EXPECT_TRUE(d->cbFDW->toolTip().contains(QStringLiteral("no appointments"))) << qPrintable(d->cbFDW->toolTip());
    click(*d, d->btnLabelDirectory);
    EXPECT_EQ(settings->LabelDirectory, QStringLiteral("/chosen"));
    // Choosing the shared folder shows the notice exactly once.
    EXPECT_CALL(ui, ShowInformation(Settings::SharedFolderNotice)).Times(1);
    click(*d, d->btnSharedSettings);
    EXPECT_EQ(settings->SharedDirectory, QStringLiteral("/chosen"));
    // SharedDirectory is stored at once, but SharedDir keeps the program folder until the next
    // start.
    EXPECT_EQ(settings->SharedDir, dir.progDir()) << "the new folder counts from the next start";
}

// Answering Yes while the shared folder does not exist sends one error naming the target. The
// local write still happens, and the dialog still closes as Accepted.
TEST_F(OptionsDialogTest, AFailedWriteIsShownAndTheDialogClosesAsAfterOk)
{
    // The shared folder is missing: the local values are written, the
    // shared write fails with the file named, and the dialog closes.
    const QString missing = dir.filePath(QStringLiteral("gone"));
    // The "gone" path under the test folder is never created.
    writeLocal("[Defaults]\r\nSharedDirectory=" + missing.toUtf8() + "\r\n");
    auto d = open();
    type(*d, d->edSVAR[0], QStringLiteral("Lost?"));
    // With no closelabels key the box starts unticked, so one click makes it 1.
    click(*d, d->cbCloseLabels);
    EXPECT_CALL(ui, ConfirmYesNo(Settings::SharedSaveQuestion)).WillOnce(Return(true));
    QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    ASSERT_EQ(shown.errors.size(), 1);
    EXPECT_TRUE(shown.errors[0].contains(QStringLiteral("Unable to write to ") + missing)) << qPrintable(shown.errors[0]);
    EXPECT_EQ(local(QStringLiteral("defaults"), QStringLiteral("closelabels")), QStringLiteral("1"));
    // The failed shared values stay pending, and the text stays in the box for the next OK.
    EXPECT_TRUE(settings->SharedSettingsChanged) << "kept for the next OK";
    EXPECT_EQ(d->edSVAR[0]->text(), QStringLiteral("Lost?"));
}

} // namespace
