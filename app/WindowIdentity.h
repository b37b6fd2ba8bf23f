// The game window's class name and title: what the window is registered and created with, and
// how a second start of the game finds the running copy.
#pragma once

constexpr const char* kClassName = "D2DZembrikVantorelApp";
constexpr const char* kWindowTitle = "Zembrik Vantorel Test";
