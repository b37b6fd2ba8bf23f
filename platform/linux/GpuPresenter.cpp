// The graphics card's way: the frame goes up as a texture and is shown in step with the refresh.
#include "platform/linux/GpuPresenter.h"

#include <cstring>
#include <string>

#include "platform/linux/ChangedRows.h"

namespace platform::desktop {
namespace {

// Whether a renderer draws on the processor: SDL's own software renderer, or OpenGL (or OpenGL ES)
// on a software rasteriser (Mesa's llvmpipe or softpipe).
bool rasterisesInSoftware(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return std::strcmp(info.name, "software") == 0;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return true;
    const std::string rendererName = reinterpret_cast<const char*>(name);
    return rendererName.find("llvmpipe") != std::string::npos || rendererName.find("softpipe") != std::string::npos ||
           rendererName.find("Software Rasterizer") != std::string::npos;
}

}  // namespace

std::unique_ptr<GpuPresenter> GpuPresenter::create(SDL_Window* window)
{
    SdlPtr<SDL_Renderer> renderer(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!renderer || rasterisesInSoftware(renderer.get())) return nullptr;
    return std::unique_ptr<GpuPresenter>(new GpuPresenter(std::move(renderer)));
}

HRESULT GpuPresenter::show(const FrameView& frame)
{
    if (frame.width <= 0 || frame.height <= 0) return S_OK;
    const bool current = current_;
    current_ = false;  // until this frame is shown
    if (!validFrame(frame)) return E_INVALIDARG;
    if (!texture_ || textureWidth_ != frame.width || textureHeight_ != frame.height) {
        texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         frame.width, frame.height));
        if (!texture_) return E_OUTOFMEMORY;
        SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);  // the frame is opaque
        textureWidth_ = frame.width;
        textureHeight_ = frame.height;
    } else if (current && frame.changes.known) {
        // Only the rows the frame's target says changed go up; an unchanged frame is not shown again.
        if (frame.changes.count == 0) {
            current_ = true;
            return S_OK;
        }
        const ChangedBands changes = ChangedBands::told(frame.changes, frame.height);
        for (const RowBand& band : changes.bands) {
            const SDL_Rect rows{0, band.first, frame.width, band.rows()};
            const auto* first = reinterpret_cast<const std::uint8_t*>(frame.pixels) +
                                static_cast<std::ptrdiff_t>(band.first) * frame.strideBytes;
            if (SDL_UpdateTexture(texture_.get(), &rows, first, frame.strideBytes) != 0) return E_FAIL;
        }
        return draw();
    }
    if (SDL_UpdateTexture(texture_.get(), nullptr, frame.pixels, frame.strideBytes) != 0) return E_FAIL;
    return draw();
}

HRESULT GpuPresenter::draw()
{
    SDL_Renderer* renderer = renderer_.get();
    if (SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255) != 0 || SDL_RenderClear(renderer) != 0 ||
        SDL_RenderCopy(renderer, texture_.get(), nullptr, nullptr) != 0)
        return E_FAIL;
    SDL_RenderPresent(renderer);  // waits for the refresh
    current_ = true;
    return S_OK;
}

}  // namespace platform::desktop
