#pragma once
// Windows titled like SystmOne's that print every key event they receive:
//
//   ready                          all windows are on the screen
//   key<TAB>down|up<TAB>KEYSYM<TAB>TITLE   a key event and the window it reached
//   active<TAB>TITLE               a window became the active one
//   opened<TAB>TITLE               the answer window opened
//
// With an answer title, Ctrl+Shift+R in any window opens a further window of
// that title and makes it the active one, as SystmOne's ledger opens a
// dialog; Escape or Enter released in that window closes it again.

#include <QString>
#include <QStringList>

struct KeyWindowsOptions {
    QStringList titles;
    QString answerTitle;
};

int runKeyWindows(const KeyWindowsOptions& options);
