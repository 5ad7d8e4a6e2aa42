// The other program's widgets through the accessibility bus (AT-SPI2): a
// dialog is a top-level accessible of role dialog or frame named by its
// title; a tab control is a page tab list whose tabs switch on their "Press"
// action, beside a layered pane whose showing filler is the page in front;
// text boxes have the Text interface, a drop-down box is named by its
// current text, and the appointment list has the Table interface.
//
// The glib headers come first: Qt's keyword macros would spoil them.
#include <atspi/atspi.h>

#include "bridges/apptreader/bookwindows.h"

#include "platform/exception.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <unistd.h>

namespace {

constexpr int MaxDepth = 16;
constexpr int MaxNodes = 20000;
constexpr int BoxTextLimit = 255;
// A dialog that is still opening gets this long to show on the bus.
constexpr int DialogWaitMs = 1000;

class Accessible final : public BookObject {
public:
    explicit Accessible(AtspiAccessible* a) : acc(a) {}
    ~Accessible() override { g_object_unref(acc); }
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;

    qint64 handle() const override
    {
        // The object's path on the bus ends in a number unique within its
        // program; that is the nearest thing to a window handle.
        const char* path = reinterpret_cast<const ::AtspiObject*>(acc)->path;
        const QByteArray p(path ? path : "");
        bool ok = false;
        const qint64 n = p.mid(p.lastIndexOf('/') + 1).toLongLong(&ok);
        if (ok && n != 0)
            return n;
        return qint64(qHash(p) | 1);
    }

    AtspiAccessible* acc;
};

// Owns a reference that the library handed out.
struct Ref {
    explicit Ref(AtspiAccessible* a = nullptr) : acc(a) {}
    ~Ref()
    {
        if (acc)
            g_object_unref(acc);
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref(Ref&& o) noexcept : acc(o.acc) { o.acc = nullptr; }
    BookRef release()
    {
        AtspiAccessible* a = acc;
        acc = nullptr;
        return a ? std::make_shared<Accessible>(a) : nullptr;
    }
    AtspiAccessible* acc;
};

AtspiAccessible* raw(const BookRef& ref)
{
    auto* a = dynamic_cast<Accessible*>(ref.get());
    return a ? a->acc : nullptr;
}

QString takeText(gchar* text)
{
    QString s = QString::fromUtf8(text ? text : "");
    g_free(text);
    return s;
}

AtspiRole roleOf(AtspiAccessible* a)
{
    GError* err = nullptr;
    const AtspiRole role = atspi_accessible_get_role(a, &err);
    if (err) {
        g_error_free(err);
        return ATSPI_ROLE_INVALID;
    }
    return role;
}

QString nameOf(AtspiAccessible* a)
{
    GError* err = nullptr;
    QString name = takeText(atspi_accessible_get_name(a, &err));
    if (err)
        g_error_free(err);
    return name;
}

int childCount(AtspiAccessible* a)
{
    GError* err = nullptr;
    const int n = atspi_accessible_get_child_count(a, &err);
    if (err) {
        g_error_free(err);
        return 0;
    }
    return n;
}

Ref childAt(AtspiAccessible* a, int i)
{
    GError* err = nullptr;
    AtspiAccessible* c = atspi_accessible_get_child_at_index(a, i, &err);
    if (err)
        g_error_free(err);
    return Ref(c);
}

bool isShowing(AtspiAccessible* a)
{
    AtspiStateSet* states = atspi_accessible_get_state_set(a);
    if (!states)
        return false;
    const bool showing = atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
    g_object_unref(states);
    return showing;
}

// Depth first, in creation order: every descendant whose role matches; the
// descendants of a match are not searched.
template <class Match>
void collect(AtspiAccessible* a, Match match, QList<BookRef>& found, int depth, int& nodes, bool firstOnly)
{
    if (depth > MaxDepth)
        return;
    const int n = childCount(a);
    for (int i = 0; i < n && nodes < MaxNodes; ++i) {
        if (firstOnly && !found.isEmpty())
            return;
        Ref c = childAt(a, i);
        if (!c.acc)
            continue;
        ++nodes;
        const AtspiRole role = roleOf(c.acc);
        if (match(role)) {
            found.append(c.release());
            continue;
        }
        // A drop-down box's own edit field is not one of the page's boxes.
        if (role == ATSPI_ROLE_COMBO_BOX)
            continue;
        collect(c.acc, match, found, depth + 1, nodes, firstOnly);
    }
}

template <class Match>
BookRef first(AtspiAccessible* a, Match match)
{
    QList<BookRef> found;
    int nodes = 0;
    if (a)
        collect(a, match, found, 0, nodes, true);
    return found.value(0);
}

class AccessibleBookWindows final : public BookWindows {
public:
    BookRef FindDialog(const QString& title) override
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            if (BookRef found = findDialogNow(title))
                return found;
            if (waited.elapsed() >= DialogWaitMs)
                return nullptr;
            QThread::msleep(20);
            if (QCoreApplication::instance())
                QCoreApplication::processEvents();
        }
    }

    BookRef TabControl(const BookRef& dialog) override
    {
        return first(raw(dialog), [](AtspiRole r) { return r == ATSPI_ROLE_PAGE_TAB_LIST; });
    }

    void SelectTab(const BookRef& tabs, int index) override
    {
        AtspiAccessible* list = raw(tabs);
        if (!list || index < 0)
            return;
        int seen = 0;
        const int n = childCount(list);
        for (int i = 0; i < n; ++i) {
            Ref tab = childAt(list, i);
            if (!tab.acc || roleOf(tab.acc) != ATSPI_ROLE_PAGE_TAB)
                continue;
            if (seen++ != index)
                continue;
            press(tab.acc);
            return;
        }
    }

    BookRef CurrentPage(const BookRef& tabs) override
    {
        AtspiAccessible* list = raw(tabs);
        if (!list)
            return nullptr;
        GError* err = nullptr;
        Ref control(atspi_accessible_get_parent(list, &err));
        if (err)
            g_error_free(err);
        if (!control.acc)
            return nullptr;
        BookRef pane = first(control.acc, [](AtspiRole r) { return r == ATSPI_ROLE_LAYERED_PANE; });
        AtspiAccessible* p = raw(pane);
        if (!p)
            return nullptr;
        const int n = childCount(p);
        for (int i = 0; i < n; ++i) {
            Ref page = childAt(p, i);
            if (page.acc && isShowing(page.acc))
                return page.release();
        }
        return nullptr;
    }

    QList<BookRef> Children(const BookRef& page, BookChildKind kind) override
    {
        QList<BookRef> found;
        AtspiAccessible* p = raw(page);
        if (!p)
            return found;
        int nodes = 0;
        if (kind == BookChildKind::TextBox)
            collect(p, [](AtspiRole r) { return r == ATSPI_ROLE_TEXT || r == ATSPI_ROLE_ENTRY; }, found, 0,
                    nodes, false);
        else
            collect(p, [](AtspiRole r) { return r == ATSPI_ROLE_COMBO_BOX; }, found, 0, nodes, false);
        return found;
    }

    QString Text(const BookRef& box) override
    {
        AtspiAccessible* a = raw(box);
        if (!a)
            return QString();
        QString text;
        if (roleOf(a) == ATSPI_ROLE_COMBO_BOX) {
            text = nameOf(a);
        } else {
            AtspiText* t = atspi_accessible_get_text_iface(a);
            if (!t)
                throw Exception(QStringLiteral("The text box cannot be read"));
            GError* err = nullptr;
            text = takeText(atspi_text_get_text(t, 0, -1, &err));
            g_object_unref(t);
            if (err) {
                const QString why = QString::fromUtf8(err->message);
                g_error_free(err);
                throw Exception(QStringLiteral("The text box cannot be read: %1").arg(why));
            }
        }
        return text.left(BoxTextLimit);
    }

    BookRef ListView(const BookRef& page) override
    {
        return first(raw(page), [](AtspiRole r) { return r == ATSPI_ROLE_TABLE || r == ATSPI_ROLE_TREE_TABLE; });
    }

    int RowCount(const BookRef& list) override
    {
        AtspiTable* table = raw(list) ? atspi_accessible_get_table_iface(raw(list)) : nullptr;
        if (!table)
            throw Exception(QStringLiteral("The appointment list cannot be read"));
        GError* err = nullptr;
        const int rows = atspi_table_get_n_rows(table, &err);
        g_object_unref(table);
        if (err) {
            const QString why = QString::fromUtf8(err->message);
            g_error_free(err);
            throw Exception(QStringLiteral("The appointment list cannot be read: %1").arg(why));
        }
        return rows;
    }

    QString CellText(const BookRef& list, int row, int column) override
    {
        AtspiTable* table = raw(list) ? atspi_accessible_get_table_iface(raw(list)) : nullptr;
        if (!table)
            throw Exception(QStringLiteral("The appointment list offers no table"));
        GError* err = nullptr;
        Ref cell(atspi_table_get_accessible_at(table, row, column, &err));
        g_object_unref(table);
        if (err) {
            const QString why = QString::fromUtf8(err->message);
            g_error_free(err);
            throw Exception(QStringLiteral("Cell %1,%2 cannot be read: %3").arg(row).arg(column).arg(why));
        }
        if (!cell.acc)
            throw Exception(QStringLiteral("Cell %1,%2 is missing").arg(row).arg(column));
        return nameOf(cell.acc);
    }

private:
    BookRef findDialogNow(const QString& title)
    {
        Ref desktop(atspi_get_desktop(0));
        if (!desktop.acc)
            return nullptr;
        BookRef byPrefix;
        const int apps = childCount(desktop.acc);
        for (int i = 0; i < apps; ++i) {
            Ref app = childAt(desktop.acc, i);
            if (!app.acc)
                continue;
            GError* err = nullptr;
            const guint pid = atspi_accessible_get_process_id(app.acc, &err);
            if (err)
                g_error_free(err);
            // Never ask ourselves: the call would wait on this very thread.
            if (!err && pid == guint(getpid()))
                continue;
            // Dialogs come and go between two calls: read the program afresh.
            atspi_accessible_set_cache_mask(app.acc, ATSPI_CACHE_NONE);
            const int windows = childCount(app.acc);
            for (int w = 0; w < windows; ++w) {
                Ref window = childAt(app.acc, w);
                if (!window.acc)
                    continue;
                const QString name = nameOf(window.acc);
                if (name == title)
                    return window.release();
                if (!byPrefix && name.startsWith(title, Qt::CaseInsensitive))
                    byPrefix = window.release();
            }
        }
        return byPrefix;
    }

    static void press(AtspiAccessible* tab)
    {
        AtspiAction* action = atspi_accessible_get_action_iface(tab);
        if (!action)
            return;
        GError* err = nullptr;
        const int n = atspi_action_get_n_actions(action, &err);
        int chosen = n > 0 ? 0 : -1;
        for (int i = 0; i < n; ++i) {
            const QString name = takeText(atspi_action_get_action_name(action, i, nullptr));
            if (name.compare(QLatin1String("Press"), Qt::CaseInsensitive) == 0) {
                chosen = i;
                break;
            }
        }
        if (err) {
            g_error_free(err);
            err = nullptr;
        }
        if (chosen >= 0)
            atspi_action_do_action(action, chosen, &err);
        if (err)
            g_error_free(err);
        g_object_unref(action);
    }
};

} // namespace

std::unique_ptr<BookWindows> createAccessibleBookWindows(QString* reason)
{
    // Returns 0 the first time, 1 once it has been done; anything else is a
    // failure.
    const int started = atspi_init();
    if (started != 0 && started != 1) {
        if (reason)
            *reason = QStringLiteral("The accessibility bus cannot be reached (code %1)").arg(started);
        return nullptr;
    }
    if (!atspi_get_a11y_bus()) {
        if (reason)
            *reason = QStringLiteral("The accessibility bus cannot be reached");
        return nullptr;
    }
    return std::make_unique<AccessibleBookWindows>();
}
