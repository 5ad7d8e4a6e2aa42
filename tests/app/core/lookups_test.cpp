// The settings lookups the label engine and the printing call: aliases,
// prompt variables, reason exclusions and the hot-key scope.
#include "appcore_fixture.h"

#include "platform/desktop/memory_desktop.h"

namespace {

using ::testing::Return;

class LookupsTest : public AppCoreTest {
protected:
    // Each test gets its own Settings, so the alias table, prompt values and scope set in one test
    // do not reach another.
    std::unique_ptr<Settings> settings = makeSettings();
};

TEST_F(LookupsTest, AliasLookupAppliesSuffixMasksAndEnforce)
{
    // Rows are tried in order, and masks match the whole candidate without regard to letter case.
    // "*" matches any run of characters, "?" one character, "[..]" a set and "[!..]" a negated
    // set.
    const QList<AliasRow> table = {
        {QStringLiteral("smith*"), QStringLiteral("Dr Smith")},
        {QStringLiteral("Jones?"), QString()},
        {QStringLiteral("Jones*"), QStringLiteral("never reached for JonesX")},
        {QStringLiteral("[FM]"), QStringLiteral("Sex")},
        {QStringLiteral("[!n-z]ain site"), QStringLiteral("Main")},
    };
    const struct {
        QList<AliasRow> rows;
        QString value;
        QString options;
        bool enforce;
        QString expected;
    } cases[] = {
        // "\M" adds the upper-cased suffix up to the next backslash.
        {table, "Smith", "\\MGP", false, "Dr Smith"},
        {table, "Smith", "\\mgp\\U", false, "Dr Smith"},
        {{{"SMITHGP", "exact"}}, "Smith", "\\mgp\\U", false, "exact"},
        {{{"SMITHGP", "exact"}}, "Smith", "\\Fdd\\Mgp", false, "exact"},
        {{{"Smith", "no suffix"}}, "Smith", "\\M", false, "no suffix"},
        // No row matches: the candidate itself, or nothing when enforced.
        {table, "Brown", "\\MGP", false, "BrownGP"},
        {table, "Brown", "\\MGP", true, ""},
        {{}, "Brown", "", false, "Brown"},
        {{}, "Brown", "\\U", true, ""},
        {{}, "", "", false, ""},
        // The first matching row decides, even when its alias is empty.
        {table, "JonesX", "", false, "JonesX"},
        {table, "JonesX", "", true, ""},
        {table, "JonesXY", "", false, "never reached for JonesX"},
        // Sets, negated sets and letter case.
        {table, "f", "", false, "Sex"},
        {table, "Main Site", "", false, "Main"},
        {table, "Bain site", "", false, "Main"},
        {table, "Main site", "\\Mx", false, "Main siteX"},
        {table, "Rain site", "", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.value + QLatin1Char('|') + c.options).toStdString());
        settings->setUseralias(c.rows);
        EXPECT_EQ(settings->AliasLookup(c.value, c.options, c.enforce), c.expected);
    }
}

TEST_F(LookupsTest, InvalidMaskFailsTheLookupsThatReachIt)
{
    settings->setUseralias({{QStringLiteral("Smith"), QStringLiteral("Dr Smith")},
                            {QStringLiteral("[abc"), QStringLiteral("broken")},
                            {QStringLiteral("Brown"), QStringLiteral("Dr Brown")}});
    // "smith" matches the first row before the broken mask is reached, so it succeeds.
    EXPECT_EQ(settings->AliasLookup(QStringLiteral("smith"), {}, false), QStringLiteral("Dr Smith"));
    try {
        // "Brown" must pass the second row, whose unclosed set raises EMaskException with the mask
        // and position 5, one past its four characters.
        settings->AliasLookup(QStringLiteral("Brown"), {}, false);
        FAIL() << "no error";
    } catch (const EMaskException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'[abc' is an invalid mask at (5)"));
    }
}

TEST_F(LookupsTest, PromptVariableIsAskedOncePerPrintUnlessItPersists)
{
    // PromptList[0] belongs to PVAR1 and PromptList[1] to PVAR2.
    settings->PromptList[0] = {QStringLiteral("Red"), QStringLiteral(""), QStringLiteral("Blue")};
    settings->PromptList[1] = {QStringLiteral("North")};
    settings->setUseralias({{QStringLiteral("BlueGP"), QStringLiteral("Navy")}});
    const QStringList pvar1 = settings->PromptList[0];

    // Three elements use PVAR1 in one print: one question.
    EXPECT_CALL(ui, SelectPromptValue(pvar1)).WillOnce(Return(2));
    for (int element = 0; element < 3; ++element)
        EXPECT_EQ(settings->ResolvePromptVariable(TEFieldtype::PVAR1, QStringLiteral("\\Mgp")), QStringLiteral("Navy"));
    EXPECT_EQ(settings->PromptValue[0], QStringLiteral("Blue"));
    ::testing::Mock::VerifyAndClearExpectations(&ui);

    // The next print asks again; with the flag set it does not, until cleared.
    settings->ClearPromptValuesForPrint();
    EXPECT_FALSE(settings->AnyPromptValue());
    EXPECT_CALL(ui, SelectPromptValue(pvar1)).WillOnce(Return(0));
    EXPECT_EQ(settings->ResolvePromptVariable(TEFieldtype::PVAR1, {}), QStringLiteral("Red"));
    ::testing::Mock::VerifyAndClearExpectations(&ui);

    settings->PromptvarPersists[0] = true;
    settings->ClearPromptValuesForPrint();
    EXPECT_EQ(settings->ResolvePromptVariable(TEFieldtype::PVAR1, {}), QStringLiteral("Red"));
    // ClearPromptValues forgets even a persisting value.
    settings->ClearPromptValues();
    EXPECT_CALL(ui, SelectPromptValue(pvar1)).WillOnce(Return(0));
    EXPECT_EQ(settings->ResolvePromptVariable(TEFieldtype::PVAR1, {}), QStringLiteral("Red"));
    ::testing::Mock::VerifyAndClearExpectations(&ui);

    // An empty entry is remembered as nothing, so the next use asks again.
    settings->ClearPromptValues();
    // Index 1 is the empty entry. An empty value counts as nothing chosen, so each of the two uses
    // asks.
    EXPECT_CALL(ui, SelectPromptValue(pvar1)).Times(2).WillRepeatedly(Return(1));
    EXPECT_EQ(settings->ResolvePromptVariable(TEFieldtype::PVAR1, {}), QString());
    EXPECT_EQ(settings->ResolvePromptVariable(TEFieldtype::PVAR1, {}), QString());

    // The variables are separate; other kinds ask nothing and give nothing.
    EXPECT_CALL(ui, SelectPromptValue(QStringList{QStringLiteral("North")})).WillOnce(Return(0));
    EXPECT_EQ(settings->ResolvePromptVariable(TEFieldtype::PVAR2, {}), QStringLiteral("North"));
    // LVAR1 and Surname are not prompt variables: they give an empty result, and no question is
    // expected for them.
    EXPECT_EQ(settings->ResolvePromptVariable(TEFieldtype::LVAR1, {}), QString());
    EXPECT_EQ(settings->ResolvePromptVariable(TEFieldtype::Surname, {}), QString());
}

TEST_F(LookupsTest, PromptClosedWithoutAChoiceFailsAndRemembersNothing)
{
    for (const QStringList& values : {QStringList{QStringLiteral("a"), QStringLiteral("b")}, QStringList{}}) {
        settings->PromptList[2] = values;
        // A selector returning -1 means it was closed without a choice. With or without entries,
        // this raises EStringListError naming index -1, and PromptValue[2], which belongs to
        // PVAR3, stays empty so the next use asks again.
        EXPECT_CALL(ui, SelectPromptValue(values)).WillOnce(Return(-1));
        try {
            settings->ResolvePromptVariable(TEFieldtype::PVAR3, {});
            FAIL() << "no error";
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("List index out of bounds (-1)"));
            EXPECT_EQ(e.className(), QStringLiteral("EStringListError"));
        }
        EXPECT_TRUE(settings->PromptValue[2].isEmpty());
    }
}

TEST_F(LookupsTest, ReasonsOccurringInTheExclusionTextAreNotAllowed)
{
    settings->AppointmentReasonExclusions = {QStringLiteral("Flu clinic"), QStringLiteral("Smear")};
    const struct {
        QString reason;
        bool allowed;
    } cases[] = {
        {"Flu", false},          {"flu clinic", false},    {"clinic", false},
        {"FLU CLINIC", false},   {"clinic\r\nSmear", false}, {"", true},
        {"Smear test", true},    {"Diabetes", true},       {"Flu clinics", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settings->ReasonAllowed(c.reason), c.allowed) << c.reason.toStdString();

    settings->AppointmentReasonExclusions.clear();
    EXPECT_TRUE(settings->ReasonAllowed(QStringLiteral("Flu")));
    // Every call logs one heading: nine cases plus the call after clearing gives ten lines.
    EXPECT_EQ(logMessages().size(), int(std::size(cases)) + 1);
    EXPECT_EQ(logMessages().constFirst(), QStringLiteral("Checking Reason Exclusions"));
}

TEST_F(LookupsTest, HotkeyScopeAllowsProgramsNamedInTheScopeText)
{
    auto desktop = std::make_unique<MemoryDesktop>();
    MemoryDesktop& d = *desktop;
    // The in-memory desktop stands in for the real one while the ScopedDesktop lives; the helper
    // adds a process and one window owned by it.
    ScopedDesktop scoped(std::move(desktop));
    const auto program = [&d](ProcessId pid, const QString& path) {
        d.addProcess(pid, path);
        return d.addWindow(QStringLiteral("window of %1").arg(pid), {}, pid);
    };
    const WindowId premiere = program(10, QStringLiteral("/opt/premiere/PREMIEREMAIN.EXE"));
    const WindowId main = program(11, QStringLiteral("/usr/bin/main.exe"));
    const WindowId other = program(12, QStringLiteral("/opt/Premiere.exe"));
    const WindowId nameless = program(13, QString());

    const struct {
        QStringList scope;
        bool limit;
        WindowId front;
        bool allowed;
    } cases[] = {
        {{"Premieremain.exe"}, true, premiere, true},
        {{"Premieremain.exe"}, true, main, true}, // "main.exe" occurs in the text
        {{"Premieremain.exe"}, true, other, false},
        {{"Premieremain.exe"}, true, nameless, false},
        {{"notepad.exe", "Premiere.exe"}, true, other, true},
        {{}, true, premiere, false},
        {{}, false, premiere, true},
        {{}, false, nameless, true},
    };
    for (const auto& c : cases) {
        settings->Hotkeyscopeitems = c.scope;
        settings->LimitHotkeyscope = c.limit;
        ASSERT_TRUE(d.setForegroundWindow(c.front));
        EXPECT_EQ(settings->HotkeyScopeAllows(), c.allowed) << c.scope.join(',').toStdString() << " " << c.front;
    }
    const QStringList messages = logMessages();
    // Each check: the heading, the program's name, and its window and process for support.
    ASSERT_EQ(messages.size(), 3 * int(std::size(cases)));
    EXPECT_EQ(messages[0], QStringLiteral("Checking hotkey scope"));
    EXPECT_EQ(messages[1], QStringLiteral("Currentapp =  PREMIEREMAIN.EXE"));
    EXPECT_EQ(messages[2], QStringLiteral("Window in front 0x%1: process 10 by _NET_WM_PID, program "
                                          "/opt/premiere/PREMIEREMAIN.EXE").arg(premiere, 0, 16));
    EXPECT_EQ(messages[4], QStringLiteral("Currentapp =  main.exe"));

    // No window or no process in front: nothing to name, so only an open
    // scope lets the key act.
    const WindowId orphan = d.addWindow(QStringLiteral("xmessage"), {}, 0);
    const WindowId gone = program(14, QStringLiteral("/usr/bin/closing"));
    ASSERT_TRUE(d.setForegroundWindow(gone));
    d.removeWindow(gone);
    for (WindowId front : {WindowId(0), orphan}) {
        if (front) {
            ASSERT_TRUE(d.setForegroundWindow(front));
        }
        settings->LimitHotkeyscope = false;
        EXPECT_TRUE(settings->HotkeyScopeAllows()) << front;
        EXPECT_TRUE(logMessages().contains(QStringLiteral("Currentapp =  ")));
        settings->LimitHotkeyscope = true;
        EXPECT_FALSE(settings->HotkeyScopeAllows()) << front;
    }

    // A program that cannot be looked into: an open scope still lets the
    // key act; a limited one passes the error to its caller.
    d.denyProcess(12);
    ASSERT_TRUE(d.setForegroundWindow(other));
    settings->LimitHotkeyscope = false;
    EXPECT_TRUE(settings->HotkeyScopeAllows());
    EXPECT_EQ(logMessages().constLast(),
              QStringLiteral("Currentapp not found: System Error. Code: 5. Access is denied"));
    settings->LimitHotkeyscope = true;
    EXPECT_THROW(settings->HotkeyScopeAllows(), EOSError);
    EXPECT_EQ(logMessages().constLast(), QStringLiteral("Checking hotkey scope"));
}

TEST_F(LookupsTest, FixedVariablesAreTheBoxesTexts)
{
    settings->LVAR = {QStringLiteral("Surgery A"), QString(), QStringLiteral("Room 3")};
    settings->setSVAR(2, QStringLiteral("Leeds"));
    // LVARn reads the n-th entry of LVAR, counting from 1. SVAR1 was never set, and PVAR1 is not a
    // fixed variable, so both give empty text.
    EXPECT_EQ(settings->FixedVariable(QStringLiteral("LVAR1")), QStringLiteral("Surgery A"));
    EXPECT_EQ(settings->FixedVariable(QStringLiteral("LVAR3")), QStringLiteral("Room 3"));
    EXPECT_EQ(settings->FixedVariable(QStringLiteral("SVAR2")), QStringLiteral("Leeds"));
    EXPECT_EQ(settings->FixedVariable(QStringLiteral("SVAR1")), QString());
    EXPECT_EQ(settings->FixedVariable(QStringLiteral("PVAR1")), QString());
}

} // namespace
