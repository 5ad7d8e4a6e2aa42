#pragma once
// The widgets of the print-time dialogs over their models: Label Count,
// Multiple Appointments and Preview. Each is a print-time window (top-most,
// owned by none of ours, in front with the keyboard when shown), made for one
// use. The widgets only show the model and write what the user changes back.

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class TLabelcountform;
class TMultiappfrm;
class TPreviewfrm;

// "Label Count": a spin box from 1 to 128 and OK. The model holds the value
// shown however the dialog closes (OK, the close box, Escape).
class LabelCountDialog : public QDialog {
    Q_OBJECT
public:
    explicit LabelCountDialog(TLabelcountform& model);

    QSpinBox* labelcountspin() const { return spin_; }
    QPushButton* BitBtn1() const { return ok_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TLabelcountform& model_;
    QLabel* label1_;
    QSpinBox* spin_;
    QPushButton* ok_;
};

// "Multiple Appointments": the tick list with OK, Cancel, "Tick all" and
// "Clear all". Ticks go to the model as they change.
class MultiAppDialog : public QDialog {
    Q_OBJECT
public:
    explicit MultiAppDialog(TMultiappfrm& model);

    QListWidget* CheckListBox1() const { return list_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* TickAllButton() const { return tickAll_; }
    QPushButton* ClearAllButton() const { return clearAll_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showModel();

    TMultiappfrm& model_;
    QLabel* message_;
    QListWidget* list_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* tickAll_;
    QPushButton* clearAll_;
};

// "Preview": the label's picture on a white sheet with an 8-pixel shadow,
// sized by the model's FitToLabel, with Close and Print.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewDialog(TPreviewfrm& model);

    QPushButton* CloseButton() const { return close_; }
    QPushButton* PrintButton() const { return print_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TPreviewfrm& model_;
    QPushButton* close_;
    QPushButton* print_;
};
