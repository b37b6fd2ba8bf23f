// The drawing state of one render target over a Cairo image surface: transform, frame state, and
// every drawing operation. The render-target classes forward to it.
#pragma once

#include <cairo.h>

#include <memory>
#include <vector>

#include "platform/cairo/ImageCache.h"
#include "platform/cairo/Resources.h"
#include "platform/cairo/BandList.h"

namespace platform::cairo {

class Canvas {
public:
    // Takes a reference to the surface; sizeDips is what GetSize reports.
    Canvas(ID2D1Factory* factory, cairo_surface_t* surface, float dpiX, float dpiY, D2D1_SIZE_F sizeDips);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // A new surface (after a resize); the old content is gone.
    void replaceSurface(cairo_surface_t* surface, D2D1_SIZE_F sizeDips);

    ID2D1Factory* factory() const { return factory_; }
    cairo_surface_t* surface() const { return surface_; }
    float dpiX() const { return dpiX_; }
    float dpiY() const { return dpiY_; }
    D2D1_SIZE_F size() const { return size_; }
    D2D1_SIZE_U pixelSize() const;

    void beginDraw();
    // Ends the frame: the pixels are flushed; S_OK, or the first error since BeginDraw.
    HRESULT endDraw();
    // Ends a window's frame, given what its pixels hold already (null: anything): the bands that
    // would come out as they are there are not drawn again. `drawn` receives what the frame's
    // pixels now hold, band by band (null where that cannot be told).
    HRESULT endDraw(const BandRecord* held, std::shared_ptr<const BandRecord>& drawn);
    bool drawing() const { return drawing_; }

    void setTransform(const D2D1_MATRIX_3X2_F& transform);
    D2D1_MATRIX_3X2_F transform() const { return transform_; }
    void clear(const D2D1_COLOR_F* color);
    void fillRectangle(const D2D1_RECT_F& rect, ID2D1Brush* brush);
    void fillEllipse(const D2D1_ELLIPSE& ellipse, ID2D1Brush* brush);
    void drawEllipse(const D2D1_ELLIPSE& ellipse, ID2D1Brush* brush, float strokeWidth);
    void drawLine(D2D1_POINT_2F p0, D2D1_POINT_2F p1, ID2D1Brush* brush, float strokeWidth);
    void fillGeometry(ID2D1Geometry* geometry, ID2D1Brush* brush);
    void drawText(const WCHAR* text, UINT32 length, IDWriteTextFormat* format, const D2D1_RECT_F& layout,
                  ID2D1Brush* brush);
    void drawImage(ID2D1Image* image, const D2D1_POINT_2F* offset, const D2D1_RECT_F* imageRect,
                   D2D1_INTERPOLATION_MODE interpolation);

    const ImageCache& cache() const { return cache_; }
    // Rasterised path fills kept for reuse; turning the reuse off draws every fill through Cairo
    // (tests compare the two).
    const ImageCache& shapeCache() const { return shapeCache_; }
    void setShapeCaching(bool on) { shapeCaching_ = on; }
    // Solid lines, circles, rectangles, the clear and kept glyphs and fills are drawn band by band
    // by the BandList; turned off, they go through Cairo like every other call (tests compare the
    // two).
    void setBandRasterising(bool on) { bandRasterising_ = on; }
    // Whether a frame's bands are shared with helper threads (as its work calls for, by default).
    void setBandSharing(BandSharing sharing) { sharing_ = sharing; }
    // The vector forms the bands are drawn with: the processor's widest unless told.
    void drawRowsWith(const RowKernels& rows) { shapes_.drawRowsWith(rows); }
    // Draws whatever still waits in the band list into the pixels.
    void finishPending();
    // How many helper threads drew the last frame's bands with the caller.
    int lastBandHelpers() const { return shapes_.lastHelpers(); }
    // Which bands the last window frame drew (1) and which it left as its pixels held them (0).
    const std::vector<std::uint8_t>& bandsDrawn() const { return bandsDrawn_; }
    const RowKernels& rowKernels() const { return shapes_.rowKernels(); }

private:
    // True when a drawing call may touch the pixels: inside BeginDraw/EndDraw, with a usable
    // transform and a context that is not in an error state.
    bool canDraw();
    bool setBrush(ID2D1Brush* brush);
    // The context is made for the surface (anew after an error) and takes the transform.
    void beginCairo();
    // The frame's end once its shapes are drawn: S_OK or the first error since BeginDraw.
    HRESULT finishCairo();
    // Whether a line or circle can wait in `shapes_`: the transform is a uniform scale and
    // translation and the brush a solid colour (given back with its opacity).
    bool solidShape(ID2D1Brush* brush, SolidColour& colour, bool uniformScale = true);
    // Draws the waiting shapes before Cairo draws anywhere, so the order of drawing is kept; their
    // bands then no longer follow from their shapes alone.
    void beforeCairo();
    // The same for the device rows from top to bottom only, before Cairo draws there.
    void beforeCairoIn(double top, double bottom);
    // The same for the rows a box in user space can reach.
    void beforeCairoInBox(double x0, double y0, double x1, double y1);
    // The same for the rows the path in the context reaches, filled or stroked.
    void beforeCairoPath(bool stroke);
    PixelBuffer pixels();
    void ellipsePath(const D2D1_ELLIPSE& ellipse);
    bool fillCached(const PathGeometry& path, ID2D1Brush* brush);
    bool drawCached(ImageSource& source, const cairo_matrix_t& toDevice, cairo_filter_t filter);
    void drawDirect(ImageSource& source, const D2D1_POINT_2F& offset, const D2D1_RECT_F* imageRect,
                    cairo_filter_t filter);

    ID2D1Factory* factory_;
    cairo_surface_t* surface_;
    cairo_t* cr_ = nullptr;
    float dpiX_;
    float dpiY_;
    D2D1_SIZE_F size_;
    D2D1_MATRIX_3X2_F transform_{1, 0, 0, 1, 0, 0};
    cairo_matrix_t device_{};  // DIPs under the transform to pixels
    bool transformUsable_ = true;
    bool drawing_ = false;
    HRESULT error_ = S_OK;
    ImageCache cache_;
    ImageCache shapeCache_;
    bool shapeCaching_ = true;
    bool bandRasterising_ = true;
    BandSharing sharing_ = BandSharing::WhenItPays;
    BandList shapes_;
    std::vector<std::uint8_t> bandsDrawn_;
};

}  // namespace platform::cairo
