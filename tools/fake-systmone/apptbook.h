#pragma once
// A SystmOne-like appointment book for the appointment-book reader's tests.
//
// The window "Appointment Book" opens the dialog "Patient Details" on F8.
// Its tabs are laid out so that the reader's indexes find their values:
//   tab 0  drop-down box 0 the title, text boxes 4 and 6 the surname and
//          the first names (text boxes 0..6 in creation order)
//   tab 1  text box 5 the NHS number
//   tab 5  the appointment list, columns 0 start, 1 clinician, 4 status
//          (tab 6 instead with listTab 6; tab 5 then holds no list)
// In the list Enter opens "Appointment Details" for the selected row (tab 0,
// drop-down box 5 the site), Down moves on, Escape closes the dialog.
//
// The patient and the rows come from a file of tab-separated lines:
//   patient<TAB>TITLE<TAB>FIRST NAMES<TAB>SURNAME<TAB>NHS NUMBER
//   row<TAB>START<TAB>CLINICIAN<TAB>STATUS<TAB>SITE
//
// Printed on standard output:
//   ready                                   the book is on the screen
//   key<TAB>down|up<TAB>KEYSYM<TAB>TITLE     a key event and its window
//   opened<TAB>TITLE / closed<TAB>TITLE      a dialog came or went
//   tab<TAB>TITLE<TAB>INDEX                  a dialog's current tab changed

#include <QString>

struct ApptBookOptions {
    QString rowsFile;
    int listTab = 5;
    bool noPatientDialog = false;
    bool noAppointmentDialog = false;
};

int runApptBook(const ApptBookOptions& options);
