// The render targets: the window's target and compatible (bitmap) targets. Both are also device
// contexts, as on Windows, and share every drawing call through their Canvas.
#pragma once

#include <memory>
#include <new>
#include <vector>

#include "platform/cairo/Canvas.h"
#include "platform/cairo/Effects.h"
#include "platform/core/WindowSystem.h"

namespace platform::cairo {

// Creates a compatible target of a parent's DPI (defined in Targets.cpp).
HRESULT createCompatibleTarget(Canvas& parent, const D2D1_SIZE_F* desiredSize, const D2D1_SIZE_U* desiredPixelSize,
                               const D2D1_PIXEL_FORMAT* desiredFormat, ID2D1BitmapRenderTarget** target);
HRESULT createEffect(ID2D1Factory* factory, REFCLSID effectId, ID2D1Effect** effect);
HRESULT createBrush(ID2D1Factory* factory, const D2D1_COLOR_F* color, const D2D1_BRUSH_PROPERTIES* properties,
                    ID2D1SolidColorBrush** brush);

// Everything a render target and a device context have in common, over one Canvas.
template <typename Primary>
class TargetImpl : public ComObject<Primary, ID2D1DeviceContext> {
public:
    explicit TargetImpl(std::unique_ptr<Canvas> canvas) : canvas_(std::move(canvas)) {}

    Canvas& canvas() { return *canvas_; }

    void GetFactory(ID2D1Factory** factory) override { *factory = addRefd(canvas_->factory()); }

    HRESULT CreateSolidColorBrush(const D2D1_COLOR_F* color, const D2D1_BRUSH_PROPERTIES* properties,
                                  ID2D1SolidColorBrush** brush) override
    {
        return createBrush(canvas_->factory(), color, properties, brush);
    }
    HRESULT CreateCompatibleRenderTarget(const D2D1_SIZE_F* desiredSize, const D2D1_SIZE_U* desiredPixelSize,
                                         const D2D1_PIXEL_FORMAT* desiredFormat, D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS,
                                         ID2D1BitmapRenderTarget** target) override
    {
        return createCompatibleTarget(*canvas_, desiredSize, desiredPixelSize, desiredFormat, target);
    }
    void DrawLine(D2D1_POINT_2F point0, D2D1_POINT_2F point1, ID2D1Brush* brush, FLOAT strokeWidth,
                  ID2D1StrokeStyle*) override
    {
        canvas_->drawLine(point0, point1, brush, strokeWidth);
    }
    void FillRectangle(const D2D1_RECT_F* rect, ID2D1Brush* brush) override
    {
        if (rect != nullptr) canvas_->fillRectangle(*rect, brush);
    }
    void DrawEllipse(const D2D1_ELLIPSE* ellipse, ID2D1Brush* brush, FLOAT strokeWidth, ID2D1StrokeStyle*) override
    {
        if (ellipse != nullptr) canvas_->drawEllipse(*ellipse, brush, strokeWidth);
    }
    void FillEllipse(const D2D1_ELLIPSE* ellipse, ID2D1Brush* brush) override
    {
        if (ellipse != nullptr) canvas_->fillEllipse(*ellipse, brush);
    }
    void FillGeometry(ID2D1Geometry* geometry, ID2D1Brush* brush, ID2D1Brush*) override
    {
        canvas_->fillGeometry(geometry, brush);
    }
    void DrawText(const WCHAR* string, UINT32 length, IDWriteTextFormat* format, const D2D1_RECT_F* layoutRect,
                  ID2D1Brush* brush, D2D1_DRAW_TEXT_OPTIONS, DWRITE_MEASURING_MODE) override
    {
        if (layoutRect != nullptr) canvas_->drawText(string, length, format, *layoutRect, brush);
    }
    void SetTransform(const D2D1_MATRIX_3X2_F* transform) override
    {
        if (transform != nullptr) canvas_->setTransform(*transform);
    }
    void GetTransform(D2D1_MATRIX_3X2_F* transform) override
    {
        if (transform != nullptr) *transform = canvas_->transform();
    }
    void Clear(const D2D1_COLOR_F* clearColor) override { canvas_->clear(clearColor); }
    void BeginDraw() override { canvas_->beginDraw(); }
    HRESULT EndDraw(D2D1_TAG* tag1, D2D1_TAG* tag2) override
    {
        if (tag1 != nullptr) *tag1 = 0;
        if (tag2 != nullptr) *tag2 = 0;
        if (!canvas_->drawing()) return D2DERR_WRONG_STATE;  // no frame was begun: nothing to hand on
        return finishFrame(canvas_->endDraw());
    }
    D2D1_SIZE_F GetSize() override { return canvas_->size(); }
    D2D1_SIZE_U GetPixelSize() override { return canvas_->pixelSize(); }
    void GetDpi(FLOAT* dpiX, FLOAT* dpiY) override
    {
        if (dpiX != nullptr) *dpiX = canvas_->dpiX();
        if (dpiY != nullptr) *dpiY = canvas_->dpiY();
    }

    HRESULT CreateEffect(REFCLSID effectId, ID2D1Effect** effect) override
    {
        return createEffect(canvas_->factory(), effectId, effect);
    }
    void DrawImage(ID2D1Image* image, const D2D1_POINT_2F* targetOffset, const D2D1_RECT_F* imageRectangle,
                   D2D1_INTERPOLATION_MODE interpolationMode, D2D1_COMPOSITE_MODE) override
    {
        canvas_->drawImage(image, targetOffset, imageRectangle, interpolationMode);
    }

protected:
    // What EndDraw does after the pixels are finished (the window's target presents them).
    virtual HRESULT finishFrame(HRESULT drawResult) { return drawResult; }

    void* findInterface(REFIID riid) override
    {
        return riid == IID_ID2D1DeviceContext ? static_cast<ID2D1DeviceContext*>(this) : nullptr;
    }

private:
    std::unique_ptr<Canvas> canvas_;
};

// The window's target. At BeginDraw the backend says whether the frame is drawn at all and may
// hand over the memory to draw it into; otherwise the frame is drawn into the target's own image of
// the client area's pixel size. EndDraw hands the finished frame to the backend to present, with
// the rows in which it differs from the frame presented before.
// The target remembers what each memory it drew into holds, band by band (the backends hand out
// two or three in turn, so one holds the frame before last): where the backend says a memory is as
// the target left it, the bands whose shapes are the ones it holds are not drawn again. A frame
// equal to the last then costs one comparison of the two frames' shapes.
class HwndTarget final : public TargetImpl<ID2D1HwndRenderTarget> {
public:
    // Takes a reference to the canvas's surface as the target's own image.
    HwndTarget(std::unique_ptr<Canvas> canvas, HWND hwnd);
    ~HwndTarget() override;

    void BeginDraw() override;
    HRESULT EndDraw(D2D1_TAG* tag1, D2D1_TAG* tag2) override;
    HRESULT Resize(const D2D1_SIZE_U* pixelSize) override;
    HWND GetHwnd() override { return hwnd_; }

    // The backend's memory the last frame was drawn into, and what the target holds it to hold;
    // null before the first such frame.
    struct Held {
        const std::uint32_t* pixels;
        int strideBytes;
        std::shared_ptr<const BandRecord> record;
    };
    const Held* lastHeld() const { return held_.empty() ? nullptr : &held_.back(); }
    // What the frame presented last drew (null when it could not be told).
    const BandRecord* presented() const { return presented_.get(); }

private:
    // The most memories remembered: more than any backend takes turns with.
    static constexpr std::size_t kMostHeld = 4;

    // Draws this frame into the backend's memory; false when Cairo cannot draw there.
    bool borrow(std::uint32_t* pixels, int strideBytes);
    void useOwnImage();
    // What the memory holds, taken out of the list while the frame is drawn there (null when the
    // backend says it is not as the target left it, or when nothing is known of it).
    std::shared_ptr<const BandRecord> takeHeld(const std::uint32_t* pixels, int strideBytes, bool intact);
    // The rows of the frame the record tells that differ from the frame presented before it.
    FrameChanges changesSincePresented(const BandRecord* drawn, int height);

    HWND hwnd_;
    cairo_surface_t* own_;
    bool borrowing_ = false;  // this frame is drawn into the backend's memory
    bool skipping_ = false;   // this frame is not drawn: its drawing calls do nothing
    std::vector<Held> held_;                       // the backend's memories, the latest drawn last
    std::shared_ptr<const BandRecord> ownHeld_;    // what the own image holds
    std::shared_ptr<const BandRecord> heldNow_;    // what the memory of the frame being drawn holds
    std::shared_ptr<const BandRecord> presented_;  // what the frame presented last drew
    std::vector<RowSpan> changedRows_;             // the present's changed rows
};

// An off-screen target drawing straight into its bitmap.
class BitmapTarget final : public TargetImpl<ID2D1BitmapRenderTarget> {
public:
    BitmapTarget(std::unique_ptr<Canvas> canvas, Bitmap* bitmap) : TargetImpl(std::move(canvas)), bitmap_(bitmap) {}
    ~BitmapTarget() override { releaseAndNull(bitmap_); }

    HRESULT GetBitmap(ID2D1Bitmap** bitmap) override
    {
        if (bitmap == nullptr) return E_POINTER;
        *bitmap = addRefd(bitmap_);
        return S_OK;
    }

private:
    HRESULT finishFrame(HRESULT drawResult) override
    {
        bitmap_->touch();
        return drawResult;
    }

    Bitmap* bitmap_;
};

// A new premultiplied ARGB32 surface, or null when Cairo can't make one.
cairo_surface_t* newSurface(UINT32 width, UINT32 height);
// Why newSurface made nothing: a side past the limit is a size no device makes, which the game
// survives by skipping the frame; anything else is a lack of memory.
HRESULT surfaceFailure(UINT32 width, UINT32 height);

}  // namespace platform::cairo
