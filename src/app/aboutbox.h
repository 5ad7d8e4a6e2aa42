#pragma once
// The about box: the program's name and icon and three lines, the program's
// version and the clinical interface's name and version.

#include <QDialog>

class QLabel;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    // "Program Version: %s\nClinical Interface: %s\nClinical Interface Version: %s"
    static QString Description(const QString& programVersion, const QString& clinicalSystem,
                               const QString& bridgeVersion);
    void SetDescription(const QString& text);
    QString DescriptionText() const;

private:
    QLabel* description_;
};
