// The first port's drawing calls, one Cairo call sequence per Renderer operation.
#include "tests/bench_render/NaivePainter.h"

#include <cmath>
#include <numbers>

#include "platform/cairo/Resources.h"

namespace benchrender {

// Draws each operation at once with plain Cairo calls on an ARGB32 image of its own, taking shapes
// and glyphs from the Renderer. Positions arrive as fractions of the frame and are scaled to
// pixels here, except in drawLine, which takes pixels. Operations share one context, so each sets
// its colour before painting and leaves the operator and transform as it found them.
NaivePainter::NaivePainter(const Renderer& resources, int width, int height)
    : resources_(resources), width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr_(cairo_create(surface_))
{
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
}

NaivePainter::~NaivePainter()
{
    // The context holds its own reference to the surface, so the pixels go only once both are
    // released.
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void NaivePainter::clear()
{
    // SOURCE replaces the old pixels, alpha included, instead of blending; OVER must come back for
    // the drawing that follows.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    source(brushes_[0]);
    cairo_paint(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
}

void NaivePainter::fillRect(float x, float y, float w, float h)
{
    cairo_rectangle(cr_, x * width_, y * height_, w * width_, h * height_);
    source(brushes_[2]);
    cairo_fill(cr_);
}

void NaivePainter::fillShape(Shape shape, float x, float y, std::size_t brush)
{
    // Indexed by Shape, so the order must match the enum: Base, Missile, CityBack, CityFront.
    ID2D1PathGeometry* const geometries[] = {resources_.baseGeometry, resources_.missileGeometry,
                                             resources_.cityBackGeometry, resources_.cityFrontGeometry};
    const auto* path = dynamic_cast<const platform::cairo::PathGeometry*>(geometries[static_cast<int>(shape)]);
    if (path == nullptr) return;
    // Outlines are sized for 720 rows: a 1080-row frame scales them by 1.5 on both axes, keeping
    // their proportions.
    const double s = height_ / 720.0;
    cairo_save(cr_);
    cairo_translate(cr_, x * width_, y * height_);
    cairo_scale(cr_, s, s);
    path->appendTo(cr_);
    // Restoring drops the scale but not the path, which Cairo keeps outside the saved state.
    cairo_restore(cr_);
    source(brushes_[brush]);
    cairo_fill(cr_);
}

void NaivePainter::drawTrail(float x0, float y0, float x1, float y1)
{
    drawLine({x0 * width_, y0 * height_ - 1.0f}, {x1 * width_, y1 * height_}, 3, 2.5f);
    cairo_new_sub_path(cr_);
    // The radius is half the 2.5 line width, so the head is exactly as wide as the trail.
    cairo_arc(cr_, x1 * width_, y1 * height_, 1.25, 0, 2 * std::numbers::pi);
    source(brushes_[1]);
    cairo_fill(cr_);
}

void NaivePainter::fillCircle(float x, float y, float radius, std::size_t brush)
{
    cairo_new_sub_path(cr_);
    // The radius scales with the height alone, so the disc stays round: 1/15 at 720 rows is 48
    // pixels.
    cairo_arc(cr_, x * width_, y * height_, radius * height_, 0, 2 * std::numbers::pi);
    source(brushes_[brush]);
    // Keeps the path so that the stroke below can draw the rim along the same circle.
    cairo_fill_preserve(cr_);
    cairo_set_line_width(cr_, 1);
    source(brushes_[0]);
    cairo_stroke(cr_);
}

void NaivePainter::drawString(const std::wstring& text, float x, float y, bool emphasised)
{
    // The cell and glyph scale as the Renderer works them out.
    const auto rows = static_cast<float>(textRows_);
    // Cells are square: 24 rows on 720 pixels give cells of 30 and a glyph scale of 2/3.
    float g = height_ / rows;
    float s = (16.0f / rows) * (height_ / 720.0f);
    if (emphasised) {
        // Grows the text by a tenth about its centre. 37 characters in cells of 30 are 1110 pixels
        // wide, so the start moves 55.5 pixels left and 1.5 up. Both shifts need the old cell
        // size, so g grows last.
        const float w = static_cast<float>(text.size()) * g;
        x = (w / (2.0f * width_) + x) - (w * 1.1f) / (2.0f * width_);
        y = (g / (2.0f * height_) + y) - (g * 1.1f) / (2.0f * height_);
        s *= 1.1f;
        g *= 1.1f;
    }
    source(textColour_);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<std::uint32_t>(text[i]);
        // Glyphs begin at character 48. Testing for less first keeps the unsigned subtraction from
        // wrapping; a skipped character, such as a space, still takes up its cell.
        if (c < 48 || c - 48 >= resources_.glyphs.size()) continue;
        const auto* glyph = dynamic_cast<const platform::cairo::Bitmap*>(resources_.glyphs[c - 48]);
        if (glyph == nullptr) continue;
        cairo_save(cr_);
        cairo_translate(cr_, static_cast<float>(i) * g + x * width_, y * height_);
        cairo_scale(cr_, s, s);
        cairo_pattern_t* image = cairo_pattern_create_for_surface(glyph->surface());
        cairo_pattern_set_filter(image, CAIRO_FILTER_BILINEAR);
        // The glyph serves only as a mask, through which the text colour set before the loop is
        // painted.
        cairo_mask(cr_, image);
        cairo_pattern_destroy(image);
        cairo_restore(cr_);
    }
}

void NaivePainter::drawLine(D2D1_POINT_2F from, D2D1_POINT_2F to, std::size_t brush, float width)
{
    cairo_move_to(cr_, from.x, from.y);
    cairo_line_to(cr_, to.x, to.y);
    cairo_set_line_width(cr_, width);
    source(brushes_[brush]);
    cairo_stroke(cr_);
}

}  // namespace benchrender
