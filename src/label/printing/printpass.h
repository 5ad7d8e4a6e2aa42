#pragma once
// The state a print keeps while it runs. Internal to the printing road.

#include <QString>

// Busy while a pass or a preview runs. What it was before comes back, so a
// print started from the preview's Print button leaves the preview busy.
template <class Window>
class BusyScope {
public:
    explicit BusyScope(Window& window) : window_(window), before_(window.WindowBusy()) { window_.SetBusy(true); }
    ~BusyScope() { window_.SetBusy(before_); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Window& window_;
    bool before_;
};

// What one print pass hands on to the next.
struct PrintPassState {
    bool Done = false;
    int MaxSlot = 0;
    QString CurrentSite;
    QString PreviousSite;
    // Pages sent to the printer so far by this print.
    int PagesPrinted = 0;
};
