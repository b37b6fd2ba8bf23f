// The two built-in Direct2D effects the game uses, Tint and Scale, as lazily evaluated image graphs.
#pragma once

#include "platform/cairo/Resources.h"

namespace platform::cairo {

// An effect with one input. Its output image lives inside it and shares its reference count, so
// GetOutput hands out the same image every time without allocating.
class Effect : public ComObject<ID2D1Effect> {
public:
    explicit Effect(ID2D1Factory* factory);
    ~Effect() override;

    void SetInput(UINT32 index, ID2D1Image* input, BOOL invalidate) override;
    void GetOutput(ID2D1Image** outputImage) override;

    // What DrawImage can draw behind an image of the layer's (a bitmap or an effect's output), or null.
    friend ImageSource* imageSourceOf(ID2D1Image* image);

protected:
    // The input as something drawable, or null.
    ImageSource* input() const;

    virtual bool evaluateOutput(cairo_surface_t*& surface, cairo_matrix_t& toDips) = 0;
    virtual bool placeOutput(cairo_matrix_t& toDips) = 0;
    virtual bool describeOutput(std::uint64_t* words, int& count, int room) = 0;

private:
    class Output final : public ID2D1Image, public ImageSource {
    public:
        explicit Output(Effect& owner) : owner_(owner) {}
        ~Output() = default;
        HRESULT QueryInterface(REFIID riid, void** object) override;
        ULONG AddRef() override { return owner_.AddRef(); }
        ULONG Release() override { return owner_.Release(); }
        void GetFactory(ID2D1Factory** factory) override;
        bool evaluate(cairo_surface_t*& surface, cairo_matrix_t& toDips) override
        {
            return owner_.evaluateOutput(surface, toDips);
        }
        bool placement(cairo_matrix_t& toDips) override { return owner_.placeOutput(toDips); }
        bool describe(std::uint64_t* words, int& count, int room) override
        {
            return owner_.describeOutput(words, count, room);
        }

    private:
        Effect& owner_;
    };

    ID2D1Factory* factory_;
    ID2D1Image* input_ = nullptr;
    Output output_{*this};
};

ImageSource* imageSourceOf(ID2D1Image* image);

// Multiplies the premultiplied input by the premultiplied colour (r·a, g·a, b·a, a).
class TintEffect final : public Effect {
public:
    using Effect::Effect;
    HRESULT SetValue(UINT32 index, D2D1_PROPERTY_TYPE type, const BYTE* data, UINT32 dataSize) override;

    D2D1_COLOR_F color() const { return color_; }

private:
    bool evaluateOutput(cairo_surface_t*& surface, cairo_matrix_t& toDips) override;
    bool placeOutput(cairo_matrix_t& toDips) override;
    bool describeOutput(std::uint64_t* words, int& count, int room) override;

    D2D1_COLOR_F color_{1, 1, 1, 1};
    BOOL clampOutput_ = FALSE;
};

// Scales the input about its centre point (the origin unless set).
class ScaleEffect final : public Effect {
public:
    using Effect::Effect;
    HRESULT SetValue(UINT32 index, D2D1_PROPERTY_TYPE type, const BYTE* data, UINT32 dataSize) override;

private:
    bool evaluateOutput(cairo_surface_t*& surface, cairo_matrix_t& toDips) override;
    bool placeOutput(cairo_matrix_t& toDips) override;
    bool describeOutput(std::uint64_t* words, int& count, int room) override;
    cairo_matrix_t scaling() const;

    D2D1_VECTOR_2F scale_{1, 1};
    D2D1_VECTOR_2F center_{0, 0};
    UINT32 interpolation_ = 1;  // linear
    UINT32 borderMode_ = 0;     // soft
    FLOAT sharpness_ = 0;
    BOOL cached_ = FALSE;
};

}  // namespace platform::cairo
