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
void MakePrintTimeWindow(QWidget* window);

// Brings a shown top-level window to the front and gives it the keyboard.
void BringWindowToFront(QWidget* window);
