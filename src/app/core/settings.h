#pragma once
// The program's settings for one run, and the two "Stavora.ini" files they
// live in: the local file beside the program (this workstation) and the
// shared file in the practice's shared folder (aliases, shared variables,
// prompt lists and their persist flags).
//
// One object lives for the whole run. The options dialog edits it directly:
// the list-like settings (scope list, reason exclusions, alias table,
// printer aliases, fixed variables, label font, folders, the SystmOne boxes
// and the window speed) have no other copy, so every reader sees an edit at
// once, confirmed or not, and the next OK writes it. The other values change
// only at OK (ApplyOk), from the dialog's boxes (OptionsControls).

#include "app/core/eventlog.h"
#include "label/fieldtypes.h"
#include "platform/exception.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class SettingsUi;
struct ForegroundProgram;

// What the user is told, once at start, of a settings file that is there but
// cannot be read (its settings are not used); empty when it can be read or
// is not there.
QString SettingsFileProblem(const QString& fileName);
// What the user is told, once, of a settings file another program holds
// locked past the program's patience.
QString SettingsLockNotice(const QString& fileName);

// Reading a list entry that is not there.
STAVORA_DECLARE_EXCEPTION(EStringListError, Exception)

// One row of the alias table: a field-value mask and the text it stands for.
struct AliasRow {
    QString fieldValue;
    QString alias;
    bool operator==(const AliasRow&) const = default;
};

// The default font of new labels (the options dialog's font sample).
struct LabelFont {
    QString name = QStringLiteral("Arial");
    bool bold = false;
    bool italic = false;
    int color = 0; // 0x00BBGGRR, black by default
    int size = 12; // points
    bool operator==(const LabelFont&) const = default;
};

// The states of the options dialog's boxes whose values take effect only
// when the dialog is confirmed.
struct OptionsControls {
    bool UseFDW = false;
    bool clinsystemlogin = true;
    int DefaultHKaction = 1; // 1 print, 2 preview
    bool LimitHotkeyscope = true;
    bool sharehotkeys = true;
    bool startminimised = false;
    bool UseHospNo = false;
    std::array<bool, 3> PromptvarPersists{};
    bool closelabels = false;
    bool suppressampm = false;
    bool separate_sites = false;
    bool useNHSno = true;
    bool Autocheckweb = true;
    bool enforcereasonlookup = true;
    bool showapimsg = true;
    int updateid = 0; // the spin box, 0 to 9
    QString UpdateURL1;
};

class Settings : public QObject {
    Q_OBJECT
public:
    using Today = std::function<QDate()>;

    static constexpr int PrinterCount = 5;
    static constexpr int FDWspeedMin = 0;
    static constexpr int FDWspeedMax = 20;

    static const QString SharedSaveQuestion;
    static const QString SharedFolderNotice;
    static const QString DefaultUpdateURL;
    static const QString DefaultSupportURL;

    // progDir: the program folder with its trailing slash. The event log
    // receives the lookups' lines; the user interface answers the questions
    // (it may be set later). The foreground program comes from the desktop
    // backend in use.
    Settings(QString progDir, EventLog& eventLog, SettingsUi* ui = nullptr, Today today = {},
             QObject* parent = nullptr);

    void setUi(SettingsUi* ui) { ui_ = ui; }

    // Reads both files. Reading never fails; the one write of a first start
    // (the update group) raises EIniFileException "Unable to write to %s",
    // and the rest of the load is then skipped.
    void LoadSettings();
    // The dialog's OK: takes the boxes' states, then SaveSettings.
    void ApplyOk(const OptionsControls& controls);
    // Writes the local file and, when shared values changed (and the user
    // agrees when they live in another folder), the shared one. The first
    // write that fails raises EIniFileException and ends the save there.
    void SaveSettings();
    // The boxes as the dialog shows them after loading.
    OptionsControls ControlsFromSettings() const;

    QString LocalFileName() const { return progDir_ + QStringLiteral("Stavora.ini"); }
    QString SharedFileName() const { return SharedDir + QStringLiteral("Stavora.ini"); }
    // SettingsFileProblem of the local and the shared file, joined.
    QString UnreadableFiles() const;
    const QString& progDir() const { return progDir_; }

    // --- The lookups the label engine and the printing use ---

    // The alias of a field value: the value with the "\M" suffix of the
    // options is matched against the alias table's masks in order. Raises
    // EMaskException for an invalid mask that the search reaches.
    QString AliasLookup(const QString& value, const QString& options, bool enforce) const;
    // The value of PVAR1..PVAR3, asking the user for it when none is
    // remembered; any other kind gives the empty text. Raises
    // EStringListError when the user chooses nothing.
    QString ResolvePromptVariable(TEFieldtype kind, const QString& options);
    // False when the reason occurs in the exclusion list's text.
    bool ReasonAllowed(const QString& reason);
    // Whether a hot key may act in the program that is in front now.
    bool HotkeyScopeAllows();
    // The text of LVAR1..LVAR3 or SVAR1..SVAR3 ("LVAR2"...); empty for any other name.
    QString FixedVariable(const QString& name) const;

    // The remembered prompt answers: before a print each is forgotten unless
    // it persists; "Clear Prompt Variables" forgets all three.
    void ClearPromptValuesForPrint();
    void ClearPromptValues();
    bool AnyPromptValue() const;

    // --- Edits of the shared values (each marks them changed) ---

    const QList<AliasRow>& Useralias() const { return useralias_; }
    void setUseralias(const QList<AliasRow>& rows);
    // "Add": an empty row at the end.
    void AddAliasRow();
    // "Delete": the row at the position, when there is one.
    void DeleteAliasRow(int row);
    // Edits one row; refuses (false) a field value that another row has already.
    bool setAliasRow(int row, const AliasRow& value);

    const QString& SVAR(int number) const; // 1..3; empty for any other number
    void setSVAR(int number, const QString& text);

    // The prompt-value editor of PVAR1..3 closed: with OK its list replaces
    // the variable's list. The lists count as changed either way.
    void PromptEditorClosed(int number, const std::optional<QStringList>& confirmed);
    // A click on one of the "Prompt persists" boxes.
    void PromptPersistsClicked();

    // The shared-folder box was edited: takes effect at the next start.
    void setSharedDirectory(const QString& text);

    // "<name> <size>pt [Bold ][Italic ]", the font sample's text.
    QString FontSampleText() const;
    void setFDWspeed(int speed);

    // --- Values of the run ---
    bool UseFDW = false;
    bool clinsystemlogin = true;
    bool DoClinicalLogin = true;
    int DefaultHKaction = 1;
    bool LimitHotkeyscope = true;
    bool closelabels = false;
    bool sharehotkeys = true;
    bool separate_sites = false;
    bool suppressampm = false;
    bool enforcereasonlookup = true;
    bool startminimised = false;
    bool useNHSno = true;
    bool Autocheckweb = true;
    int updateid = -1;
    bool showapimsg = true;
    QString UpdateURL1 = DefaultUpdateURL;
    QString supporturl = DefaultSupportURL;
    bool UseHospNo = false;
    std::array<bool, 3> PromptvarPersists{};
    // Where the shared file is, fixed at load: a changed SharedDirectory
    // counts from the next start.
    QString SharedDir;

    // --- Held only here, edited in place by the dialog ---
    bool TPPAutoopen = true;
    bool TPPUseApptsLedger = true;
    int FDWspeed = 10;
    QString LabelDirectory;
    QString SharedDirectory;
    QStringList Hotkeyscopeitems;
    QStringList AppointmentReasonExclusions;
    std::array<QString, PrinterCount> PrinterAliases;
    std::array<QString, 3> LVAR;
    LabelFont Font;

    // The prompt variables' value lists and the answers remembered in this run.
    std::array<QStringList, 3> PromptList;
    std::array<QString, 3> PromptValue;

    bool SharedSettingsChanged = false;
    bool LoadingSettings = false;

signals:
    // A printer alias became the caption of its set-up menu item (number 1..5).
    void printerAliasApplied(int number, const QString& alias);
    // The folder the open and save dialogs start in.
    void labelDirectoryApplied(const QString& folder);

private:
    void loadLocal();
    void loadShared();
    void writeSharedValues();
    void markSharedChanged();
    void logForegroundProgram(const ForegroundProgram& front);

    QString progDir_;
    EventLog& eventLog_;
    SettingsUi* ui_;
    Today today_;

    QList<AliasRow> useralias_;
    std::array<QString, 3> svar_;
};
