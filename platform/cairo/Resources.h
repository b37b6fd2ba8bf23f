// The simple Direct2D resources on Cairo: bitmaps, solid brushes and path geometries.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "platform/cairo/ComObject.h"

namespace platform::cairo {

// Something DrawImage can draw: a bitmap or the output of an effect graph.
class ImageSource {
public:
    // What the image is right now: a surface of premultiplied pixels and the matrix from its pixels to
    // the image's own DIP space. False: nothing to draw. The surface reference belongs to the caller.
    virtual bool evaluate(cairo_surface_t*& surface, cairo_matrix_t& toDips) = 0;
    // The pixel-to-DIP matrix alone, without producing any pixels.
    virtual bool placement(cairo_matrix_t& toDips) = 0;
    // Appends words that identify the image's current content (inputs and properties); false when
    // the graph is too deep to be described in `room` words.
    virtual bool describe(std::uint64_t* words, int& count, int room) = 0;

protected:
    ~ImageSource() = default;
};

// A bitmap: premultiplied ARGB32 pixels at a DPI. Compatible render targets draw straight into it.
class Bitmap final : public ComObject<ID2D1Bitmap>, public ImageSource {
public:
    Bitmap(ID2D1Factory* factory, cairo_surface_t* surface, float dpiX, float dpiY);
    ~Bitmap() override;

    void GetFactory(ID2D1Factory** factory) override;
    D2D1_SIZE_F GetSize() override;

    bool evaluate(cairo_surface_t*& surface, cairo_matrix_t& toDips) override;
    bool placement(cairo_matrix_t& toDips) override;
    bool describe(std::uint64_t* words, int& count, int room) override;

    cairo_surface_t* surface() const { return surface_; }
    // Called whenever something draws into the pixels, so that cached results made from them expire.
    void touch() { version_ = nextVersion(); }

private:
    static std::uint64_t nextVersion();

    ID2D1Factory* factory_;
    cairo_surface_t* surface_;
    float dpiX_;
    float dpiY_;
    std::uint64_t version_;
};

class SolidColorBrush final : public ComObject<ID2D1SolidColorBrush> {
public:
    SolidColorBrush(ID2D1Factory* factory, const D2D1_COLOR_F& color, float opacity);
    ~SolidColorBrush() override;

    void GetFactory(ID2D1Factory** factory) override;
    void SetColor(const D2D1_COLOR_F* color) override;
    D2D1_COLOR_F GetColor() override { return color_; }

    float opacity() const { return opacity_; }

private:
    ID2D1Factory* factory_;
    D2D1_COLOR_F color_;
    float opacity_;
};

// One figure of a path: its points in order, and whether it is filled and closed.
struct Figure {
    std::vector<D2D1_POINT_2F> points;
    bool filled = true;
    bool closed = false;
};

class PathGeometry final : public ComObject<ID2D1PathGeometry> {
public:
    explicit PathGeometry(ID2D1Factory* factory);
    ~PathGeometry() override;

    void GetFactory(ID2D1Factory** factory) override;
    HRESULT Open(ID2D1GeometrySink** sink) override;

    // Adds the filled figures to the context's current path (under its current matrix).
    void appendTo(cairo_t* cr) const;
    D2D1_FILL_MODE fillMode() const { return fillMode_; }
    bool isClosed() const { return state_ == State::Closed; }
    // Names this geometry among all made, never reused: a closed geometry cannot change, so
    // rasterised results of it can be kept under this name.
    std::uint64_t serial() const { return serial_; }
    // The box around the filled figures' points; false when there is none.
    bool bounds(D2D1_RECT_F& box) const;

    // What the sink does to the geometry it was opened on.
    enum class State { Empty, Open, Closed };
    State state_ = State::Empty;
    D2D1_FILL_MODE fillMode_ = D2D1_FILL_MODE_ALTERNATE;
    std::vector<Figure> figures_;

private:
    ID2D1Factory* factory_;
    std::uint64_t serial_;
};

}  // namespace platform::cairo
