#pragma once
// What the field tokens need of the rest of the program besides the print's
// snapshot: the printing road's seams, the desktop user and the clock.

#include "label/printing/printhost.h"

#include <QDateTime>

class FieldHost : public PrintHost {
public:
    virtual QString WindowsUserName() = 0;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
};
