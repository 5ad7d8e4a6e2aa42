#pragma once
// The road of a hot key, from the press to the label window's hot-key
// action: the keys are released (so that further presses do nothing
// meanwhile), pending key presses are dropped, the table gives the file,
// the main window finds or opens its window, and after a short pause that
// keeps the event loop running the window prints or previews, subject to
// the hot-key scope. With `closelabels` the label and appointment-job
// windows are closed afterwards; the keys are always registered again.
// Errors on the road are logged ("Error in hotkey"); no message box waits
// for the user while the keys are away: what the user must read shows, once
// they are back, in a top-most window that waits for nobody.

#include "platform/keys.h"

#include <QObject>

#include <functional>

class DocumentHost;
class ErrorReporter;
class EventLog;
class HotkeyShell;
class HotkeyTable;
class Settings;

class HotkeyRoad {
public:
    static constexpr int PauseMs = 500;

    // Binds itself to the table's HotKeys1 as its OnHotKey.
    HotkeyRoad(HotkeyTable& table, DocumentHost& documents, HotkeyShell& shell, Settings& settings,
               ::EventLog& log, ErrorReporter& errors);

    // The component's OnHotKey.
    void HotKeys1HotKey(QObject* sender, quint16 key, ShiftState shift);

    // True while a road runs.
    bool Running() const { return running_; }
    // Replaces the pause (tests and benchmarks count it or skip it).
    void setPause(std::function<void(int ms)> pause) { pause_ = std::move(pause); }
    // Called as the action is about to run (benchmarks take the time).
    void setBeforeAction(std::function<void()> hook) { beforeAction_ = std::move(hook); }

private:
    void logLine(const QString& line);

    HotkeyTable& table_;
    DocumentHost& documents_;
    HotkeyShell& shell_;
    Settings& settings_;
    ::EventLog& log_;
    ErrorReporter& errors_;
    std::function<void(int ms)> pause_;
    std::function<void()> beforeAction_;
    bool running_ = false;
};

// Waits while the event loop runs on.
void PauseWithEvents(int ms);
