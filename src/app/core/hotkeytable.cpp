/*
 * Keeps entries_, the rows of key text and file path, in step with the hotKeys_ component and with
 * the INI section. FormCreate loads the section and activates the component. Each editing
 * operation unregisters every key, changes the component and entries_ together, and then registers
 * all keys again and rewrites the whole section. withFinally makes those closing steps run even
 * when a dialog raises. A combination the system refuses reaches logRefused through the
 * registrationRefused signal and is logged once.
 */
#include "app/core/hotkeytable.h"

#include "app/core/eventlog.h"
#include "app/core/settings.h"
#include "label/document/mdilabel.h"
#include "label/jobs/documenthost.h"
#include "platform/ini.h"

#include <QFileInfo>

#include <exception>

const QString HotkeyTable::Section = QStringLiteral("Hotkeys");
const QString HotkeyTable::FailedShortcutText = QStringLiteral("Failed to create shortcut %1.  Shortcut may be in use");
const QString HotkeyTable::DeleteAllQuestion = QStringLiteral("This will delete all hotkeys.  Are you sure?");

namespace {

// Runs the closing steps of an editing operation whatever happened in it,
// then lets an error of the operation go on to the caller.
template <class Body, class Finally>
void withFinally(Body body, Finally finally)
{
    // The body's error is held while finally runs; if finally itself raises, its error leaves in
    // place of the body's.
    std::exception_ptr error;
    try {
        body();
    } catch (...) {
        error = std::current_exception();
    }
    finally();
    if (error)
        std::rethrow_exception(error);
}

} // namespace

HotkeyTable::HotkeyTable(Settings& settings, ::EventLog& log, HotkeyShell& shell, DocumentHost& documents,
                         HotkeyTableUi& ui, HotKeyService* service)
    : settings_(settings), log_(log), shell_(shell), documents_(documents), ui_(ui), hotKeys_(service)
{
    // hotKeys_ is the connection's context, so the connection ends with the component.
    QObject::connect(&hotKeys_, &TCustomHotKeys::registrationRefused, &hotKeys_,
                     [this](quint16 key, ShiftState shift, const QString& reason) { logRefused(key, shift, reason); });
}

QString HotkeyTable::FileName() const
{
    // Read at each call, so a change of sharehotkeys moves where the next load or save goes.
    return settings_.sharehotkeys ? settings_.SharedFileName() : settings_.LocalFileName();
}

void HotkeyTable::FormCreate()
{
    // SetActive(true) runs even when reading or logging raises; on an already active component it
    // does nothing, since items added while active were registered one by one.
    withFinally(
        [&] {
            // Both lists are emptied first, so a second call reloads instead of adding.
            hotKeys_.ClearHotKeys();
            entries_.clear();
            const IniFile ini(FileName());
            for (const QString& name : ini.ReadSection(Section)) {
                const QString path = ini.ReadString(Section, name, QString());
                // While the component is inactive, AddShortCut fails only for a combination
                // already added, such as a second name that maps to the same value; that name is
                // logged as failed and left out of entries_.
                if (hotKeys_.AddShortCut(TextToShortCut(name))) {
                    log_.Write(QStringLiteral("Registered hotkey ") + name + QLatin1Char(' ') + path);
                    entries_.append({name, path});
                } else {
                    log_.Write(QStringLiteral("FAILED hotkey registration ") + name + QLatin1Char(' ') + path);
                }
            }
        },
        [&] { hotKeys_.SetActive(true); });
}

void HotkeyTable::SaveHotkeys()
{
    IniFile ini(FileName());
    // Erasing first means rows removed from entries_ also leave the file.
    ini.EraseSection(Section);
    for (const HotkeyEntry& entry : std::as_const(entries_))
        ini.WriteString(Section, entry.key, entry.file);
    shell_.RefreshLabelCaptions();
}

int HotkeyTable::FindHotkeyRowByFile(const QString& fileName) const
{
    for (int i = 0; i < entries_.size(); ++i)
        if (entries_[i].file == fileName)
            return i;
    return -1;
}

int HotkeyTable::ShortCutForFile(const QString& fileName) const
{
    const int row = FindHotkeyRowByFile(fileName);
    return row < 0 ? 0 : TextToShortCut(entries_[row].key);
}

QString HotkeyTable::ShortCutCaptionForFile(const QString& fileName) const
{
    const int row = FindHotkeyRowByFile(fileName);
    // Example: key text "Ctrl+F10" gives "[Ctrl+F10]"; a file with no row gives an empty string.
    return row < 0 ? QString() : QLatin1Char('[') + entries_[row].key + QLatin1Char(']');
}

void HotkeyTable::RenameHotkeyFile(const QString& oldName, const QString& newName)
{
    // The section follows at the next editing operation.
    const int row = FindHotkeyRowByFile(oldName);
    if (row >= 0)
        entries_[row].file = newName;
}

int HotkeyTable::FindHotkeyRowByShortCut(TShortCut shortCut) const
{
    const QString text = ShortCutToText(shortCut);
    if (!text.isEmpty())
        for (int i = 0; i < entries_.size(); ++i)
            if (entries_[i].key.compare(text, Qt::CaseInsensitive) == 0)
                return i;
    // A key the file spells another way ("^F10", "Ctrl+Shift+F10") is
    // registered under its value and must print too.
    if (shortCut != 0)
        for (int i = 0; i < entries_.size(); ++i)
            if (TextToShortCut(entries_[i].key) == shortCut)
                return i;
    return -1;
}

bool HotkeyTable::KeyInUse(const QString& keyText) const
{
    // An empty text is never in use, even when an entry has an empty key.
    if (keyText.isEmpty())
        return false;
    for (const HotkeyEntry& entry : entries_)
        if (entry.key.compare(keyText, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void HotkeyTable::warnFailed(TShortCut key)
{
    ui_.ShowWarning(FailedShortcutText.arg(ShortCutToText(key)));
}

void HotkeyTable::NewHotkey()
{
    // The keys are released while the dialog is open; the closing steps register them again and
    // save, whether the dialog is cancelled, succeeds or raises.
    hotKeys_.UnregisterAll();
    withFinally(
        [&] {
            TShortCut key = 0;
            QString file;
            if (!ui_.ExecuteEditHotKey(key, file))
                return;
            // The component is inactive here, so a failure means the combination is already in it;
            // a refusal by the system shows later, in RegisterAll through logRefused, and not as
            // this warning.
            if (hotKeys_.AddShortCut(key))
                entries_.append({ShortCutToText(key), file});
            else
                warnFailed(key);
        },
        [&] {
            hotKeys_.RegisterAll();
            SaveHotkeys();
        });
}

void HotkeyTable::EditHotkey(int row)
{
    hotKeys_.UnregisterAll();
    try {
        if (row >= 0 && row < entries_.size()) { // nothing selected: nothing to edit
            const TShortCut oldKey = TextToShortCut(entries_[row].key);
            const QString oldFile = entries_[row].file;
            TShortCut key = oldKey;
            QString file = oldFile;
            if (ui_.ExecuteEditHotKey(key, file)) {
                // Same key: only the file may change, and the component is left alone.
                if (key == oldKey) {
                    if (file != oldFile)
                        entries_[row].file = file;
                } else if (hotKeys_.AddShortCut(key)) {
                    hotKeys_.RemoveShortCut(oldKey);
                    entries_[row] = {ShortCutToText(key), file};
                } else {
                    warnFailed(key);
                }
            }
        }
    } catch (const std::exception&) {
        // An error of the dialog leaves the entry as it was; the keys come
        // back and the table is written below whatever happened.
    }
    hotKeys_.RegisterAll();
    SaveHotkeys();
}

void HotkeyTable::DeleteHotkey(int row)
{
    if (row < 0 || row >= entries_.size())
        return;
    // There is no UnregisterAll here: the component stays active and RemoveShortCut releases just
    // this key.
    hotKeys_.RemoveShortCut(TextToShortCut(entries_[row].key));
    entries_.removeAt(row);
    SaveHotkeys();
}

void HotkeyTable::DeleteAll()
{
    if (!ui_.ConfirmWarning(DeleteAllQuestion))
        return;
    // When active, ClearHotKeys releases every id, and the component stays active for keys added
    // later.
    hotKeys_.ClearHotKeys();
    entries_.clear();
    SaveHotkeys();
}

bool HotkeyTable::OpenLabel(int row)
{
    if (row < 0 || row >= entries_.size())
        return false;
    const QString file = entries_[row].file;
    // A missing file returns before the recent-documents list is touched; the list still gets the
    // file when no window comes back.
    if (!QFileInfo::exists(file))
        return false;
    shell_.AddRecentFile(file);
    TMDILabel* window = documents_.GetLabel(file, true);
    if (!window)
        return false;
    documents_.BringToFront(window);
    return true;
}

void HotkeyTable::AssignHotkeyToLabel(const QString& fileName)
{
    const int row = FindHotkeyRowByFile(fileName);
    // 0 stands for a file with no row, so the dialog starts from no key.
    const TShortCut oldKey = row >= 0 ? TextToShortCut(entries_[row].key) : TShortCut(0);
    hotKeys_.UnregisterAll();
    withFinally(
        [&] {
            TShortCut key = oldKey;
            // Cancel or the same key changes nothing; the closing steps still register and save.
            if (!ui_.ExecuteEditKey(key) || key == oldKey)
                return;
            if (key == 0) {
                // The user cleared the key: the label loses its entry.
                if (row >= 0) {
                    hotKeys_.RemoveShortCut(oldKey);
                    entries_.removeAt(row);
                }
                return;
            }
            if (!hotKeys_.AddShortCut(key)) {
                warnFailed(key);
                return;
            }
            // The old key goes only after the new one is in, so a failed add keeps the label's old
            // key.
            if (oldKey != 0)
                hotKeys_.RemoveShortCut(oldKey);
            if (row < 0)
                entries_.append({ShortCutToText(key), fileName});
            else
                entries_[row] = {ShortCutToText(key), fileName};
        },
        [&] {
            hotKeys_.RegisterAll();
            SaveHotkeys();
        });
}

void HotkeyTable::logRefused(quint16 key, ShiftState shift, const QString& reason)
{
    const TShortCut shortCut = ShortCut(key, shift);
    // A text that names no key never fires on any system: nothing to tell.
    if (key == 0 || refusedLogged_.contains(shortCut))
        return;
    // Refusals are kept by combined value, so each combination is logged at most once for the
    // table's life.
    refusedLogged_.append(shortCut);
    try {
        log_.Write(QStringLiteral("Hotkey %1 could not be registered with the system: %2")
                       .arg(ShortCutToText(shortCut), reason));
    } catch (const std::exception&) {
        // Registration goes on; the log's own failure shows elsewhere.
    }
}
