// The game's entry on Linux: the Windows entry point, called as Windows calls it.
#include "app/WinMain.h"
#include "platform/win32.h"

int main(int, char**)
{
    return WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWDEFAULT);
}
