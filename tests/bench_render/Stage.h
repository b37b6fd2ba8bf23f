// The game's Renderer with everything made, on a window target of a given pixel size, for the
// drawing benchmark and the frames it is checked by.
#pragma once

#include <cstdint>

#include "render/Renderer.h"

namespace benchrender {

// A Renderer with everything made, on a target of the given pixel size for `window`: one of the
// backend's (the web backend shows only its page's window), or a handle the headless backend takes
// as it comes.
struct Stage {
    Renderer renderer;
    bool ok = false;

    Stage(UINT32 width, UINT32 height, HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0xBE7C)))
    {
        D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, IID_ID2D1Factory, nullptr,
                          reinterpret_cast<void**>(&renderer.factory));
        DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, IID_IDWriteFactory,
                            reinterpret_cast<IUnknown**>(&renderer.writeFactory));
        renderer.writeFactory->CreateTextFormat(L"Veranda", nullptr, DWRITE_FONT_WEIGHT_NORMAL,
                                                DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL, 45.0f, L"en-us",
                                                &renderer.textFormat);
        renderer.textFormat->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_CENTER);
        renderer.textFormat->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_CENTER);
        const D2D1_RENDER_TARGET_PROPERTIES properties{};
        const D2D1_HWND_RENDER_TARGET_PROPERTIES target{window, {width, height}, D2D1_PRESENT_OPTIONS_NONE};
        renderer.factory->CreateHwndRenderTarget(&properties, &target, &renderer.renderTarget);
        ok = renderer.renderTarget != nullptr &&
             SUCCEEDED(renderer.createDeviceResources(renderer.renderTarget, renderer.textFormat, renderer.factory));
    }
};

}  // namespace benchrender
