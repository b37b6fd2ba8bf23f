// What the leak checker is told to look past: memory that libraries under the layer lose by design,
// named by the library functions that allocate it (or, for a library the layer never calls itself,
// by that library), so that every leak of ours is still reported, even one made through fontconfig.
// Each backend hands this list to the checker (__lsan_default_suppressions may be defined once in
// a program, and every program links exactly one backend).
#pragma once

namespace platform {

inline constexpr const char kLibraryLeakSuppressions[] =
    // fontconfig loses pieces of its configuration while expat parses the files, once per process.
    "leak:XML_ParseBuffer\n"
    // libdbus, which SDL's video starts, loses the buffer it read into when it cannot start a
    // session bus for the X display itself (where dbus-launch is not installed).
    "leak:_dbus_read\n"
    // On Wayland, SDL's window decorations (libdecor's Cairo plugin) lose the error of their
    // question for the desktop's cursor settings, and the patterns pango's font map matched for
    // their title; the layer itself never calls pango, so nothing of ours is under its frames.
    "leak:libdecor_get_cursor_settings\n"
    "leak:libpangoft2-1.0.so\n"
    // libpulse, under SDL's PulseAudio driver: the question about the output device that SDL's
    // device watch has in flight when SDL stops that watch at exit is dropped unanswered.
    "leak:pa_context_get_sink_info_by_index\n"
    // SDL 2.26's Wayland keyboard compiles each keymap the compositor sends (mutter sends one on
    // every focus) into a new keymap, state and compose table, and drops the last ones unfreed; the
    // layer never calls libxkbcommon itself.
    "leak:libxkbcommon.so\n";

// The leak checker's defaults: where each block was allocated, followed through the libraries'
// own frames (which have no frame pointers to follow quickly), so that the functions above are
// seen beneath every allocation they made.
inline constexpr const char kLeakCheckerOptions[] = "fast_unwind_on_malloc=0";

}  // namespace platform
