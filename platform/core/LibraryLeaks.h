// What the leak checker is told to look past: memory that libraries under the layer keep for the
// life of the process, or lose at exit, and free no other way. None of it is the game's or the
// layer's, so every leak of ours is still reported. Each backend hands this list to the checker
// (__lsan_default_suppressions may be defined once in a program, and every program links exactly
// one backend).
#pragma once

namespace platform {

inline constexpr const char kLibraryLeakSuppressions[] =
    // fontconfig keeps pieces of its configuration, read once per process, out of reach of any
    // pointer; its frames (and expat's, which parses it) are all a fast unwind sees of them.
    "leak:XML_ParseBuffer\n"
    "leak:libfontconfig.so\n"
    // libdbus, which SDL's video starts, keeps its connection's buffers until dbus_shutdown(),
    // which no library may call for the program and SDL 2.26 does not.
    "leak:libdbus-1.so\n"
    // SDL 2.26's Wayland keyboard compiles each keymap the compositor sends (mutter sends one on
    // every focus) into a new keymap, state and compose table, and drops the last ones unfreed; only
    // libxkbcommon's frames show in a fast unwind of them, and nothing of ours uses that library.
    "leak:libxkbcommon.so\n";

}  // namespace platform
