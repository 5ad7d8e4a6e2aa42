/*
 * Derives every command flag and the type text from the inputs alone, without touching any widget,
 * so equal inputs always give an equal UiState. Label windows (kind 0) get the designer commands.
 * Job windows (kinds 1 and 2) share the save, hot-key and print rules with labels. With no window
 * (-1), only the prompt and login flags can be on.
 */
#include "app/uirules.h"

UiState ComputeUi(const UiInputs& in)
{
    UiState s;
    const bool label = in.activeKind == 0;
    const bool job = in.activeKind == 1 || in.activeKind == 2;
    // Counts for any window kind from 0 up, jobs included, as long as something is selected;
    // closing labels turns it off whatever is selected.
    const bool selectionEditable = !in.closingLabels && in.activeKind >= 0 && in.selectedCount > 0;

    s.save = (label || job) && in.fileExists;
    s.saveAs = label || job;
    s.cut = s.copy = label && in.canCopy;
    s.paste = label && in.canPaste;
    s.selectionEditable = selectionEditable;
    s.selectAll = label;
    s.hotkey = (label || job) && in.fileExists;
    s.addElements = label;
    s.clearPromptVariables = in.anyPromptValue;
    s.print = (label || job) && !in.printerNone;
    s.printPreview = label || job;
    s.loginDetails = in.csType != 6;

    if (label) {
        // When nothing editable is selected, for example while labels are closing, the label shows
        // its own type.
        if (!selectionEditable) {
            s.typeText = QStringLiteral("Type: Label");
        } else if (in.selectedCount >= 2) {
            s.typeText = QStringLiteral("Multiple objects selected");
        } else {
            switch (in.selected) {
            case SelectedKind::Text: s.typeText = QStringLiteral("Type: Text"); break;
            case SelectedKind::Graphic: s.typeText = QStringLiteral("Type: Graphic"); break;
            case SelectedKind::Barcode: s.typeText = QStringLiteral("Type: Barcode"); break;
            case SelectedKind::Shape: s.typeText = QStringLiteral("Type: Shape"); break;
            case SelectedKind::Line: s.typeText = QStringLiteral("Type: Line"); break;
            default: s.typeText = in.previousTypeText; break; // a PDF417 symbol leaves it as it was
            }
        }
    } else if (job) {
        s.typeText = QStringLiteral("Type: Job");
    } else {
        s.typeText = QStringLiteral("No Object Selected");
    }
    return s;
}
