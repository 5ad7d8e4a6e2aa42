#pragma once
// The "Alignment" dialog: how the selected elements line up, one choice per
// axis. The design surface does the lining up.

#include "label/document/arrange.h"

#include <QDialog>

class QButtonGroup;

class AlignmentDialog : public QDialog {
    Q_OBJECT

public:
    explicit AlignmentDialog(QWidget* parent = nullptr);

    Arrange::Align Horizontal() const;
    Arrange::Align Vertical() const;
    void SetHorizontal(Arrange::Align a);
    void SetVertical(Arrange::Align a);

    QButtonGroup* horizontalGroup;
    QButtonGroup* verticalGroup;
};
