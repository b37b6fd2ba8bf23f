// SDL's window surface: the rows that changed are copied into it and only they are updated.
#include "platform/linux/SurfacePresenter.h"

#include <SDL.h>

#include <cstring>

#include "platform/linux/ChangedRows.h"
#include "platform/linux/SdlHandles.h"

namespace platform::desktop {

HRESULT SurfacePresenter::show(const FrameView& frame)
{
    if (frame.width <= 0 || frame.height <= 0) return S_OK;
    if (!validFrame(frame)) return E_INVALIDARG;
    SDL_Surface* target = SDL_GetWindowSurface(window_);  // remade by SDL after every resize
    if (!target) return E_FAIL;
    const Uint32 format = target->format->format;
    // Cairo's ARGB32 is SDL's ARGB8888; an XRGB window takes the same words, alpha ignored.
    const bool sameWords = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    if (!sameWords || target->w != frame.width || target->h != frame.height) {
        // Sizes differ for a moment while the window is being resized: scale.
        const SdlPtr<SDL_Surface> source(SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint32_t*>(frame.pixels), frame.width, frame.height, 32, frame.strideBytes,
            SDL_PIXELFORMAT_ARGB8888));
        if (!source) return E_OUTOFMEMORY;
        SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE);
        if (SDL_BlitScaled(source.get(), nullptr, target, nullptr) != 0) return E_FAIL;
        whole_ = true;  // the surface now holds a scaled picture, not the frame
        return SDL_UpdateWindowSurface(window_) == 0 ? S_OK : E_FAIL;
    }
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return E_FAIL;
    const RowImage shown{static_cast<const std::uint32_t*>(target->pixels), target->pitch};
    const RowBand band = whole_ ? RowBand{0, frame.height}
                                : changedRows(RowImage{frame.pixels, frame.strideBytes}, shown, frame.width, frame.height);
    const auto* source = reinterpret_cast<const std::uint8_t*>(frame.pixels);
    auto* destination = static_cast<std::uint8_t*>(target->pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 4;
    for (int y = band.first; y < band.end; ++y)
        std::memcpy(destination + static_cast<std::size_t>(y) * target->pitch,
                    source + static_cast<std::size_t>(y) * frame.strideBytes, rowBytes);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (band.empty()) return S_OK;
    whole_ = false;
    const SDL_Rect rect{0, band.first, frame.width, band.rows()};
    return SDL_UpdateWindowSurfaceRects(window_, &rect, 1) == 0 ? S_OK : E_FAIL;
}

}  // namespace platform::desktop
