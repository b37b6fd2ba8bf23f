/* Test harness for find_window.sh: keeps one visible window with the title given on the X display
   and, until it is killed, makes, maps and destroys batches of other top-level windows, so that a
   walk of the window tree often meets windows that vanish under it. Each batch lives a few
   milliseconds and the next follows after as long: churn as Wine makes it, at a rate a loaded
   machine's X server still keeps up with (churning flat out starves every other client).
   Prints the kept window's id once it is mapped. */
#define _POSIX_C_SOURCE 199309L
#include <X11/Xlib.h>
#include <stdio.h>
#include <time.h>

enum { kBatch = 32 };

static void pause3ms(void)
{
    const struct timespec wait = {0, 3 * 1000 * 1000};
    nanosleep(&wait, NULL);
}

/* The windows it destroys may already be gone from the server's view of a slower client: no error
   is of interest here. */
static int ignoreErrors(Display* display, XErrorEvent* error)
{
    (void)display;
    (void)error;
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: window_churn TITLE\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "window_churn: no X display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    const Window kept = XCreateSimpleWindow(display, root, 0, 0, 64, 36, 0, 0, 0);
    XStoreName(display, kept, argv[1]);
    XMapWindow(display, kept);
    XSync(display, False);
    printf("%lu\n", (unsigned long)kept);
    fflush(stdout);

    for (;;) {
        Window batch[kBatch];
        for (int i = 0; i < kBatch; ++i) {
            batch[i] = XCreateSimpleWindow(display, root, i, i, 8, 8, 0, 0, 0);
            XMapWindow(display, batch[i]);
        }
        XFlush(display);
        pause3ms();
        for (int i = 0; i < kBatch; ++i) XDestroyWindow(display, batch[i]);
        XFlush(display);
        pause3ms();
    }
}
