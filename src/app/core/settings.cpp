/*
 * Loads and saves the program's settings across two INI files. The local file holds this
 * workstation's options, printer names, font, variables and lists. The shared file holds the user
 * alias table, shared variables, prompt lists, persistence flags and UseHospNo. LoadSettings reads
 * the local file and then the shared one with LoadingSettings set, then emits the label folder.
 * The options dialog goes through ControlsFromSettings and ApplyOk, which ends in SaveSettings.
 * SaveSettings writes the local file first and writes the shared file only when
 * SharedSettingsChanged is set and the user agrees or the folders match.
 */
#include "app/core/settings.h"

#include "app/core/settingsui.h"
#include "lib1/utils.h"
#include "platform/ini.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>

namespace {

const QString Defaults = QStringLiteral("Defaults");
const QString defaultsLower = QStringLiteral("defaults"); // the spelling some keys are read and written under
const QString Printers = QStringLiteral("Printers");
const QString Variables = QStringLiteral("Variables");
const QString Users = QStringLiteral("Users");

// Sections and keys are numbered from 1 while the arrays index from 0: i = 0 gives "Promptvar1".
QString promptSection(int i) { return QStringLiteral("Promptvar%1").arg(i + 1); }
QString persistsKey(int i) { return QStringLiteral("Promptvar%1Persists").arg(i + 1); }

// The keys of a section with their values, each key once (the first of a
// duplicated key wins), in file order. One read of the file, so a section of
// any size costs one pass.
QList<QPair<QString, QString>> sectionPairs(const IniFile& ini, const QString& section)
{
    QList<QPair<QString, QString>> pairs;
    for (const QString& entry : ini.ReadSectionValues(section)) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        // The entry is split at its first "=", so a value may itself contain "=". "Item=a=b" gives
        // key "Item" and value "a=b".
        pairs.append({entry.left(eq), entry.mid(eq + 1)});
    }
    return pairs;
}

// A numbered list: "<prefix>1" .. "<prefix><count>". A count that is not
// above 0 gives no lines. A count beyond the last numbered key present would
// only add empty lines (a hand-edited count of a million would fill memory
// and make the next save write a million keys), so the list stops there.
QStringList readNumberedList(const QList<QPair<QString, QString>>& section, const QString& prefix, int count)
{
    if (count <= 0)
        return {};
    QHash<int, QString> byNumber;
    int last = 0;
    for (const auto& [key, value] : section) {
        if (!key.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const QStringView digits = QStringView(key).mid(prefix.size());
        // toInt accepts a leading sign, so requiring a digit first keeps out keys such as
        // "Item+2". It also skips "Item" on its own.
        if (digits.isEmpty() || !digits.front().isDigit())
            continue;
        const int number = digits.toInt(&ok);
        // Numbers above the stored count are ignored. A repeated number keeps its first value.
        if (!ok || number < 1 || number > count || byNumber.contains(number))
            continue;
        // Profile names are matched as text, so "Item01" is not "Item1".
        if (QString::number(number) != digits)
            continue;
        byNumber.insert(number, value);
        last = std::max(last, number);
    }
    QStringList lines;
    // Gaps come out as empty lines, and the list ends at the highest number found. With count 5
    // and only Item1 and Item3 present, the list is ["a", "", "c"].
    lines.reserve(last);
    for (int n = 1; n <= last; ++n)
        lines.append(byNumber.value(n));
    return lines;
}

void writeNumberedList(IniFile& ini, const QString& countKey, const QString& prefix, const QStringList& lines)
{
    // Only the count and keys 1..size are written. Higher keys left over from an earlier, longer
    // list stay in the file, but readNumberedList ignores them because they lie above the count.
    ini.WriteInteger(Defaults, countKey, int(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        ini.WriteString(Defaults, prefix + QString::number(i + 1), lines[i]);
}

// LoadingSettings holds while a load runs,
// and is cleared however the load ends.
struct LoadingGuard {
    // The destructor clears the flag even when a read throws, so an exception cannot leave
    // LoadingSettings set.
    explicit LoadingGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~LoadingGuard() { flag_ = false; }
    bool& flag_;
};

} // namespace

QString SettingsFileProblem(const QString& fileName)
{
    QFile file(fileName);
    // A file that does not exist, or one that opens for reading, gives no problem text. Only an
    // existing file that fails to open is reported.
    if (!file.exists() || file.open(QIODevice::ReadOnly))
        return QString();
    return QStringLiteral("The settings file \"%1\" cannot be read by this user (%2). Stavora runs with default "
                          "settings in its place and cannot save settings to it; ask your administrator to let "
                          "the program's users read and write it.")
        .arg(QDir::toNativeSeparators(fileName), file.errorString());
}

QString SettingsLockNotice(const QString& fileName)
{
    return QStringLiteral("The file \"%1\" is locked by another program. Stavora goes on with the values it has "
                          "read, and changes to the file fail until the lock is released.")
        .arg(QDir::toNativeSeparators(fileName));
}

QString Settings::UnreadableFiles() const
{
    QStringList problems;
    // When both names lead to the same unreadable file, the identical text is listed only once.
    for (const QString& name : {LocalFileName(), SharedFileName()}) {
        const QString problem = SettingsFileProblem(name);
        if (!problem.isEmpty() && !problems.contains(problem))
            problems << problem;
    }
    return problems.join(QStringLiteral("\n\n"));
}

const QString Settings::SharedSaveQuestion = QStringLiteral(
    "You are using shared settings and you have changed some shared values.\r\n\r\n"
    "Are you sure that you wish to save your new settings as this may affect other users?");
const QString Settings::SharedFolderNotice = QStringLiteral(
    "Changes made to the Shared Settings path will not take effect \r\nuntil you close and re-open Stavora");
const QString Settings::DefaultUpdateURL = QStringLiteral("http://www.brissom.co.uk/updates/stavora/stavoraupdate.inf");
const QString Settings::DefaultSupportURL = QStringLiteral("http://www.brissom.co.uk/support11.html");

Settings::Settings(QString progDir, EventLog& eventLog, SettingsUi* ui, Today today, QObject* parent)
    : QObject(parent),
      progDir_(std::move(progDir)),
      eventLog_(eventLog),
      ui_(ui),
      today_(std::move(today))
{
    // The date source can be injected; the default is the current date.
    if (!today_)
        today_ = [] { return QDate::currentDate(); };
    for (int i = 0; i < PrinterCount; ++i)
        PrinterAliases[i] = QStringLiteral("Printer %1").arg(i + 1);
    LabelDirectory = progDir_;
    SharedDirectory = progDir_;
    SharedDir = progDir_;
}

void Settings::LoadSettings()
{
    LoadingGuard loading(LoadingSettings);
    loadLocal();
    loadShared();
    // The open and save dialogs start in the label folder from the first
    // load on, not only after an OK; a load cut short leaves them alone.
    emit labelDirectoryApplied(LabelDirectory);
}

void Settings::loadLocal()
{
    IniFile local(LocalFileName());

    // An older key that no version reads any more. The file may not be ours
    // to write; that is no reason to stop the load.
    try {
        local.DeleteKey(Defaults, QStringLiteral("UpdateURL"));
    } catch (const EIniFileException&) {
    }

    supporturl = local.ReadString(Defaults, QStringLiteral("supporturl"), DefaultSupportURL);

    UseFDW = local.ReadBool(Defaults, QStringLiteral("UseFDW"), false);
    clinsystemlogin = local.ReadBool(Defaults, QStringLiteral("clinsystemlogin"), true);
    // DoClinicalLogin is always true without UseFDW. With UseFDW it follows clinsystemlogin.
    // ApplyOk uses the same rule.
    DoClinicalLogin = UseFDW ? clinsystemlogin : true;

    TPPAutoopen = local.ReadBool(Defaults, QStringLiteral("TPPAutoopen"), true);
    TPPUseApptsLedger = local.ReadBool(Defaults, QStringLiteral("TPPUseApptsLedger"), true);
    setFDWspeed(local.ReadInteger(Defaults, QStringLiteral("FDWspeed"), 10));

    DefaultHKaction = local.ReadInteger(Defaults, QStringLiteral("DefaultHKaction"), 1);
    // A stored 0 becomes 1; every other value is kept as read.
    if (DefaultHKaction == 0)
        DefaultHKaction = 1;

    LimitHotkeyscope = local.ReadBool(Defaults, QStringLiteral("LimitHotkeyscope"), true);
    sharehotkeys = local.ReadBool(Defaults, QStringLiteral("sharehotkeys"), true);
    closelabels = local.ReadBool(defaultsLower, QStringLiteral("closelabels"), false);
    useNHSno = local.ReadBool(Defaults, QStringLiteral("useNHSno"), true);
    enforcereasonlookup = local.ReadBool(Defaults, QStringLiteral("enforcereasonlookup"), true);
    suppressampm = local.ReadBool(Defaults, QStringLiteral("suppressampm"), false);
    separate_sites = local.ReadBool(Defaults, QStringLiteral("separate_sites"), false);

    LabelDirectory = local.ReadString(Defaults, QStringLiteral("LabelDirectory"), progDir_);
    SharedDirectory = local.ReadString(Defaults, QStringLiteral("SharedDirectory"), progDir_);
    UpdateURL1 = local.ReadString(Defaults, QStringLiteral("UpdateURL1"), DefaultUpdateURL);

    // SharedDir is the shared folder with one "/" appended after ExcludeTrailingSlash.
    // SaveSettings later compares it with the program folder.
    SharedDir = ExcludeTrailingSlash(SharedDirectory) + QLatin1Char('/');

    // A single read of the Defaults section serves both numbered lists.
    const auto defaultsSection = sectionPairs(local, Defaults);
    // The count comes from its own key. A missing count reads as 0, which gives an empty list.
    Hotkeyscopeitems = readNumberedList(defaultsSection, QStringLiteral("Hotkeyscopeitem"),
                                        local.ReadInteger(Defaults, QStringLiteral("Hotkeyscopeitemcount"), 0));
    AppointmentReasonExclusions = readNumberedList(
        defaultsSection, QStringLiteral("AppointmentReasonExclusion"),
        local.ReadInteger(Defaults, QStringLiteral("AppointmentReasonExclusionitemcount"), 0));

    startminimised = local.ReadBool(Defaults, QStringLiteral("startminimised"), false);

    for (int i = 0; i < PrinterCount; ++i) {
        PrinterAliases[i] = local.ReadString(Printers, QStringLiteral("Printer%1").arg(i + 1), PrinterAliases[i]);
        // The signal fires for each printer on every load, so the shown names follow the file.
        emit printerAliasApplied(i + 1, PrinterAliases[i]);
    }

    for (int i = 0; i < 3; ++i)
        LVAR[i] = local.ReadString(Variables, QStringLiteral("LVAR%1").arg(i + 1), QString());

    const LabelFont defaultFont;
    // Each font field falls back to the value of a default-constructed LabelFont.
    Font.name = local.ReadString(Defaults, QStringLiteral("FontName"), defaultFont.name);
    Font.bold = local.ReadBool(Defaults, QStringLiteral("FontBold"), defaultFont.bold);
    Font.italic = local.ReadBool(Defaults, QStringLiteral("FontItalic"), defaultFont.italic);
    Font.color = local.ReadInteger(Defaults, QStringLiteral("FontColor"), defaultFont.color);
    Font.size = local.ReadInteger(Defaults, QStringLiteral("FontSize"), defaultFont.size);

    Autocheckweb = local.ReadBool(defaultsLower, QStringLiteral("Autocheckweb"), true);
    showapimsg = local.ReadBool(Defaults, QStringLiteral("showapimsg"), true);
    updateid = local.ReadInteger(defaultsLower, QStringLiteral("updateid"), -1);
    if (updateid == -1) {
        // The first start picks the installation's update group from the day
        // of the month, so that installations spread over groups 2 to 9.
        updateid = today_().day() / 4 + 2;
        // A settings file this user may not write must not cut the load
        // short before the shared file (and its alias table) is read.
        try {
            local.WriteInteger(defaultsLower, QStringLiteral("updateid"), updateid);
        } catch (const EIniFileException&) {
        }
    }
}

void Settings::loadShared()
{
    IniFile shared(SharedFileName());

    QList<AliasRow> rows;
    // Each key of the Users section is a field value and its value is that field's alias, kept in
    // file order.
    for (const auto& [key, value] : sectionPairs(shared, Users))
        rows.append({key, value});
    // The table is replaced as a whole, so rows removed from the file disappear on reload.
    useralias_ = rows;

    for (int i = 0; i < 3; ++i)
        svar_[i] = shared.ReadString(Variables, QStringLiteral("SVAR%1").arg(i + 1), QString());

    // The entries' key names are not interpreted: the values count, in file order.
    for (int i = 0; i < 3; ++i) {
        // Clearing first stops a reload from appending to the list already held.
        PromptList[i].clear();
        for (const auto& pair : sectionPairs(shared, promptSection(i)))
            PromptList[i].append(pair.second);
    }

    for (int i = 0; i < 3; ++i)
        PromptvarPersists[i] = shared.ReadBool(Variables, persistsKey(i), false);

    UseHospNo = shared.ReadBool(Defaults, QStringLiteral("UseHospNo"), false);
}

OptionsControls Settings::ControlsFromSettings() const
{
    OptionsControls c;
    c.UseFDW = UseFDW;
    c.clinsystemlogin = clinsystemlogin;
    c.DefaultHKaction = DefaultHKaction;
    c.LimitHotkeyscope = LimitHotkeyscope;
    c.sharehotkeys = sharehotkeys;
    c.startminimised = startminimised;
    c.UseHospNo = UseHospNo;
    c.PromptvarPersists = PromptvarPersists;
    c.closelabels = closelabels;
    c.suppressampm = suppressampm;
    c.separate_sites = separate_sites;
    c.useNHSno = useNHSno;
    c.Autocheckweb = Autocheckweb;
    c.enforcereasonlookup = enforcereasonlookup;
    c.showapimsg = showapimsg;
    // The clamp applies only to what the dialog shows. A stored 12 shows as 9, and an OK then
    // saves 9.
    c.updateid = std::clamp(updateid, 0, 9); // the spin box's range
    c.UpdateURL1 = UpdateURL1;
    return c;
}

void Settings::ApplyOk(const OptionsControls& c)
{
    DefaultHKaction = c.DefaultHKaction;
    LimitHotkeyscope = c.LimitHotkeyscope;
    sharehotkeys = c.sharehotkeys;
    startminimised = c.startminimised;
    UseFDW = c.UseFDW;

    // Of the dialog's values, only a change to UseHospNo sets SharedSettingsChanged here.
    if (c.UseHospNo != UseHospNo)
        SharedSettingsChanged = true;
    UseHospNo = c.UseHospNo;

    clinsystemlogin = c.clinsystemlogin;
    DoClinicalLogin = UseFDW ? clinsystemlogin : true;

    // The signal fires on every OK, although the label folder is not one of the dialog's controls.
    emit labelDirectoryApplied(LabelDirectory);

    PromptvarPersists = c.PromptvarPersists;
    closelabels = c.closelabels;
    suppressampm = c.suppressampm;
    separate_sites = c.separate_sites;
    useNHSno = c.useNHSno;
    Autocheckweb = c.Autocheckweb;
    enforcereasonlookup = c.enforcereasonlookup;
    showapimsg = c.showapimsg;
    updateid = c.updateid;
    UpdateURL1 = c.UpdateURL1;

    // Every OK ends in a save, so the values applied above reach the files straight away.
    SaveSettings();
}

void Settings::SaveSettings()
{
    // The local file is written whatever becomes of the shared values below.
    IniFile local(LocalFileName());

    local.WriteBool(Defaults, QStringLiteral("UseFDW"), UseFDW);
    local.WriteBool(Defaults, QStringLiteral("clinsystemlogin"), clinsystemlogin);
    local.WriteBool(Defaults, QStringLiteral("TPPAutoopen"), TPPAutoopen);
    local.WriteBool(Defaults, QStringLiteral("TPPUseApptsLedger"), TPPUseApptsLedger);
    local.WriteInteger(Defaults, QStringLiteral("FDWspeed"), FDWspeed);
    local.WriteInteger(Defaults, QStringLiteral("DefaultHKaction"), DefaultHKaction);
    local.WriteBool(Defaults, QStringLiteral("LimitHotkeyscope"), LimitHotkeyscope);
    local.WriteBool(Defaults, QStringLiteral("closelabels"), closelabels);
    local.WriteBool(Defaults, QStringLiteral("sharehotkeys"), sharehotkeys);
    local.WriteBool(Defaults, QStringLiteral("separate_sites"), separate_sites);
    local.WriteBool(Defaults, QStringLiteral("suppressampm"), suppressampm);
    local.WriteBool(Defaults, QStringLiteral("enforcereasonlookup"), enforcereasonlookup);

    writeNumberedList(local, QStringLiteral("Hotkeyscopeitemcount"), QStringLiteral("Hotkeyscopeitem"), Hotkeyscopeitems);
    writeNumberedList(local, QStringLiteral("AppointmentReasonExclusionitemcount"),
                      QStringLiteral("AppointmentReasonExclusion"), AppointmentReasonExclusions);

    local.WriteBool(Defaults, QStringLiteral("Startminimised"), startminimised);
    local.WriteBool(Defaults, QStringLiteral("useNHSno"), useNHSno);

    // These three keys go under the lower-case section. loadLocal reads Autocheckweb and updateid
    // under that spelling too.
    local.WriteBool(defaultsLower, QStringLiteral("Autocheckweb"), Autocheckweb);
    local.WriteInteger(defaultsLower, QStringLiteral("updateid"), updateid);
    local.WriteBool(defaultsLower, QStringLiteral("showapimsg"), showapimsg);

    local.WriteString(Defaults, QStringLiteral("LabelDirectory"), LabelDirectory);
    local.WriteString(Defaults, QStringLiteral("SharedDirectory"), SharedDirectory);
    local.WriteString(Defaults, QStringLiteral("UpdateURL1"), UpdateURL1);

    for (int i = 0; i < PrinterCount; ++i) {
        local.WriteString(Printers, QStringLiteral("Printer%1").arg(i + 1), PrinterAliases[i]);
        emit printerAliasApplied(i + 1, PrinterAliases[i]);
    }

    for (int i = 0; i < 3; ++i)
        local.WriteString(Variables, QStringLiteral("LVAR%1").arg(i + 1), LVAR[i]);

    local.WriteString(Defaults, QStringLiteral("FontName"), Font.name);
    local.WriteBool(Defaults, QStringLiteral("FontBold"), Font.bold);
    local.WriteBool(Defaults, QStringLiteral("FontItalic"), Font.italic);
    local.WriteInteger(Defaults, QStringLiteral("FontColor"), Font.color);
    local.WriteInteger(Defaults, QStringLiteral("FontSize"), Font.size);

    // The flag is cleared only after the shared values have been written. After a No, a later save
    // asks again.
    if (!SharedSettingsChanged)
        return;
    // Values that other workstations read are written elsewhere only with
    // the user's word; after a No they stay pending for the next OK.
    const bool sameFolder = ExcludeTrailingSlash(SharedDir) == ExcludeTrailingSlash(progDir_);
    // With no ui nothing can confirm, so the shared values stay unwritten and the flag stays set.
    if (!sameFolder && !(ui_ && ui_->ConfirmYesNo(SharedSaveQuestion)))
        return;
    writeSharedValues();
    SharedSettingsChanged = false;
}

void Settings::writeSharedValues()
{
    IniFile shared(SharedFileName());

    // Erasing and rewriting the section removes rows deleted from the table. Rows with an empty
    // field value are skipped, since they would need an empty key.
    shared.EraseSection(Users);
    for (const AliasRow& row : useralias_)
        if (!row.fieldValue.isEmpty())
            shared.WriteString(Users, row.fieldValue, row.alias);

    for (int i = 0; i < 3; ++i)
        shared.WriteString(Variables, QStringLiteral("SVAR%1").arg(i + 1), svar_[i]);

    for (int i = 0; i < 3; ++i) {
        shared.EraseSection(promptSection(i));
        // Keys are numbered from PVAR0. loadShared ignores key names, so only the order of the
        // entries matters.
        for (int k = 0; k < PromptList[i].size(); ++k)
            shared.WriteString(promptSection(i), QStringLiteral("PVAR%1").arg(k), PromptList[i][k]);
    }

    for (int i = 0; i < 3; ++i)
        shared.WriteBool(Variables, persistsKey(i), PromptvarPersists[i]);

    shared.WriteBool(Defaults, QStringLiteral("useHospno"), UseHospNo);
}
