// D2D1CreateFactory and the factory: desktop DPI, the window's render target, path geometries.
#include <cmath>
#include <memory>
#include <new>

#include "platform/cairo/Targets.h"
#include "platform/core/WindowSystem.h"

namespace platform::cairo {

namespace {

// Creates the objects that drawing starts from: path geometries and the render target of a window.
// For a target it settles the DPI, makes a cairo surface of the window's pixel size, wraps it in a
// canvas measured in DIPs and gives that canvas to the target. Geometries and canvases are handed
// this factory as they are made. Failures come back as result codes, with the out pointer left
// null if there is one.
class Factory final : public ComObject<ID2D1Factory> {
public:
    void GetDesktopDpi(FLOAT* dpiX, FLOAT* dpiY) override
    {
        const float dpi = windowSystem().desktopDpi();
        // Either pointer may be null, for callers that want one axis; both get the same value.
        if (dpiX != nullptr) *dpiX = dpi;
        if (dpiY != nullptr) *dpiY = dpi;
    }

    HRESULT CreatePathGeometry(ID2D1PathGeometry** pathGeometry) override
    {
        if (pathGeometry == nullptr) return E_POINTER;
        *pathGeometry = new (std::nothrow) PathGeometry(this);
        return *pathGeometry != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    // DPI 0 x 0 means the desktop's; the target's transform then takes DIPs to pixels at that DPI.
    HRESULT CreateHwndRenderTarget(const D2D1_RENDER_TARGET_PROPERTIES* properties,
                                   const D2D1_HWND_RENDER_TARGET_PROPERTIES* hwndProperties,
                                   ID2D1HwndRenderTarget** target) override
    {
        if (target == nullptr) return E_POINTER;
        *target = nullptr;
        // The out pointer is already null here, so each refusal below leaves the caller without a
        // stale target.
        if (properties == nullptr || hwndProperties == nullptr || hwndProperties->hwnd == nullptr) return E_INVALIDARG;
        const D2D1_PIXEL_FORMAT& format = properties->pixelFormat;
        if (!(format.format == DXGI_FORMAT_UNKNOWN || format.format == DXGI_FORMAT_B8G8R8A8_UNORM)) return E_INVALIDARG;
        float dpiX = properties->dpiX;
        float dpiY = properties->dpiY;
        // Only a pair of zeros selects the desktop's DPI. A single zero stays and is refused by
        // the next check, as are negative and NaN values.
        if (dpiX == 0 && dpiY == 0) GetDesktopDpi(&dpiX, &dpiY);
        if (!(dpiX > 0) || !(dpiY > 0)) return E_INVALIDARG;

        const D2D1_SIZE_U pixels = hwndProperties->pixelSize;
        cairo_surface_t* surface = newSurface(pixels.width, pixels.height);
        if (surface == nullptr) return surfaceFailure(pixels.width, pixels.height);
        // A DIP is 1/96 inch: 1920 x 1080 pixels at 144 DPI make 1280 x 720 DIPs.
        const D2D1_SIZE_F dips{static_cast<float>(pixels.width) * 96.0f / dpiX,
                               static_cast<float>(pixels.height) * 96.0f / dpiY};
        std::unique_ptr<Canvas> canvas(new (std::nothrow) Canvas(this, surface, dpiX, dpiY, dips));
        // Drops the local reference whether or not the canvas was made, so it must stay ahead of
        // the null check.
        cairo_surface_destroy(surface);
        if (canvas == nullptr) return E_OUTOFMEMORY;
        auto* made = new (std::nothrow) HwndTarget(std::move(canvas), hwndProperties->hwnd);
        // If the allocation failed, the constructor never ran and the canvas is still owned here,
        // so it is freed on return.
        if (made == nullptr) return E_OUTOFMEMORY;
        *target = made;
        return S_OK;
    }

protected:
    void* findInterface(REFIID riid) override
    {
        return riid == IID_ID2D1Factory ? static_cast<ID2D1Factory*>(this) : nullptr;
    }
};

}  // namespace

}  // namespace platform::cairo

// Both factory types work alike here: the layer draws on the calling thread only.
HRESULT D2D1CreateFactory(D2D1_FACTORY_TYPE factoryType, REFIID riid, const D2D1_FACTORY_OPTIONS*, void** factory)
{
    if (factory == nullptr) return E_POINTER;
    *factory = nullptr;
    if (factoryType != D2D1_FACTORY_TYPE_SINGLE_THREADED && factoryType != D2D1_FACTORY_TYPE_MULTI_THREADED)
        return E_INVALIDARG;
    // Both ids lead to the same pointer, handed out as ID2D1Factory because a void pointer carries
    // no type to convert from later.
    if (!(riid == IID_ID2D1Factory) && !(riid == IID_IUnknown)) return E_NOINTERFACE;
    auto* made = new (std::nothrow) platform::cairo::Factory();
    if (made == nullptr) return E_OUTOFMEMORY;
    *factory = static_cast<ID2D1Factory*>(made);
    return S_OK;
}
