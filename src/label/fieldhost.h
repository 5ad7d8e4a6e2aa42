#pragma once
// What the field tokens need of the rest of the program besides the print's
// snapshot: the event log, the settings, the prompt answers, who is using the
// clinical system, the desktop user and the clock. Not the clinical reads:
// the patient comes from the snapshot alone.

#include "label/hostseams.h"

#include <QDateTime>

class FieldHost : public virtual LogSink,
                  public virtual CurrentUserSource,
                  public virtual PrintSettings,
                  public virtual UserPrompts {
public:
    virtual QString WindowsUserName() = 0;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
};
