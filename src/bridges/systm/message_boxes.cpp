#include "bridges/systm/message_boxes.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

void WidgetMessageBoxes::ShowMessage(const QString& caption, const QString& text)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
    // Above the clinical system's windows, which have the focus at this moment.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

MessageBoxes& bridgeMessageBoxes()
{
    static WidgetMessageBoxes boxes;
    return boxes;
}
