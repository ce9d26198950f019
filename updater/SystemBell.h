#pragma once

// The desktop's alert sound, where the platform has one.
//
// Qt rings it only through QApplication::beep(), a static call into the
// platform integration that works in any QGuiApplication. The Widgets library
// that holds it is loaded the first time the bell rings rather than mapped at
// every start for a sound that most runs never make.
namespace SystemBell {

// False when the bell could not be rung: no GUI application, or no Widgets
// library on this system (the caller's words still tell the user).
bool ring();

} // namespace SystemBell
