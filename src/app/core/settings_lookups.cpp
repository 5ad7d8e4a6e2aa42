// The settings' lookups for the label engine and the printing, and the
// edits of the shared values.
#include "app/core/settings.h"
#include "platform/desktop/desktop.h"

#include "app/core/errors.h"
#include "app/core/settingsui.h"
#include "lib1/winutils.h"
#include "platform/desktop/desktop.h"
#include "platform/masks.h"

#include <algorithm>

namespace {

// Lines of a list control taken as one text, as the lookups test them.
QString listText(const QStringList& lines)
{
    // The lookups test a whole list as one text, so an entry matches when it is part of any line;
    // for example, "flu" is found in the line "Flu clinic".
    return lines.join(QStringLiteral("\r\n"));
}

// An empty text is found nowhere.
bool containsText(const QString& text, const QString& part)
{
    // Case is ignored. Because of the empty check, an empty reason is never excluded and an empty
    // program name never falls within a limited scope.
    return !part.isEmpty() && text.contains(part, Qt::CaseInsensitive);
}

// The slot of a prompt variable in PromptList, PromptValue and PromptvarPersists; -1 for every
// other kind, which callers treat as no variable.
int variableIndex(TEFieldtype kind)
{
    switch (kind) {
    case TEFieldtype::PVAR1: return 0;
    case TEFieldtype::PVAR2: return 1;
    case TEFieldtype::PVAR3: return 2;
    default: return -1;
    }
}

} // namespace

QString Settings::AliasLookup(const QString& value, const QString& options, bool enforce) const
{
    // "\M<suffix>" in the options appends a suffix before the lookup, so one
    // value can map differently on different labels ("Smith" + "GP").
    QString suffix;
    // Example: options "\Mgp\X" become "\MGP\X", so m is 0 and from is 2. The next backslash is at
    // 4, so the suffix is "GP" and "Smith" is looked up as "SmithGP". Only the suffix is
    // upper-cased, not the value.
    const QString upper = options.toUpper();
    const qsizetype m = upper.indexOf(QLatin1String("\\M"));
    if (m >= 0) {
        const qsizetype from = m + 2;
        // With no later backslash, the suffix runs to the end of the options.
        const qsizetype end = upper.indexOf(QLatin1Char('\\'), from);
        suffix = upper.mid(from, end < 0 ? -1 : end - from);
    }
    const QString candidate = value + suffix;

    QString result;
    // The first row whose mask matches wins, so row order decides between overlapping masks. Rows
    // after a match are never tried, so an invalid mask there raises nothing.
    for (const AliasRow& row : useralias_) {
        if (MatchesMask(candidate, row.fieldValue)) {
            result = row.alias;
            break;
        }
    }
    // A matching row with an empty alias acts like no match. With enforce the result stays empty;
    // without it the value with its suffix is returned.
    if (result.isEmpty() && !enforce)
        result = candidate;
    return result;
}

QString Settings::ResolvePromptVariable(TEFieldtype kind, const QString& options)
{
    const int i = variableIndex(kind);
    if (i < 0)
        return {};
    // A remembered answer is reused without asking. Only an empty slot asks; -1 or any
    // out-of-range position throws and leaves the slot empty, so the next field asks again.
    if (PromptValue[i].isEmpty()) {
        const QStringList values = PromptList[i];
        const int chosen = ui_ ? ui_->SelectPromptValue(values) : -1;
        if (chosen < 0 || chosen >= values.size())
            throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(chosen));
        PromptValue[i] = values[chosen];
    }
    // The answer goes through the alias lookup without enforcement, so an answer with no alias
    // prints as itself plus any \M suffix.
    return AliasLookup(PromptValue[i], options, false);
}

bool Settings::ReasonAllowed(const QString& reason)
{
    // The log line is written on every call, before the test.
    eventLog_.Write(QStringLiteral("Checking Reason Exclusions"));
    return !containsText(listText(AppointmentReasonExclusions), reason);
}

bool Settings::HotkeyScopeAllows()
{
    eventLog_.Write(QStringLiteral("Checking hotkey scope"));
    // An open scope lets the key act whatever is in front: the program's
    // name is only for the log then, and failing to find it stops nothing.
    if (!LimitHotkeyscope) {
        try {
            logForegroundProgram(FindForegroundProgram());
        } catch (const std::exception& error) {
            eventLog_.Write(QStringLiteral("Currentapp not found: ") + ExceptionMessage(error).simplified());
        }
        return true;
    }
    // No window or no process in front gives the empty name, which a
    // limited scope never holds.
    const ForegroundProgram front = FindForegroundProgram();
    logForegroundProgram(front);
    // With a limited scope, an error from FindForegroundProgram passes to the caller. Otherwise
    // the key acts only when the front program's name occurs in the scope list, case ignored.
    return containsText(listText(Hotkeyscopeitems), front.name);
}

void Settings::logForegroundProgram(const ForegroundProgram& front)
{
    eventLog_.Write(QStringLiteral("Currentapp =  ") + front.name);
    eventLog_.Write(front.Description());
}

QString Settings::FixedVariable(const QString& name) const
{
    static const QStringList names = {QStringLiteral("LVAR1"), QStringLiteral("LVAR2"), QStringLiteral("LVAR3"),
                                      QStringLiteral("SVAR1"), QStringLiteral("SVAR2"), QStringLiteral("SVAR3")};
    // The name is upper-cased, so "lvar2" finds position 1 (LVAR[1]) and "SVAR2" position 4
    // (svar_[1]).
    const qsizetype i = names.indexOf(name.toUpper());
    if (i < 0)
        return {};
    return i < 3 ? LVAR[i] : svar_[i - 3];
}

void Settings::ClearPromptValuesForPrint()
{
    // Slots without their persist flag are emptied, so the next print asks again; persisting
    // answers last for the run.
    for (int i = 0; i < 3; ++i)
        if (!PromptvarPersists[i])
            PromptValue[i].clear();
}

void Settings::ClearPromptValues()
{
    for (QString& value : PromptValue)
        value.clear();
}

bool Settings::AnyPromptValue() const
{
    return std::any_of(PromptValue.begin(), PromptValue.end(), [](const QString& v) { return !v.isEmpty(); });
}

void Settings::markSharedChanged()
{
    // Values that LoadSettings sets through these edits are not user changes, so loading alone
    // never causes a shared save.
    if (!LoadingSettings)
        SharedSettingsChanged = true;
}

void Settings::setUseralias(const QList<AliasRow>& rows)
{
    // An identical table leaves the flag as it was.
    if (rows == useralias_)
        return;
    useralias_ = rows;
    markSharedChanged();
}

void Settings::AddAliasRow()
{
    useralias_.append(AliasRow{});
    // Add and delete set the flag directly, whether or not a load is running.
    SharedSettingsChanged = true;
}

void Settings::DeleteAliasRow(int row)
{
    if (row >= 0 && row < useralias_.size())
        useralias_.removeAt(row);
    SharedSettingsChanged = true;
}

bool Settings::setAliasRow(int row, const AliasRow& value)
{
    if (row < 0 || row >= useralias_.size())
        return false;
    // Only other rows are compared, case ignored, and empty field values may repeat. With rows
    // "Smith" and "Jones", setting row 1 to "SMITH" returns false and changes nothing.
    if (!value.fieldValue.isEmpty()) {
        for (int i = 0; i < useralias_.size(); ++i)
            if (i != row && useralias_[i].fieldValue.compare(value.fieldValue, Qt::CaseInsensitive) == 0)
                return false;
    }
    // An unchanged row is accepted without marking a change.
    if (useralias_[row] == value)
        return true;
    useralias_[row] = value;
    markSharedChanged();
    return true;
}

const QString& Settings::SVAR(int number) const
{
    // The static empty text keeps the returned reference valid for any out-of-range number.
    static const QString none;
    return number >= 1 && number <= 3 ? svar_[number - 1] : none;
}

void Settings::setSVAR(int number, const QString& text)
{
    if (number < 1 || number > 3 || svar_[number - 1] == text)
        return;
    svar_[number - 1] = text;
    markSharedChanged();
}

void Settings::PromptEditorClosed(int number, const std::optional<QStringList>& confirmed)
{
    if (number < 1 || number > 3)
        return;
    // Cancel keeps the old list but still marks the shared values changed.
    if (confirmed)
        PromptList[number - 1] = *confirmed;
    SharedSettingsChanged = true;
}

void Settings::PromptPersistsClicked()
{
    SharedSettingsChanged = true;
}

void Settings::setSharedDirectory(const QString& text)
{
    if (text == SharedDirectory)
        return;
    SharedDirectory = text;
    // Only a user edit with a user interface present shows the notice; SharedDir keeps the folder
    // loaded at start.
    if (!LoadingSettings && ui_)
        ui_->ShowInformation(SharedFolderNotice);
}

QString Settings::FontSampleText() const
{
    // Example: Arial, 12, bold gives "Arial 12pt Bold ", trailing space included.
    return QStringLiteral("%1 %2pt %3%4")
        .arg(Font.name)
        .arg(Font.size)
        .arg(Font.bold ? QStringLiteral("Bold ") : QString(), Font.italic ? QStringLiteral("Italic ") : QString());
}

// Any value outside the range is clamped: 25 becomes 20 and -3 becomes 0.
void Settings::setFDWspeed(int speed)
{
    // Held by a track bar from "Slow" to "Fast", which keeps it in its range.
    FDWspeed = std::clamp(speed, FDWspeedMin, FDWspeedMax);
}
