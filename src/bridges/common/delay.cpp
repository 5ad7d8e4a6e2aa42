/*
 * A pause made of 10 ms sleeps, with this thread's messages handled between them.
 */
#include "bridges/common/delay.h"

#include <QCoreApplication>
#include <QThread>

void delay(int n)
{
    for (int i = 0; i <= n; ++i) {
        QThread::msleep(10);
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
}
