/* Launches a windowed program on the current X display and watches it the same way whatever it is:
 * the time from launch until a pixel of its window shows a given colour, the frames it paints
 * (X damage events on its window) and the CPU time it uses while left alone, and its peak
 * resident memory. Then it closes the window as a window manager would.
 *
 *   first_frame_probe [--idle SECONDS] X Y RRGGBB PROGRAM [ARGUMENT...]
 *
 * Prints one line: "first-frame-ms <ms> peak-rss-kb <kb> idle-frames <n> idle-cpu-ms <ms> exit <status>"
 * (the idle figures are -1 without --idle). Exits 1 when the program shows no such pixel in time. */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define MAX_WINDOWS 64
#define PATIENCE_SECONDS 60.0
/* After the first frame the program may still settle (a few frames more) before it rests. */
#define SETTLE_SECONDS 1.0

struct Watched {
    Window window;
    Damage damage;
};

static struct Watched watched[MAX_WINDOWS];
static int watched_count = 0;
static int damage_event_base = 0;
static long damage_events = 0;
static Window painted_window = None;
static pid_t child = 0;
static int child_status = -1;  /* exit code, 128 + signal, or -1 while it runs */

static double now_seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* A window may be unmapped or gone by the time it is read: such errors are expected. */
static int ignore_error(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    return 0;
}

static int mask_shift(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1ul) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

static int shows_colour(Display* display, Window window, int x, int y, unsigned long rgb) {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == NULL) return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const unsigned long r = (pixel & image->red_mask) >> mask_shift(image->red_mask);
    const unsigned long g = (pixel & image->green_mask) >> mask_shift(image->green_mask);
    const unsigned long b = (pixel & image->blue_mask) >> mask_shift(image->blue_mask);
    XDestroyImage(image);
    return (r << 16 | g << 8 | b) == rgb;
}

/* Handles the events that have arrived; checks the pixel when `rgb` is given. */
static void handle_events(Display* display, Window root, int x, int y, const unsigned long* rgb) {
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        Window candidate = None;
        if (event.type == CreateNotify && event.xcreatewindow.parent == root && watched_count < MAX_WINDOWS) {
            /* Watched from its creation on, so that no paint is missed. */
            watched[watched_count].window = event.xcreatewindow.window;
            watched[watched_count].damage =
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
            ++watched_count;
        } else if (event.type == MapNotify && event.xmap.event == root) {
            candidate = event.xmap.window;
        } else if (event.type == damage_event_base + XDamageNotify) {
            const XDamageNotifyEvent* notify = (const XDamageNotifyEvent*)&event;
            XDamageSubtract(display, notify->damage, None, None);
            ++damage_events;
            candidate = notify->drawable;
        }
        if (rgb != NULL && candidate != None && painted_window == None && shows_colour(display, candidate, x, y, *rgb)) {
            painted_window = candidate;
        }
    }
}

static int child_ended(void) {
    int status = 0;
    if (child_status < 0 && waitpid(child, &status, WNOHANG) == child) {
        child_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return child_status >= 0;
}

/* Handles events until `deadline` or the program's end, or until the pixel shows when `rgb` is given. */
static void watch_until(Display* display, Window root, double deadline, int x, int y, const unsigned long* rgb) {
    struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        handle_events(display, root, x, y, rgb);
        if ((rgb != NULL && painted_window != None) || child_ended()) return;
        const double left = deadline - now_seconds();
        if (left <= 0) return;
        XFlush(display);
        /* Woken at least every 10 ms to notice the program's end. */
        const int wait_ms = left < 0.01 ? (int)(left * 1000) + 1 : 10;
        if (poll(&connection, 1, wait_ms) < 0 && errno != EINTR) return;
    }
}

static long proc_status_kb(pid_t pid, const char* field) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* file = fopen(path, "r");
    if (file == NULL) return -1;
    char line[256];
    long value = -1;
    const size_t length = strlen(field);
    while (fgets(line, sizeof line, file) != NULL) {
        if (strncmp(line, field, length) == 0 && line[length] == ':') {
            value = strtol(line + length + 1, NULL, 10);
            break;
        }
    }
    fclose(file);
    return value;
}

/* User and system time of every thread of the process, in milliseconds. */
static double cpu_ms(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* file = fopen(path, "r");
    if (file == NULL) return -1;
    char text[2048];
    const size_t size = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    text[size] = '\0';
    const char* after_name = strrchr(text, ')');
    if (after_name == NULL) return -1;
    unsigned long utime = 0;
    unsigned long stime = 0;
    /* Fields 3 to 13 come before utime (14) and stime (15). */
    if (sscanf(after_name + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) return -1;
    return (double)(utime + stime) * 1000.0 / (double)sysconf(_SC_CLK_TCK);
}

static void close_window(Display* display, Window window) {
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

static int wait_for_exit(double seconds) {
    const double deadline = now_seconds() + seconds;
    while (!child_ended() && now_seconds() < deadline) usleep(5000);
    return child_status;
}

int main(int argc, char** argv) {
    double idle_seconds = -1;
    int first = 1;
    if (argc > 2 && strcmp(argv[1], "--idle") == 0) {
        idle_seconds = atof(argv[2]);
        first = 3;
    }
    if (argc - first < 4) {
        fprintf(stderr, "usage: %s [--idle SECONDS] X Y RRGGBB PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    const int x = atoi(argv[first]);
    const int y = atoi(argv[first + 1]);
    const unsigned long rgb = strtoul(argv[first + 2], NULL, 16);
    char** program = argv + first + 3;

    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    int damage_error_base = 0;
    if (!XDamageQueryExtension(display, &damage_event_base, &damage_error_base)) {
        fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(ignore_error);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double launched = now_seconds();
    const pid_t pid = fork();
    if (pid < 0) return 2;
    child = pid;
    if (pid == 0) {
        close(ConnectionNumber(display));
        const int null_device = open("/dev/null", O_WRONLY);
        if (null_device >= 0) dup2(null_device, STDOUT_FILENO);
        execvp(program[0], program);
        _exit(127);
    }
    watch_until(display, root, launched + PATIENCE_SECONDS, x, y, &rgb);
    if (painted_window == None) {
        if (child_ended()) {
            fprintf(stderr, "%s: ended with status %d before its first frame\n", program[0], child_status);
        } else {
            fprintf(stderr, "%s: no window showed the colour %06lx at %d,%d\n", program[0], rgb, x, y);
            kill(pid, SIGKILL);
            waitpid(pid, NULL, 0);
        }
        return 1;
    }
    const double first_frame_ms = (now_seconds() - launched) * 1000.0;

    watch_until(display, root, now_seconds() + SETTLE_SECONDS, 0, 0, NULL);
    long idle_frames = -1;
    double idle_cpu = -1;
    if (idle_seconds >= 0) {
        damage_events = 0;
        const double cpu_before = cpu_ms(pid);
        watch_until(display, root, now_seconds() + idle_seconds, 0, 0, NULL);
        idle_cpu = cpu_ms(pid) - cpu_before;
        idle_frames = damage_events;
    }
    const long peak_rss_kb = proc_status_kb(pid, "VmHWM");

    close_window(display, painted_window);
    const int status = wait_for_exit(10);
    if (status < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, NULL, 0);
    }
    printf("first-frame-ms %.1f peak-rss-kb %ld idle-frames %ld idle-cpu-ms %.0f exit %d\n", first_frame_ms,
           peak_rss_kb, idle_frames, idle_cpu, status);
    XCloseDisplay(display);
    return 0;
}
