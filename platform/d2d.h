// The Direct2D and DirectWrite operations the game draws with, under their Windows names.
// On Windows this is the real SDK plus the few definitions mingw-w64 lacks; elsewhere the layer
// declares the interfaces as abstract reference-counted classes, implemented on Cairo
// (platform/cairo) with glyphs from fontconfig and FreeType.
#pragma once

#include "platform/win32.h"

#ifdef _WIN32
#include <d2d1_1.h>
#include <d2d1effects.h>
#include <dwrite.h>
#include "platform/windows/d2d_extras.h"
#else

// ---- value types ----
struct D2D1_COLOR_F {
    // Channels run from 0 to 1 and are not multiplied by alpha: half-transparent red is {1, 0, 0,
    // 0.5}.
    FLOAT r;
    FLOAT g;
    FLOAT b;
    FLOAT a;
};
// Coordinates are in device-independent pixels, 96 to the inch, before the target's transform is
// applied.
struct D2D1_POINT_2F {
    FLOAT x;
    FLOAT y;
};
struct D2D1_SIZE_F {
    FLOAT width;
    FLOAT height;
};
// Whole device pixels, unlike D2D1_SIZE_F. At 144 DPI a width of 100 units is 150 pixels, so the
// two must not be mixed.
struct D2D1_SIZE_U {
    UINT32 width;
    UINT32 height;
};
// Holds edges, not an origin and a size: {10, 20, 110, 70} is 100 wide and 50 high.
struct D2D1_RECT_F {
    FLOAT left;
    FLOAT top;
    FLOAT right;
    FLOAT bottom;
};
// Points are row vectors: x' = x*_11 + y*_21 + _31 and y' = x*_12 + y*_22 + _32. With {2, 0, 0, 2,
// 10, 20} the point (3, 4) goes to (16, 28).
struct D2D1_MATRIX_3X2_F {
    FLOAT _11, _12;
    FLOAT _21, _22;
    FLOAT _31, _32;
};
struct D2D1_ELLIPSE {
    // The centre, not a corner; the radii are half the full width and height.
    D2D1_POINT_2F point;
    FLOAT radiusX;
    FLOAT radiusY;
};
struct D2D1_VECTOR_2F {
    FLOAT x;
    FLOAT y;
};
// Four packed floats, 16 bytes, which is the form the Tint effect's colour takes when passed to
// SetValue.
struct D2D1_VECTOR_4F {
    FLOAT x;
    FLOAT y;
    FLOAT z;
    FLOAT w;
};
using D2D1_TAG = UINT64;

// ---- enumerations ----
enum D2D1_FACTORY_TYPE { D2D1_FACTORY_TYPE_SINGLE_THREADED = 0, D2D1_FACTORY_TYPE_MULTI_THREADED = 1 };
enum D2D1_DEBUG_LEVEL { D2D1_DEBUG_LEVEL_NONE = 0 };
struct D2D1_FACTORY_OPTIONS {
    D2D1_DEBUG_LEVEL debugLevel;
};

enum D2D1_RENDER_TARGET_TYPE { D2D1_RENDER_TARGET_TYPE_DEFAULT = 0 };
// The format's letters give the byte order in memory: blue, green, red, alpha.
enum DXGI_FORMAT { DXGI_FORMAT_UNKNOWN = 0, DXGI_FORMAT_B8G8R8A8_UNORM = 87 };
// Premultiplied pixels store colour already scaled by alpha, so half-transparent red is held as
// (0.5, 0, 0, 0.5), although brush colours are given unscaled.
enum D2D1_ALPHA_MODE { D2D1_ALPHA_MODE_UNKNOWN = 0, D2D1_ALPHA_MODE_PREMULTIPLIED = 1 };
struct D2D1_PIXEL_FORMAT {
    DXGI_FORMAT format;
    D2D1_ALPHA_MODE alphaMode;
};
enum D2D1_RENDER_TARGET_USAGE { D2D1_RENDER_TARGET_USAGE_NONE = 0 };
enum D2D1_FEATURE_LEVEL { D2D1_FEATURE_LEVEL_DEFAULT = 0 };
struct D2D1_RENDER_TARGET_PROPERTIES {
    D2D1_RENDER_TARGET_TYPE type;
    D2D1_PIXEL_FORMAT pixelFormat;
    // Zero for both DPI values asks Direct2D for its default; otherwise they set how many pixels a
    // drawing unit covers.
    FLOAT dpiX;
    FLOAT dpiY;
    D2D1_RENDER_TARGET_USAGE usage;
    D2D1_FEATURE_LEVEL minLevel;
};
// Without a flag, presenting may wait for the display's refresh; the immediate option does not
// wait, which leaves pacing to the frame loop.
enum D2D1_PRESENT_OPTIONS { D2D1_PRESENT_OPTIONS_NONE = 0, D2D1_PRESENT_OPTIONS_IMMEDIATELY = 2 };
struct D2D1_HWND_RENDER_TARGET_PROPERTIES {
    HWND hwnd;
    // In pixels, to match the window's client area. It does not follow the window later; Resize
    // has to be called.
    D2D1_SIZE_U pixelSize;
    D2D1_PRESENT_OPTIONS presentOptions;
};
enum D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS { D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS_NONE = 0 };
struct D2D1_BRUSH_PROPERTIES {
    // Multiplies the alpha of the brush's colour: opacity 0.5 on alpha 0.5 paints at 0.25.
    FLOAT opacity;
    D2D1_MATRIX_3X2_F transform;
};

// Decides overlaps within one geometry. For two nested figures drawn in the same direction,
// alternate leaves the inner one as a hole and winding fills it.
enum D2D1_FILL_MODE { D2D1_FILL_MODE_ALTERNATE = 0, D2D1_FILL_MODE_WINDING = 1 };
enum D2D1_FIGURE_BEGIN { D2D1_FIGURE_BEGIN_FILLED = 0, D2D1_FIGURE_BEGIN_HOLLOW = 1 };
// Closed joins the last point to the first, so the starting point need not be added again.
enum D2D1_FIGURE_END { D2D1_FIGURE_END_OPEN = 0, D2D1_FIGURE_END_CLOSED = 1 };
enum D2D1_DRAW_TEXT_OPTIONS { D2D1_DRAW_TEXT_OPTIONS_NONE = 0 };
enum DWRITE_MEASURING_MODE { DWRITE_MEASURING_MODE_NATURAL = 0 };
enum D2D1_INTERPOLATION_MODE {
    D2D1_INTERPOLATION_MODE_NEAREST_NEIGHBOR = 0,
    D2D1_INTERPOLATION_MODE_LINEAR = 1,
};
enum D2D1_COMPOSITE_MODE { D2D1_COMPOSITE_MODE_SOURCE_OVER = 0 };
// Tells SetValue how to read the raw bytes it is given. The numbers are the SDK's own, with gaps
// where types are not declared here.
enum D2D1_PROPERTY_TYPE {
    D2D1_PROPERTY_TYPE_UNKNOWN = 0,
    D2D1_PROPERTY_TYPE_BOOL = 2,
    D2D1_PROPERTY_TYPE_UINT32 = 3,
    D2D1_PROPERTY_TYPE_FLOAT = 5,
    D2D1_PROPERTY_TYPE_VECTOR2 = 6,
    D2D1_PROPERTY_TYPE_VECTOR4 = 8,
    D2D1_PROPERTY_TYPE_ENUM = 11,
};

// Effect properties: Tint (colour, clamp) and Scale (scale, centre, interpolation, border, …).
enum D2D1_TINT_PROP { D2D1_TINT_PROP_COLOR = 0, D2D1_TINT_PROP_CLAMP_OUTPUT = 1 };
// These are the indices passed to SetValue on a Scale effect. The scale itself is a pair of
// factors, one for each axis, so it goes in as a VECTOR2 of 8 bytes.
enum D2D1_SCALE_PROP {
    D2D1_SCALE_PROP_SCALE = 0,
    D2D1_SCALE_PROP_CENTER_POINT = 1,
    D2D1_SCALE_PROP_INTERPOLATION_MODE = 2,
    D2D1_SCALE_PROP_BORDER_MODE = 3,
    D2D1_SCALE_PROP_SHARPNESS = 4,
    D2D1_SCALE_PROP_CACHED = 5,
};

enum DWRITE_FACTORY_TYPE { DWRITE_FACTORY_TYPE_SHARED = 0, DWRITE_FACTORY_TYPE_ISOLATED = 1 };
enum DWRITE_FONT_WEIGHT { DWRITE_FONT_WEIGHT_NORMAL = 400, DWRITE_FONT_WEIGHT_BOLD = 700 };
enum DWRITE_FONT_STYLE { DWRITE_FONT_STYLE_NORMAL = 0, DWRITE_FONT_STYLE_OBLIQUE = 1, DWRITE_FONT_STYLE_ITALIC = 2 };
enum DWRITE_FONT_STRETCH { DWRITE_FONT_STRETCH_NORMAL = 5 };
// Places lines between the sides of the layout rectangle. Leading and trailing follow the reading
// direction, so leading is the left side for left-to-right text.
enum DWRITE_TEXT_ALIGNMENT {
    DWRITE_TEXT_ALIGNMENT_LEADING = 0,
    DWRITE_TEXT_ALIGNMENT_TRAILING = 1,
    DWRITE_TEXT_ALIGNMENT_CENTER = 2,
};
// Places the whole text block vertically: near is the top of the layout rectangle, far the bottom.
enum DWRITE_PARAGRAPH_ALIGNMENT {
    DWRITE_PARAGRAPH_ALIGNMENT_NEAR = 0,
    DWRITE_PARAGRAPH_ALIGNMENT_FAR = 1,
    DWRITE_PARAGRAPH_ALIGNMENT_CENTER = 2,
};

// ---- results ----
constexpr HRESULT D2DERR_RECREATE_TARGET = static_cast<HRESULT>(0x8899000Cu);
// The cast is needed because the literal does not fit a signed 32-bit value. Its top bit makes the
// result negative, which is what FAILED tests for.
constexpr HRESULT D2DERR_WRONG_STATE = static_cast<HRESULT>(0x88990001u);
constexpr HRESULT D2DERR_NOT_INITIALIZED = static_cast<HRESULT>(0x88990002u);
constexpr HRESULT D2DERR_MAX_TEXTURE_SIZE_EXCEEDED = static_cast<HRESULT>(0x8899000Fu);
constexpr HRESULT D2DERR_EFFECT_IS_NOT_REGISTERED = static_cast<HRESULT>(0x88990028u);
constexpr HRESULT D2DERR_INVALID_PROPERTY = static_cast<HRESULT>(0x88990029u);

// ---- interfaces ----
struct ID2D1Factory;
// Declared ahead because the interfaces below refer to one another by pointer before their full
// definitions appear.
struct ID2D1Brush;
struct ID2D1Geometry;
struct ID2D1StrokeStyle;
struct IDWriteTextFormat;
struct IDWriteFontCollection;

struct ID2D1Resource : IUnknown {
    // By COM's rule, an interface handed back through a pointer-to-pointer carries a reference
    // that the caller must release. The Create and Get calls below that return interfaces this way
    // follow it.
    virtual void GetFactory(ID2D1Factory** factory) = 0;
};

// Adds no methods, but gives bitmaps and effect outputs a common type, so DrawImage and SetInput
// can take either.
struct ID2D1Image : ID2D1Resource {};

struct ID2D1Bitmap : ID2D1Image {
    virtual D2D1_SIZE_F GetSize() = 0;
};

struct ID2D1Brush : ID2D1Resource {};

struct ID2D1SolidColorBrush : ID2D1Brush {
    // Affects drawing done after the call, so one brush can serve many colours within a frame.
    virtual void SetColor(const D2D1_COLOR_F* color) = 0;
    virtual D2D1_COLOR_F GetColor() = 0;
};

struct ID2D1StrokeStyle : ID2D1Resource {};

struct ID2D1Geometry : ID2D1Resource {};

// Call order matters: the fill mode before the first figure, then BeginFigure, AddLines and
// EndFigure for each figure, and Close last. A triangle begins at one corner, adds the two others
// and ends closed.
struct ID2D1SimplifiedGeometrySink : IUnknown {
    virtual void SetFillMode(D2D1_FILL_MODE fillMode) = 0;
    virtual void BeginFigure(D2D1_POINT_2F startPoint, D2D1_FIGURE_BEGIN figureBegin) = 0;
    virtual void AddLines(const D2D1_POINT_2F* points, UINT32 count) = 0;
    virtual void EndFigure(D2D1_FIGURE_END figureEnd) = 0;
    // The other calls return nothing, so an error made while building the path comes out here.
    virtual HRESULT Close() = 0;
};

struct ID2D1GeometrySink : ID2D1SimplifiedGeometrySink {};

struct ID2D1PathGeometry : ID2D1Geometry {
    // A path geometry is filled once through its sink, and can be drawn after that sink is closed.
    virtual HRESULT Open(ID2D1GeometrySink** sink) = 0;
};

struct ID2D1BitmapRenderTarget;

// Drawing belongs between BeginDraw and EndDraw. The drawing calls return void, so their failures
// are reported by EndDraw; on D2DERR_RECREATE_TARGET the caller has to rebuild the target and the
// resources made from it.
struct ID2D1RenderTarget : ID2D1Resource {
    virtual HRESULT CreateSolidColorBrush(const D2D1_COLOR_F* color, const D2D1_BRUSH_PROPERTIES* properties,
                                          ID2D1SolidColorBrush** brush) = 0;
    // Makes an offscreen target whose bitmap can be drawn on this one. Null sizes and format are
    // taken from this target.
    virtual HRESULT CreateCompatibleRenderTarget(const D2D1_SIZE_F* desiredSize, const D2D1_SIZE_U* desiredPixelSize,
                                                 const D2D1_PIXEL_FORMAT* desiredFormat,
                                                 D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS options,
                                                 ID2D1BitmapRenderTarget** target) = 0;
    // The stroke is centred on the line: a horizontal line at y = 10 with width 2 covers 9 to 11.
    // A null style means a plain solid stroke.
    virtual void DrawLine(D2D1_POINT_2F point0, D2D1_POINT_2F point1, ID2D1Brush* brush, FLOAT strokeWidth,
                          ID2D1StrokeStyle* strokeStyle) = 0;
    virtual void FillRectangle(const D2D1_RECT_F* rect, ID2D1Brush* brush) = 0;
    virtual void DrawEllipse(const D2D1_ELLIPSE* ellipse, ID2D1Brush* brush, FLOAT strokeWidth,
                             ID2D1StrokeStyle* strokeStyle) = 0;
    virtual void FillEllipse(const D2D1_ELLIPSE* ellipse, ID2D1Brush* brush) = 0;
    virtual void FillGeometry(ID2D1Geometry* geometry, ID2D1Brush* brush, ID2D1Brush* opacityBrush) = 0;
    // The length counts characters without a terminator, so part of a longer string can be drawn.
    virtual void DrawText(const WCHAR* string, UINT32 length, IDWriteTextFormat* format,
                          const D2D1_RECT_F* layoutRect, ID2D1Brush* brush, D2D1_DRAW_TEXT_OPTIONS options,
                          DWRITE_MEASURING_MODE measuringMode) = 0;
    // Replaces the current matrix rather than multiplying into it. To nest transforms, read the
    // old one with GetTransform, combine them, and set the old one back afterwards.
    virtual void SetTransform(const D2D1_MATRIX_3X2_F* transform) = 0;
    virtual void GetTransform(D2D1_MATRIX_3X2_F* transform) = 0;
    virtual void Clear(const D2D1_COLOR_F* clearColor) = 0;
    virtual void BeginDraw() = 0;
    // Either tag pointer may be null when the caller does not want to know where an error arose.
    virtual HRESULT EndDraw(D2D1_TAG* tag1, D2D1_TAG* tag2) = 0;
    virtual D2D1_SIZE_F GetSize() = 0;
    virtual D2D1_SIZE_U GetPixelSize() = 0;
    virtual void GetDpi(FLOAT* dpiX, FLOAT* dpiY) = 0;
};

struct ID2D1BitmapRenderTarget : ID2D1RenderTarget {
    virtual HRESULT GetBitmap(ID2D1Bitmap** bitmap) = 0;
};

struct ID2D1HwndRenderTarget : ID2D1RenderTarget {
    // Takes pixels, as a WM_SIZE message gives them, and can fail, so the result needs checking.
    virtual HRESULT Resize(const D2D1_SIZE_U* pixelSize) = 0;
    virtual HWND GetHwnd() = 0;
};

struct ID2D1Properties : IUnknown {
    // The data is untyped, so the type and byte count must agree with the property at that index,
    // for example 4 bytes for a FLOAT.
    virtual HRESULT SetValue(UINT32 index, D2D1_PROPERTY_TYPE type, const BYTE* data, UINT32 dataSize) = 0;
};

// An effect is a drawing recipe: set its input and properties, fetch the output image, and pass
// that to DrawImage, which is when it is rendered.
struct ID2D1Effect : ID2D1Properties {
    virtual void SetInput(UINT32 index, ID2D1Image* input, BOOL invalidate) = 0;
    virtual void GetOutput(ID2D1Image** outputImage) = 0;
};

// Extends a render target with effects. It has its own interface identifier below, by which
// QueryInterface can ask an existing target for it.
struct ID2D1DeviceContext : ID2D1RenderTarget {
    virtual HRESULT CreateEffect(REFCLSID effectId, ID2D1Effect** effect) = 0;
    // A null offset draws at the origin, and a null rectangle takes the whole image.
    virtual void DrawImage(ID2D1Image* image, const D2D1_POINT_2F* targetOffset, const D2D1_RECT_F* imageRectangle,
                           D2D1_INTERPOLATION_MODE interpolationMode, D2D1_COMPOSITE_MODE compositeMode) = 0;
};

struct ID2D1Factory : IUnknown {
    virtual void GetDesktopDpi(FLOAT* dpiX, FLOAT* dpiY) = 0;
    virtual HRESULT CreatePathGeometry(ID2D1PathGeometry** pathGeometry) = 0;
    virtual HRESULT CreateHwndRenderTarget(const D2D1_RENDER_TARGET_PROPERTIES* properties,
                                           const D2D1_HWND_RENDER_TARGET_PROPERTIES* hwndProperties,
                                           ID2D1HwndRenderTarget** target) = 0;
};

struct IDWriteFontCollection : IUnknown {};

struct IDWriteTextFormat : IUnknown {
    // Alignment is kept in the format, not passed to DrawText, so text aligned in different ways
    // needs separate formats or a change between draws.
    virtual HRESULT SetTextAlignment(DWRITE_TEXT_ALIGNMENT alignment) = 0;
    virtual HRESULT SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT alignment) = 0;
    virtual FLOAT GetFontSize() = 0;
};

struct IDWriteFactory : IUnknown {
    // A null collection means the system's fonts. The size is in device-independent units, not
    // points: 12 points are 16 units.
    virtual HRESULT CreateTextFormat(const WCHAR* familyName, IDWriteFontCollection* collection,
                                     DWRITE_FONT_WEIGHT weight, DWRITE_FONT_STYLE style, DWRITE_FONT_STRETCH stretch,
                                     FLOAT size, const WCHAR* localeName, IDWriteTextFormat** format) = 0;
};

// ---- interface and class identifiers ----
constexpr IID IID_ID2D1Factory = {0x06152247, 0x6F50, 0x465A, {0x92, 0x45, 0x11, 0x8B, 0xFD, 0x3B, 0x60, 0x07}};
// Identifiers are compared by value, so each digit has to match the SDK's for a request to be
// recognised.
constexpr IID IID_IDWriteFactory = {0xB859EE5A, 0xD838, 0x4B5B, {0xA2, 0xE8, 0x1A, 0xDC, 0x7D, 0x93, 0xDB, 0x48}};
constexpr IID IID_ID2D1DeviceContext = {0xE8F7FE7A, 0x191C, 0x466D, {0xAD, 0x95, 0x97, 0x56, 0x78, 0xBD, 0xA9, 0x98}};
// Class identifiers name the effect that CreateEffect should build, unlike the interface
// identifiers above.
constexpr CLSID CLSID_D2D1Tint = {0x36312B17, 0xF7DD, 0x4014, {0x91, 0x5D, 0xFF, 0xCA, 0x76, 0x8C, 0xF2, 0x11}};
constexpr CLSID CLSID_D2D1Scale = {0x9DAF9369, 0x3846, 0x4D0E, {0xA4, 0x4E, 0x0C, 0x60, 0x79, 0x34, 0xA5, 0xD7}};

// ---- entry points ----
HRESULT D2D1CreateFactory(D2D1_FACTORY_TYPE factoryType, REFIID riid, const D2D1_FACTORY_OPTIONS* options,
                          void** factory);
// The result is typed as IUnknown whatever interface was asked for, so the caller casts the
// address of its own pointer, which must match iid.
HRESULT DWriteCreateFactory(DWRITE_FACTORY_TYPE factoryType, REFIID iid, IUnknown** factory);

#endif  // _WIN32
