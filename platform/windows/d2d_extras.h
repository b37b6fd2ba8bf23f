// What the game draws with on Windows that mingw-w64's Direct2D and DirectWrite headers leave out:
// the Tint effect's class id, the Tint and Scale property indices, and a definition of the
// DirectWrite factory's interface id, so the game names them the same way on every system.
#pragma once

#ifdef _WIN32
#include <d2d1_1.h>
#include <d2d1effects.h>
#include <dwrite.h>

// windows.h maps DrawText to DrawTextA; d2d1.h was read under that mapping, so the render target's
// DrawText method is declared as DrawTextA too and the game's calls land on the same name. The
// mapping is therefore kept: undoing it here would hide the method.

// The identifiers are defined here (selectany: one copy however many sources include this), with
// C linkage so that they also satisfy the declarations the SDK headers make of some of them.
#define VANTOREL_DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
    extern "C" const GUID __declspec(selectany) name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}

// Declared by dwrite.h, but no mingw-w64 library defines it.
VANTOREL_DEFINE_GUID(IID_IDWriteFactory, 0xB859EE5A, 0xD838, 0x4B5B, 0xA2, 0xE8, 0x1A, 0xDC, 0x7D, 0x93, 0xDB, 0x48);

// The built-in Tint effect, which d2d1effects.h does not list.
VANTOREL_DEFINE_GUID(CLSID_D2D1Tint, 0x36312B17, 0xF7DD, 0x4014, 0x91, 0x5D, 0xFF, 0xCA, 0x76, 0x8C, 0xF2, 0x11);

#undef VANTOREL_DEFINE_GUID

// Tint: the colour (four floats, r g b a) and whether the result is clamped to 0..1.
enum D2D1_TINT_PROP { D2D1_TINT_PROP_COLOR = 0, D2D1_TINT_PROP_CLAMP_OUTPUT = 1 };

// Scale: the factor (two floats, x and y), its centre, the filter, the border, sharpness, caching.
enum D2D1_SCALE_PROP {
    D2D1_SCALE_PROP_SCALE = 0,
    D2D1_SCALE_PROP_CENTER_POINT = 1,
    D2D1_SCALE_PROP_INTERPOLATION_MODE = 2,
    D2D1_SCALE_PROP_BORDER_MODE = 3,
    D2D1_SCALE_PROP_SHARPNESS = 4,
    D2D1_SCALE_PROP_CACHED = 5,
};

// Direct2D's results as HRESULTs (mingw-w64 spells some as bare unsigned numbers, which would
// compare as unsigned against an HRESULT): a lost device at EndDraw, and an effect that the
// machine does not have at CreateEffect.
#undef D2DERR_RECREATE_TARGET
#define D2DERR_RECREATE_TARGET static_cast<HRESULT>(0x8899000Cu)
#undef D2DERR_EFFECT_IS_NOT_REGISTERED
#define D2DERR_EFFECT_IS_NOT_REGISTERED static_cast<HRESULT>(0x88990028u)

#endif  // _WIN32
