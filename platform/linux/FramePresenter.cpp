// The two ways a frame reaches the window: an SDL renderer with vertical sync, or the window surface.
#include "platform/linux/FramePresenter.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace platform::desktop {
namespace {

// Whether an OpenGL renderer runs on a software rasteriser (Mesa's llvmpipe or softpipe).
bool rasterisesInSoftware(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    const std::string rendererName = reinterpret_cast<const char*>(name);
    return rendererName.find("llvmpipe") != std::string::npos || rendererName.find("softpipe") != std::string::npos ||
           rendererName.find("Software Rasterizer") != std::string::npos;
}

bool validFrame(const FrameView& frame)
{
    return frame.pixels && frame.strideBytes >= frame.width * 4;
}

}  // namespace

FramePresenter::FramePresenter(SDL_Window* window) : window_(window) { choose(); }

void FramePresenter::choose()
{
    texture_.reset();
    renderer_.reset();
    textureWidth_ = textureHeight_ = 0;
    onSurface_ = false;
    // Vertical sync wherever the display offers it; the pacer covers the displays that do not.
    renderer_.reset(SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (renderer_ && !rasterisesInSoftware(renderer_.get())) return;
    renderer_.reset();
    onSurface_ = true;
}

void FramePresenter::reset() { choose(); }

HRESULT FramePresenter::show(const FrameView& frame)
{
    if (frame.width <= 0 || frame.height <= 0) return S_OK;
    if (!validFrame(frame)) return E_INVALIDARG;
    return onSurface_ ? showOnSurface(frame) : showWithRenderer(frame);
}

HRESULT FramePresenter::showOnSurface(const FrameView& frame)
{
    SDL_Surface* target = SDL_GetWindowSurface(window_);  // remade by SDL after every resize
    if (!target) return E_FAIL;
    const Uint32 format = target->format->format;
    // Cairo's ARGB32 is SDL's ARGB8888; an XRGB window takes the same words, alpha ignored.
    const bool sameWords = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    if (sameWords && target->w == frame.width && target->h == frame.height) {
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return E_FAIL;
        const auto* source = reinterpret_cast<const std::uint8_t*>(frame.pixels);
        auto* destination = static_cast<std::uint8_t*>(target->pixels);
        const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 4;
        for (int y = 0; y < frame.height; ++y)
            std::memcpy(destination + static_cast<std::size_t>(y) * target->pitch,
                        source + static_cast<std::size_t>(y) * frame.strideBytes, rowBytes);
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    } else {
        // Sizes differ for a moment while the window is being resized: scale.
        const std::unique_ptr<SDL_Surface, SdlDeleter> source(SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint32_t*>(frame.pixels), frame.width, frame.height, 32, frame.strideBytes,
            SDL_PIXELFORMAT_ARGB8888));
        if (!source) return E_OUTOFMEMORY;
        SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE);
        if (SDL_BlitScaled(source.get(), nullptr, target, nullptr) != 0) return E_FAIL;
    }
    return SDL_UpdateWindowSurface(window_) == 0 ? S_OK : E_FAIL;
}

HRESULT FramePresenter::showWithRenderer(const FrameView& frame)
{
    if (!renderer_) return E_FAIL;
    if (!texture_ || textureWidth_ != frame.width || textureHeight_ != frame.height) {
        texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         frame.width, frame.height));
        if (!texture_) return E_OUTOFMEMORY;
        SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);  // the frame is opaque
        textureWidth_ = frame.width;
        textureHeight_ = frame.height;
    }
    SDL_Renderer* renderer = renderer_.get();
    if (SDL_UpdateTexture(texture_.get(), nullptr, frame.pixels, frame.strideBytes) != 0 ||
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255) != 0 || SDL_RenderClear(renderer) != 0 ||
        SDL_RenderCopy(renderer, texture_.get(), nullptr, nullptr) != 0)
        return E_FAIL;
    SDL_RenderPresent(renderer);  // waits for the refresh
    return S_OK;
}

}  // namespace platform::desktop
