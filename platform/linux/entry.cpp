// The game's entry on Linux: the Windows entry point, called as Windows calls it, and an exit status
// that tells a launcher whether the game ran.
#include "app/WinMain.h"
#include "platform/core/StartReport.h"
#include "platform/win32.h"

int main(int, char**)
{
    // WinMain returns 0 on every path, as on Windows; here a start that failed ends with status 1,
    // after the one line that says why.
    WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWDEFAULT);
    return platform::startExitStatus();
}
