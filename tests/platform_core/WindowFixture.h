// A fresh backend and a window whose procedure records every message it receives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/headless/control.h"
#include "platform/win32.h"

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class WindowFixture : public ::testing::Test {
protected:
    static inline std::vector<Received> received;
    // Lets a test answer a message itself; the default procedure answers the rest.
    static inline std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> answer;

    static LRESULT CALLBACK recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        received.push_back({message, wParam, lParam});
        if (answer)
            if (const auto result = answer(hwnd, message, wParam, lParam)) return *result;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    void SetUp() override
    {
        platform::headless::reset();
        received.clear();
        answer = nullptr;
    }
    void TearDown() override
    {
        answer = nullptr;
        platform::headless::reset();
    }

    static ATOM registerClass(const char* name, UINT style = CS_HREDRAW | CS_VREDRAW)
    {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.style = style;
        wc.lpfnWndProc = recordingProc;
        wc.cbWndExtra = 8;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = name;
        return RegisterClassExA(&wc);
    }

    static HWND makeWindow(const char* className = "TestClass", int width = 1296, int height = 759,
                           void* param = nullptr)
    {
        registerClass(className);
        return CreateWindowExA(0, className, "Test Window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, width,
                               height, nullptr, nullptr, GetModuleHandleA(nullptr), param);
    }

    static std::vector<UINT> messagesReceived()
    {
        std::vector<UINT> result;
        for (const auto& r : received) result.push_back(r.message);
        return result;
    }

    static bool receivedMessage(UINT message)
    {
        for (const auto& r : received)
            if (r.message == message) return true;
        return false;
    }
};
