#pragma once
// The splash window: borderless, on top of all windows, centred, navy with a
// gradient; the program's name, "For " and the clinical system's name, the
// file version and the disclaimer. It goes after five seconds or a click.

#include <QWidget>

class QLabel;

class Tsplashform : public QWidget {
    Q_OBJECT
public:
    static constexpr int ShowMilliseconds = 5000;
    static const QString Disclaimer;

    explicit Tsplashform(QWidget* parent = nullptr);
    // "For " and the clinical system's name.
    void SetClinicalSystem(const QString& name);
    void SetFileVersion(const QString& version);
    QString ForText() const;
    QString VersionText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* for_;
    QLabel* version_;
};
