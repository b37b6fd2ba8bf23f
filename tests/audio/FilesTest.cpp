// The Win32 file calls the loader stands on: paths, reads, moves, sizes, handles and their error codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "tests/audio/WavFixture.h"
#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace wavtest;

namespace {

// The executable these cases are built into: the audio tests, or the Windows conformance run.
#ifdef _WIN32
constexpr const char* kExecutableName = "vantorel-conformance.exe";
#else
constexpr const char* kExecutableName = "tests_audio";
#endif

HANDLE openForReading(const std::string& path)
{
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
}

TEST(Files, ModuleFileNameIsTheExecutableWithBackslashes)
{
    char path[MAX_PATH]{};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    ASSERT_GT(length, 0u);
    const std::string name(path, length);
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_EQ(name.substr(name.rfind('\\') + 1), kExecutableName);
    const HANDLE file = openForReading(name);  // the backslashed path opens the executable itself
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(file));
}

// Windows since Vista cuts the name to the buffer, ending it with a null, as our layer does; Wine 8
// fills the whole buffer without the null, as Windows XP did. Windows is right; the game takes a
// name that fills its buffer for a failure and reads no further.
TEST(FilesWineDiffers, ModuleFileNameTooLongForTheBufferIsCutAndEnded)
{
    char full[MAX_PATH]{};
    ASSERT_GT(GetModuleFileNameA(nullptr, full, MAX_PATH), 5u);
    char path[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, 5), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(path[4], '\0');
    EXPECT_EQ(std::string(path), std::string(full, 4));
}

TEST(Files, BothSeparatorsOpenTheSameFile)
{
    ScratchFolder folder;
    folder.write("sounds/a.wav", Bytes{1, 2, 3});
    for (const std::string& path : {folder.windowsPath() + "sounds\\a.wav", folder.path.string() + "/sounds/a.wav",
                                    folder.path.string() + "\\sounds/a.wav"}) {
        const HANDLE file = openForReading(path);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
        LARGE_INTEGER size{};
        EXPECT_TRUE(GetFileSizeEx(file, &size));
        EXPECT_EQ(size.QuadPart, 3);
        EXPECT_TRUE(CloseHandle(file));
    }
}

TEST(Files, OpenFailuresSetTheWindowsError)
{
    ScratchFolder folder;
    struct Case {
        std::string path;
        DWORD error;
    };
    std::vector<Case> cases = {
        {(folder.path / "missing.wav").string(), ERROR_FILE_NOT_FOUND},
        {(folder.path / "nofolder" / "missing.wav").string(), ERROR_PATH_NOT_FOUND},
        {folder.path.string(), ERROR_ACCESS_DENIED},  // a folder is not a file
        {"", ERROR_PATH_NOT_FOUND},
    };
#ifndef _WIN32
    const std::string fifo = (folder.path / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    cases.push_back({fifo, ERROR_ACCESS_DENIED});  // nor is a pipe, which would block the game
#endif
    for (const auto& c : cases) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(openForReading(c.path), INVALID_HANDLE_VALUE) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
}

TEST(Files, ReadsStopAtTheEndAndMovesMayPassIt)
{
    ScratchFolder folder;
    const HANDLE file = openForReading(folder.write("f.bin", Bytes{10, 11, 12, 13, 14, 15}));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    BYTE buffer[8]{};
    DWORD got = 99;
    EXPECT_TRUE(ReadFile(file, buffer, 4, &got, nullptr));
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(buffer[3], 13);
    EXPECT_TRUE(ReadFile(file, buffer, 8, &got, nullptr));
    EXPECT_EQ(got, 2u);  // the rest of the file, and still a success
    EXPECT_EQ(buffer[1], 15);
    EXPECT_TRUE(ReadFile(file, buffer, 8, &got, nullptr));
    EXPECT_EQ(got, 0u);

    LARGE_INTEGER move{};
    LARGE_INTEGER now{};
    move.QuadPart = -2;
    EXPECT_TRUE(SetFilePointerEx(file, move, &now, FILE_END));
    EXPECT_EQ(now.QuadPart, 4);
    move.QuadPart = 1;
    EXPECT_TRUE(SetFilePointerEx(file, move, &now, FILE_CURRENT));
    EXPECT_EQ(now.QuadPart, 5);
    move.QuadPart = 1000;
    EXPECT_TRUE(SetFilePointerEx(file, move, &now, FILE_BEGIN));
    EXPECT_EQ(now.QuadPart, 1000);
    EXPECT_TRUE(ReadFile(file, buffer, 8, &got, nullptr));
    EXPECT_EQ(got, 0u);
    move.QuadPart = -1;
    EXPECT_FALSE(SetFilePointerEx(file, move, &now, FILE_BEGIN));
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_TRUE(CloseHandle(file));
}

TEST(Files, AClosedOrForeignHandleIsRefused)
{
    ScratchFolder folder;
    const HANDLE file = openForReading(folder.write("f.bin", Bytes{1}));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(file));
    BYTE byte = 0;
    DWORD got = 0;
    LARGE_INTEGER size{};
    for (HANDLE h : {file, INVALID_HANDLE_VALUE, static_cast<HANDLE>(nullptr)}) {
        EXPECT_FALSE(ReadFile(h, &byte, 1, &got, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_FALSE(GetFileSizeEx(h, &size));
    }
    for (HANDLE h : {file, static_cast<HANDLE>(nullptr)}) {
        EXPECT_FALSE(CloseHandle(h));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
}

// INVALID_HANDLE_VALUE is also the current process's pseudo handle on Windows, and closing that
// has no effect (Wine 8 reports success); our layer has no process handle and refuses it.
// Windows is right; the game closes only handles it opened.
TEST(FilesWineDiffers, ClosingTheInvalidHandleValueFails)
{
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
