/*
 * Supplies the default hot-key service and the one kept in memory for tests.
 * createDefaultHotKeyService tries the X display first and otherwise hands out a service that
 * refuses every registration. The memory service keeps registrations in a map keyed by id, counts
 * each call, and delivers a press either at once or through the event loop. FlushPending bumps a
 * generation counter that queued presses compare against, so a press queued before a flush never
 * emits.
 */
#include "platform/desktop/hotkey_service.h"

#include <QMetaObject>
#include <QPointer>

HotKeyService::~HotKeyService() = default;

namespace {

// What a program gets without a display: every key is refused.
class NoHotKeyService final : public HotKeyService {
public:
    bool RegisterHotKey(int, unsigned, quint16) override
    {
        setLastError(QStringLiteral("no display to register hot keys with"));
        return false;
    }
    bool UnregisterHotKey(int) override { return false; }
    void FlushPending() override {}
};

} // namespace

std::unique_ptr<HotKeyService> createDefaultHotKeyService()
{
    if (auto x11 = createX11HotKeyService())
        return x11;
    return std::make_unique<NoHotKeyService>();
}

bool MemoryHotKeyService::RegisterHotKey(int id, unsigned modifiers, quint16 key)
{
    ++registerCalls_;
    // Bit 0x8 is cleared before storing and comparing, so two requests that differ only in that
    // bit are the same combination.
    const Registration wanted{modifiers & ~0x8u, key};
    // Checks run in a fixed order: refuseAll wins over a zero key or a taken id, and both of those
    // win over a conflict.
    if (refuseAll_) {
        setLastError(QStringLiteral("no display to register hot keys with"));
        return false;
    }
    if (key == 0 || registered_.contains(id)) {
        setLastError(QStringLiteral("no such key"));
        return false;
    }
    // A combination already registered under another id counts as held by another program, so no
    // two ids ever share a combination.
    if (heldElsewhere_.contains(wanted) || isRegistered(wanted.modifiers, key)) {
        setLastError(QStringLiteral("held by another program"));
        return false;
    }
    registered_.insert(id, wanted);
    return true;
}

bool MemoryHotKeyService::UnregisterHotKey(int id)
{
    ++unregisterCalls_;
    // QMap::remove returns how many entries went, so an unknown id gives false.
    return registered_.remove(id) > 0;
}

void MemoryHotKeyService::FlushPending()
{
    ++flushes_;
    ++generation_;
}

bool MemoryHotKeyService::isRegistered(unsigned modifiers, quint16 key) const
{
    for (const Registration& r : registered_)
        if (r == Registration{modifiers, key})
            return true;
    return false;
}

bool MemoryHotKeyService::press(unsigned modifiers, quint16 key, bool queued)
{
    // Because registration refuses duplicates, at most one entry matches, and the loop stops at
    // it.
    for (auto it = registered_.begin(); it != registered_.end(); ++it) {
        if (!(it.value() == Registration{modifiers, key}))
            continue;
        const int id = it.key();
        if (!queued) {
            // Emitted directly, so connected handlers run before press returns.
            emit hotKey(id, modifiers, key);
        } else {
            // As a key press waits in the queue: it is delivered unless a
            // flush comes first.
            QPointer<MemoryHotKeyService> self(this);
            // The generation is captured now and compared when the lambda runs: queued at 3, a
            // FlushPending makes it 4, and the press is dropped.
            const quint64 generation = generation_;
            QMetaObject::invokeMethod(
                this,
                [self, generation, id, modifiers, key] {
                    if (self && self->generation_ == generation)
                        emit self->hotKey(id, modifiers, key);
                },
                Qt::QueuedConnection);
        }
        return true;
    }
    return false;
}
