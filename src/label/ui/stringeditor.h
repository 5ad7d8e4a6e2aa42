#pragma once
// The "Text Editor": a multi-line text box for the text of a text element,
// the code of a barcode element or any text property of the panel. The
// caller fills the lines, shows it modally and reads the lines after OK.

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmStringeditor : public QDialog {
    Q_OBJECT

public:
    explicit TfrmStringeditor(QWidget* parent = nullptr);

    // The memo's lines (a final line break adds no empty line), and filling them.
    QStringList GetStrings() const;
    void SetStrings(const QStringList& lines);

    // Called on OK when the text differs from what the dialog was shown
    // with: the caller marks the active label modified.
    void SetOnModified(std::function<void()> onModified) { onModified_ = std::move(onModified); }

    // "%d line" and an "s" unless exactly one.
    static QString LineCountText(int lines);

    QLabel* lblCount;
    QPlainTextEdit* redStrings;
    QPushButton* btnClear;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateCount();
    void okClicked();

    QString shownText_;
    std::function<void()> onModified_;
};
