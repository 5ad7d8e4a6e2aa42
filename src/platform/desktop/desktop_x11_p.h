#pragma once
// The X11 backend's class, shared by its window and keyboard halves.

#include "platform/desktop/desktop.h"

#include <QByteArray>
#include <QList>
#include <QSet>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <optional>

class X11Desktop final : public Desktop {
public:
    // Takes ownership of an open connection.
    X11Desktop(xcb_connection_t* connection, int screen);
    ~X11Desktop() override;
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    QList<WindowId> topLevelWindows() override;
    QString windowTitle(WindowId window) override;
    QString windowClassName(WindowId window) override;
    bool isWindow(WindowId window) override;
    WindowId foregroundWindow() override;
    bool setForegroundWindow(WindowId window) override;
    void sendHotKeyCommand(WindowId window) override;
    WindowOwner windowOwner(WindowId window) override;
    QString processImagePath(ProcessId process) override;
    void flushKeyboardMessages() override;
    void keyboardEvent(quint8 virtualKey, quint8 scanCode, quint32 flags) override;
    quint8 scanCodeOfVirtualKey(quint8 virtualKey) override;
    qint16 virtualKeyOfChar(QChar ch) override;
    bool keyIsDown(quint8 virtualKey) override;
    bool numLock() override;
    void setNumLock(bool on) override;

private:
    // --- window half (desktop_x11.cpp)
    xcb_atom_t atom(const char* name);
    // The raw value of a property, empty when absent or the window is gone.
    QByteArray property(xcb_window_t window, xcb_atom_t property, xcb_atom_t* type = nullptr);
    std::optional<xcb_window_t> windowProperty(xcb_window_t window, xcb_atom_t property);
    // A window manager runs: the root names a check window that names itself
    // (a manager that has exited leaves the root's property behind).
    bool windowManagerRuns();
    // Waits until the server has handled everything sent so far.
    void sync();
    // The process of the local client that made the window, through the
    // X Resource extension (1.2); 0 when the server cannot tell.
    ProcessId resourceClientPid(xcb_window_t window);

    // --- keyboard half (desktop_x11_keys.cpp)
    void refreshKeyboardMapping();
    xcb_keysym_t keysymAt(xcb_keycode_t code, int column);
    // The key that gives the keysym, preferring one where it needs no shift.
    xcb_keycode_t keycodeOfKeysym(xcb_keysym_t keysym);
    xcb_keycode_t keycodeOfVirtualKey(quint8 virtualKey, bool extended);
    // The virtual key of a key, from what it types unshifted; 0 when none.
    quint8 virtualKeyOfKeycode(xcb_keycode_t code);
    QSet<xcb_keycode_t> modifierKeycodes();
    // Modifiers the user still holds would change the keys typed for him:
    // wait a little for their release, then release them ourselves.
    void clearUserModifiers();

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
    xcb_keycode_t minKeycode_ = 8;
    xcb_keycode_t maxKeycode_ = 255;
    xcb_key_symbols_t* keySymbols_ = nullptr;
    QSet<xcb_keycode_t> pressed_; // keys this backend holds down
    std::optional<bool> numLock_;
    bool resVersionChecked_ = false;
    bool resClientIds_ = false;
};
