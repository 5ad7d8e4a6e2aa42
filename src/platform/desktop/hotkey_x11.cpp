// Hot keys on an X display: each combination is a passive grab of its key
// on the root window, taken once for every state of the lock modifiers
// (Caps Lock, Num Lock, Scroll Lock) so that it fires whatever the lights
// show. The grabs live on a connection of our own, read through a socket
// notifier on the user-interface thread, so they work whatever Qt platform
// the program runs on.
#include "platform/desktop/hotkey_service.h"
#include "platform/desktop/x11_keymap.h"
#include "platform/keys.h"

#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

namespace {

template <class T>
struct FreeReply {
    void operator()(T* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply<T>>;
using Event = std::unique_ptr<xcb_generic_event_t, FreeReply<xcb_generic_event_t>>;

constexpr uint8_t BadAccess = 10;

class X11HotKeyService final : public HotKeyService {
public:
    X11HotKeyService(xcb_connection_t* c, int screen);
    ~X11HotKeyService() override;

    bool RegisterHotKey(int id, unsigned modifiers, quint16 key) override;
    bool UnregisterHotKey(int id) override;
    void FlushPending() override;

private:
    struct Grab {
        unsigned modifiers = 0; // MOD_* as registered
        quint16 key = 0;
        uint16_t mask = 0; // the X modifiers of the combination
        std::vector<xcb_keycode_t> codes;
    };

    void readModifierMapping();
    std::vector<xcb_keycode_t> keycodesOf(quint16 key);
    std::vector<uint16_t> lockVariants() const;
    void ungrab(const Grab& grab);
    // Takes what has arrived on the connection into our queue.
    void readEvents();
    // Hands the queued events on; presses only when `deliver` is set.
    void handleQueued(bool deliver);
    void scheduleDrain();

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
    xcb_key_symbols_t* keySymbols_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    QMap<int, Grab> grabs_;
    std::deque<Event> queue_;
    QSet<xcb_keycode_t> down_; // grabbed keys held now, to tell repeats from presses
    uint16_t altMask_ = XCB_MOD_MASK_1;
    uint16_t numLockMask_ = 0;
    uint16_t scrollLockMask_ = 0;
    bool drainScheduled_ = false;
};

X11HotKeyService::X11HotKeyService(xcb_connection_t* c, int screen) : c_(c)
{
    const xcb_setup_t* setup = xcb_get_setup(c_);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screen && it.rem; ++i)
        xcb_screen_next(&it);
    root_ = it.data->root;
    keySymbols_ = xcb_key_symbols_alloc(c_);
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        if (xcb_connection_has_error(c_)) {
            // The display has gone: nothing more will come.
            notifier_->setEnabled(false);
            return;
        }
        readEvents();
        handleQueued(true);
    });
}

X11HotKeyService::~X11HotKeyService()
{
    notifier_.reset();
    // Closing the connection releases every grab; said explicitly so that a
    // server that lingers over the close frees the keys at once.
    for (const Grab& grab : std::as_const(grabs_))
        ungrab(grab);
    xcb_flush(c_);
    if (keySymbols_)
        xcb_key_symbols_free(keySymbols_);
    xcb_disconnect(c_);
}

void X11HotKeyService::readModifierMapping()
{
    // Which of Mod1..Mod5 carry Alt, Num Lock and Scroll Lock depends on the
    // keyboard map, which may change while we run: read it at each grab.
    altMask_ = XCB_MOD_MASK_1;
    numLockMask_ = 0;
    scrollLockMask_ = 0;
    Reply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(c_, xcb_get_modifier_mapping(c_), nullptr));
    if (!map)
        return;
    auto codesOf = [&](xcb_keysym_t sym) {
        QSet<xcb_keycode_t> codes;
        if (xcb_keycode_t* found = xcb_key_symbols_get_keycode(keySymbols_, sym)) {
            for (xcb_keycode_t* k = found; *k != XCB_NO_SYMBOL; ++k)
                codes.insert(*k);
            std::free(found);
        }
        return codes;
    };
    const QSet<xcb_keycode_t> alt = codesOf(XK_Alt_L) | codesOf(XK_Alt_R);
    const QSet<xcb_keycode_t> numLock = codesOf(XK_Num_Lock);
    const QSet<xcb_keycode_t> scrollLock = codesOf(XK_Scroll_Lock);
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
    const int perModifier = map->keycodes_per_modifier;
    bool altFound = false;
    // Mod1..Mod5 are modifiers 3..7; Shift, Lock and Control have fixed bits.
    for (int m = 3; m < 8; ++m) {
        for (int k = 0; k < perModifier; ++k) {
            const xcb_keycode_t code = codes[m * perModifier + k];
            if (!code)
                continue;
            const uint16_t bit = uint16_t(1u << m);
            if (alt.contains(code) && !altFound) {
                altMask_ = bit;
                altFound = true;
            }
            if (numLock.contains(code))
                numLockMask_ = bit;
            if (scrollLock.contains(code))
                scrollLockMask_ = bit;
        }
    }
}

std::vector<xcb_keycode_t> X11HotKeyService::keycodesOf(quint16 key)
{
    if (key == 0 || key > 0xFF)
        return {};
    // The keys of their own block for the navigation keys; Enter, Ctrl and
    // Alt are the same key to the system wherever they sit.
    std::vector<xcb_keysym_t> syms{X11KeysymOfVirtualKey(quint8(key), true)};
    if (key == VK_RETURN || key == VK_CONTROL || key == VK_MENU)
        syms.push_back(X11KeysymOfVirtualKey(quint8(key), false));
    const xcb_setup_t* setup = xcb_get_setup(c_);
    std::vector<xcb_keycode_t> codes;
    for (xcb_keysym_t sym : syms) {
        if (sym == XCB_NO_SYMBOL)
            continue;
        // Unshifted first; the number pad's digits sit in the second column.
        for (int column : {0, 1}) {
            bool found = false;
            for (int code = setup->min_keycode; code <= setup->max_keycode; ++code) {
                if (xcb_key_symbols_get_keysym(keySymbols_, xcb_keycode_t(code), column) == sym) {
                    codes.push_back(xcb_keycode_t(code));
                    found = true;
                }
            }
            if (found)
                break;
        }
    }
    return codes;
}

std::vector<uint16_t> X11HotKeyService::lockVariants() const
{
    std::vector<uint16_t> locks{XCB_MOD_MASK_LOCK};
    for (uint16_t m : {numLockMask_, scrollLockMask_})
        if (m && m != XCB_MOD_MASK_LOCK && m != altMask_)
            locks.push_back(m);
    std::vector<uint16_t> variants;
    for (unsigned subset = 0; subset < (1u << locks.size()); ++subset) {
        uint16_t mask = 0;
        for (size_t i = 0; i < locks.size(); ++i)
            if (subset & (1u << i))
                mask |= locks[i];
        variants.push_back(mask);
    }
    return variants;
}

void X11HotKeyService::ungrab(const Grab& grab)
{
    for (xcb_keycode_t code : grab.codes)
        for (uint16_t lock : lockVariants())
            xcb_ungrab_key(c_, code, root_, uint16_t(grab.mask | lock));
}

bool X11HotKeyService::RegisterHotKey(int id, unsigned modifiers, quint16 key)
{
    if (grabs_.contains(id)) {
        setLastError(QStringLiteral("the id is in use"));
        return false;
    }
    // The layout may have changed since the last grab.
    xcb_key_symbols_free(keySymbols_);
    keySymbols_ = xcb_key_symbols_alloc(c_);
    readModifierMapping();

    Grab grab;
    grab.modifiers = modifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT);
    grab.key = key;
    if (modifiers & MOD_SHIFT)
        grab.mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & MOD_CONTROL)
        grab.mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & MOD_ALT)
        grab.mask |= altMask_;
    grab.codes = keycodesOf(key);
    if (grab.codes.empty()) {
        setLastError(QStringLiteral("the keyboard has no such key"));
        return false;
    }

    std::vector<xcb_void_cookie_t> cookies;
    for (xcb_keycode_t code : grab.codes)
        for (uint16_t lock : lockVariants())
            cookies.push_back(xcb_grab_key_checked(c_, 1, root_, uint16_t(grab.mask | lock), code,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool refused = false;
    bool held = false;
    for (xcb_void_cookie_t cookie : cookies) {
        if (Reply<xcb_generic_error_t> error{xcb_request_check(c_, cookie)}) {
            refused = true;
            held = held || error->error_code == BadAccess;
        }
    }
    // Waiting for the answers may have read events into xcb's own queue,
    // where the socket notifier does not see them.
    scheduleDrain();
    if (refused) {
        // All or nothing: drop the variants we did get.
        ungrab(grab);
        xcb_flush(c_);
        setLastError(held ? QStringLiteral("held by another program")
                          : QStringLiteral("the display refused the grab"));
        return false;
    }
    grabs_.insert(id, std::move(grab));
    return true;
}

bool X11HotKeyService::UnregisterHotKey(int id)
{
    const auto it = grabs_.find(id);
    if (it == grabs_.end())
        return false;
    ungrab(*it);
    grabs_.erase(it);
    xcb_flush(c_);
    return true;
}

void X11HotKeyService::FlushPending()
{
    // Every request answered first, so that each press the server sent
    // before now is in our queue and dropped.
    Reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    readEvents();
    handleQueued(false);
}

void X11HotKeyService::readEvents()
{
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_))
        queue_.emplace_back(e);
}

void X11HotKeyService::scheduleDrain()
{
    if (drainScheduled_)
        return;
    drainScheduled_ = true;
    QPointer<X11HotKeyService> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            self->drainScheduled_ = false;
            self->readEvents();
            self->handleQueued(true);
        },
        Qt::QueuedConnection);
}

void X11HotKeyService::handleQueued(bool deliver)
{
    const uint16_t significant = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | altMask_;
    while (!queue_.empty()) {
        Event e = std::move(queue_.front());
        queue_.pop_front();
        const uint8_t type = e->response_type & 0x7F;
        if (type == XCB_KEY_RELEASE) {
            const auto* release = reinterpret_cast<const xcb_key_release_event_t*>(e.get());
            // Auto-repeat sends a release and a press with the same time:
            // the key is still held, and the press is no new press.
            if (!queue_.empty() && (queue_.front()->response_type & 0x7F) == XCB_KEY_PRESS) {
                const auto* next = reinterpret_cast<const xcb_key_press_event_t*>(queue_.front().get());
                if (next->detail == release->detail && next->time == release->time) {
                    queue_.pop_front();
                    continue;
                }
            }
            down_.remove(release->detail);
            continue;
        }
        if (type != XCB_KEY_PRESS)
            continue;
        const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(e.get());
        if (down_.contains(press->detail))
            continue; // a repeat whose release we did not see
        down_.insert(press->detail);
        if (!deliver)
            continue;
        const uint16_t mask = press->state & significant;
        for (auto it = grabs_.cbegin(); it != grabs_.cend(); ++it) {
            const Grab& grab = it.value();
            if (grab.mask != mask)
                continue;
            for (xcb_keycode_t code : grab.codes) {
                if (code == press->detail) {
                    QPointer<X11HotKeyService> self(this);
                    emit hotKey(it.key(), grab.modifiers, grab.key);
                    // A handler may have destroyed us or pumped the queue.
                    if (!self)
                        return;
                    goto next;
                }
            }
        }
    next:;
    }
}

} // namespace

std::unique_ptr<HotKeyService> createX11HotKeyService(const QByteArray& displayName)
{
    const QByteArray name = displayName.isEmpty() ? qgetenv("DISPLAY") : displayName;
    if (name.isEmpty())
        return nullptr;
    int screen = 0;
    xcb_connection_t* c = xcb_connect(name.constData(), &screen);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return nullptr;
    }
    return std::make_unique<X11HotKeyService>(c, screen);
}
