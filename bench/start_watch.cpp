// Times a program's start by watching the screen: launches the command, grabs the X root window
// every few milliseconds, and reports when the screen first changed (a window appeared) and when
// it reached, for good, what it finally shows (the painted start page). Frames are kept as
// 16 x 16 block sums, so a blinking caret does not count as a change.
// usage: ovix-start-watch SECONDS -- COMMAND [ARGS...]
// prints: window_ms painted_ms
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kBlock = 16;
// A block counts as changed past this share of its largest possible difference.
constexpr double kBlockChange = 0.02;
// Frames differing in at most this many blocks are the same (a caret, a blinking cursor).
constexpr int kSameBlocks = 3;

struct Frame {
    double ms = 0;
    std::vector<std::uint32_t> blocks;
};

// The root window's pixels through shared memory, which costs a few milliseconds a frame where
// XGetImage costs tens.
struct RootGrabber {
    Display* display = nullptr;
    Window root = 0;
    int width = 0;
    int height = 0;
    XImage* image = nullptr;
    XShmSegmentInfo shm{};

    bool open() {
        display = XOpenDisplay(nullptr);
        if (!display) return false;
        root = DefaultRootWindow(display);
        XWindowAttributes attrs{};
        XGetWindowAttributes(display, root, &attrs);
        width = attrs.width;
        height = attrs.height;
        if (!XShmQueryExtension(display)) return true;
        image = XShmCreateImage(display, attrs.visual, attrs.depth, ZPixmap, nullptr, &shm, width,
                                height);
        if (!image) return true;
        shm.shmid = shmget(IPC_PRIVATE, image->bytes_per_line * image->height, IPC_CREAT | 0600);
        shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
        shm.readOnly = False;
        XShmAttach(display, &shm);
        shmctl(shm.shmid, IPC_RMID, nullptr);
        return true;
    }

    XImage* take() {
        if (image) return XShmGetImage(display, root, image, 0, 0, AllPlanes) ? image : nullptr;
        return XGetImage(display, root, 0, 0, width, height, AllPlanes, ZPixmap);
    }

    void give_back(XImage* taken) {
        if (taken != image) XDestroyImage(taken);
    }
};

Frame grab(RootGrabber& screen, double ms) {
    Frame f;
    f.ms = ms;
    const int width = screen.width;
    const int height = screen.height;
    XImage* image = screen.take();
    const int bw = (width + kBlock - 1) / kBlock;
    const int bh = (height + kBlock - 1) / kBlock;
    f.blocks.assign(static_cast<std::size_t>(bw) * bh, 0);
    if (!image) return f;
    const bool direct = image->bits_per_pixel == 32;
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
        for (int x = 0; x < width; ++x) {
            const unsigned long p = direct ? row[x] : XGetPixel(image, x, y);
            const std::uint32_t sum = ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255);
            f.blocks[static_cast<std::size_t>(y / kBlock) * bw + x / kBlock] += sum;
        }
    }
    screen.give_back(image);
    return f;
}

bool same(const Frame& a, const Frame& b) {
    const double limit = kBlockChange * kBlock * kBlock * 3 * 255;
    int changed = 0;
    for (std::size_t i = 0; i < a.blocks.size() && i < b.blocks.size(); ++i) {
        const double d = std::abs(static_cast<double>(a.blocks[i]) - b.blocks[i]);
        if (d > limit && ++changed > kSameBlocks) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || std::string(argv[2]) != "--") {
        std::fprintf(stderr, "usage: ovix-start-watch SECONDS -- COMMAND [ARGS...]\n");
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    RootGrabber screen;
    if (!screen.open()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    std::vector<Frame> frames;
    const auto t0 = std::chrono::steady_clock::now();
    const auto now_ms = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
            .count();
    };
    frames.push_back(grab(screen, 0));
    const pid_t child = fork();
    if (child == 0) {
        // The program's own output stays out of the figures.
        if (FILE* null = std::fopen("/dev/null", "w")) dup2(fileno(null), STDOUT_FILENO);
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    while (now_ms() < seconds * 1000) {
        frames.push_back(grab(screen, now_ms()));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(screen.display);

    double window_ms = -1;
    for (const Frame& f : frames) {
        if (!same(f, frames.front())) {
            window_ms = f.ms;
            break;
        }
    }
    // The first frame from which on every frame is what the screen finally shows.
    const Frame& last = frames.back();
    std::size_t first_final = frames.size() - 1;
    while (first_final > 0 && same(frames[first_final - 1], last)) --first_final;
    const double painted_ms = first_final == 0 ? -1 : frames[first_final].ms;
    if (std::getenv("OVIX_WATCH_DEBUG"))
        std::fprintf(stderr, "%zu frames over %.0f ms\n", frames.size(), frames.back().ms);
    std::printf("%.0f %.0f\n", window_ms, painted_ms);
    return 0;
}
