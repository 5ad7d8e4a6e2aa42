// The two settings files: what a first start, a load and an OK read and
// write, in which keys, sections and spellings, and where.
#include "appcore_fixture.h"

#include <QFile>

namespace {

using ::testing::_;
using ::testing::Return;

using SettingsFilesTest = AppCoreTest;

// Gives a section's lines as "key=value" strings in file order, the form every expectation below
// compares against.
QStringList sectionValues(const IniFile& ini, const QString& section)
{
    return ini.ReadSectionValues(section);
}

TEST_F(SettingsFilesTest, FirstStartTakesDefaultsAndPicksTheUpdateGroupFromTheDay)
{
    const auto settings = makeSettings();
    QStringList folders;
    // Connected before LoadSettings, because the load itself emits the label folder.
    QObject::connect(settings.get(), &Settings::labelDirectoryApplied,
                     [&folders](const QString& folder) { folders.append(folder); });
    settings->LoadSettings();
    // The open and save dialogs start in the label folder from the load on.
    EXPECT_EQ(folders, QStringList{dir.progDir()});
    const Settings& s = *settings;
    EXPECT_FALSE(s.UseFDW);
    EXPECT_TRUE(s.clinsystemlogin);
    EXPECT_TRUE(s.DoClinicalLogin);
    EXPECT_TRUE(s.TPPAutoopen);
    EXPECT_TRUE(s.TPPUseApptsLedger);
    EXPECT_EQ(s.FDWspeed, 10);
    EXPECT_EQ(s.DefaultHKaction, 1);
    EXPECT_TRUE(s.LimitHotkeyscope);
    EXPECT_FALSE(s.closelabels);
    EXPECT_TRUE(s.sharehotkeys);
    EXPECT_FALSE(s.separate_sites);
    EXPECT_FALSE(s.suppressampm);
    EXPECT_TRUE(s.enforcereasonlookup);
    EXPECT_TRUE(s.Hotkeyscopeitems.isEmpty());
    EXPECT_TRUE(s.AppointmentReasonExclusions.isEmpty());
    EXPECT_FALSE(s.startminimised);
    EXPECT_TRUE(s.useNHSno);
    EXPECT_TRUE(s.Autocheckweb);
    EXPECT_TRUE(s.showapimsg);
    // With no file, both folders are the program folder, so the shared file is the local
    // Stavora.ini itself.
    EXPECT_EQ(s.LabelDirectory, dir.progDir());
    EXPECT_EQ(s.SharedDirectory, dir.progDir());
    EXPECT_EQ(s.SharedFileName(), dir.filePath(QStringLiteral("Stavora.ini")));
    // Only the ends of the default addresses are checked.
    EXPECT_TRUE(s.UpdateURL1.endsWith(QLatin1String("/updates/stavora/stavoraupdate.inf")));
    EXPECT_TRUE(s.supporturl.endsWith(QLatin1String("/support11.html")));
    EXPECT_EQ(s.PrinterAliases[0], QStringLiteral("Printer 1"));
    EXPECT_EQ(s.PrinterAliases[4], QStringLiteral("Printer 5"));
    EXPECT_EQ(s.LVAR, (std::array<QString, 3>{}));
    EXPECT_EQ(s.Font, LabelFont{});
    EXPECT_EQ(s.FontSampleText(), QStringLiteral("Arial 12pt "));
    EXPECT_TRUE(s.Useralias().isEmpty());
    EXPECT_EQ(s.SVAR(1), QString());
    EXPECT_EQ(s.PromptList, (std::array<QStringList, 3>{}));
    EXPECT_EQ(s.PromptvarPersists, (std::array<bool, 3>{}));
    EXPECT_FALSE(s.UseHospNo);
    // After a load nothing shared is pending and the loading flag is cleared again.
    EXPECT_FALSE(s.SharedSettingsChanged);
    EXPECT_FALSE(s.LoadingSettings);
    EXPECT_EQ(s.ControlsFromSettings().updateid, 5);

    // 15 June: group 15 div 4 + 2, written at once and alone.
    EXPECT_EQ(s.updateid, 5);
    // The first start writes just the update group: one section, spelled in lower case, holding
    // one key.
    EXPECT_EQ(localIni().ReadSections(), QStringList{QStringLiteral("defaults")});
    EXPECT_EQ(sectionValues(localIni(), QStringLiteral("defaults")), QStringList{QStringLiteral("updateid=5")});

    // Worked through the rule: days 1 and 3 give 0 + 2 = 2, days 4 and 7 give 1 + 2 = 3, day 8
    // gives 4, day 27 gives 6 + 2 = 8, and days 28 and 31 give 7 + 2 = 9.
    const struct {
        int day;
        int group;
    } days[] = {{1, 2}, {3, 2}, {4, 3}, {7, 3}, {8, 4}, {27, 8}, {28, 9}, {31, 9}};
    for (const auto& c : days) {
        // A fresh folder for each day, so no group stored by an earlier round is read.
        TempProgDir other;
        clock.setDate(QDate(2024, 1, c.day));
        EXPECT_EQ(loadSettings(other.progDir())->updateid, c.group) << "day " << c.day;
        // The default of -9 makes a missing key fail, so this shows the group was written, not
        // just chosen.
        EXPECT_EQ(IniFile(other.filePath(QStringLiteral("Stavora.ini"))).ReadInteger(QStringLiteral("Defaults"), QStringLiteral("updateid"), -9), c.group);
    }

    // A group once chosen stays, whatever the day; a stored -1 counts as none.
    clock.setDate(QDate(2024, 1, 30));
    // 0 and 7 are kept as stored; -1 counts as none, so day 30 gives 30 div 4 + 2 = 9.
    for (const auto& [stored, expected] : {std::pair{"0", 0}, std::pair{"7", 7}, std::pair{"-1", 9}}) {
        TempProgDir other;
        other.writeFile(QStringLiteral("Stavora.ini"), QByteArray("[defaults]\r\nupdateid=") + stored + "\r\n");
        EXPECT_EQ(loadSettings(other.progDir())->updateid, expected) << stored;
    }
}

TEST_F(SettingsFilesTest, SaveWritesEveryKeyInItsSectionOrderAndSpelling)
{
    auto s = makeSettings();
    s->updateid = 4;
    s->Hotkeyscopeitems = {QStringLiteral("pm.exe"), QStringLiteral("notepad.exe")};
    s->AppointmentReasonExclusions = {QStringLiteral("Flu clinic")};
    s->PrinterAliases[1] = QStringLiteral("Labels");
    s->LVAR[0] = QStringLiteral("Surgery");
    s->Font = LabelFont{QStringLiteral("Liberation Serif"), true, true, 255, 9};
    // A row is added before it is filled; setAliasRow returns true when the row is accepted.
    s->AddAliasRow();
    ASSERT_TRUE(s->setAliasRow(0, {QStringLiteral("smith*"), QStringLiteral("Dr Smith")}));
    // Prompt lists are numbered from 1 here: list 1 is written to [Promptvar1].
    s->PromptEditorClosed(1, QStringList{QStringLiteral("a"), QStringLiteral("b")});
    QStringList captions;
    QObject::connect(s.get(), &Settings::printerAliasApplied,
                     [&captions](int number, const QString& alias) { captions.append(QString::number(number) + alias); });
    s->SaveSettings(); // the shared file is the local one: no question
    EXPECT_FALSE(s->SharedSettingsChanged);
    // All five printers are signalled in order with their 1-based numbers, unchanged default names
    // included.
    EXPECT_EQ(captions, (QStringList{"1Printer 1", "2Labels", "3Printer 3", "4Printer 4", "5Printer 5"}));

    const IniFile ini = localIni();
    const QString p = dir.progDir();
    // Promptvar2 and Promptvar3 are absent because their lists are empty.
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Defaults", "Printers", "Variables", "Users", "Promptvar1"}));
    // The exact order and spelling matter: "Startminimised" and "useHospno" differ in case from
    // the field names, and DoClinicalLogin has no key of its own.
    EXPECT_EQ(sectionValues(ini, QStringLiteral("Defaults")),
              (QStringList{"UseFDW=0", "clinsystemlogin=1", "TPPAutoopen=1", "TPPUseApptsLedger=1", "FDWspeed=10",
                           "DefaultHKaction=1", "LimitHotkeyscope=1", "closelabels=0", "sharehotkeys=1",
                           "separate_sites=0", "suppressampm=0", "enforcereasonlookup=1", "Hotkeyscopeitemcount=2",
                           "Hotkeyscopeitem1=pm.exe", "Hotkeyscopeitem2=notepad.exe",
                           "AppointmentReasonExclusionitemcount=1", "AppointmentReasonExclusion1=Flu clinic",
                           "Startminimised=0", "useNHSno=1", "Autocheckweb=1", "updateid=4", "showapimsg=1",
                           "LabelDirectory=" + p, "SharedDirectory=" + p, "UpdateURL1=" + Settings::DefaultUpdateURL,
                           "FontName=Liberation Serif", "FontBold=1", "FontItalic=1", "FontColor=255", "FontSize=9",
                           "useHospno=0"}));
    EXPECT_EQ(sectionValues(ini, QStringLiteral("Printers")),
              (QStringList{"Printer1=Printer 1", "Printer2=Labels", "Printer3=Printer 3", "Printer4=Printer 4",
                           "Printer5=Printer 5"}));
    // Local and shared variables are written even when empty, followed by the three persist flags.
    EXPECT_EQ(sectionValues(ini, QStringLiteral("Variables")),
              (QStringList{"LVAR1=Surgery", "LVAR2=", "LVAR3=", "SVAR1=", "SVAR2=", "SVAR3=",
                           "Promptvar1Persists=0", "Promptvar2Persists=0", "Promptvar3Persists=0"}));
    EXPECT_EQ(sectionValues(ini, QStringLiteral("Users")), QStringList{"smith*=Dr Smith"});
    EXPECT_EQ(sectionValues(ini, QStringLiteral("Promptvar1")), (QStringList{"PVAR0=a", "PVAR1=b"}));
}

TEST_F(SettingsFilesTest, KeysMeetWhateverTheLetterCaseTheyAreWrittenIn)
{
    // Written by an OK under the program's spellings, read back under others.
    auto s = loadSettings();
    OptionsControls c = s->ControlsFromSettings();
    c.startminimised = true;
    c.closelabels = true;
    c.showapimsg = false;
    c.Autocheckweb = false;
    c.UseHospNo = true; // a shared value: it marks the shared values changed
    c.UseFDW = true;
    // DoClinicalLogin follows clinsystemlogin once the OK is applied, as the next check shows.
    c.clinsystemlogin = false;
    c.DefaultHKaction = 2;
    // c was copied before this call, yet the file below holds 17, so the speed set through
    // setFDWspeed is what gets saved.
    s->setFDWspeed(17);
    s->ApplyOk(c);
    EXPECT_FALSE(s->DoClinicalLogin);

    const auto back = loadSettings();
    EXPECT_TRUE(back->startminimised);
    EXPECT_TRUE(back->closelabels);
    EXPECT_FALSE(back->showapimsg);
    EXPECT_FALSE(back->Autocheckweb);
    EXPECT_TRUE(back->UseHospNo);
    EXPECT_TRUE(back->UseFDW);
    EXPECT_FALSE(back->clinsystemlogin);
    EXPECT_FALSE(back->DoClinicalLogin);
    EXPECT_EQ(back->DefaultHKaction, 2);
    // The SystmOne bridge reads the speed as "FDWSpeed".
    EXPECT_EQ(localIni().ReadInteger(QStringLiteral("DEFAULTS"), QStringLiteral("FDWSpeed"), -1), 17);
    // The program writes "useHospno", and it is read here as "UseHospNo".
    EXPECT_EQ(localIni().ReadString(QStringLiteral("Defaults"), QStringLiteral("UseHospNo"), {}), QStringLiteral("1"));

    // A file written by hand in other spellings reads the same.
    TempProgDir other;
    // Hand-written variants: section and key names in other cases, "$0F" and "0x10" as hex
    // numbers, a second [defaults] section holding updateid, and a prompt list whose key is not
    // PVARn.
    other.writeFile(QStringLiteral("Stavora.ini"),
                    "[DEFAULTS]\r\nSTARTMINIMISED=1\r\nclosElabels=1\r\nUSEHOSPNO=1\r\nhotkeyscopeITEMcount=1\r\n"
                    "HOTKEYSCOPEITEM1=pm.exe\r\nfdwspeed=$0F\r\nfontsize=0x10\r\n[defaults]\r\nUPDATEID=3\r\n"
                    "[users]\r\nJones=Dr Jones\r\n[PROMPTVAR2]\r\nx=North\r\n");
    const auto odd = loadSettings(other.progDir());
    EXPECT_TRUE(odd->startminimised);
    EXPECT_TRUE(odd->closelabels);
    EXPECT_TRUE(odd->UseHospNo);
    EXPECT_EQ(odd->Hotkeyscopeitems, QStringList{QStringLiteral("pm.exe")});
    // "$0F" reads as 15 and "0x10" as 16.
    EXPECT_EQ(odd->FDWspeed, 15);
    EXPECT_EQ(odd->Font.size, 16);
    EXPECT_EQ(odd->updateid, 3);
    EXPECT_EQ(odd->Useralias(), (QList<AliasRow>{{QStringLiteral("Jones"), QStringLiteral("Dr Jones")}}));
    // [PROMPTVAR2] fills the second list whatever its key is named.
    EXPECT_EQ(odd->PromptList[1], QStringList{QStringLiteral("North")});
}

TEST_F(SettingsFilesTest, SharedValuesGoToAnotherFolderOnlyWithTheUsersWord)
{
    TempProgDir shared;
    // The local file sends the shared values to another folder.
    dir.writeFile(QStringLiteral("Stavora.ini"), ("[Defaults]\r\nSharedDirectory=" + shared.path() + "\r\n").toUtf8());
    shared.writeFile(QStringLiteral("Stavora.ini"),
                     "[Users]\r\nGP?=General practice\r\n[Variables]\r\nSVAR1=Practice\r\nPromptvar2Persists=1\r\n"
                     "[Defaults]\r\nUseHospNo=1\r\n");
    auto s = loadSettings();
    EXPECT_EQ(s->SharedFileName(), shared.filePath(QStringLiteral("Stavora.ini")));
    // The ? in "GP?" matches the 1 in "GP1".
    EXPECT_EQ(s->AliasLookup(QStringLiteral("GP1"), {}, true), QStringLiteral("General practice"));
    EXPECT_EQ(s->SVAR(1), QStringLiteral("Practice"));
    // Promptvar2Persists sets the second flag, at index 1.
    EXPECT_EQ(s->PromptvarPersists, (std::array<bool, 3>{false, true, false}));
    EXPECT_TRUE(s->UseHospNo);
    EXPECT_FALSE(s->SharedSettingsChanged);

    // Changing a shared variable marks the shared values as changed.
    s->setSVAR(1, QStringLiteral("Leeds Practice"));
    EXPECT_TRUE(s->SharedSettingsChanged);
    const QByteArray sharedBefore = shared.readFile(QStringLiteral("Stavora.ini"));

    // No: the local values are written, the shared ones wait and are asked for again.
    EXPECT_CALL(ui, ConfirmYesNo(Settings::SharedSaveQuestion)).WillOnce(Return(false));
    s->LVAR[2] = QStringLiteral("Room 3");
    s->ApplyOk(s->ControlsFromSettings());
    // After No, the shared file is untouched, the local LVAR3 is written, and SVAR1 does not move
    // into the local file.
    EXPECT_EQ(shared.readFile(QStringLiteral("Stavora.ini")), sharedBefore);
    EXPECT_EQ(localIni().ReadString(QStringLiteral("Variables"), QStringLiteral("LVAR3"), {}), QStringLiteral("Room 3"));
    EXPECT_FALSE(localIni().ValueExists(QStringLiteral("Variables"), QStringLiteral("SVAR1")));
    EXPECT_TRUE(s->SharedSettingsChanged);
    ::testing::Mock::VerifyAndClearExpectations(&ui);

    // Yes at the next OK, with nothing else changed.
    EXPECT_CALL(ui, ConfirmYesNo(Settings::SharedSaveQuestion)).WillOnce(Return(true));
    s->ApplyOk(s->ControlsFromSettings());
    const IniFile sharedIni(s->SharedFileName());
    // After Yes, the whole shared set is written, including aliases and UseHospNo that did not
    // change, and nothing shared goes into the local file.
    EXPECT_EQ(sharedIni.ReadString(QStringLiteral("Variables"), QStringLiteral("SVAR1"), {}), QStringLiteral("Leeds Practice"));
    EXPECT_EQ(sectionValues(sharedIni, QStringLiteral("Users")), QStringList{"GP?=General practice"});
    EXPECT_EQ(sharedIni.ReadString(QStringLiteral("Defaults"), QStringLiteral("useHospno"), {}), QStringLiteral("1"));
    EXPECT_FALSE(s->SharedSettingsChanged);
    EXPECT_FALSE(localIni().SectionExists(QStringLiteral("Users")));
    ::testing::Mock::VerifyAndClearExpectations(&ui);

    // Then an OK that changes nothing shared asks nothing.
    s->ApplyOk(s->ControlsFromSettings());

    // A new shared folder and a new alias in one dialog: the folder counts
    // from the next start, the alias goes to the folder in use.
    TempProgDir next;
    // Changing the shared folder shows the notice, since it takes effect only at the next start.
    EXPECT_CALL(ui, ShowInformation(Settings::SharedFolderNotice));
    s->setSharedDirectory(next.path());
    s->AddAliasRow();
    ASSERT_TRUE(s->setAliasRow(1, {QStringLiteral("Flu*"), QStringLiteral("Influenza")}));
    // "gp?" is refused while row 0 holds "GP?".
    EXPECT_FALSE(s->setAliasRow(1, {QStringLiteral("gp?"), QStringLiteral("clash")})); // field values are unique
    EXPECT_CALL(ui, ConfirmYesNo(_)).WillOnce(Return(true));
    s->ApplyOk(s->ControlsFromSettings());
    // The new alias goes into the shared file still in use, and nothing is created in the new
    // folder.
    EXPECT_EQ(sectionValues(sharedIni, QStringLiteral("Users")), (QStringList{"GP?=General practice", "Flu*=Influenza"}));
    EXPECT_FALSE(QFile::exists(next.filePath(QStringLiteral("Stavora.ini"))));
    // Only the local file records the new folder, and the next load uses it.
    EXPECT_EQ(localIni().ReadString(QStringLiteral("Defaults"), QStringLiteral("SharedDirectory"), {}), next.path());
    EXPECT_EQ(loadSettings()->SharedFileName(), next.filePath(QStringLiteral("Stavora.ini")));
}

TEST_F(SettingsFilesTest, SharedFolderSpellingsNameOneFile)
{
    TempProgDir shared;
    shared.writeFile(QStringLiteral("Stavora.ini"), "[Variables]\r\nSVAR3=found\r\n");
    const struct {
        QString value;
        QString file;
    } cases[] = {
        {shared.path(), shared.filePath(QStringLiteral("Stavora.ini"))},
        {shared.path() + "/", shared.filePath(QStringLiteral("Stavora.ini"))},
        {shared.path() + "\\", shared.filePath(QStringLiteral("Stavora.ini"))},
        // Present but empty: the root folder.
        {QString(), QStringLiteral("/Stavora.ini")},
    };
    for (const auto& c : cases) {
        // A stored group keeps the load from choosing one by the day.
        dir.writeFile(QStringLiteral("Stavora.ini"), ("[Defaults]\r\nSharedDirectory=" + c.value + "\r\nupdateid=1\r\n").toUtf8());
        const auto s = loadSettings();
        EXPECT_EQ(s->SharedFileName(), c.file) << c.value.toStdString();
        // The root folder has no such file, so SVAR3 is empty there.
        EXPECT_EQ(s->SVAR(3), c.value.isEmpty() ? QString() : QStringLiteral("found"));
    }
}

TEST_F(SettingsFilesTest, ShortenedListKeepsItsOldLinesUnread)
{
    dir.writeFile(QStringLiteral("Stavora.ini"),
                  "[Defaults]\r\nHotkeyscopeitemcount=5\r\nHotkeyscopeitem1=a.exe\r\nHotkeyscopeitem2=b.exe\r\n"
                  "Hotkeyscopeitem3=c.exe\r\nHotkeyscopeitem4=d.exe\r\nHotkeyscopeitem5=e.exe\r\n"
                  "AppointmentReasonExclusionitemcount=2\r\nAppointmentReasonExclusion1=Flu\r\n"
                  "AppointmentReasonExclusion2=Smear\r\nupdateid=1\r\n");
    auto s = loadSettings();
    ASSERT_EQ(s->Hotkeyscopeitems.size(), 5);
    // Keeps the first two items and clears the other list.
    s->Hotkeyscopeitems = s->Hotkeyscopeitems.mid(0, 2);
    s->AppointmentReasonExclusions.clear();
    s->ApplyOk(s->ControlsFromSettings());

    const IniFile ini = localIni();
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Defaults"), QStringLiteral("Hotkeyscopeitemcount"), -1), 2);
    // Item 5 stays in the file after the count drops to 2, but it is no longer read.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Defaults"), QStringLiteral("Hotkeyscopeitem5"), {}), QStringLiteral("e.exe"));
    // A cleared list writes a count of 0.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Defaults"), QStringLiteral("AppointmentReasonExclusionitemcount"), -1), 0);
    const auto back = loadSettings();
    EXPECT_EQ(back->Hotkeyscopeitems, (QStringList{QStringLiteral("a.exe"), QStringLiteral("b.exe")}));
    EXPECT_TRUE(back->AppointmentReasonExclusions.isEmpty());
}

TEST_F(SettingsFilesTest, PromptListsAreRewrittenAsPvarZeroOnwards)
{
    // Keys in [Promptvar1] have any names; only their order in the file counts.
    dir.writeFile(QStringLiteral("Stavora.ini"),
                  "[Promptvar1]\r\nfirst=Red\r\nPVAR7=Green\r\nzz=Blue\r\n[Promptvar2]\r\nPVAR0=North\r\n"
                  "[Users]\r\nA=1\r\n[Defaults]\r\nupdateid=1\r\n");
    auto s = loadSettings();
    EXPECT_EQ(s->PromptList[0], (QStringList{"Red", "Green", "Blue"}));

    // A cancelled editor still counts as a change; an empty alias row is not kept.
    s->PromptEditorClosed(2, std::nullopt);
    // A cancelled editor for list 2 marks the shared values changed, although the list itself is
    // unchanged.
    EXPECT_TRUE(s->SharedSettingsChanged);
    s->PromptEditorClosed(1, QStringList{"Red", "Blue"});
    // An empty alias row is added but is not written: [Users] keeps only A=1.
    s->AddAliasRow();
    s->ApplyOk(s->ControlsFromSettings());

    const IniFile ini = localIni();
    // List 1 is renumbered from PVAR0, list 2 is written unchanged, and the empty list 3 never
    // gets a section.
    EXPECT_EQ(sectionValues(ini, QStringLiteral("Promptvar1")), (QStringList{"PVAR0=Red", "PVAR1=Blue"}));
    EXPECT_EQ(sectionValues(ini, QStringLiteral("Promptvar2")), QStringList{"PVAR0=North"});
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Promptvar3")));
    EXPECT_EQ(sectionValues(ini, QStringLiteral("Users")), QStringList{"A=1"});
    EXPECT_EQ(loadSettings()->PromptList[0], (QStringList{"Red", "Blue"}));
}

TEST_F(SettingsFilesTest, FolderThatCannotBeWrittenGivesUnableToWrite)
{
    // A plain file used as a folder, so every path under it fails.
    const QString plainFile = dir.writeFile(QStringLiteral("not-a-folder"), "x");
    // The slash lets file names be joined straight on, as with a real program folder.
    const QString blocked = plainFile + QLatin1Char('/');

    // The first start's one write fails; the load goes on (the shared file
    // and its alias table are read after it), and start-up says once that
    // the folder cannot be written.
    {
        auto s = makeSettings(blocked);
        int folderSignals = 0;
        QObject::connect(s.get(), &Settings::labelDirectoryApplied, [&folderSignals] { ++folderSignals; });
        EXPECT_NO_THROW(s->LoadSettings());
        EXPECT_FALSE(s->LoadingSettings);
        // The day's group is kept in memory though it could not be written, and the label folder
        // is still signalled once.
        EXPECT_EQ(s->updateid, 5);
        EXPECT_EQ(folderSignals, 1);
    }
    // An OK there fails at its first key.
    {
        // A fresh Settings that was never loaded: ApplyOk raises EIniFileException naming the full
        // path of the local file.
        auto s = makeSettings(blocked);
        try {
            s->ApplyOk(s->ControlsFromSettings());
            FAIL() << "no error";
        } catch (const EIniFileException& e) {
            EXPECT_EQ(e.message(), "Unable to write to " + blocked + "Stavora.ini");
        }
    }
    // A shared folder that cannot be written: the local keys are written,
    // the shared ones fail and stay pending.
    dir.writeFile(QStringLiteral("Stavora.ini"), ("[Defaults]\r\nSharedDirectory=" + plainFile + "/sub\r\nupdateid=1\r\n").toUtf8());
    auto s = loadSettings();
    // The shared file cannot be read, so the alias table stays empty.
    EXPECT_TRUE(s->Useralias().isEmpty());
    s->setSVAR(2, QStringLiteral("x"));
    // Yes, so the shared write is attempted.
    EXPECT_CALL(ui, ConfirmYesNo(_)).WillOnce(Return(true));
    try {
        s->ApplyOk(s->ControlsFromSettings());
        FAIL() << "no error";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.message(), "Unable to write to " + plainFile + "/sub/Stavora.ini");
    }
    // After the failed shared write, the shared values are still pending.
    EXPECT_TRUE(s->SharedSettingsChanged);
    // A FontSize of 12 in the local file shows that the local keys were written before the shared
    // write failed.
    EXPECT_EQ(localIni().ReadInteger(QStringLiteral("Defaults"), QStringLiteral("FontSize"), -1), 12);
}

} // namespace
