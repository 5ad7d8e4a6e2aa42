#pragma once
// The list of values of one prompt variable, edited: Add asks for a value,
// Delete removes the chosen one, Move up and Move down shift it. The caller
// fills the list, shows the window and on OK takes the list back.

#include <QDialog>
#include <QStringList>

#include <functional>

class QListWidget;
class QPushButton;

class Tpromptvarfrm : public QDialog {
    Q_OBJECT
public:
    // Asks for a new value ("Item Value", "Enter new item value"); an empty
    // text when the question is cancelled. Tests answer it themselves.
    using AskValue = std::function<QString()>;

    explicit Tpromptvarfrm(QWidget* parent = nullptr, AskValue ask = {});

    void setItems(const QStringList& items);
    QStringList items() const;

    QListWidget* ListBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // Cancel
    QPushButton* BitBtn3 = nullptr; // Add
    QPushButton* BitBtn4 = nullptr; // Delete
    QPushButton* BitBtn5 = nullptr; // Move up
    QPushButton* BitBtn6 = nullptr; // Move down

private:
    void updateButtons();
    void add();
    void remove();
    void move(int by);

    AskValue ask_;
};
