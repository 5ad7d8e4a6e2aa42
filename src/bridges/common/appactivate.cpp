/*
 * Finds a top-level window by its title in two passes and brings the first one found forward. The
 * first pass wants an exact match. The second pass compares the title's first TitleChars
 * characters against WindowName as a case-insensitive prefix.
 */
#include "bridges/common/appactivate.h"

#include "platform/desktop/desktop.h"

namespace {
// Titles are compared as far as a 260-character buffer holds them.
constexpr int TitleChars = 259;
} // namespace

bool AppActivate(const QString& WindowName)
{
    try {
        Desktop& desktop = Desktop::instance();
        const QList<WindowId> windows = desktop.topLevelWindows();
        WindowId found = 0;
        for (WindowId w : windows) {
            if (desktop.windowTitle(w) == WindowName) {
                found = w;
                break;
            }
        }
        // The prefix pass runs only when no title matched exactly, so an exact "Notes" window wins
        // over an earlier "Notes - Patient" window.
        if (!found) {
            for (WindowId w : windows) {
                if (desktop.windowTitle(w).left(TitleChars).startsWith(WindowName, Qt::CaseInsensitive)) {
                    found = w;
                    break;
                }
            }
        }
        if (!found)
            return false;
        desktop.sendHotKeyCommand(found);
        desktop.setForegroundWindow(found);
        return true;
    } catch (...) {
        return false;
    }
}
