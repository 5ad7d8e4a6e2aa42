#pragma once
// The "Size" dialog: how the selected elements are sized, one choice per
// axis, with the width and height for an exact size. The design surface
// does the sizing.

#include "label/document/arrange.h"

#include <QDialog>

class QButtonGroup;
class QSpinBox;

class SizeDialog : public QDialog {
    Q_OBJECT

public:
    explicit SizeDialog(QWidget* parent = nullptr);

    // The largest exact size: the label's own. A larger one was pushed off
    // the label to a negative left or top, out of sight.
    void SetLimits(const QSize& surface);

    Arrange::Size WidthMode() const;
    Arrange::Size HeightMode() const;
    int WidthValue() const;
    int HeightValue() const;

    QButtonGroup* widthGroup;
    QButtonGroup* heightGroup;
    QSpinBox* widthEdit;
    QSpinBox* heightEdit;
};
