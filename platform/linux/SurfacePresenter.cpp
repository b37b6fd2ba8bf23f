// SDL's window surface: the rows that changed are copied into it and only they are updated.
#include "platform/linux/SurfacePresenter.h"

#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/linux/ChangedRows.h"
#include "platform/linux/SdlHandles.h"

namespace platform::desktop {

HRESULT SurfacePresenter::show(const FrameView& frame)
{
    if (frame.width <= 0 || frame.height <= 0) return S_OK;
    const bool lastIsThere = !whole_;  // the surface holds the last frame, in full
    whole_ = true;                     // until this one is there
    if (!validFrame(frame)) return E_INVALIDARG;
    SDL_Surface* target = SDL_GetWindowSurface(window_);  // remade by SDL after every resize
    if (!target) return E_FAIL;
    const bool sameSurface = target == shown_;
    shown_ = target;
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
        return SDL_UpdateWindowSurface(window_) == 0 ? S_OK : E_FAIL;  // a scaled picture, not the frame
    }
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return E_FAIL;
    const RowImage shown{static_cast<const std::uint32_t*>(target->pixels), target->pitch};
    // The frame's own word on its changed rows holds against the last frame, which this surface
    // holds only if it went there whole; else the surface is compared with the frame.
    ChangedBands changes;
    if (!lastIsThere || !sameSurface)
        changes = ChangedBands::whole(frame.height);
    else if (frame.changes.known)
        changes = ChangedBands::told(frame.changes, frame.height);
    else if (const RowBand band = changedRows(RowImage{frame.pixels, frame.strideBytes}, shown, frame.width, frame.height);
             !band.empty())
        changes.bands.push_back(band);
    const auto* source = reinterpret_cast<const std::uint8_t*>(frame.pixels);
    auto* destination = static_cast<std::uint8_t*>(target->pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 4;
    std::vector<SDL_Rect> rects;
    for (const RowBand& band : changes.bands) {
        for (int y = band.first; y < band.end; ++y)
            std::memcpy(destination + static_cast<std::size_t>(y) * target->pitch,
                        source + static_cast<std::size_t>(y) * frame.strideBytes, rowBytes);
        rects.push_back(SDL_Rect{0, band.first, frame.width, band.rows()});
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    whole_ = false;
    if (rects.empty() || SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) == 0)
        return S_OK;
    whole_ = true;
    return E_FAIL;
}

}  // namespace platform::desktop
