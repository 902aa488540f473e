#pragma once
// The windowed program lives in a library beside this executable, so that
// a script's `tikvane alarm ...` starts without loading the window, sound
// and X11 libraries. Every other start loads it and runs it in this
// process: the same process id, name and executable as before.

namespace tikvane {

// In a folder of its own beside the executable: a shared object right in
// lib/tikvane/ would make the Debian package run ldconfig for nothing.
inline constexpr char kWindowedLibrary[] = "lib/tikvane-window.so";
// Its entry: int tikvane_window_main(int *argc, char **argv), run as main().
inline constexpr char kWindowedEntry[] = "tikvane_window_main";

// Loads the library from the program's own folder and runs it; its exit
// code, or 1 (said on the standard error stream) when it cannot be loaded.
int RunWindowedProgram(int &argc, char **argv);

} // namespace tikvane
