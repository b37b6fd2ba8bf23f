// Bitmaps, solid brushes and path geometries (with their sinks) on Cairo.
#include "platform/cairo/Resources.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform::cairo {

// ---- Bitmap ----

Bitmap::Bitmap(ID2D1Factory* factory, cairo_surface_t* surface, float dpiX, float dpiY)
    : factory_(addRefd(factory)), surface_(surface), dpiX_(dpiX), dpiY_(dpiY), version_(nextVersion())
{
}

// The constructor stores the surface without adding a reference, so the bitmap takes over its
// creator's reference and gives it up here.
Bitmap::~Bitmap()
{
    cairo_surface_destroy(surface_);
    releaseAndNull(factory_);
}

// Counts from 1, so no bitmap ever has version 0.
std::uint64_t Bitmap::nextVersion()
{
    static std::uint64_t counter = 0;
    return ++counter;
}

void Bitmap::GetFactory(ID2D1Factory** factory) { *factory = addRefd(factory_); }

// The size in DIPs, at 96 to the inch: 200 pixels at 192 dpi are 100 DIPs.
D2D1_SIZE_F Bitmap::GetSize()
{
    return {static_cast<float>(cairo_image_surface_get_width(surface_)) * 96.0f / dpiX_,
            static_cast<float>(cairo_image_surface_get_height(surface_)) * 96.0f / dpiY_};
}

bool Bitmap::placement(cairo_matrix_t& toDips)
{
    cairo_matrix_init_scale(&toDips, 96.0 / dpiX_, 96.0 / dpiY_);
    return true;
}

// Flushes pending drawing so that the pixels are current, then hands out an added reference, which
// the caller must destroy.
bool Bitmap::evaluate(cairo_surface_t*& surface, cairo_matrix_t& toDips)
{
    cairo_surface_flush(surface_);
    surface = cairo_surface_reference(surface_);
    return placement(toDips);
}

// Appends one word at count and advances it; when there is no room, both words and count stay as
// they were.
bool Bitmap::describe(std::uint64_t* words, int& count, int room)
{
    if (room - count < 1) return false;
    words[count++] = version_;  // versions are unique across bitmaps, so this names the content too
    return true;
}

// ---- SolidColorBrush ----

SolidColorBrush::SolidColorBrush(ID2D1Factory* factory, const D2D1_COLOR_F& color, float opacity)
    : factory_(addRefd(factory)), color_(color), opacity_(opacity)
{
}

SolidColorBrush::~SolidColorBrush() { releaseAndNull(factory_); }

void SolidColorBrush::GetFactory(ID2D1Factory** factory) { *factory = addRefd(factory_); }

void SolidColorBrush::SetColor(const D2D1_COLOR_F* color)
{
    if (color != nullptr) color_ = *color;
}

// ---- PathGeometry and its sink ----

namespace {

// The sink of one Open: records figures into the geometry, which it keeps alive.
class GeometrySink final : public ComObject<ID2D1GeometrySink> {
public:
    explicit GeometrySink(PathGeometry* geometry) : geometry_(addRefd(geometry)) {}
    ~GeometrySink() override { releaseAndNull(geometry_); }

    void SetFillMode(D2D1_FILL_MODE fillMode) override
    {
        // After Close the mode is ignored without recording an error, unlike a misplaced
        // BeginFigure.
        if (geometry_->state_ == PathGeometry::State::Open) geometry_->fillMode_ = fillMode;
    }
    void BeginFigure(D2D1_POINT_2F startPoint, D2D1_FIGURE_BEGIN figureBegin) override
    {
        // The sink's methods return nothing, so a misuse is kept in error_ until Close reports it.
        // A second BeginFigure inside a figure adds nothing, and the figure already begun goes on.
        if (inFigure_ || geometry_->state_ != PathGeometry::State::Open) {
            error_ = D2DERR_WRONG_STATE;
            return;
        }
        Figure figure;
        figure.points.push_back(startPoint);
        figure.filled = figureBegin == D2D1_FIGURE_BEGIN_FILLED;
        geometry_->figures_.push_back(std::move(figure));
        inFigure_ = true;
    }
    void AddLines(const D2D1_POINT_2F* points, UINT32 count) override
    {
        if (!inFigure_) {
            error_ = D2DERR_WRONG_STATE;
            return;
        }
        if (points == nullptr) return;
        // While inFigure_ is set, the last figure is the one BeginFigure pushed, so back() exists
        // and is the right one.
        auto& figurePoints = geometry_->figures_.back().points;
        figurePoints.insert(figurePoints.end(), points, points + count);
    }
    void EndFigure(D2D1_FIGURE_END figureEnd) override
    {
        if (!inFigure_) {
            error_ = D2DERR_WRONG_STATE;
            return;
        }
        geometry_->figures_.back().closed = figureEnd == D2D1_FIGURE_END_CLOSED;
        inFigure_ = false;
    }
    // A figure still open, a call out of order, or a second Close is an error, as in Direct2D.
    HRESULT Close() override
    {
        if (geometry_->state_ != PathGeometry::State::Open) return D2DERR_WRONG_STATE;
        // The state becomes Closed even when an error is returned below, so a failed geometry
        // can't be closed again or reopened.
        geometry_->state_ = PathGeometry::State::Closed;
        if (inFigure_) error_ = D2DERR_WRONG_STATE;
        return error_;
    }

private:
    PathGeometry* geometry_;
    bool inFigure_ = false;
    HRESULT error_ = S_OK;
};

}  // namespace

namespace {
std::uint64_t nextGeometrySerial()
{
    static std::uint64_t counter = 0;
    return ++counter;
}
}  // namespace

PathGeometry::PathGeometry(ID2D1Factory* factory) : factory_(addRefd(factory)), serial_(nextGeometrySerial()) {}

PathGeometry::~PathGeometry() { releaseAndNull(factory_); }

void PathGeometry::GetFactory(ID2D1Factory** factory) { *factory = addRefd(factory_); }

// Moves the geometry from Empty to Open, and the sink's Close moves it on to Closed; nothing here
// leads back to Empty.
HRESULT PathGeometry::Open(ID2D1GeometrySink** sink)
{
    if (sink == nullptr) return E_POINTER;
    *sink = nullptr;
    if (state_ != State::Empty) return D2DERR_WRONG_STATE;  // a path geometry is written once
    auto* made = new (std::nothrow) GeometrySink(this);
    if (made == nullptr) return E_OUTOFMEMORY;
    // Set only once the sink exists, so running out of memory leaves the geometry Empty and Open
    // can be tried again.
    state_ = State::Open;
    *sink = made;
    return S_OK;
}

// The box around the points of the filled figures, hollow ones skipped. Returns false and leaves
// box untouched when there are no such points.
bool PathGeometry::bounds(D2D1_RECT_F& box) const
{
    bool any = false;
    for (const Figure& figure : figures_) {
        if (!figure.filled) continue;
        for (const D2D1_POINT_2F& p : figure.points) {
            // The first point seeds the box, whose incoming values may be anything: (1, 5) and
            // then (4, 2) give left 1, top 2, right 4, bottom 5.
            if (!any) box = {p.x, p.y, p.x, p.y};
            box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
            any = true;
        }
    }
    return any;
}

// Adds to the path already in cr without clearing it, and leaves the fill rule alone, so fillMode_
// must be applied separately. Points pass through cr's current matrix, which has to be set before
// this call.
void PathGeometry::appendTo(cairo_t* cr) const
{
    for (const Figure& figure : figures_) {
        if (!figure.filled || figure.points.empty()) continue;
        cairo_move_to(cr, figure.points[0].x, figure.points[0].y);
        for (std::size_t i = 1; i < figure.points.size(); ++i) cairo_line_to(cr, figure.points[i].x, figure.points[i].y);
        // Filling closes every figure anyway; an open one only differs when stroked.
        cairo_close_path(cr);
    }
}

}  // namespace platform::cairo
