// Opens one window titled by its first argument and stays until closed.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("probe"));
    window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("xwindow-probe"));
    window.resize(200, 100);
    window.show();
    return app.exec();
}
