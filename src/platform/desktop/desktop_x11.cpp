#include "platform/desktop/desktop_x11.h"

#include "platform/desktop/desktop_x11_p.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <xcb/res.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

template <class T>
struct FreeReply {
    void operator()(T* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

// The longest property value read, in 32-bit units: more than any title or
// window list we meet, small enough that a hostile client cannot exhaust us.
constexpr uint32_t MaxPropertyLongs = 1u << 20;

} // namespace

std::unique_ptr<Desktop> createX11Desktop(const QByteArray& displayName)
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
    return std::make_unique<X11Desktop>(c, screen);
}

X11Desktop::X11Desktop(xcb_connection_t* connection, int screen) : c_(connection)
{
    const xcb_setup_t* setup = xcb_get_setup(c_);
    minKeycode_ = setup->min_keycode;
    maxKeycode_ = setup->max_keycode;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screen && it.rem; ++i)
        xcb_screen_next(&it);
    root_ = it.data->root;
    keySymbols_ = xcb_key_symbols_alloc(c_);
}

X11Desktop::~X11Desktop()
{
    // Never leave a key held down behind us.
    for (xcb_keycode_t code : std::as_const(pressed_))
        xcb_test_fake_input(c_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
    if (keySymbols_)
        xcb_key_symbols_free(keySymbols_);
    xcb_disconnect(c_);
}

void X11Desktop::sync()
{
    Reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

xcb_atom_t X11Desktop::atom(const char* name)
{
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray X11Desktop::property(xcb_window_t window, xcb_atom_t prop, xcb_atom_t* type)
{
    if (type)
        *type = XCB_ATOM_NONE;
    if (!window || prop == XCB_ATOM_NONE)
        return {};
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, window, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, MaxPropertyLongs), nullptr));
    if (!r || r->type == XCB_ATOM_NONE)
        return {};
    if (type)
        *type = r->type;
    const int length = xcb_get_property_value_length(r.get());
    return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())), length);
}

std::optional<xcb_window_t> X11Desktop::windowProperty(xcb_window_t window, xcb_atom_t prop)
{
    const QByteArray v = property(window, prop);
    if (v.size() < int(sizeof(uint32_t)))
        return std::nullopt;
    uint32_t id = 0;
    std::memcpy(&id, v.constData(), sizeof id);
    return id;
}

bool X11Desktop::windowManagerRuns()
{
    const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
    const auto child = windowProperty(root_, check);
    if (!child || !*child)
        return false;
    const auto self = windowProperty(*child, check);
    return self && *self == *child;
}

QList<WindowId> X11Desktop::topLevelWindows()
{
    QList<WindowId> result;
    if (windowManagerRuns()) {
        // The manager's list, in stacking order where it keeps one
        // (bottom first), so that the front window comes first for us.
        QByteArray list = property(root_, atom("_NET_CLIENT_LIST_STACKING"));
        const bool stacking = !list.isEmpty();
        if (!stacking)
            list = property(root_, atom("_NET_CLIENT_LIST"));
        const int n = int(list.size() / sizeof(uint32_t));
        for (int i = 0; i < n; ++i) {
            uint32_t id = 0;
            std::memcpy(&id, list.constData() + i * sizeof(uint32_t), sizeof id);
            result.append(id);
        }
        if (stacking)
            std::reverse(result.begin(), result.end());
        return result;
    }

    // No manager: the root's mapped children are the top-level windows,
    // listed bottom first.
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr));
    if (!tree)
        return result;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        cookies.push_back(xcb_get_window_attributes(c_, children[i]));
    for (int i = 0; i < n; ++i) {
        Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c_, cookies[size_t(i)], nullptr));
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect)
            result.prepend(children[i]);
    }
    return result;
}

QString X11Desktop::windowTitle(WindowId window)
{
    xcb_atom_t type = XCB_ATOM_NONE;
    QByteArray v = property(xcb_window_t(window), atom("_NET_WM_NAME"), &type);
    if (type != XCB_ATOM_NONE)
        return QString::fromUtf8(v);
    v = property(xcb_window_t(window), XCB_ATOM_WM_NAME, &type);
    return type == atom("UTF8_STRING") ? QString::fromUtf8(v) : QString::fromLatin1(v);
}

QString X11Desktop::windowClassName(WindowId window)
{
    // WM_CLASS holds the instance name and the class name, each ending in a zero.
    const QList<QByteArray> parts = property(xcb_window_t(window), XCB_ATOM_WM_CLASS).split('\0');
    return parts.size() >= 2 ? QString::fromLatin1(parts.at(1)) : QString();
}

bool X11Desktop::isWindow(WindowId window)
{
    if (!window)
        return false;
    Reply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, xcb_window_t(window)), nullptr));
    return bool(a);
}

WindowId X11Desktop::foregroundWindow()
{
    if (windowManagerRuns())
        return windowProperty(root_, atom("_NET_ACTIVE_WINDOW")).value_or(0);

    Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    if (!focus || focus->focus == XCB_NONE)
        return 0;
    xcb_window_t w = focus->focus;
    if (w == XCB_INPUT_FOCUS_POINTER_ROOT) {
        // Keys go to whatever window the pointer is over.
        Reply<xcb_query_pointer_reply_t> p(xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr));
        return p ? p->child : 0;
    }
    // The focus may rest on a child: its top-level window is the one in front.
    while (w != root_) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
        if (!tree)
            return 0;
        if (tree->parent == root_ || tree->parent == XCB_NONE)
            return w;
        w = tree->parent;
    }
    return 0;
}

bool X11Desktop::setForegroundWindow(WindowId window)
{
    const auto w = xcb_window_t(window);
    if (!isWindow(window))
        return false;
    if (windowManagerRuns()) {
        // Asking the manager, as a pager does, also brings back a minimised window.
        xcb_client_message_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = atom("_NET_ACTIVE_WINDOW");
        ev.data.data32[0] = 2; // source: a pager, which managers obey
        ev.data.data32[1] = XCB_CURRENT_TIME;
        ev.data.data32[2] = uint32_t(foregroundWindow());
        xcb_send_event(c_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&ev));
        sync();
        return true;
    }
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c_, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // Focus on a window that is not shown is refused by the server.
    xcb_generic_error_t* error =
        xcb_request_check(c_, xcb_set_input_focus_checked(c_, XCB_INPUT_FOCUS_PARENT, w, XCB_CURRENT_TIME));
    if (error) {
        std::free(error);
        return false;
    }
    return true;
}

void X11Desktop::sendHotKeyCommand(WindowId)
{
    // X11 has no hot-key command for a window; activating it (which a window
    // manager takes as a request to show it) is all there is.
}

WindowOwner X11Desktop::windowOwner(WindowId window)
{
    const auto w = xcb_window_t(window);
    if (!w)
        return {};
    const xcb_atom_t pid = atom("_NET_WM_PID");
    if (const auto own = windowProperty(w, pid); own && *own)
        return {ProcessId(*own), QStringLiteral("_NET_WM_PID")};
    // Xt, Motif and many older or remote programs never set _NET_WM_PID:
    // the server knows which local client made the window.
    if (const ProcessId client = resourceClientPid(w))
        return {client, QStringLiteral("X-Resource")};
    // A toolkit may set the process only on its group's leader window.
    if (const auto leader = windowProperty(w, atom("WM_CLIENT_LEADER")); leader && *leader && *leader != w)
        if (const auto led = windowProperty(*leader, pid); led && *led)
            return {ProcessId(*led), QStringLiteral("client leader")};
    return {};
}

ProcessId X11Desktop::resourceClientPid(xcb_window_t window)
{
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_res_id);
    if (!ext || !ext->present)
        return 0;
    if (!resVersionChecked_) {
        resVersionChecked_ = true;
        Reply<xcb_res_query_version_reply_t> v(
            xcb_res_query_version_reply(c_, xcb_res_query_version(c_, 1, 2), nullptr));
        // Client IDs came with version 1.2.
        resClientIds_ = v && (v->server_major > 1 || (v->server_major == 1 && v->server_minor >= 2));
    }
    if (!resClientIds_)
        return 0;
    xcb_res_client_id_spec_t spec;
    spec.client = window;
    spec.mask = XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID;
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_res_query_client_ids_reply_t> r(
        xcb_res_query_client_ids_reply(c_, xcb_res_query_client_ids(c_, 1, &spec), &error));
    std::free(error);
    if (!r)
        return 0;
    // Only a client on this machine has a process ID to give.
    for (auto it = xcb_res_query_client_ids_ids_iterator(r.get()); it.rem; xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && it.data->length >= 4)
            return ProcessId(*xcb_res_client_id_value_value(it.data));
    }
    return 0;
}

namespace {

// Wine runs a Windows program in a process whose program file is its own
// loader; the Windows program's path is in the command line it leaves.
bool isWineLoader(const QString& path)
{
    static const QRegularExpression loader(QStringLiteral("^wine(64)?(-preloader)?$"));
    return loader.match(QFileInfo(path).fileName()).hasMatch();
}

// The first of the process's first two arguments that names a Windows
// program: Wine puts the program's path in argv[0]; before it has done so
// (or started as "wine program.exe") the path follows the loader.
QString wineProgramPath(ProcessId process)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(process));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> args = cmdline.read(64 * 1024).split('\0');
    for (int i = 0; i < std::min<qsizetype>(2, args.size()); ++i) {
        const QString arg = QFile::decodeName(args[i]);
        if (arg.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
            return arg;
    }
    return {};
}

} // namespace

QString X11Desktop::processImagePath(ProcessId process)
{
    // No such process (it has ended, or the window named none): no name.
    if (process <= 0 || !QFileInfo::exists(QStringLiteral("/proc/%1").arg(process)))
        return {};
    const QByteArray exe = QStringLiteral("/proc/%1/exe").arg(process).toLocal8Bit();
    QByteArray target(4096, '\0');
    const ssize_t n = ::readlink(exe.constData(), target.data(), size_t(target.size() - 1));
    if (n > 0) {
        QString path = QFile::decodeName(target.left(n));
        const QString deleted = QStringLiteral(" (deleted)");
        if (path.endsWith(deleted))
            path.chop(deleted.size());
        if (isWineLoader(path)) {
            const QString program = wineProgramPath(process);
            if (!program.isEmpty())
                return program;
        }
        return path;
    }
    // Another user's process: its program file is hidden from us, its
    // command line and name are not.
    const QString program = wineProgramPath(process);
    if (!program.isEmpty())
        return program;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(process));
    if (comm.open(QIODevice::ReadOnly)) {
        const QByteArray name = comm.readAll().trimmed();
        if (!name.isEmpty())
            return QFile::decodeName(name);
    }
    if (!QFileInfo::exists(QStringLiteral("/proc/%1").arg(process)))
        return {}; // it ended while we looked
    throw EOSError(5, QStringLiteral("Access is denied"));
}

namespace {
// Eats the key events that reach this program while it drains its queue.
class KeyEater : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease
            || e->type() == QEvent::ShortcutOverride;
    }
};
} // namespace

void X11Desktop::flushKeyboardMessages()
{
    // Our own connection receives no key events; the program's keys arrive
    // through its toolkit, whose queue is drained here without delivering them.
    sync();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    KeyEater eater;
    app->installEventFilter(&eater);
    QCoreApplication::processEvents();
    app->removeEventFilter(&eater);
}
