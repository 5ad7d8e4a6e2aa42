// window-shot OUT.png X Y WIDTH HEIGHT: saves a picture of part of the screen (for people
// to look at; no test compares pixels).
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (argc != 6) {
        std::fputs("usage: window-shot OUT.png X Y WIDTH HEIGHT\n", stderr);
        return 2;
    }
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = QString::fromLocal8Bit(argv[i + 2]).toInt(&ok);
        if (!ok)
            return 2;
    }
    // The root window's part where the window is: what a person sees there.
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, v[0], v[1], v[2], v[3]);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG"))
        return 1;
    return 0;
}
