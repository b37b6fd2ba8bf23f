// The game's entry in the browser: the Windows entry point, called as Windows calls it, and the
// page told how the game ended (quit, or a start that failed with its one line).
#include "app/WinMain.h"
#include "platform/core/StartReport.h"
#include "platform/web/PageImports.h"
#include "platform/win32.h"

int main()
{
    WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWDEFAULT);
    const int status = platform::startExitStatus();
    vantorel_page_ended(status);
    return status;
}
