// designer-host PROGDIR OUT.lbl: one label window on its own, titled
// "Designer Host", with the text element armed for placing. Ctrl+S saves the
// label to OUT.lbl. It reports on standard output: "ready", then after every
// change "label N elements: first LEFT TOP TEXT", and "saved".
#include "label/document/mdilabel.h"
#include "label/headless/headlesshost.h"
#include "label/ui/designer/designsurface.h"
#include "label/ui/labelwindow.h"
#include "platform/control.h"

#include <QApplication>
#include <QDir>
#include <QKeySequence>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: designer-host PROGDIR OUT.lbl\n", stderr);
        return 2;
    }
    const QString progDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    const QString out = QString::fromLocal8Bit(argv[2]);
    // The built-in PDF printer writes into the program folder.
    HeadlessLabelHost host(HeadlessHostOptions(progDir), progDir, {QStringLiteral("PDF")});

    QWidget frame;
    frame.setWindowTitle(QStringLiteral("Designer Host"));
    auto* layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* window = new LabelWindow(host, &frame);
    layout->addWidget(window);
    TMDILabel& label = window->document();
    label.ApplyPrinterSetup();
    window->SetErrorHandler([](const QString& message) { say(QStringLiteral("error ") + message); });
    window->SetSaveDialog([out](QString& name, const QString&, const QString&) {
        name = out;
        return true;
    });

    // What the label holds, said whenever it changes.
    QString lastSaid;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &frame, [&label, &lastSaid] {
        const auto& elements = label.Elements();
        QString line = QStringLiteral("label %1 elements").arg(elements.size());
        if (!elements.empty()) {
            const Control* first = elements.front();
            line += QStringLiteral(": first %1 %2 %3")
                        .arg(first->Left())
                        .arg(first->Top())
                        .arg(first->property("Text").toString().trimmed());
        }
        if (line != lastSaid)
            say(line);
        lastSaid = line;
    });
    watch.start(50);
    auto* save = new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), &frame);
    QObject::connect(save, &QShortcut::activated, &frame, [&] {
        try {
            label.SaveLabel();
            QDir().mkpath(QStringLiteral(STAVORA_SCREENSHOT_DIR));
            frame.grab().save(QStringLiteral(STAVORA_SCREENSHOT_DIR "/designer-host.png"));
            say(QStringLiteral("saved"));
        } catch (const std::exception& e) {
            say(QStringLiteral("error ") + QString::fromLocal8Bit(e.what()));
        }
    });

    label.BeginPlacing(QStringLiteral("TELabel"), nullptr);
    frame.show();
    window->surface().setFocus();
    say(QStringLiteral("ready"));
    return app.exec();
}
