#pragma once
// The hot-key capture box: it shows the one combination the user presses
// ("Ctrl+F10"), or "None". While only modifiers are held it shows them
// ("Ctrl+"); Backspace or Delete alone clear it; Tab, Enter and Esc alone
// stay the dialog's. The key is kept in the program's virtual-key numbering.
// While it has the focus it holds the keyboard, so that a combination
// another program has taken still reaches it; it then says the system
// refuses it ("Ctrl+F10 (held by another program)").

#include "platform/keys.h"

#include <QLineEdit>

#include <functional>

class QKeyEvent;

// The virtual-key code of a Qt key event; 0 for a key with no code or a
// modifier alone. Shifted characters map back to their key on a UK layout
// (Shift+1 gives '1', not '!').
quint16 VirtualKeyOfQtKey(int qtKey, Qt::KeyboardModifiers modifiers);
ShiftState ShiftStateOfQtModifiers(Qt::KeyboardModifiers modifiers);

class THotKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit THotKeyEdit(QWidget* parent = nullptr);

    TShortCut HotKey() const { return hotKey_; }
    // Shows the value; emits changed when it differs.
    void SetHotKey(TShortCut value);

    // Why the system would refuse a combination; empty when it would take it.
    using RefusalCheck = std::function<QString(TShortCut)>;
    void SetRefusalCheck(RefusalCheck check);
    // Why the system refuses the value shown; empty when it takes it.
    QString Refusal() const { return refusal_; }

signals:
    void changed();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void showValue();
    void checkRefusal();

    TShortCut hotKey_ = 0;
    RefusalCheck refusalCheck_;
    QString refusal_;
};
