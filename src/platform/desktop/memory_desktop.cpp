/*
 * Implements the Desktop interface over plain lists and hashes that tests fill through the
 * scripting calls and read back afterwards. Windows live in a list whose order is the enumeration
 * order, and bringing one to the foreground moves it to the front. Window ids come from a counter
 * that starts at 0x1000 and only grows, so ids are not reused after removal and none is 0, which
 * foregroundWindow returns when no window is in front. Key events, hot-key commands and flushes
 * are only recorded for tests to inspect.
 */
#include "platform/desktop/memory_desktop.h"

#include <algorithm>

WindowId MemoryDesktop::addWindow(const QString& title, const QString& className, ProcessId process)
{
    Window w;
    w.id = nextId_++;
    w.title = title;
    w.className = className;
    w.process = process;
    windows_.append(w);
    return w.id;
}

void MemoryDesktop::removeWindow(WindowId window)
{
    // Removing the foreground window leaves no foreground window; the order of the others is kept.
    windows_.removeIf([window](const Window& w) { return w.id == window; });
    if (foreground_ == window)
        foreground_ = 0;
}

void MemoryDesktop::setWindowTitle(WindowId window, const QString& title)
{
    // An unknown id is ignored without error.
    for (Window& w : windows_) {
        if (w.id == window)
            w.title = title;
    }
}

void MemoryDesktop::addProcess(ProcessId process, const QString& imagePath)
{
    processes_.insert(process, imagePath);
    // Adding a process again replaces its path and lifts an earlier denial.
    denied_.removeAll(process);
}

void MemoryDesktop::denyProcess(ProcessId process)
{
    if (!denied_.contains(process))
        denied_.append(process);
}

const MemoryDesktop::Window* MemoryDesktop::find(WindowId window) const
{
    auto it = std::find_if(windows_.cbegin(), windows_.cend(), [window](const Window& w) { return w.id == window; });
    // The pointer stays valid only until windows_ next changes.
    return it == windows_.cend() ? nullptr : &*it;
}

QList<WindowId> MemoryDesktop::topLevelWindows()
{
    QList<WindowId> ids;
    ids.reserve(windows_.size());
    for (const Window& w : windows_)
        ids.append(w.id);
    return ids;
}

QString MemoryDesktop::windowTitle(WindowId window)
{
    const Window* w = find(window);
    return w ? w->title : QString();
}

QString MemoryDesktop::windowClassName(WindowId window)
{
    const Window* w = find(window);
    return w ? w->className : QString();
}

bool MemoryDesktop::isWindow(WindowId window)
{
    return find(window) != nullptr;
}

bool MemoryDesktop::setForegroundWindow(WindowId window)
{
    auto it = std::find_if(windows_.begin(), windows_.end(), [window](const Window& w) { return w.id == window; });
    if (it == windows_.end())
        return false;
    // The window in front comes first in the enumeration order.
    Window w = *it;
    windows_.erase(it);
    windows_.prepend(w);
    foreground_ = window;
    return true;
}

void MemoryDesktop::sendHotKeyCommand(WindowId window)
{
    hotKeyCommands_.append(window);
}

WindowOwner MemoryDesktop::windowOwner(WindowId window)
{
    const Window* w = find(window);
    // A window with no process gives an empty owner; otherwise the owner is always reported as
    // found through _NET_WM_PID.
    if (!w || !w->process)
        return {};
    return {w->process, QStringLiteral("_NET_WM_PID")};
}

QString MemoryDesktop::processImagePath(ProcessId process)
{
    // A denial wins even when a path was added; an unknown process gives an empty string.
    if (denied_.contains(process))
        throw EOSError(5, QStringLiteral("Access is denied"));
    return processes_.value(process);
}

void MemoryDesktop::flushKeyboardMessages()
{
    pendingKeyboardMessages_ = 0;
    ++flushCount_;
}

void MemoryDesktop::keyboardEvent(quint8 virtualKey, quint8 scanCode, quint32 flags)
{
    keyEvents_.append(KeyEvent{virtualKey, scanCode, flags});
}

quint8 MemoryDesktop::scanCodeOfVirtualKey(quint8 vk)
{
    // Scan codes of a PC keyboard (set 1) for the keys the program types.
    static const char letters[] = "\x1E\x30\x2E\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32"
                                  "\x31\x18\x19\x10\x13\x1F\x14\x16\x2F\x11\x2D\x15\x2C"; // A..Z
    if (vk >= 'A' && vk <= 'Z')
        return quint8(letters[vk - 'A']);
    // Digits run consecutively from 0x02: '5' gives 0x02 + 4 = 0x06, '9' gives 0x0A, and '0'
    // follows at 0x0B.
    if (vk >= '1' && vk <= '9')
        return quint8(0x02 + (vk - '1'));
    if (vk == '0')
        return 0x0B;
    // F5 (0x74) gives 0x3B + 4 = 0x3F.
    if (vk >= 0x70 && vk <= 0x79) // F1..F10
        return quint8(0x3B + (vk - 0x70));
    switch (vk) {
    case 0x08: return 0x0E; // Backspace
    case 0x09: return 0x0F; // Tab
    case 0x0D: return 0x1C; // Enter
    case 0x10: return 0x2A; // Shift
    case 0x11: return 0x1D; // Ctrl
    case 0x12: return 0x38; // Alt
    case 0x14: return 0x3A; // Caps Lock
    case 0x1B: return 0x01; // Esc
    case 0x20: return 0x39; // Space
    case 0x21: return 0x49; // Page Up
    case 0x22: return 0x51; // Page Down
    case 0x23: return 0x4F; // End
    case 0x24: return 0x47; // Home
    case 0x25: return 0x4B; // Left
    case 0x26: return 0x48; // Up
    case 0x27: return 0x4D; // Right
    case 0x28: return 0x50; // Down
    case 0x2D: return 0x52; // Insert
    case 0x2E: return 0x53; // Delete
    case 0x7A: return 0x57; // F11
    case 0x7B: return 0x58; // F12
    case 0x90: return 0x45; // Num Lock
    case 0x91: return 0x46; // Scroll Lock
    // Keys not listed have no scan code and give 0.
    default: return 0;
    }
}

qint16 MemoryDesktop::virtualKeyOfChar(QChar ch)
{
    // Entries set through setCharKey take precedence over the built-in rules below.
    auto it = charKeys_.constFind(ch);
    if (it != charKeys_.cend())
        return *it;
    const char16_t c = ch.unicode();
    // Lower-case letters give the upper-case letter's code: 'b' gives 0x42.
    if (c >= u'a' && c <= u'z')
        return qint16(c - u'a' + 'A');
    // Upper-case letters get 0x100 added: 'B' gives 0x142.
    if (c >= u'A' && c <= u'Z')
        return qint16(0x100 | c);
    if ((c >= u'0' && c <= u'9') || c == u' ')
        return qint16(c);
    // Any other character has no key.
    return -1;
}
