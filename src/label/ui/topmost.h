#pragma once
// The print-time windows (Label Count, Preview, Multiple Appointments,
// Select Prompt value and the message boxes of a print) show while the user
// works in another program, often because a hot key started the print. Each
// is a top-level window that none of ours owns, stays above every other
// window, and comes to the front with the keyboard focus when shown.

class QWidget;

// Makes `window` a print-time window: no parent, a dialog frame with a close
// box, above other windows, centred on its screen when shown, then brought
// to the front with the keyboard focus (asked again a few times while the
// window manager has not given it yet).
enum class PrintTimePlace { Screen, MainWindow };
// With PrintTimePlace::MainWindow it is centred on the program's main window
// instead, while that shows (else on the screen).
void MakePrintTimeWindow(QWidget* window, PrintTimePlace place = PrintTimePlace::Screen);

// The program's main window: the first shown top-level main window; null
// when none shows.
QWidget* ShownMainWindow();

// Brings `window` to the front with the keyboard focus each time it shows
// (asked again a few times, as above), where it stands.
void FrontWhenShown(QWidget* window);

// Brings a shown top-level window to the front and gives it the keyboard.
void BringWindowToFront(QWidget* window);
