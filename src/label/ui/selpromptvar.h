#pragma once
// "Select Prompt value": the user picks the value of a prompt variable while
// a label that uses it prints. A print-time window (top-most, owned by none
// of ours). OK stays disabled until an entry is chosen in the list (a click,
// or the arrow keys, which move the choice as a click does); a double click
// chooses and closes. Its answer is the list's selected position however it
// closed: -1 when nothing was chosen.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class Tselpromptvarfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tselpromptvarfrm(const QStringList& values);

    QListWidget* ListBox1() const { return list_; }
    QPushButton* BitBtn1() const { return ok_; }
    // The selected position, -1 for none.
    int ItemIndex() const;

    // Shows the dialog modally over `values` and answers ItemIndex.
    static int Select(const QStringList& values);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* list_;
    QPushButton* ok_;
};
