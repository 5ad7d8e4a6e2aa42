// The substitution as a whole: prompt variables asked once per print, values
// that fail, re-entry from a nested message loop, and texts of any content.

#include "fake_field_host.h"
#include "label/fields.h"
#include "label/standalonehost.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// The tokens cannot reach the clinical reads: the patient comes from the
// print's snapshot alone. A host of both roads has one of each seam.
static_assert(!std::is_convertible_v<FieldHost*, ClinicalSource*>);
static_assert(!std::is_convertible_v<StandaloneFieldHost*, PrintHost*>);
static_assert(std::is_convertible_v<StandaloneHost*, LogSink*> && std::is_convertible_v<StandaloneHost*, PrintSettings*> &&
              std::is_convertible_v<StandaloneHost*, UserPrompts*> && std::is_convertible_v<StandaloneHost*, CurrentUserSource*>);

QString parse(FieldEngine& engine, const QString& text)
{
    QString out;
    engine.ParseFields(text, TEFieldtype::None, out);
    return out;
}

// One print of a label: three elements use PVAR1, one PVAR2, each drawn for
// two copies.
void printLabel(FakeFieldHost& host, FieldEngine& engine, QStringList& drawn)
{
    host.ClearPromptValuesForPrint();
    const QString elements[] = {QStringLiteral("To: [PVAR1]"), QStringLiteral("[PVAR1 \"\\U\"] / [PVAR2]"),
                                QStringLiteral("[SURNAME] [PVAR1]")};
    for (int copy = 0; copy < 2; ++copy)
        for (const QString& e : elements)
            drawn << parse(engine, e);
}

TEST(PromptVariables, AskedOncePerPrintAndKeptWhileTheyPersist)
{
    FakeFieldHost host;
    FieldEngine engine(host, host.data);
    int round = 0;
    host.answer = [&round](int i) { return std::optional<QString>(QStringLiteral("Room%1-%2").arg(i + 1).arg(round)); };

    QStringList drawn;
    printLabel(host, engine, drawn);
    EXPECT_EQ(host.asked[0], 1);
    EXPECT_EQ(host.asked[1], 1);
    EXPECT_EQ(drawn.mid(0, 3), (QStringList{"To: Room1-0", "ROOM1-0 / Room2-0", "Smith Room1-0"}));
    EXPECT_EQ(drawn.mid(3), drawn.mid(0, 3));

    // PVAR1 persists: the next print asks for PVAR2 alone.
    host.persists[0] = true;
    ++round;
    drawn.clear();
    printLabel(host, engine, drawn);
    EXPECT_EQ(host.asked[0], 1);
    EXPECT_EQ(host.asked[1], 2);
    EXPECT_EQ(drawn[1], QStringLiteral("ROOM1-0 / Room2-1"));

    // Clearing the remembered answers asks again.
    host.remembered[0].clear();
    ++round;
    drawn.clear();
    printLabel(host, engine, drawn);
    EXPECT_EQ(host.asked[0], 2);
    EXPECT_EQ(drawn[0], QStringLiteral("To: Room1-2"));
    EXPECT_TRUE(host.log.isEmpty());
}

TEST(PromptVariables, UnansweredPromptLeavesTheValueEmptyAndAsksAgain)
{
    FakeFieldHost host;
    FieldEngine engine(host, host.data);
    int calls = 0;
    host.answer = [&calls](int) -> std::optional<QString> {
        if (++calls == 1)
            return std::nullopt; // closed without choosing
        return QStringLiteral("Later");
    };
    EXPECT_EQ(parse(engine, QStringLiteral("a[PVAR1]b[PVAR1]c")), QStringLiteral("abLaterc"));
    EXPECT_EQ(host.asked[0], 2);
    EXPECT_EQ(host.log, QStringList{QStringLiteral("Error in Decodefield")});

    // An empty entry chosen is not remembered, so the next token asks again.
    host.ClearPromptValuesForPrint();
    host.answer = [](int) { return std::optional<QString>(QString()); };
    EXPECT_EQ(parse(engine, QStringLiteral("[PVAR2]-[PVAR2]")), QStringLiteral("-"));
    EXPECT_EQ(host.asked[1], 2);
}

TEST(FailingValues, LoggedOnceEachAndTheRestOfTheTextGoesOn)
{
    FakeFieldHost host;
    host.setPatientField("Sex", "BADMASK");
    host.load(2); // the third appointment has an impossible date and time
    FieldEngine engine(host, host.data);

    EXPECT_EQ(parse(engine, QStringLiteral("[SEX \"\\U\"]<[APDATE]>[APTIME \"\\S\"]>[SURNAME \"\\U\"]")),
              QStringLiteral("<>>SMITH"));
    EXPECT_EQ(host.log, QStringList(3, QStringLiteral("Error in Decodefield")));

    // The element's own field fails the same way and leaves the output as it was.
    QString out = QStringLiteral("kept");
    engine.Decodefield(TEFieldtype::ApDate, QString(), out);
    EXPECT_EQ(out, QStringLiteral("kept"));
    EXPECT_EQ(host.log.size(), 4);
}

TEST(FailingValues, AnUnwritableLogCostsOnlyTheFailingValue)
{
    FakeFieldHost host;
    host.setPatientField("Sex", "BADMASK");
    host.load();
    host.failLog = true;
    FieldEngine engine(host, host.data);
    EXPECT_EQ(parse(engine, QStringLiteral("[SEX]|[SURNAME]")), QStringLiteral("|Smith"));
}

TEST(Reentry, NestedSubstitutionReturnsAtOnceAndTheOuterOneFinishes)
{
    FakeFieldHost host;
    FieldEngine engine(host, host.data);
    QString nestedText = QStringLiteral("untouched");
    QString nestedKind = QStringLiteral("untouched");
    bool busyInside = false;
    host.duringPrompt = [&] {
        busyInside = engine.SubstitutionBusy();
        engine.ParseFields(QStringLiteral("[SURNAME]"), TEFieldtype::None, nestedText);
        engine.ParseFields(QString(), TEFieldtype::Surname, nestedKind);
        engine.ParseFields(QStringLiteral("[PVAR1]"), TEFieldtype::None, nestedText);
    };

    EXPECT_EQ(parse(engine, QStringLiteral("[FORENAME] [PVAR1] [SURNAME]")), QStringLiteral("Jane Answer1 Smith"));
    EXPECT_TRUE(busyInside);
    EXPECT_EQ(nestedText, QStringLiteral("untouched"));
    EXPECT_EQ(nestedKind, QStringLiteral("untouched"));
    EXPECT_EQ(host.asked[0], 1);
    EXPECT_FALSE(engine.SubstitutionBusy());

    // The element's own field asks through the same guard.
    host.ClearPromptValuesForPrint();
    QString byKind;
    engine.ParseFields(QString(), TEFieldtype::PVAR1, byKind);
    EXPECT_EQ(byKind, QStringLiteral("Answer1"));
    EXPECT_EQ(nestedText, QStringLiteral("untouched"));

    // A syntax error clears the flag too.
    EXPECT_EQ(parse(engine, QStringLiteral("x[")), QStringLiteral("x"));
    EXPECT_EQ(parse(engine, QStringLiteral("[SURNAME]")), QStringLiteral("Smith"));
}

TEST(Reentry, EachEngineHasItsOwnFlag)
{
    FakeFieldHost host;
    FieldEngine first(host, host.data), second(host, host.data);
    QString fromSecond;
    host.duringPrompt = [&] { second.ParseFields(QStringLiteral("[SURNAME]"), TEFieldtype::None, fromSecond); };
    EXPECT_EQ(parse(first, QStringLiteral("[PVAR1]")), QStringLiteral("Answer1"));
    EXPECT_EQ(fromSecond, QStringLiteral("Smith"));
}

// Texts built from the language's own pieces at random: every one either
// substitutes or ends quietly, keeps the text before its first "[", and
// leaves the engine ready for the next.
TEST(Fuzz, AnyTextSubstitutesOrEndsQuietly)
{
    static const char* const pieces[] = {
        "[", "[", "]", "]", "\"", "\"", "\\", ",", "#", "NL", "nl", " ", "x", "-", "0", "7", "65",
        "999999999999", "SURNAME", "DATE", "DATETIME", "TIME", "AP", "APDATE", "APTIME", "APREASON",
        "PVAR1", "AGE", "SEX", "CURRENTUSER", "HOSPNUM", "ADDRESS", "LVAR", "\\D", "\\F", "\\M", "\\S",
        "\\U", "\\L", "\\C", "dddddd", "mmmm", "yyyy", "hh", "nn", "ss", "am/pm", "ampm", "a/p", "'",
        "c", "t", "tt", "z", "/", ":", "\xC3\xA9", "\xE2\x82\xAC", "\t", "\r\n"};
    const int pieceCount = int(sizeof(pieces) / sizeof(pieces[0]));

    FakeFieldHost host;
    FieldEngine engine(host, host.data);
    QRandomGenerator rng(20240615);
    for (int round = 0; round < 3000; ++round) {
        host.load(rng.bounded(4));
        host.suppress = rng.bounded(2);
        QString text;
        const int length = rng.bounded(1, 24);
        for (int i = 0; i < length; ++i)
            text += QString::fromUtf8(pieces[rng.bounded(pieceCount)]);

        QString out;
        engine.ParseFields(text, TEFieldtype::None, out);
        ASSERT_FALSE(engine.SubstitutionBusy()) << text.toStdString();
        const qsizetype bracket = text.indexOf(QLatin1Char('['));
        const QString literal = bracket < 0 ? text : text.left(bracket);
        ASSERT_EQ(out.left(literal.size()), literal)
            << QString::fromLatin1(text.toUtf8().toPercentEncoding()).toStdString() << " gave "
            << QString::fromLatin1(out.toUtf8().toPercentEncoding()).toStdString();

        const auto kind = TEFieldtype(rng.bounded(FieldTypeCount));
        QString byKind;
        engine.Decodefield(kind, text, byKind);
        ASSERT_FALSE(engine.SubstitutionBusy());
    }
    for (const QString& line : host.log)
        ASSERT_EQ(line, QStringLiteral("Error in Decodefield"));
}

} // namespace
