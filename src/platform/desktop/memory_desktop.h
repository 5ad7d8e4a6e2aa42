#pragma once
// A desktop held in memory: tests (and a session without a display) script
// the windows, processes and keyboard state, and read back the key events and
// activations the program produced.

#include "platform/desktop/desktop.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>

class MemoryDesktop : public Desktop {
public:
    struct Window {
        WindowId id = 0;
        QString title;
        QString className;
        ProcessId process = 0;
    };
    struct KeyEvent {
        quint8 virtualKey = 0;
        quint8 scanCode = 0;
        quint32 flags = 0;
        bool operator==(const KeyEvent&) const = default;
    };

    // --- Scripting ---------------------------------------------------------
    // Adds a top-level window behind the existing ones; returns its id.
    WindowId addWindow(const QString& title, const QString& className = {}, ProcessId process = 0);
    void removeWindow(WindowId window);
    void setWindowTitle(WindowId window, const QString& title);
    // A process and the path of its program file.
    void addProcess(ProcessId process, const QString& imagePath);
    // A process whose program path cannot be read (EOSError "Access is denied").
    void denyProcess(ProcessId process);
    // Puts keyboard messages into this program's queue, to be flushed.
    void queueKeyboardMessages(int count) { pendingKeyboardMessages_ += count; }
    // The key a character gives; characters without an entry give -1.
    void setCharKey(QChar ch, qint16 keyAndShift) { charKeys_.insert(ch, keyAndShift); }

    // The user holds a key down, or lets it go.
    void holdKey(quint8 virtualKey, bool down)
    {
        if (down)
            held_.insert(virtualKey);
        else
            held_.remove(virtualKey);
    }

    // --- Observation -------------------------------------------------------
    const QList<KeyEvent>& keyEvents() const { return keyEvents_; }
    void clearKeyEvents() { keyEvents_.clear(); }
    int pendingKeyboardMessages() const { return pendingKeyboardMessages_; }
    int flushCount() const { return flushCount_; }
    const QList<WindowId>& hotKeyCommands() const { return hotKeyCommands_; }

    // --- Desktop -----------------------------------------------------------
    QList<WindowId> topLevelWindows() override;
    QString windowTitle(WindowId window) override;
    QString windowClassName(WindowId window) override;
    bool isWindow(WindowId window) override;
    WindowId foregroundWindow() override { return foreground_; }
    bool setForegroundWindow(WindowId window) override;
    void sendHotKeyCommand(WindowId window) override;
    WindowOwner windowOwner(WindowId window) override;
    QString processImagePath(ProcessId process) override;
    void flushKeyboardMessages() override;
    void keyboardEvent(quint8 virtualKey, quint8 scanCode, quint32 flags) override;
    quint8 scanCodeOfVirtualKey(quint8 virtualKey) override;
    qint16 virtualKeyOfChar(QChar ch) override;
    bool keyIsDown(quint8 virtualKey) override { return held_.contains(virtualKey); }
    bool numLock() override { return numLock_; }
    void setNumLock(bool on) override { numLock_ = on; }

private:
    const Window* find(WindowId window) const;

    QList<Window> windows_; // enumeration order, front first
    WindowId nextId_ = 0x1000;
    WindowId foreground_ = 0;
    QHash<ProcessId, QString> processes_;
    QList<ProcessId> denied_;
    QHash<QChar, qint16> charKeys_;
    QList<KeyEvent> keyEvents_;
    QList<WindowId> hotKeyCommands_;
    int pendingKeyboardMessages_ = 0;
    int flushCount_ = 0;
    bool numLock_ = false;
    QSet<quint8> held_;
};
