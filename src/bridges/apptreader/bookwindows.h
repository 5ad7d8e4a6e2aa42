#pragma once
// SystmOne's appointment-book dialogs as the reader sees them: dialogs found
// by title, their tab controls, the page in front, its text boxes, drop-down
// boxes and appointment list. The reader works through this interface only,
// so the way into another program's widgets can be swapped.

#include <QList>
#include <QString>

#include <memory>

// One widget of the other program; the reader keeps the objects it found.
class BookObject {
public:
    virtual ~BookObject() = default;
    // A number naming the widget in the log (never 0).
    virtual qint64 handle() const = 0;
};

using BookRef = std::shared_ptr<BookObject>;

enum class BookChildKind { TextBox, DropDownBox };

class BookWindows {
public:
    virtual ~BookWindows() = default;

    // The top-level dialog with this title (exactly, else the first whose
    // title begins with it); null when there is none.
    virtual BookRef FindDialog(const QString& title) = 0;
    // The dialog's tab control; null when it has none (or dialog is null).
    virtual BookRef TabControl(const BookRef& dialog) = 0;
    // Brings the tab with this index to the front; no effect on null.
    virtual void SelectTab(const BookRef& tabs, int index) = 0;
    // The page in front; null when none.
    virtual BookRef CurrentPage(const BookRef& tabs) = 0;
    // The page's text boxes or drop-down boxes, in creation order.
    virtual QList<BookRef> Children(const BookRef& page, BookChildKind kind) = 0;
    // A text box's or drop-down box's text. Raises when it cannot be read.
    virtual QString Text(const BookRef& box) = 0;
    // The page's appointment list; null when it has none.
    virtual BookRef ListView(const BookRef& page) = 0;
    // Rows of the list. Raises when it cannot be read.
    virtual int RowCount(const BookRef& list) = 0;
    // One cell's text. Raises when the cell cannot be read.
    virtual QString CellText(const BookRef& list, int row, int column) = 0;
};

// The widgets of the programs on the accessibility bus. Null when the bus
// cannot be reached (the reason goes to reason).
std::unique_ptr<BookWindows> createAccessibleBookWindows(QString* reason = nullptr);
