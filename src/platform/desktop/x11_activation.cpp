#include "platform/desktop/x11_activation.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

template <class T>
struct FreeReply {
    void operator()(T* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

// The server answers at once; this only bounds a connection gone wrong.
constexpr int TimeWaitMs = 2000;

xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A 32-bit window property (0 when absent).
uint32_t windowProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
{
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1), nullptr));
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4)
        return 0;
    return *static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
}

// The server's time now: a zero-length change of a property on a window of
// our own makes the server send it back in the notification.
bool serverTime(xcb_connection_t* c, xcb_window_t root, xcb_timestamp_t* time)
{
    const xcb_window_t probe = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, 0, probe, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t stamp = internAtom(c, "_STAVORA_TIMESTAMP");
    xcb_change_property(c, XCB_PROP_MODE_APPEND, probe, stamp, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);

    bool found = false;
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    for (int round = 0; round < 100 && !found; ++round) {
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) {
            if ((ev->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* pn = reinterpret_cast<xcb_property_notify_event_t*>(ev);
                if (pn->window == probe) {
                    *time = pn->time;
                    found = true;
                }
            }
            std::free(ev);
        }
        if (found || xcb_connection_has_error(c))
            break;
        if (poll(&pfd, 1, TimeWaitMs / 100) < 0)
            break;
    }
    xcb_destroy_window(c, probe);
    return found;
}

} // namespace

bool activateWindowWithUserTime(WindowId window, const QByteArray& displayName)
{
    const QByteArray name = displayName.isEmpty() ? qgetenv("DISPLAY") : displayName;
    if (name.isEmpty() || !window)
        return false;
    int screenNumber = 0;
    Connection c(xcb_connect(name.constData(), &screenNumber));
    if (!c || xcb_connection_has_error(c.get()))
        return false;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return false;
    const xcb_window_t root = it.data->root;
    const auto w = xcb_window_t(window);

    if (!windowProperty(c.get(), root, internAtom(c.get(), "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW))
        return false;
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    if (!serverTime(c.get(), root, &time))
        return false;

    // The user time lives on the window the toolkit names for it, if any.
    const xcb_atom_t userTime = internAtom(c.get(), "_NET_WM_USER_TIME");
    xcb_window_t timeWindow = windowProperty(c.get(), w, internAtom(c.get(), "_NET_WM_USER_TIME_WINDOW"), XCB_ATOM_WINDOW);
    if (!timeWindow)
        timeWindow = w;
    xcb_change_property(c.get(), XCB_PROP_MODE_REPLACE, timeWindow, userTime, XCB_ATOM_CARDINAL, 32, 1, &time);

    const xcb_atom_t active = internAtom(c.get(), "_NET_ACTIVE_WINDOW");
    xcb_client_message_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = active;
    // Managers take an application's own request (source 1) as a raise
    // that may only flash in the task bar; the request the user makes
    // through a pager or task bar (source 2) is obeyed. The print-time
    // windows answer the user's own hot key or tray command.
    ev.data.data32[0] = 2;
    ev.data.data32[1] = time;
    ev.data.data32[2] = windowProperty(c.get(), root, active, XCB_ATOM_WINDOW);
    xcb_send_event(c.get(), 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ev));
    Reply<xcb_get_input_focus_reply_t> sync(xcb_get_input_focus_reply(c.get(), xcb_get_input_focus(c.get()), nullptr));
    return !xcb_connection_has_error(c.get());
}
