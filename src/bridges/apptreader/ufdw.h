#pragma once
// ApptReader: reads the open patient's coming appointments out of
// SystmOne's appointment book by operating its windows: the book comes to
// the front, F8 opens the patient's details, their tabs are switched and
// their boxes and appointment list read; Enter on a row opens the
// appointment's details for its site. The result is an Appointments
// document.

#include "bridges/apptreader/bookwindows.h"
#include "bridges/common/fdwapi.h"
#include "platform/com/comobject.h"

#include <QString>

#include <cstdint>

// One reading of the book through windows (null: no way into the other
// program, for the reason `unreachable`, so nothing is found). Waits
// delay(20 - Speed) between steps. The trace goes to logPath, rewritten (no
// trace when it cannot be written). Returns the Appointments document; "|"
// when reading failed after the NHS number was taken, or empty before that
// and when no list was found.
QString ReadAppointmentBook(BookWindows* windows, int Speed, const QString& logPath,
                            const QString& unreachable = {});

// The longest wait for the user to let go of Ctrl and Shift before the
// reader's keys go out.
inline constexpr int ModifierReleaseWaitMs = 2000;

// Whether the key (VK_CONTROL, VK_SHIFT, ...) is held down now.
bool KeyIsDown(quint8 virtualKey);

class TApptReader final : public ComObject<IApptReader> {
public:
    // Result: a variant holding the text ReadAppointmentBook gives, with the
    // trace "fdwlog.txt" in the current folder.
    void GetAppts(QVariant* Result, int16_t Speed) override;
};
