// Settings files that were edited by hand, cut short or corrupted load with
// the defaults and never stop the program.
#include "appcore_fixture.h"

#include <functional>

namespace {

using SettingsBadInputTest = AppCoreTest;

// Each case writes one Stavora.ini into a fresh folder, loads it, checks the loaded fields, then
// saves them again through ApplyOk; no step may raise.
TEST_F(SettingsBadInputTest, OddFilesLoadWithTheDefaults)
{
    // 100000 characters; the checks below expect such values to come back cut to
    // IniFile::MaxValueLength.
    const QByteArray longValue(100000, 'x');
    const struct {
        const char* name;
        QByteArray file;
        std::function<void(const Settings&)> check;
    } cases[] = {
        {"empty file", "", [](const Settings& s) {
             // An empty file gives the same speed and update group as a first start.
             EXPECT_EQ(s.FDWspeed, 10);
             EXPECT_EQ(s.updateid, 5);
         }},
        {"empty values",
         "[Defaults]\nFDWspeed=\nDefaultHKaction=\nHotkeyscopeitemcount=\nLimitHotkeyscope=\nFontName=\nFontSize=\n"
         "[Variables]\nSVAR1=\n",
         [](const Settings& s) {
             // Empty numbers and flags fall back to their defaults, while an empty FontName is
             // kept as the stored text.
             EXPECT_EQ(s.FDWspeed, 10);
             EXPECT_EQ(s.DefaultHKaction, 1);
             EXPECT_TRUE(s.Hotkeyscopeitems.isEmpty());
             EXPECT_TRUE(s.LimitHotkeyscope);
             EXPECT_EQ(s.Font.name, QString()); // present but empty: the stored text
             EXPECT_EQ(s.Font.size, 12);
         }},
        {"numbers that do not parse",
         "[Defaults]\nFDWspeed=fast\nDefaultHKaction=1.5\nFontSize=twelve\nFontColor=0xZZ\nUseFDW=yes\n"
         "Hotkeyscopeitemcount=two\nHotkeyscopeitem1=a.exe\nFDWspeed=3\n[defaults]\nupdateid=abc\n",
         [](const Settings& s) {
             EXPECT_EQ(s.FDWspeed, 10); // the first of two keys counts
             EXPECT_EQ(s.DefaultHKaction, 1);
             EXPECT_EQ(s.Font.size, 12);
             // "0xZZ" does not parse, so the colour is 0 rather than a partly read number.
             EXPECT_EQ(s.Font.color, 0);
             // "yes" is not taken as true.
             EXPECT_FALSE(s.UseFDW);
             // The count "two" does not parse, so no item is read, even though Hotkeyscopeitem1 is
             // present.
             EXPECT_TRUE(s.Hotkeyscopeitems.isEmpty());
             // "abc" under the lower-case [defaults] does not parse, so the group is chosen as on
             // a first start.
             EXPECT_EQ(s.updateid, 5);
         }},
        {"numbers out of range",
         "[Defaults]\nFDWspeed=99999999999\nFontSize=-2147483649\nDefaultHKaction=0\nsuppressampm=-1\n"
         "closelabels=2\n[defaults]\nupdateid=2147483647\n",
         [](const Settings& s) {
             // 99999999999 does not fit in an int, so the default 10 stays instead of clamping to
             // 20 as the case below does.
             EXPECT_EQ(s.FDWspeed, 10);
             // -2147483649 is one below the int minimum, so the font size keeps its default of 12.
             EXPECT_EQ(s.Font.size, 12);
             // An action of 0 is refused and the default 1 is kept.
             EXPECT_EQ(s.DefaultHKaction, 1);
             // -1 and 2 are both nonzero and both read as true.
             EXPECT_TRUE(s.suppressampm);
             EXPECT_TRUE(s.closelabels);
             EXPECT_EQ(s.updateid, 2147483647);
             // The loaded field keeps the stored int maximum, but the controls built from the
             // settings show 9.
             EXPECT_EQ(s.ControlsFromSettings().updateid, 9);
         }},
        {"speed beyond the track bar", "[Defaults]\nFDWspeed=500\n",
         [](const Settings& s) { EXPECT_EQ(s.FDWspeed, 20); }},
        {"negative speed", "[Defaults]\nFDWspeed=-4\n", [](const Settings& s) { EXPECT_EQ(s.FDWspeed, 0); }},
        {"negative counts",
         "[Defaults]\nHotkeyscopeitemcount=-5\nHotkeyscopeitem1=a.exe\nAppointmentReasonExclusionitemcount=-1\n"
         "AppointmentReasonExclusion1=Flu\n",
         [](const Settings& s) {
             // A negative count reads no items, not even an item 1 that is present.
             EXPECT_TRUE(s.Hotkeyscopeitems.isEmpty());
             EXPECT_TRUE(s.AppointmentReasonExclusions.isEmpty());
         }},
        {"a count of a million",
         "[Defaults]\nHotkeyscopeitemcount=1000000\nHotkeyscopeitem1=a.exe\nHotkeyscopeitem03=not this\n"
         "Hotkeyscopeitem3=c.exe\nHotkeyscopeitem1000001=nor this\nAppointmentReasonExclusionitemcount=2147483647\n",
         [](const Settings& s) {
             // A count of a million reads items 1 to 3 with the missing item 2 as an empty string;
             // "03" is not read as item 3, and 1000001 lies beyond the count.
             EXPECT_EQ(s.Hotkeyscopeitems, (QStringList{"a.exe", "", "c.exe"}));
             // A count at the int maximum with no item keys gives an empty list.
             EXPECT_TRUE(s.AppointmentReasonExclusions.isEmpty());
         }},
        {"duplicate keys and sections",
         "[Users]\nsmith=First\nSMITH=Second\n[Promptvar1]\nPVAR0=a\nPVAR0=b\n[users]\njones=J\n[Defaults]\n"
         "Printer1=not here\n[Printers]\nPrinter1=Front desk\nprinter1=ignored\n",
         [](const Settings& s) {
             // SMITH repeats smith in another letter case, so the first value wins; the later
             // [users] joins the same section, so jones follows.
             EXPECT_EQ(s.Useralias(), (QList<AliasRow>{{"smith", "First"}, {"jones", "J"}}));
             // Of two PVAR0 keys only the first is read.
             EXPECT_EQ(s.PromptList[0], QStringList{"a"});
             // Printer1 under [Defaults] is not an alias; of the two [Printers] spellings the
             // first wins.
             EXPECT_EQ(s.PrinterAliases[0], QStringLiteral("Front desk"));
         }},
        {"very long lines",
         "[Defaults]\nLabelDirectory=" + longValue + "\nHotkeyscopeitemcount=1\nHotkeyscopeitem1=" + longValue +
             "\n" + longValue + "\n[Variables]\nLVAR1=" + longValue + "\n",
         [](const Settings& s) {
             // The directory, the list item and the variable are each cut to the maximum length;
             // the bare long line without "=" sets nothing.
             EXPECT_EQ(s.LabelDirectory.size(), IniFile::MaxValueLength);
             EXPECT_EQ(s.Hotkeyscopeitems.value(0).size(), IniFile::MaxValueLength);
             EXPECT_EQ(s.LVAR[0].size(), IniFile::MaxValueLength);
         }},
        {"binary junk and stray lines",
         QByteArray("\xff\xfe\x00[Defaults\n=5\n[]\nFDWspeed==7\n\x01\x02\n[Defaults]\nseparate_sites=1\n", 62),
         [](const Settings& s) {
             // None of the broken lines sets a value; "FDWspeed==7" gives the text "=7", which
             // does not parse, so the speed stays 10.
             EXPECT_EQ(s.FDWspeed, 10);
             // A well-formed [Defaults] after the junk is still read.
             EXPECT_TRUE(s.separate_sites);
         }},
        {"a shared folder that is not there", "[Defaults]\nSharedDirectory=/nonexistent/stavora/shared\n",
         [](const Settings& s) {
             // A missing shared folder leaves the aliases, shared variables, prompt lists and
             // UseHospNo at their empty defaults without raising.
             EXPECT_TRUE(s.Useralias().isEmpty());
             EXPECT_EQ(s.SVAR(1), QString());
             EXPECT_TRUE(s.PromptList[0].isEmpty());
             EXPECT_FALSE(s.UseHospNo);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no case reads a file left by an earlier one.
        TempProgDir other;
        other.writeFile(QStringLiteral("Stavora.ini"), c.file);
        auto s = makeSettings(other.progDir());
        // An ASSERT failure here ends the whole test, so the later cases do not run.
        ASSERT_NO_THROW(s->LoadSettings());
        c.check(*s);
        // What was loaded saves again.
        ASSERT_NO_THROW(s->ApplyOk(s->ControlsFromSettings()));
    }
}

} // namespace
