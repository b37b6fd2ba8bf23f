/* Loaded before the C library into make-sounds by its test: closing the file whose path ends with
   $VANTOREL_CLOSE_FAILS closes it and then reports an I/O error, as a full disk can at the last write-back. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int failsOnClose(int fd)
{
    const char* name = getenv("VANTOREL_CLOSE_FAILS");
    if (name == NULL || fd < 0) return 0;
    char link[64];
    char path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    const size_t length = strlen(name);
    if (n < 0 || (size_t)n < length) return 0;
    path[n] = '\0';
    return strcmp(path + n - length, name) == 0;
}

int fclose(FILE* stream)
{
    int (*const real)(FILE*) = (int (*)(FILE*))dlsym(RTLD_NEXT, "fclose");
    const int fail = stream != NULL && failsOnClose(fileno(stream));
    const int result = real(stream);
    if (fail) {
        errno = EIO;
        return EOF;
    }
    return result;
}

int close(int fd)
{
    int (*const real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "close");
    const int fail = failsOnClose(fd);
    const int result = real(fd);
    if (fail) {
        errno = EIO;
        return -1;
    }
    return result;
}
