// Direct2D's drawing operations on a Cairo context: antialiased, premultiplied, source-over.
#include "platform/cairo/Canvas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "platform/cairo/DWrite.h"
#include "platform/cairo/Effects.h"
#include "platform/cairo/OwnType.h"

namespace platform::cairo {

namespace {

// Both scales become one key word, the first in the upper 32 bits. They are compared by their
// float bit patterns, so doubles that round to the same float share a cached result.
std::uint64_t packPair(double a, double b)
{
    return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(static_cast<float>(a))) << 32) |
           std::bit_cast<std::uint32_t>(static_cast<float>(b));
}

// Cached results are resampled at this many sub-pixel positions per axis: an eighth of a pixel
// of placement error, which no one can see, for an image that is then only blended.
constexpr int kPhaseSteps = 8;

// Path fills are kept per 1/256 of a pixel, the grid Cairo places path points on anyway: a kept
// fill is the one Cairo would draw there. The game's shapes stand still, so this costs no reuse.
constexpr int kShapePhaseSteps = 256;

// The pixel a device coordinate falls in and its sub-pixel phase (0..steps - 1); false for
// positions too far off to be worth keeping a result for.
bool snapToPhase(double device, double& cell, int& phase, int steps = kPhaseSteps)
{
    // With eight steps, 12.3 gives cell 12 and phase 2, because 0.3 * 8 = 2.4 rounds to 2.
    // Flooring instead of truncating keeps the remainder from going negative left of or above the
    // origin.
    cell = std::floor(device);
    phase = static_cast<int>(std::lround((device - cell) * steps));
    // Rounding can reach a full step: 12.97 gives 0.97 * 8 = 7.76, which rounds to 8 and becomes
    // phase 0 of cell 13. Left at 256, a shape phase would also spill out of its eight bits in the
    // cache key.
    if (phase == steps) {
        phase = 0;
        cell += 1;
    }
    // The bound also keeps the callers' later casts of cell positions to int within range, and a
    // NaN fails the comparison, so it is turned away too.
    return std::fabs(cell) <= 1e6;
}

// The largest side, in pixels, of a path fill worth keeping rasterised; bigger ones are drawn
// directly each time.
constexpr double kMaxCachedShapeSide = 1024;

// The premultiplied pixel Cairo makes of a source colour (through 16-bit channels), so that a
// kept fill blended by the bands has the colour Cairo would give it.
std::uint32_t cairoPixel(const D2D1_COLOR_F& c, float opacity)
{
    const double alpha = std::clamp(static_cast<double>(c.a) * opacity, 0.0, 1.0);
    // Each channel is scaled to 16 bits, rounded, and then cut to its upper byte. A full channel
    // at alpha 0.5 gives 32767.5 + 0.5 = 32768, and shifting by 8 leaves 128; rounding straight to
    // 8 bits could differ by one from Cairo's own blend.
    const auto channel = [alpha](double v) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(std::clamp(v, 0.0, 1.0) * alpha * 65535.0 + 0.5)) >> 8;
    };
    // A channel of 1.0 multiplied by alpha is alpha itself, so the same rounding serves all four
    // bytes, and no colour byte can exceed the alpha byte as premultiplied pixels require.
    return (channel(1.0) << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

}  // namespace

// The canvas takes its own references to the factory and the surface, which the destructor gives
// back, so the caller may release its own.
Canvas::Canvas(ID2D1Factory* factory, cairo_surface_t* surface, float dpiX, float dpiY, D2D1_SIZE_F sizeDips)
    : factory_(addRefd(factory)), surface_(cairo_surface_reference(surface)), dpiX_(dpiX), dpiY_(dpiY),
      size_(sizeDips)
{
    // The stored transform has not met the DPI yet; this call derives device_ and transformUsable_
    // from it before anything draws.
    setTransform(transform_);
}

Canvas::~Canvas()
{
    if (cr_ != nullptr) cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
    releaseAndNull(factory_);
}

void Canvas::replaceSurface(cairo_surface_t* surface, D2D1_SIZE_F sizeDips)
{
    // A Cairo context stays bound to the surface it was created for, so the old one cannot be
    // carried over to the new pixels.
    if (cr_ != nullptr) {
        cairo_destroy(cr_);
        cr_ = nullptr;
    }
    cairo_surface_destroy(surface_);
    surface_ = cairo_surface_reference(surface);
    size_ = sizeDips;
    shapes_.dropForOtherPixels();  // they were meant for the old pixels
    // In the middle of a frame a new context is needed at once, because canDraw refuses without
    // one. Outside a frame the next beginDraw makes it.
    if (drawing_) beginCairo();
}

D2D1_SIZE_U Canvas::pixelSize() const
{
    // The size is read from the surface and is in pixels, unlike size_, which is in DIPs.
    return {static_cast<UINT32>(cairo_image_surface_get_width(surface_)),
            static_cast<UINT32>(cairo_image_surface_get_height(surface_))};
}

void Canvas::beginDraw()
{
    shapes_.startFrame();
    beginCairo();
}

void Canvas::beginCairo()
{
    // An error in a Cairo context is permanent: every later call on it does nothing. A failed
    // context is therefore replaced here, while a healthy one is kept from frame to frame.
    if (cr_ != nullptr && cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr_);
        cr_ = nullptr;
    }
    if (cr_ == nullptr) {
        cr_ = cairo_create(surface_);
        // These settings are made only when a context is created and last as long as it does, so
        // drawing code that changes one must put it back.
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);  // Direct2D's default caps
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
    }
    // Setting a matrix that cannot be inverted would put the context in error. It is left out, and
    // canDraw holds drawing back until setTransform brings a usable one.
    if (transformUsable_) cairo_set_matrix(cr_, &device_);
    drawing_ = true;
    error_ = S_OK;
}

HRESULT Canvas::endDraw()
{
    if (!drawing_) return D2DERR_WRONG_STATE;
    // Shapes still waiting in the band list have to reach the pixels before the frame is closed.
    finishPending();
    return finishCairo();
}

HRESULT Canvas::endDraw(const BandRecord* held, std::shared_ptr<const BandRecord>& drawn)
{
    // Cleared before the first return, so that a caller never mistakes an earlier frame's record
    // for this one's.
    drawn.reset();
    if (!drawing_) return D2DERR_WRONG_STATE;
    const PixelBuffer target = pixels();
    if (target.data != nullptr) {
        auto record = shapes_.record(target.width, target.height);
        // Each band starts as one to draw, and only one found equal to the held record is set to
        // 0. Without a held record the whole frame is drawn.
        bandsDrawn_.assign(static_cast<std::size_t>(record->bands()), 1);
        if (held != nullptr)
            for (int band = 0; band < record->bands(); ++band)
                bandsDrawn_[static_cast<std::size_t>(band)] = record->sameBand(band, *held) ? 0 : 1;
        shapes_.drawInto(target, sharing_, &bandsDrawn_, record.get());
        // The bands were written straight into the surface's memory, so Cairo has to be told that
        // any copy it keeps is out of date. This pairs with the flush in pixels().
        cairo_surface_mark_dirty(surface_);
        drawn = std::move(record);
    }
    shapes_.startFrame();
    const HRESULT result = finishCairo();
    if (FAILED(result)) drawn.reset();  // the pixels may not be what the shapes say
    return result;
}

HRESULT Canvas::finishCairo()
{
    // From here canDraw refuses every drawing call until the next beginDraw.
    drawing_ = false;
    cairo_surface_flush(surface_);
    // Only running out of memory is reported from the context. Another Cairo error leaves the
    // result alone, and beginCairo replaces the context for the next frame.
    if (cr_ != nullptr && cairo_status(cr_) == CAIRO_STATUS_NO_MEMORY) error_ = E_OUTOFMEMORY;
    // The error is copied out before it is reset, so that each frame reports its own failure once.
    const HRESULT result = error_;
    error_ = S_OK;
    return result;
}

void Canvas::setTransform(const D2D1_MATRIX_3X2_F& transform)
{
    transform_ = transform;
    cairo_matrix_t user;
    cairo_matrix_init(&user, transform._11, transform._12, transform._21, transform._22, transform._31, transform._32);
    cairo_matrix_t toPixels;
    cairo_matrix_init_scale(&toPixels, dpiX_ / 96.0, dpiY_ / 96.0);
    // The user's transform is applied first and the DPI scale second, so translations are scaled
    // too: at 144 DPI a shift of 10 DIPs becomes 15 pixels in device_.
    cairo_matrix_multiply(&device_, &user, &toPixels);
    // A transform that squashes everything flat draws nothing (Cairo would refuse it for good).
    cairo_matrix_t probe = device_;
    // The inversion overwrites its argument, which is why it works on a copy; only its status
    // matters here.
    transformUsable_ = cairo_matrix_invert(&probe) == CAIRO_STATUS_SUCCESS;
    // While the transform is unusable the context keeps its previous matrix, which is harmless
    // because canDraw stops the drawing calls.
    if (transformUsable_ && cr_ != nullptr) cairo_set_matrix(cr_, &device_);
}

bool Canvas::canDraw()
{
    return drawing_ && cr_ != nullptr && transformUsable_ && cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

bool Canvas::setBrush(ID2D1Brush* brush)
{
    auto* solid = ownAs<SolidColorBrush>(brush);
    // Only solid colour brushes of this platform's own type are drawn. For any other the callers
    // return without drawing.
    if (solid == nullptr) return false;
    const D2D1_COLOR_F c = solid->GetColor();
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a * solid->opacity());
    return true;
}

// Decides whether a shape can go to the band list instead of Cairo, and works out its colour if
// so. On false the caller goes on to setBrush and draws the same shape through Cairo.
bool Canvas::solidShape(ID2D1Brush* brush, SolidColour& colour, bool uniformScale)
{
    if (!bandRasterising_) return false;
    // Rotation or skew would turn the band list's upright rectangles and round discs into other
    // shapes, so those go through Cairo.
    if (device_.xy != 0 || device_.yx != 0) return false;
    // Circles stay round, and strokes keep a single width, only when both axes scale alike.
    // Rectangles do not need this and pass false, which also lets them be stretched or mirrored.
    // Written as a negated comparison, the test turns away NaN as well.
    if (uniformScale && (device_.xx != device_.yy || !(device_.xx > 0))) return false;
    auto* solid = ownAs<SolidColorBrush>(brush);
    if (solid == nullptr) return false;
    const D2D1_COLOR_F c = solid->GetColor();
    colour = {c.r, c.g, c.b, c.a * solid->opacity()};
    return true;
}

PixelBuffer Canvas::pixels()
{
    // Cairo must finish any drawing it has pending before the memory is read or written directly.
    cairo_surface_flush(surface_);
    // The stride is converted from bytes to 32-bit pixels. The data pointer is null when the
    // surface has no accessible memory, so callers check it first.
    return {reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_)),
            cairo_image_surface_get_width(surface_), cairo_image_surface_get_height(surface_),
            cairo_image_surface_get_stride(surface_) / 4};
}

void Canvas::finishPending()
{
    const PixelBuffer target = pixels();
    if (target.data != nullptr) {
        shapes_.drawInto(target, sharing_);
        cairo_surface_mark_dirty(surface_);
    } else {
        // With no pixels to receive them, the waiting shapes are dropped rather than carried into
        // a later frame.
        shapes_.dropForOtherPixels();
    }
}

void Canvas::beforeCairo()
{
    const PixelBuffer target = pixels();
    if (target.data == nullptr) return;
    // Asked before drawing, since drawing can change what is waiting; the surface is marked dirty
    // only if there was something to draw.
    const bool waiting = !shapes_.empty();
    shapes_.drawAllForCairo(target);
    if (waiting) cairo_surface_mark_dirty(surface_);
}

// Brings the given device rows up to date before Cairo blends over them. Source-over depends on
// order: a queued shape drawn after the Cairo call would cover what it should lie under.
void Canvas::beforeCairoIn(double top, double bottom)
{
    const PixelBuffer target = pixels();
    if (target.data == nullptr) return;
    const bool waiting = !shapes_.empty();
    shapes_.drawRowsForCairo(target, top, bottom);
    if (waiting) cairo_surface_mark_dirty(surface_);
}

// Takes a box in the current user space and finds the device rows it covers; columns do not matter
// because bands span the whole width.
void Canvas::beforeCairoInBox(double x0, double y0, double x1, double y1)
{
    double top = 0, bottom = 0;
    bool first = true;
    for (const double x : {x0, x1})
        for (const double y : {y0, y1}) {
            // All four corners are tried because rotation can make any of them the topmost. With a
            // quarter turn (yx = 1, yy = 0, y0 = 0), a box from x = 10 to x = 30 covers rows 10 to
            // 30 whatever its y range.
            const double row = device_.yx * x + device_.yy * y + device_.y0;
            top = first ? row : std::min(top, row);
            bottom = first ? row : std::max(bottom, row);
            first = false;
        }
    // A pixel more each way for the antialiased edge.
    if (std::isfinite(top) && std::isfinite(bottom))
        beforeCairoIn(top - 1, bottom + 1);
    else
        beforeCairo();
}

// Call this once the path is complete, the matrix is back to device_ and, for a stroke, the line
// width is set: Cairo computes the extents from all three. The path itself is left in place for
// the fill or stroke that follows.
void Canvas::beforeCairoPath(bool stroke)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (stroke)
        cairo_stroke_extents(cr_, &x0, &y0, &x1, &y1);
    else
        cairo_fill_extents(cr_, &x0, &y0, &x1, &y1);
    beforeCairoInBox(x0, y0, x1, y1);
}

void Canvas::clear(const D2D1_COLOR_F* color)
{
    // The transform is not checked, since a clear covers the whole surface whatever the transform
    // is.
    if (!drawing_ || cr_ == nullptr) return;
    const D2D1_COLOR_F c = color != nullptr ? *color : D2D1_COLOR_F{0, 0, 0, 0};
    if (!bandRasterising_) {
        // Shapes queued before the clear are drawn first, so that the clear covers them instead of
        // their appearing on top of it.
        beforeCairo();
        cairo_save(cr_);
        // The source operator replaces pixels, alpha included, where the usual one would blend a
        // translucent clear over the old picture. The save and restore around it keep it from
        // reaching later drawing.
        cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
        cairo_paint(cr_);
        cairo_restore(cr_);
        return;
    }
    // The clear waits with the band list's shapes, so that each band of rows is cleared right before
    // the frame's shapes are drawn into it, while it is in the caches.
    shapes_.fill({c.r, c.g, c.b, c.a});
}

void Canvas::fillRectangle(const D2D1_RECT_F& rect, ID2D1Brush* brush)
{
    if (!canDraw()) return;
    SolidColour colour{};
    if (solidShape(brush, colour, false)) {
        const double x0 = device_.xx * rect.left + device_.x0;
        const double x1 = device_.xx * rect.right + device_.x0;
        const double y0 = device_.yy * rect.top + device_.y0;
        const double y1 = device_.yy * rect.bottom + device_.y0;
        // A mirrored transform or a reversed rectangle swaps the edges, so they are put in order.
        // With xx = -2 and x0 = 100, left 10 and right 20 map to 80 and 60, and the rectangle is
        // added from 60 to 80.
        shapes_.addRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), colour);
        return;
    }
    if (!setBrush(brush)) return;
    cairo_rectangle(cr_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    beforeCairoPath(false);
    cairo_fill(cr_);
}

// Builds the ellipse as a unit circle under a stretched matrix. A zero radius would make that
// matrix impossible to invert and put the context in error, so both callers return early on one.
void Canvas::ellipsePath(const D2D1_ELLIPSE& ellipse)
{
    cairo_translate(cr_, ellipse.point.x, ellipse.point.y);
    cairo_scale(cr_, std::fabs(ellipse.radiusX), std::fabs(ellipse.radiusY));
    // Without a new sub-path, the arc would be joined by a line to any current point left behind.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(cr_);
    cairo_set_matrix(cr_, &device_);  // the path stays where it was built; the stroke width is in DIPs
}

void Canvas::fillEllipse(const D2D1_ELLIPSE& ellipse, ID2D1Brush* brush)
{
    if (ellipse.radiusX == 0 || ellipse.radiusY == 0 || !canDraw()) return;
    SolidColour colour{};
    // Using the horizontal scale alone is right only when both scales are equal and positive,
    // which solidShape confirms before the value is used. A radius of 3 DIPs at 1.5 gives 4.5
    // pixels.
    const double radius = std::fabs(ellipse.radiusX) * device_.xx;
    // Circles of a pixel's radius or more; smaller dots and true ellipses go through Cairo.
    if (std::fabs(ellipse.radiusX) == std::fabs(ellipse.radiusY) && radius >= 1 && solidShape(brush, colour)) {
        shapes_.addDisc(device_.xx * ellipse.point.x + device_.x0, device_.yy * ellipse.point.y + device_.y0, radius,
                        colour);
        return;
    }
    if (!setBrush(brush)) return;
    ellipsePath(ellipse);
    beforeCairoPath(false);
    cairo_fill(cr_);
}

void Canvas::drawEllipse(const D2D1_ELLIPSE& ellipse, ID2D1Brush* brush, float strokeWidth)
{
    // The negated comparison turns away a NaN width together with zero and negative ones.
    if (ellipse.radiusX == 0 || ellipse.radiusY == 0 || !(strokeWidth > 0) || !canDraw()) return;
    SolidColour colour{};
    const double radius = std::fabs(ellipse.radiusX) * device_.xx;
    if (std::fabs(ellipse.radiusX) == std::fabs(ellipse.radiusY) && radius >= 1 && solidShape(brush, colour)) {
        shapes_.addRing(device_.xx * ellipse.point.x + device_.x0, device_.yy * ellipse.point.y + device_.y0, radius,
                        strokeWidth * device_.xx, colour);
        return;
    }
    if (!setBrush(brush)) return;
    ellipsePath(ellipse);
    cairo_set_line_width(cr_, strokeWidth);
    beforeCairoPath(true);
    cairo_stroke(cr_);
}

void Canvas::drawLine(D2D1_POINT_2F p0, D2D1_POINT_2F p1, ID2D1Brush* brush, float strokeWidth)
{
    if (!(strokeWidth > 0) || !canDraw()) return;
    SolidColour colour{};
    if (solidShape(brush, colour)) {
        // The band list works in device pixels, so the end points take scale and offset while the
        // stroke width takes the scale alone.
        shapes_.addLine(device_.xx * p0.x + device_.x0, device_.yy * p0.y + device_.y0, device_.xx * p1.x + device_.x0,
                        device_.yy * p1.y + device_.y0, strokeWidth * device_.xx, colour);
        return;
    }
    if (!setBrush(brush)) return;
    cairo_move_to(cr_, p0.x, p0.y);
    cairo_line_to(cr_, p1.x, p1.y);
    cairo_set_line_width(cr_, strokeWidth);
    beforeCairoPath(true);
    cairo_stroke(cr_);
}

void Canvas::fillGeometry(ID2D1Geometry* geometry, ID2D1Brush* brush)
{
    auto* path = ownAs<PathGeometry>(geometry);
    // The brush is set before the cache is tried because fillCached, when it goes through Cairo,
    // masks with whatever source the context holds.
    if (path == nullptr || !path->isClosed() || !canDraw() || !setBrush(brush)) return;
    if (shapeCaching_ && fillCached(*path, brush)) return;
    path->appendTo(cr_);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_path_extents(cr_, &x0, &y0, &x1, &y1);
    beforeCairoInBox(x0, y0, x1, y1);  // only the rows the fill touches
    cairo_set_fill_rule(cr_, path->fillMode() == D2D1_FILL_MODE_WINDING ? CAIRO_FILL_RULE_WINDING
                                                                         : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr_);
    // The other fills never set a rule and count on winding, Cairo's default, so it is put back.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
}

// Rasterises a path's coverage once per geometry, scale and sub-pixel position, as Direct2D keeps a
// geometry's realization, then only blends it in the brush's colour (already the source): the
// mounds, cities and ammunition icons are the same few shapes every frame.
bool Canvas::fillCached(const PathGeometry& path, ID2D1Brush* brush)
{
    // A false result sends the caller to draw the path directly; true means that the fill is
    // finished, even if there was nothing to draw. With positive scales and no rotation, scale and
    // sub-pixel phase alone settle the coverage, so whole-pixel moves reuse it.
    if (device_.xy != 0 || device_.yx != 0 || !(device_.xx > 0) || !(device_.yy > 0)) return false;
    double cellX = 0, cellY = 0;
    int phaseX = 0, phaseY = 0;
    if (!snapToPhase(device_.x0, cellX, phaseX, kShapePhaseSteps) ||
        !snapToPhase(device_.y0, cellY, phaseY, kShapePhaseSteps))
        return false;
    const bool winding = path.fillMode() == D2D1_FILL_MODE_WINDING;
    ImageKey key;
    key.words[key.count++] = path.serial();
    key.words[key.count++] = packPair(device_.xx, device_.yy);
    // Both phases are below 256 and take eight bits each, with the fill rule at bit 16, so no two
    // combinations share a word.
    key.words[key.count++] = static_cast<std::uint64_t>(phaseX) | (static_cast<std::uint64_t>(phaseY) << 8) |
                             (static_cast<std::uint64_t>(winding) << 16);

    const CachedImage* found = shapeCache_.find(key);
    if (found == nullptr) {
        D2D1_RECT_F box{};
        if (!path.bounds(box)) return true;  // no filled figure: nothing to draw
        const double offsetX = static_cast<double>(phaseX) / kShapePhaseSteps;
        const double offsetY = static_cast<double>(phaseY) / kShapePhaseSteps;
        // A pixel of room on each side for the antialiased edges.
        const double left = std::floor(box.left * device_.xx + offsetX) - 1;
        // For a box top of 10 at scale 1.5 and phase 64, the edge is at 15 + 0.25 = 15.25; the
        // floor gives 15 and the spare pixel 14.
        const double top = std::floor(box.top * device_.yy + offsetY) - 1;
        const double width = std::ceil(box.right * device_.xx + offsetX) + 1 - left;
        const double height = std::ceil(box.bottom * device_.yy + offsetY) + 1 - top;
        // Stated as what must hold and then negated, so that a NaN in the bounds is refused before
        // the casts to int.
        if (!(width <= kMaxCachedShapeSide && height <= kMaxCachedShapeSide && std::fabs(left) < 1e6 &&
              std::fabs(top) < 1e6))
            return false;
        cairo_surface_t* out =
            cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(width), static_cast<int>(height));
        cairo_t* painter = cairo_create(out);
        cairo_set_antialias(painter, CAIRO_ANTIALIAS_GRAY);
        // The translation comes before the scale so that it counts in pixels. It moves the box's
        // corner inside the image and keeps the sub-pixel phase.
        cairo_translate(painter, offsetX - left, offsetY - top);
        cairo_scale(painter, device_.xx, device_.yy);
        path.appendTo(painter);
        cairo_set_fill_rule(painter, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(painter);
        const bool ok = cairo_status(painter) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(painter);
        if (!ok) {
            cairo_surface_destroy(out);
            return false;
        }
        found = shapeCache_.insert(key, {std::make_shared<const BandImage>(out), 0, static_cast<int>(left),
                                         static_cast<int>(top)});
    }
    // The image's corner was measured from the transform's origin cell, so adding that cell places
    // it: an origin at 100.25 has cell 100, and a left of 14 puts the image at column 114.
    const double x = cellX + found->left;
    const double y = cellY + found->top;
    auto* solid = ownAs<SolidColorBrush>(brush);
    if (bandRasterising_ && solid != nullptr) {
        shapes_.addMask(found->image, static_cast<int>(x), static_cast<int>(y), cairoPixel(solid->GetColor(), solid->opacity()));
        return true;
    }
    beforeCairoIn(y - 1, y + found->image->height() + 1);
    // The image is already in device pixels, so it is placed under the identity matrix at a whole
    // position and is not resampled. The matrix is then restored for the next call.
    cairo_identity_matrix(cr_);
    cairo_mask_surface(cr_, found->image->surface(), x, y);
    cairo_set_matrix(cr_, &device_);
    return true;
}

void Canvas::drawText(const WCHAR* text, UINT32 length, IDWriteTextFormat* format, const D2D1_RECT_F& layout,
                      ID2D1Brush* brush)
{
    auto* own = dynamic_cast<TextFormat*>(format);
    if (text == nullptr || length == 0 || own == nullptr || own->face() == nullptr || !canDraw() || !setBrush(brush))
        return;
    beforeCairo();  // a glyph's ink may reach beyond the line's box
    const std::string utf8 = toUtf8(text, length);
    cairo_set_font_face(cr_, own->face());
    cairo_set_font_size(cr_, own->GetFontSize());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);  // natural measuring
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);

    cairo_font_extents_t font;
    cairo_font_extents(cr_, &font);
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, utf8.c_str(), &extents);

    // One line: the advance is placed by the text alignment, the line box (ascent + descent) by
    // the paragraph alignment.
    const double boxWidth = layout.right - layout.left;
    const double boxHeight = layout.bottom - layout.top;
    double x = layout.left;
    // With a box of 100 and an advance of 60, centring adds 20 and trailing adds 40. Text wider
    // than its box gives a negative difference and sticks out evenly on both sides when centred.
    if (own->textAlignment() == DWRITE_TEXT_ALIGNMENT_CENTER) x += (boxWidth - extents.x_advance) / 2;
    if (own->textAlignment() == DWRITE_TEXT_ALIGNMENT_TRAILING) x += boxWidth - extents.x_advance;
    const double lineHeight = font.ascent + font.descent;
    double top = layout.top;
    if (own->paragraphAlignment() == DWRITE_PARAGRAPH_ALIGNMENT_CENTER) top += (boxHeight - lineHeight) / 2;
    if (own->paragraphAlignment() == DWRITE_PARAGRAPH_ALIGNMENT_FAR) top += boxHeight - lineHeight;
    // Cairo positions text by its baseline, which lies one ascent below the top of the line.
    cairo_move_to(cr_, x, top + font.ascent);
    cairo_show_text(cr_, utf8.c_str());
    // Showing text leaves a current point after the last glyph; it is cleared so that the next
    // path starts afresh.
    cairo_new_path(cr_);
}

void Canvas::drawImage(ID2D1Image* image, const D2D1_POINT_2F* offset, const D2D1_RECT_F* imageRect,
                       D2D1_INTERPOLATION_MODE interpolation)
{
    auto* source = imageSourceOf(image);
    if (source == nullptr || !canDraw()) return;
    const D2D1_POINT_2F at = offset != nullptr ? *offset : D2D1_POINT_2F{0, 0};
    const cairo_filter_t filter =
        interpolation == D2D1_INTERPOLATION_MODE_NEAREST_NEIGHBOR ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR;
    cairo_matrix_t toDips;
    if (!source->placement(toDips)) return;
    cairo_matrix_t shift;
    cairo_matrix_init_translate(&shift, at.x, at.y);
    cairo_matrix_t inDips;
    // The order matters: image pixels are first placed in DIPs, then moved by the offset, and only
    // then taken to device pixels.
    cairo_matrix_multiply(&inDips, &toDips, &shift);
    cairo_matrix_t toDevice;
    cairo_matrix_multiply(&toDevice, &inDips, &device_);
    const bool axisAligned = toDevice.xy == 0 && toDevice.yx == 0 && toDevice.xx > 0 && toDevice.yy > 0;
    // A call with an image rectangle skips the cache, which holds whole images only. When the
    // cache declines, the direct path draws the image instead.
    if (imageRect == nullptr && axisAligned && drawCached(*source, toDevice, filter)) return;
    drawDirect(*source, at, imageRect, filter);
}

// Resamples the image once per input, property, scale and sub-pixel phase, then only blends it.
bool Canvas::drawCached(ImageSource& source, const cairo_matrix_t& toDevice, cairo_filter_t filter)
{
    ImageKey key;
    // The source may fill all but two words of the key; those are kept for the scales and for the
    // phases with the filter.
    if (!source.describe(key.words.data(), key.count, ImageKey::kRoom - 2)) return false;
    double cellX = 0, cellY = 0;
    int phaseX = 0, phaseY = 0;
    if (!snapToPhase(toDevice.x0, cellX, phaseX) || !snapToPhase(toDevice.y0, cellY, phaseY)) return false;
    key.words[key.count++] = packPair(toDevice.xx, toDevice.yy);
    key.words[key.count++] = static_cast<std::uint64_t>(phaseX) | (static_cast<std::uint64_t>(phaseY) << 8) |
                             (static_cast<std::uint64_t>(filter) << 16);

    const CachedImage* found = cache_.find(key);
    if (found == nullptr) {
        cairo_surface_t* pixels = nullptr;
        cairo_matrix_t ignored;
        if (!source.evaluate(pixels, ignored)) return true;  // an empty graph draws nothing
        // Bilinear sampling reaches half a source pixel past the image's edges.
        const int margin = static_cast<int>(std::ceil(std::max(toDevice.xx, toDevice.yy) * 0.5)) + 2;
        const double width = cairo_image_surface_get_width(pixels) * toDevice.xx;
        const double height = cairo_image_surface_get_height(pixels) * toDevice.yy;
        // The extra pixel leaves room for the phase, which shifts the image by up to 7/8. A source
        // 100 wide at 1.5 gets 150 + 1 + 6 = 157 columns.
        const int outWidth = static_cast<int>(std::ceil(width)) + 1 + 2 * margin;
        const int outHeight = static_cast<int>(std::ceil(height)) + 1 + 2 * margin;
        cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, outWidth, outHeight);
        cairo_t* painter = cairo_create(out);
        cairo_translate(painter, margin + static_cast<double>(phaseX) / kPhaseSteps,
                        margin + static_cast<double>(phaseY) / kPhaseSteps);
        cairo_scale(painter, toDevice.xx, toDevice.yy);
        cairo_set_source_surface(painter, pixels, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(painter), filter);
        // Outside the image the source counts as transparent, so its edges fade out into the
        // margin instead of being repeated.
        cairo_pattern_set_extend(cairo_get_source(painter), CAIRO_EXTEND_NONE);
        cairo_paint(painter);
        const bool ok = cairo_status(painter) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(painter);
        cairo_surface_destroy(pixels);
        if (!ok) {
            cairo_surface_destroy(out);
            return false;
        }
        found = cache_.insert(key, {std::make_shared<const BandImage>(out), margin});
    }
    // The image begins one margin in from its surface's corner, so the surface is placed that much
    // further left and up.
    const double x = cellX - found->margin;
    const double y = cellY - found->margin;
    if (bandRasterising_) {
        shapes_.addImage(found->image, static_cast<int>(x), static_cast<int>(y));
        return true;
    }
    beforeCairoIn(y, y + found->image->height());
    cairo_identity_matrix(cr_);
    cairo_set_source_surface(cr_, found->image->surface(), x, y);
    cairo_paint(cr_);
    cairo_set_matrix(cr_, &device_);
    return true;
}

void Canvas::drawDirect(ImageSource& source, const D2D1_POINT_2F& offset, const D2D1_RECT_F* imageRect,
                        cairo_filter_t filter)
{
    // The rows that the image will touch are not worked out here, so everything waiting is drawn
    // first.
    beforeCairo();
    cairo_surface_t* pixels = nullptr;
    cairo_matrix_t toDips;
    if (!source.evaluate(pixels, toDips)) return;
    cairo_save(cr_);
    // The image rectangle's top-left corner lands on the offset; only that rectangle is drawn.
    if (imageRect != nullptr) {
        // With a rectangle starting at 10 and an offset of 50, the translation is 40, so the
        // rectangle's left edge lands on 50.
        cairo_translate(cr_, offset.x - imageRect->left, offset.y - imageRect->top);
        cairo_rectangle(cr_, imageRect->left, imageRect->top, imageRect->right - imageRect->left,
                        imageRect->bottom - imageRect->top);
        // The clip is set before toDips is applied, because the rectangle is in DIPs and not in
        // image pixels. The restore below lifts it again; otherwise it would cut off later
        // drawing.
        cairo_clip(cr_);
    } else {
        cairo_translate(cr_, offset.x, offset.y);
    }
    cairo_transform(cr_, &toDips);
    cairo_set_source_surface(cr_, pixels, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), filter);
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_NONE);
    cairo_paint(cr_);
    cairo_restore(cr_);
    // evaluate hands over a reference to the pixels, which is released here after the restore has
    // dropped the context's use of them as its source.
    cairo_surface_destroy(pixels);
}

}  // namespace platform::cairo
