// emulator: plays the clinical system for Stavora's demonstration bridge.
#include "emulator/mainwindow.h"

#include "platform/datetime.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Emulator"));
    // Date and time text follows the system locale; it is set before the window exists, so
    // everything the window formats uses it.
    setDefaultFormatSettings(FormatSettings::fromSystemLocale());

    // The window gets the executable's folder, where both its database and its exchange file are
    // placed.
    TForm1 window(QCoreApplication::applicationDirPath());
    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                               screen->availableGeometry()));
    window.show();
    return app.exec();
}
