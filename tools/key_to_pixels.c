/* key_to_pixels: times keystrokes from the key to the window's changed pixels, as a user sees
 * them. For each key it reads a rectangle of the screen, sends the key through the XTest
 * extension (as a keyboard would), and reads the rectangle again until enough of its pixels
 * differ; the milliseconds from the key to that read are printed, one line per key. Before the
 * next key the screen must stay still for a while, so that one key's drawing is not taken for
 * the next one's.
 *
 *   key_to_pixels X Y WIDTH HEIGHT KEY...
 *
 * KEY is a keysym name (a, BackSpace, Return) or ctrl+NAME / shift+NAME. Runs on $DISPLAY. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1.0e6;
}

static XImage *grab(Display *display, Window root, int x, int y, int w, int h)
{
    return XGetImage(display, root, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
}

/* How many pixels of the two images differ. */
static long changed_pixels(XImage *a, XImage *b, int w, int h)
{
    long n = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (XGetPixel(a, x, y) != XGetPixel(b, x, y)) {
                ++n;
            }
        }
    }
    return n;
}

static int same(XImage *a, XImage *b)
{
    return a->bytes_per_line == b->bytes_per_line && a->height == b->height &&
           memcmp(a->data, b->data, (size_t)a->bytes_per_line * (size_t)a->height) == 0;
}

/* Waits until the rectangle has not changed for `quiet` ms (at most `limit` ms); answers the
 * last image. */
static XImage *settle(Display *display, Window root, int x, int y, int w, int h, double quiet,
                      double limit)
{
    XImage *last = grab(display, root, x, y, w, h);
    double still = now_ms();
    const double end = still + limit;
    while (now_ms() - still < quiet && now_ms() < end) {
        usleep(2000);
        XImage *next = grab(display, root, x, y, w, h);
        if (!same(last, next)) {
            still = now_ms();
        }
        XDestroyImage(last);
        last = next;
    }
    return last;
}

static int send_key(Display *display, const char *spec)
{
    unsigned int modifiers[2];
    int count = 0;
    const char *name = spec;
    for (;;) {
        if (strncmp(name, "ctrl+", 5) == 0) {
            modifiers[count++] = XKeysymToKeycode(display, XK_Control_L);
            name += 5;
        } else if (strncmp(name, "shift+", 6) == 0) {
            modifiers[count++] = XKeysymToKeycode(display, XK_Shift_L);
            name += 6;
        } else {
            break;
        }
        if (count == 2) {
            break;
        }
    }
    const KeySym sym = XStringToKeysym(name);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (code == 0) {
        fprintf(stderr, "key_to_pixels: no key named %s\n", name);
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        XTestFakeKeyEvent(display, modifiers[i], True, CurrentTime);
    }
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    for (int i = count - 1; i >= 0; --i) {
        XTestFakeKeyEvent(display, modifiers[i], False, CurrentTime);
    }
    XFlush(display);
    return 1;
}

int main(int argc, char **argv)
{
    if (argc < 6) {
        fprintf(stderr, "usage: key_to_pixels X Y WIDTH HEIGHT KEY...\n");
        return 2;
    }
    const int x = atoi(argv[1]);
    const int y = atoi(argv[2]);
    const int w = atoi(argv[3]);
    const int h = atoi(argv[4]);
    if (w <= 0 || h <= 0 || x < 0 || y < 0) {
        fprintf(stderr, "key_to_pixels: the rectangle must lie on the screen\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "key_to_pixels: cannot open the display\n");
        return 1;
    }
    int event, error, major, minor;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        fprintf(stderr, "key_to_pixels: the display has no XTest extension\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes screen;
    XGetWindowAttributes(display, root, &screen);
    if (x + w > screen.width || y + h > screen.height) {
        fprintf(stderr, "key_to_pixels: the rectangle must lie on the screen\n");
        return 2;
    }
    /* A caret or a stray pixel is not the key's drawing: the text must move. */
    const long enough = 40;
    int status = 0;
    for (int k = 5; k < argc; ++k) {
        XImage *before = settle(display, root, x, y, w, h, 400.0, 20000.0);
        const double start = now_ms();
        if (!send_key(display, argv[k])) {
            XDestroyImage(before);
            status = 1;
            continue;
        }
        double shown = -1.0;
        while (now_ms() - start < 20000.0) {
            XImage *after = grab(display, root, x, y, w, h);
            const int moved = !same(before, after) && changed_pixels(before, after, w, h) >= enough;
            XDestroyImage(after);
            if (moved) {
                shown = now_ms() - start;
                break;
            }
            usleep(200);
        }
        XDestroyImage(before);
        if (shown < 0.0) {
            printf("%s none\n", argv[k]);
            status = 1;
        } else {
            printf("%s %.1f\n", argv[k], shown);
        }
        fflush(stdout);
    }
    XCloseDisplay(display);
    return status;
}
