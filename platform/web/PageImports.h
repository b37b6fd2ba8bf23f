// What the page's script (page/library.js) does for the web backend: its clock, its size, its
// events, showing a frame, waiting for the display and playing sounds. Only platform/web includes
// this; each function is a JavaScript import of the WebAssembly module.
#pragma once

#include <cstdint>

extern "C" {

// Milliseconds since the page started, without the time it was hidden.
double vantorel_page_now_ms();
// Seconds since 1970 (the calendar).
double vantorel_page_calendar_seconds();
// Device pixels per CSS pixel.
double vantorel_page_pixel_ratio();
// The largest area the game's frame may fill, in device pixels.
void vantorel_page_viewport(int* width, int* height);
// The tab's title.
void vantorel_page_set_title(const char* title);

// The next of the page's events, oldest first: its kind (below), with two numbers and, for a key,
// its KeyboardEvent.code (cut to codeSize - 1 bytes, ended by a zero byte).
enum PageEventKind : int {
    kPageEventNone = 0,
    kPageEventKey = 1,         // a: bit 0 down, bit 1 repeat, bit 2 Alt, bit 3 Control
    kPageEventActivation = 2,  // a: 1 the page has focus and is shown, 0 not
    kPageEventViewport = 3,    // the area changed: a x b device pixels
    kPageEventLostCanvas = 4,  // the canvas lost its pixels (the browser took its memory back)
};
int vantorel_page_next_event(int* a, int* b, char* code, int codeSize);

// Shows rows [first, end) of a frame of width x height pixels, 8-bit R, G, B, A each, rows
// width x 4 bytes apart, in the canvas (made that size first if it is not).
void vantorel_page_show_rows(const std::uint8_t* rgba, int width, int height, int first, int end);
// Returns at the page's next animation frame: the browser shows what was drawn meanwhile. A hidden
// page has none, so the game sleeps there until it is shown again.
void vantorel_page_wait_frame();
// The game ended: status 0 after a quit, 1 after a start-up failure (its line was printed on stderr).
void vantorel_page_ended(int status);

// The page's sound: 1 when it can play (sounds stay silent until the player's first key), 0 when
// the browser has no audio output.
int vantorel_audio_open();
// Plays a voice's buffer now, or after what that voice already plays: interleaved samples of
// bits (8 unsigned, 16, 24, 32 signed, or 32 float) at rate frames a second. 0 when nothing sounds.
int vantorel_audio_play(int voice, const std::uint8_t* data, int frames, int channels, int rate, int bits,
                        int isFloat);
// Silences what a voice plays and forgets it.
void vantorel_audio_stop(int voice);
// Frames of a voice's buffers played so far at its rate, from the sound's own clock.
double vantorel_audio_frames_played(int voice, int rate);

}  // extern "C"
