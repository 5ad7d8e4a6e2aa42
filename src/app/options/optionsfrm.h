#pragma once
// "Options": the settings of the run, edited. The dialog is made once at
// start-up, after the settings were loaded, and lives for the run; the next
// opening shows it as it was left.
//
// The list-like settings (scope list, reason exclusions, alias table,
// printer aliases, fixed variables, label font, folders, the SystmOne boxes
// and the window speed) are bound to the settings object itself, so every
// reader sees an edit at once, confirmed or not; the next OK writes them.
// The other boxes take effect at OK only.

#include "app/core/settings.h"

#include <QDialog>

#include <array>
#include <QColor>
#include <functional>

class ErrorReporter;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class Tpromptvarfrm;

class TOptionsfrm : public QDialog {
    Q_OBJECT
public:
    // How the dialog asks the user for things; tests script them.
    struct Questions {
        // A folder for a folder box ("Select Directory"); empty when cancelled.
        std::function<QString(const QString& current)> selectDirectory;
        // A font for the sample; nullopt when cancelled.
        std::function<std::optional<LabelFont>(const LabelFont& current)> selectFont;
        // Shows a prompt-value editor modally: true for OK.
        std::function<bool(Tpromptvarfrm& editor)> runPromptEditor;
        // A colour for the default font; an invalid colour when cancelled.
        std::function<QColor(const QColor& current)> selectColour;
    };

    // settings must be loaded; errors of OK go to errors.
    TOptionsfrm(Settings& settings, ErrorReporter& errors, QWidget* parent = nullptr, Questions questions = {});
    ~TOptionsfrm() override;

    // The boxes that take effect at OK, as they stand.
    OptionsControls controls() const;

    // Pages, in order.
    QTabWidget* pages = nullptr;
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // Cancel

    // General
    QCheckBox* cbStartMinimised = nullptr;
    QCheckBox* cbAutocheckweb = nullptr;
    QSpinBox* seUpdateID = nullptr;
    QCheckBox* cbShowApiMsg = nullptr;
    QCheckBox* cbUseHospNo = nullptr;
    QLineEdit* edLabelDirectory = nullptr;
    QLineEdit* edSharedSettings = nullptr;
    QPushButton* btnLabelDirectory = nullptr;
    QPushButton* btnSharedSettings = nullptr;
    QLineEdit* edUpdateURL = nullptr;
    QPushButton* Button1 = nullptr; // "Default Font"
    QPushButton* btnFontColour = nullptr; // "Font Colour"
    QLabel* lbFontSample = nullptr;

    // Appointments
    QCheckBox* cbFDW = nullptr;
    QCheckBox* cbClinSystemLogin = nullptr;
    QCheckBox* cbTPPAutoopen = nullptr;
    QCheckBox* cbTPPUseApptsLedger = nullptr;
    QSlider* tbFDWspeed = nullptr;
    QCheckBox* cbSeparateSites = nullptr;
    QCheckBox* cbSuppressAmPm = nullptr;
    QCheckBox* cbUseNHSno = nullptr;
    QPlainTextEdit* mmReasonExclusions = nullptr;

    // HotKeys
    QRadioButton* rbPrint = nullptr;
    QRadioButton* rbPreview = nullptr;
    QCheckBox* cbhotkeyscope = nullptr;
    QPlainTextEdit* mmHotkeyScope = nullptr;
    QCheckBox* cbCloseLabels = nullptr;
    QCheckBox* cbShareHotkeys = nullptr;

    // Printers
    QTableWidget* tblPrinterAliases = nullptr;

    // Aliases
    QCheckBox* cbEnforceReasonLookup = nullptr;
    QTableWidget* Useralias = nullptr;
    QPushButton* BitBtn3 = nullptr; // "Add"
    QPushButton* BitBtn4 = nullptr; // "Delete"

    // Variables
    std::array<QLineEdit*, 3> edLVAR{};
    std::array<QLineEdit*, 3> edSVAR{};
    std::array<QPushButton*, 3> btnPVAR{}; // Button2 .. Button4
    std::array<QCheckBox*, 3> cbPVpersists{};

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildGeneral();
    void buildAppointments();
    void buildHotKeys();
    void buildPrinters();
    void buildAliases();
    void buildVariables();
    void showSettings();
    void fillAliasTable();
    void aliasEdited(int row, int column);
    void editPromptList(int index);
    void chooseFont();
    void chooseFontColour();
    void showFontSample();
    void ok();

    Settings& settings_;
    ErrorReporter& errors_;
    Questions questions_;
    bool filling_ = false;
};
