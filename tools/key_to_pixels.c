/* key_to_pixels: times keystrokes from the key to the window's changed pixels, as a user sees
 * them. For each key it reads a rectangle of the screen, sends the key through the XTest
 * extension (as a keyboard would), and reads the rectangle again until enough of its pixels
 * differ; the milliseconds from the key to the end of that read are printed, one line per key.
 * Before the next key the screen must stay still for a while, so that one key's drawing is not
 * taken for the next one's.
 *
 * The rectangle is read through shared memory (MIT-SHM) where the server offers it: a read of
 * the whole window then takes about a millisecond instead of several, and the time to compare
 * the pixels is not counted, so the figures are the program's and the server's, not the
 * timer's.
 *
 *   key_to_pixels X Y WIDTH HEIGHT KEY...
 *
 * KEY is a keysym name (a, BackSpace, Return) or ctrl+NAME / shift+NAME. Runs on $DISPLAY. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1.0e6;
}

/* The rectangle read: one shared-memory image refilled by each read, or (without MIT-SHM) a
 * new image per read. `pixels` holds a copy of the last read, row by row. */
struct Reader {
    Display *display;
    Window root;
    int x, y, w, h;
    XImage *shared;
    XShmSegmentInfo segment;
};

struct Shot {
    unsigned char *data;
    int bytes_per_line;
    int bits_per_pixel;
};

static void open_reader(struct Reader *r)
{
    r->shared = NULL;
    if (!XShmQueryExtension(r->display)) {
        return;
    }
    const int screen = DefaultScreen(r->display);
    XImage *image = XShmCreateImage(r->display, DefaultVisual(r->display, screen),
                                    (unsigned)DefaultDepth(r->display, screen), ZPixmap, NULL,
                                    &r->segment, (unsigned)r->w, (unsigned)r->h);
    if (!image) {
        return;
    }
    r->segment.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * (size_t)image->height,
                              IPC_CREAT | 0600);
    if (r->segment.shmid < 0) {
        XDestroyImage(image);
        return;
    }
    r->segment.shmaddr = image->data = shmat(r->segment.shmid, NULL, 0);
    r->segment.readOnly = False;
    const int attached = image->data != (char *)-1 && XShmAttach(r->display, &r->segment);
    XSync(r->display, False);
    /* Gone with the last detach, also if this program dies. */
    shmctl(r->segment.shmid, IPC_RMID, NULL);
    if (!attached) {
        if (image->data != (char *)-1) {
            shmdt(image->data);
        }
        image->data = NULL;
        XDestroyImage(image);
        return;
    }
    r->shared = image;
}

static void close_reader(struct Reader *r)
{
    if (r->shared) {
        XShmDetach(r->display, &r->segment);
        XSync(r->display, False);
        shmdt(r->segment.shmaddr);
        r->shared->data = NULL;
        XDestroyImage(r->shared);
        r->shared = NULL;
    }
}

/* Reads the rectangle into `shot` (allocated on the first read); answers 0 when it failed. */
static int grab(struct Reader *r, struct Shot *shot)
{
    XImage *image = r->shared;
    if (image) {
        if (!XShmGetImage(r->display, r->root, image, r->x, r->y, AllPlanes)) {
            return 0;
        }
    } else {
        image = XGetImage(r->display, r->root, r->x, r->y, (unsigned)r->w, (unsigned)r->h,
                          AllPlanes, ZPixmap);
        if (!image) {
            return 0;
        }
    }
    const size_t size = (size_t)image->bytes_per_line * (size_t)image->height;
    if (!shot->data) {
        shot->data = malloc(size);
        if (!shot->data) {
            if (image != r->shared) {
                XDestroyImage(image);
            }
            return 0;
        }
    }
    memcpy(shot->data, image->data, size);
    shot->bytes_per_line = image->bytes_per_line;
    shot->bits_per_pixel = image->bits_per_pixel;
    if (image != r->shared) {
        XDestroyImage(image);
    }
    return 1;
}

static int same(const struct Shot *a, const struct Shot *b, int h)
{
    return memcmp(a->data, b->data, (size_t)a->bytes_per_line * (size_t)h) == 0;
}

/* How many pixels of the two reads differ (rows that are alike are skipped whole). */
static long changed_pixels(const struct Shot *a, const struct Shot *b, int w, int h)
{
    const int bytes = (a->bits_per_pixel + 7) / 8;
    const size_t row = (size_t)w * (size_t)bytes;
    long n = 0;
    for (int y = 0; y < h; ++y) {
        const unsigned char *p = a->data + (size_t)y * (size_t)a->bytes_per_line;
        const unsigned char *q = b->data + (size_t)y * (size_t)b->bytes_per_line;
        if (memcmp(p, q, row) == 0) {
            continue;
        }
        for (int x = 0; x < w; ++x) {
            if (memcmp(p + (size_t)x * (size_t)bytes, q + (size_t)x * (size_t)bytes,
                       (size_t)bytes) != 0) {
                ++n;
            }
        }
    }
    return n;
}

/* Waits until the rectangle has not changed for `quiet` ms (at most `limit` ms); leaves the
 * last read in `last`. */
static int settle(struct Reader *r, struct Shot *last, struct Shot *next, double quiet,
                  double limit)
{
    if (!grab(r, last)) {
        return 0;
    }
    double still = now_ms();
    const double end = still + limit;
    while (now_ms() - still < quiet && now_ms() < end) {
        usleep(2000);
        if (!grab(r, next)) {
            return 0;
        }
        if (!same(last, next, r->h)) {
            still = now_ms();
            struct Shot swap = *last;
            *last = *next;
            *next = swap;
        }
    }
    return 1;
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
    struct Reader reader = {display, root, x, y, w, h, NULL, {0}};
    open_reader(&reader);
    struct Shot before = {NULL, 0, 0}, after = {NULL, 0, 0};
    /* A caret or a stray pixel is not the key's drawing: the text must move. */
    const long enough = 40;
    int status = 0;
    for (int k = 5; k < argc; ++k) {
        if (!settle(&reader, &before, &after, 400.0, 20000.0)) {
            fprintf(stderr, "key_to_pixels: the screen cannot be read\n");
            status = 1;
            break;
        }
        const double start = now_ms();
        if (!send_key(display, argv[k])) {
            status = 1;
            continue;
        }
        double shown = -1.0;
        while (now_ms() - start < 20000.0) {
            if (!grab(&reader, &after)) {
                break;
            }
            /* The pixels were there when this read ended, whatever the comparing takes. */
            const double read = now_ms() - start;
            if (!same(&before, &after, h) && changed_pixels(&before, &after, w, h) >= enough) {
                shown = read;
                break;
            }
            usleep(200);
        }
        if (shown < 0.0) {
            printf("%s none\n", argv[k]);
            status = 1;
        } else {
            printf("%s %.1f\n", argv[k], shown);
        }
        fflush(stdout);
    }
    free(before.data);
    free(after.data);
    close_reader(&reader);
    XCloseDisplay(display);
    return status;
}
