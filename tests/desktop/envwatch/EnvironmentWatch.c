/* Preloaded into the game by the desktop tests: writes a line for every change of the environment,
 * with the number of threads the process had at that moment (the C library's setenv is not safe
 * beside other threads that may read the environment), and for every compose table opened, into
 * the file that VANTOREL_TEST_ENV_LOG names.
 * Lines: "setenv NAME threads=N by OBJECT" (and so for unsetenv and putenv; "clearenv threads=N
 * by OBJECT"), OBJECT being the file name of the program or library that called; "opened PATH" (a
 * file whose name ends in "Compose", or the one that XCOMPOSEFILE names at that moment). */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char logPath[4096];

__attribute__((constructor)) static void findLog(void)
{
    const char* path = getenv("VANTOREL_TEST_ENV_LOG");
    if (path && strlen(path) < sizeof logPath) strcpy(logPath, path);
}

static int threadCount(void)
{
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return -1;
    int count = 0;
    for (const struct dirent* entry; (entry = readdir(tasks)) != NULL;)
        if (entry->d_name[0] != '.') ++count;
    closedir(tasks);
    return count;
}

static void note(const char* format, ...)
{
    if (!logPath[0]) return;
    char line[4200];
    va_list arguments;
    va_start(arguments, format);
    const int length = vsnprintf(line, sizeof line - 1, format, arguments);
    va_end(arguments);
    if (length <= 0) return;
    const size_t size = (size_t)length < sizeof line - 1 ? (size_t)length : sizeof line - 2;
    line[size] = '\n';
    const int fd = open(logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (write(fd, line, size + 1) < 0) {
    }
    close(fd);
}

/* The name of NAME=VALUE, at most 255 characters. */
static void nameOf(const char* assignment, char* name)
{
    size_t i = 0;
    for (; assignment && assignment[i] && assignment[i] != '=' && i < 255; ++i) name[i] = assignment[i];
    name[i] = '\0';
}

/* The file name of the program or library that holds the code at this address. */
static const char* objectAt(const void* address)
{
    Dl_info info;
    if (!dladdr(address, &info) || !info.dli_fname || !info.dli_fname[0]) return "?";
    const char* slash = strrchr(info.dli_fname, '/');
    return slash ? slash + 1 : info.dli_fname;
}
#define CALLER objectAt(__builtin_return_address(0))

#define NEXT(function) ((__typeof__(&function))dlsym(RTLD_NEXT, #function))

int setenv(const char* name, const char* value, int overwrite)
{
    note("setenv %s threads=%d by %s", name, threadCount(), CALLER);
    return NEXT(setenv)(name, value, overwrite);
}

int unsetenv(const char* name)
{
    note("unsetenv %s threads=%d by %s", name, threadCount(), CALLER);
    return NEXT(unsetenv)(name);
}

int putenv(char* assignment)
{
    char name[256];
    nameOf(assignment, name);
    note("putenv %s threads=%d by %s", name, threadCount(), CALLER);
    return NEXT(putenv)(assignment);
}

int clearenv(void)
{
    note("clearenv threads=%d by %s", threadCount(), CALLER);
    return NEXT(clearenv)();
}

static void noteTable(const char* path)
{
    if (!path) return;
    const size_t length = strlen(path);
    const char* table = getenv("XCOMPOSEFILE");
    if ((length >= 7 && strcmp(path + length - 7, "Compose") == 0) || (table && strcmp(path, table) == 0))
        note("opened %s", path);
}

FILE* fopen(const char* path, const char* mode)
{
    noteTable(path);
    return NEXT(fopen)(path, mode);
}

FILE* fopen64(const char* path, const char* mode)
{
    noteTable(path);
    return NEXT(fopen64)(path, mode);
}
