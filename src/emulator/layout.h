#pragma once
// Where the main window's controls sit, in window coordinates. The window
// is laid out at fixed places, as the original form was; the Appointments
// group and its grid grow with the window.

#include <QRect>
#include <QSize>

namespace EmulatorLayout {

inline constexpr QSize Window{829, 460};
inline constexpr QRect CurrentUserCaption{16, 18, 100, 20};
inline constexpr QRect CurrentUser{120, 14, 170, 24};
inline constexpr QRect OpenPatient{310, 12, 120, 28};
inline constexpr QRect ClosePatient{440, 12, 120, 28};
inline constexpr QRect PatientPanel{8, 50, 813, 150};
inline constexpr QRect AppointmentsGroup{8, 208, 813, 244};
// Inside the group, but in window coordinates.
inline constexpr QRect AppointmentCount{20, 234, 200, 20};
inline constexpr QRect Add{557, 228, 80, 28};
inline constexpr QRect Delete{645, 228, 80, 28};
inline constexpr QRect Post{733, 228, 80, 28};
inline constexpr QRect Grid{20, 264, 789, 176};

// The Select Patient dialog.
inline constexpr int DialogNarrow = 360;
inline constexpr int DialogWide = 800;
inline constexpr int DialogHeight = 440;

} // namespace EmulatorLayout
