// The key-stroke language on any text, typed into a desktop held in memory:
// it ends (true, false or our own error) and no key stays pressed.
#include "fuzz_support.h"

#include "bridges/common/sendkeys.h"
#include "platform/desktop/memory_desktop.h"
#include "platform/exception.h"

#include <QRegularExpression>
#include <QSet>

namespace {
class QuietBoxes : public MessageBoxes {
public:
    void ShowMessage(const QString&, const QString&) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 2048)
        return 0;
    const QString keys = fuzz::text(data, size);
    // "{DOWN 99999}" is a legal text that takes its time; counts stay small here.
    static const QRegularExpression bigCount(QStringLiteral("\\d{4,}"));
    if (bigCount.match(keys).hasMatch())
        return 0;
    ScopedDesktop scoped(std::make_unique<MemoryDesktop>());
    auto& desktop = static_cast<MemoryDesktop&>(scoped.desktop());
    desktop.setCharKey(QLatin1Char('+'), 0x1BB);
    desktop.setCharKey(QLatin1Char('A'), 0x141);
    QuietBoxes boxes;
    try {
        SendKeys(keys, false, boxes);
    } catch (const Exception&) {
    }
    QSet<int> held;
    for (const auto& e : desktop.keyEvents()) {
        if (e.flags & KEYEVENTF_KEYUP)
            held.remove(e.virtualKey);
        else
            held.insert(e.virtualKey);
    }
    QStringList still;
    for (int vk : held)
        still << QString::number(vk, 16);
    fuzz::check(held.isEmpty(), "no key stays pressed", still.join(QLatin1Char(' ')) + QStringLiteral(" after ") + keys);
    return 0;
}
