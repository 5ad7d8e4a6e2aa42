#pragma once
// The values of the printing road: the snapshot of the print under way,
// whether the elements draw for the printer or the preview, and the
// appointment-choice dialog between the choice and the print that uses it.
// The main window owns one and hands it to whoever prints.

#include "label/printing/printdialogs.h"
#include "label/printsnapshot.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class PrintState : public PrintSnapshot {
public:
    // What the elements are drawing on.
    static constexpr int ModePrinter = 1;
    static constexpr int ModePreview = 2;

    PrintState() = default;
    PrintState(const PrintState&) = delete;
    PrintState& operator=(const PrintState&) = delete;

    // 1 printer, 2 preview; keeps its last value between drawings.
    int PrintMode = 0;
    // The dialog in which the user ticked the appointments; freed at the end
    // of the next label print.
    std::unique_ptr<TMultiappfrm> ChoiceDialog;

    // --- The print under way ---
    // True from the first question of a print or preview to its last page,
    // whichever window it runs in: every window shares this state, and a
    // second print started meanwhile (a hot key, the tray menu, a command
    // while a dialog of the first is open) would replace what the first
    // is using. Such a request only beeps.
    bool Running = false;
    // Set by the print under way just before it calls another print entry
    // point itself (a job printing its labels, the preview's Print button):
    // that call joins the print rather than being refused.
    bool HandingOver = false;
    // Why prints ended with less printed than asked, one line each, in
    // order, for the whole run of the program (the command-line printer
    // turns them into its exit code).
    QStringList Failures;
    // How many there have been in the run, however many are kept.
    qint64 FailureCount = 0;
};

// One print or preview, from its first question to its last page. The
// outermost one marks the shared state running; one begun while it runs
// joins it when handed over, else is refused (Entered() false).
class PrintRun {
public:
    explicit PrintRun(PrintState& state) : state_(state)
    {
        if (!state_.Running) {
            state_.Running = true;
            state_.ForgetSnapshot();
            outermost_ = true;
            entered_ = true;
        } else if (state_.HandingOver) {
            state_.HandingOver = false;
            entered_ = true;
        }
    }
    ~PrintRun()
    {
        if (outermost_) {
            state_.Running = false;
            state_.HandingOver = false;
            // Nothing of this print is left for the next one.
            state_.ForgetSnapshot();
        }
    }
    PrintRun(const PrintRun&) = delete;
    PrintRun& operator=(const PrintRun&) = delete;

    bool Entered() const { return entered_; }

    // Held around a call the print under way makes to a print entry point.
    class HandOver {
    public:
        explicit HandOver(PrintState& state) : state_(state) { state_.HandingOver = true; }
        ~HandOver() { state_.HandingOver = false; }
        HandOver(const HandOver&) = delete;
        HandOver& operator=(const HandOver&) = delete;

    private:
        PrintState& state_;
    };

private:
    PrintState& state_;
    bool entered_ = false;
    bool outermost_ = false;
};
