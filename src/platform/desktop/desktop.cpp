#include "platform/desktop/desktop.h"

#include "platform/desktop/desktop_x11.h"
#include "platform/desktop/memory_desktop.h"

EOSError::EOSError(int code, const QString& text)
    : Exception(QStringLiteral("System Error.  Code: %1.\n%2").arg(code).arg(text)), code_(code)
{
}

Desktop::~Desktop() = default;

namespace {

std::unique_ptr<Desktop>& installed()
{
    static std::unique_ptr<Desktop> desktop;
    return desktop;
}

// The backend used until one is installed: the X display when there is one,
// else an empty desktop: no windows, nothing in front.
std::unique_ptr<Desktop> createDefaultDesktop()
{
    if (auto x11 = createX11Desktop())
        return x11;
    return std::make_unique<MemoryDesktop>();
}

} // namespace

Desktop& Desktop::instance()
{
    auto& desktop = installed();
    if (!desktop)
        desktop = createDefaultDesktop();
    return *desktop;
}

std::unique_ptr<Desktop> Desktop::setInstance(std::unique_ptr<Desktop> desktop)
{
    auto previous = std::move(installed());
    installed() = std::move(desktop);
    return previous;
}
