// A clean slate for every test and a window whose procedure records every message it receives,
// over our own layer or over Windows itself (the conformance build).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32.h"
#ifndef _WIN32
#include "platform/core/HarnessServices.h"
#include "platform/headless/control.h"
#endif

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
        if (recorded(message)) received.push_back({message, wParam, lParam});
        if (answer)
            if (const auto result = answer(hwnd, message, wParam, lParam)) return *result;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    void SetUp() override
    {
        cleanSlate();
        received.clear();
        answer = nullptr;
    }
    void TearDown() override
    {
        answer = nullptr;
        cleanSlate();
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
        const ATOM atom = RegisterClassExA(&wc);
        if (atom != 0) registeredClasses().push_back(name);
        return atom;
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

    // Hands every queued message to its window, as the game's loop does.
    static void dispatchQueued()
    {
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }

    // The classes registered through registerClass since the last clean slate.
    static std::vector<std::string>& registeredClasses()
    {
        static std::vector<std::string> names;
        return names;
    }

#ifdef _WIN32
    // Windows sends many messages that neither the game nor our layer deals with (non-client
    // sizing and painting, window-position notices, activation, icons, the input method); the
    // game leaves them to the default procedure. The record keeps those our layer sends and the
    // game handles, and the tests' own from WM_USER on.
    static bool recorded(UINT message)
    {
        switch (message) {
        case WM_GETMINMAXINFO:
        case WM_NCCREATE:
        case WM_CREATE:
        case WM_SIZE:
        case WM_MOVE:
        case WM_PAINT:
        case WM_CLOSE:
        case WM_DESTROY:
        case WM_NCDESTROY:
        case WM_SYSCOMMAND:
        case WM_SIZING:
        case WM_ENTERSIZEMOVE:
        case WM_EXITSIZEMOVE:
        case WM_ACTIVATEAPP:
        case WM_DISPLAYCHANGE:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP: return true;
        default: return message >= WM_USER;
        }
    }
    static bool windowExists(HWND hwnd) { return IsWindow(hwnd) != FALSE; }
    static bool windowVisible(HWND hwnd) { return IsWindowVisible(hwnd) != FALSE; }

    // Windows keeps windows, classes and the queue for the life of the process: destroy this
    // thread's windows of the classes the test registered, unregister those, drain the queue.
    // The pointer goes to the screen's far corner, away from the test windows at its top left:
    // a window that appears under it is sent mouse moves, which our layer never makes.
    static void cleanSlate()
    {
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND hwnd, LPARAM) -> BOOL {
                char name[256]{};
                GetClassNameA(hwnd, name, sizeof name);
                for (const std::string& cls : registeredClasses())
                    if (lstrcmpiA(cls.c_str(), name) == 0) DestroyWindow(hwnd);
                return TRUE;
            },
            0);
        for (const std::string& cls : registeredClasses()) UnregisterClassA(cls.c_str(), GetModuleHandleA(nullptr));
        registeredClasses().clear();
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
#else
    static bool recorded(UINT) { return true; }  // every message our layer sends is meant
    static bool windowExists(HWND hwnd)
    {
        for (HWND live : platform::liveWindows())
            if (live == hwnd) return true;
        return false;
    }
    static bool windowVisible(HWND hwnd) { return platform::isWindowVisible(hwnd); }

    static void cleanSlate()
    {
        platform::headless::reset();
        registeredClasses().clear();
    }
#endif
};
