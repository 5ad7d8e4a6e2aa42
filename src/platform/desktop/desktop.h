#pragma once
// The user's desktop as the program sees it: the top-level windows of every
// program with their titles and classes, which one is in front, which program
// owns a window, and the keyboard input stream. The program drives other
// programs' windows through this interface only, so that a backend for the
// real display and an in-memory one for tests are interchangeable.
//
// One backend serves the whole process at a time (`Desktop::instance()`);
// tests install their own with `setInstance` or a `ScopedDesktop`.

#include "platform/exception.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

// An error of the operating system, reported with its code and text
// ("System Error.  Code: 5.\nAccess is denied").
class EOSError : public Exception {
public:
    EOSError(int code, const QString& text);
    int ErrorCode() const { return code_; }
    QString className() const override { return QStringLiteral("EOSError"); }

private:
    int code_;
};

// A top-level window; 0 means no window.
using WindowId = quint64;
// A process identifier; 0 means none.
using ProcessId = qint64;

// The process behind a window and how it was found, for the support log.
struct WindowOwner {
    ProcessId process = 0;
    // The source that named it ("_NET_WM_PID", "X-Resource", "client
    // leader"); empty when none did.
    QString foundBy;
};

// Flags of one key event, numbered as the system's keyboard event takes them.
constexpr quint32 KEYEVENTF_EXTENDEDKEY = 0x1;
constexpr quint32 KEYEVENTF_KEYUP = 0x2;

class Desktop {
public:
    virtual ~Desktop();

    // The backend in use; the default one when none was installed.
    static Desktop& instance();
    // Installs a backend (nullptr brings back the default) and hands back the
    // one it replaces, so that a caller can put it back.
    static std::unique_ptr<Desktop> setInstance(std::unique_ptr<Desktop> desktop);

    // --- Windows -----------------------------------------------------------
    // Every top-level window, in the system's enumeration order (front first).
    virtual QList<WindowId> topLevelWindows() = 0;
    // Empty for a window that no longer exists.
    virtual QString windowTitle(WindowId window) = 0;
    virtual QString windowClassName(WindowId window) = 0;
    virtual bool isWindow(WindowId window) = 0;
    // The window that has the user's input, or 0.
    virtual WindowId foregroundWindow() = 0;
    // Makes a window the foreground window; false when it cannot.
    virtual bool setForegroundWindow(WindowId window) = 0;
    // Tells a window it was called up by its hot key, as the system does
    // before activating it on the user's behalf.
    virtual void sendHotKeyCommand(WindowId window) = 0;

    // --- Processes ---------------------------------------------------------
    // The process that owns a window; 0 when the window is gone or unknown.
    virtual WindowOwner windowOwner(WindowId window) = 0;
    ProcessId windowProcessId(WindowId window) { return windowOwner(window).process; }
    // The full path of a process's program file; for a Windows program run
    // by Wine, its Windows path (C:\Program Files\TPP\SystmOne.exe).
    // Empty when there is no such process; raises EOSError when the process
    // exists but cannot be queried.
    virtual QString processImagePath(ProcessId process) = 0;

    // --- Keyboard ----------------------------------------------------------
    // Drops every keyboard message pending in this program's own queue.
    virtual void flushKeyboardMessages() = 0;
    // One key event into the system's input stream: a virtual-key code, its
    // scan code and KEYEVENTF_* flags.
    virtual void keyboardEvent(quint8 virtualKey, quint8 scanCode, quint32 flags) = 0;
    // The scan code of a virtual key (0 when the keyboard has none).
    virtual quint8 scanCodeOfVirtualKey(quint8 virtualKey) = 0;
    // The key the keyboard layout gives for a character: the virtual-key code
    // in the low byte, the shift state in the high byte (1 Shift, 2 Ctrl,
    // 4 Alt); -1 when no key gives the character.
    virtual qint16 virtualKeyOfChar(QChar ch) = 0;
    // Whether the key is held down now, by the user or by us; VK_SHIFT,
    // VK_CONTROL and VK_MENU stand for either key of the pair.
    virtual bool keyIsDown(quint8 virtualKey) = 0;
    // The Num Lock toggle of this program's keyboard state.
    virtual bool numLock() = 0;
    virtual void setNumLock(bool on) = 0;
};

// Installs a backend for the length of a scope and puts the previous one back.
class ScopedDesktop {
public:
    explicit ScopedDesktop(std::unique_ptr<Desktop> desktop)
        : installed_(desktop.get()), previous_(Desktop::setInstance(std::move(desktop)))
    {
    }
    ~ScopedDesktop() { Desktop::setInstance(std::move(previous_)); }
    ScopedDesktop(const ScopedDesktop&) = delete;
    ScopedDesktop& operator=(const ScopedDesktop&) = delete;

    Desktop& desktop() const { return *installed_; }

private:
    Desktop* installed_;
    std::unique_ptr<Desktop> previous_;
};
