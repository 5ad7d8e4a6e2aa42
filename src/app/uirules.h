#pragma once
// Which main-window commands are enabled, and the object-type text under
// "Object Properties", from the state of the active document window. Kept
// apart from the widgets so that every rule can be checked on its own.

#include <QString>

// The class of the one selected element, as the type text names it.
enum class SelectedKind { None, Text, Graphic, Barcode, Shape, Line, Other };

struct UiInputs {
    bool closingLabels = false;
    // Kind of the active document window: -1 none, 0 label, 1 job, 2 appointment job.
    int activeKind = -1;
    bool fileExists = false;   // the active window's FileName names an existing file
    bool printerNone = false;  // its LabelPrinter is printer_none
    bool canCopy = false;      // the designer has a selection that can be copied
    bool canPaste = false;     // the designer can paste
    int selectedCount = 0;     // controls selected in the designer
    SelectedKind selected = SelectedKind::None;
    bool anyPromptValue = false;
    int csType = 0;
    QString previousTypeText; // what the type text says now
};

struct UiState {
    bool save = false;
    bool saveAs = false;
    bool cut = false;
    bool copy = false;
    bool paste = false;
    bool selectionEditable = false; // Send to Back, Align to Grid, Alignment, Resize, Delete
    bool selectAll = false;
    bool hotkey = false;
    bool addElements = false;
    bool clearPromptVariables = false;
    bool print = false;
    bool printPreview = false;
    bool loginDetails = false;
    QString typeText;
    bool operator==(const UiState&) const = default;
};

inline constexpr char MainCaption[] = "Stavora Designer";

UiState ComputeUi(const UiInputs& in);
