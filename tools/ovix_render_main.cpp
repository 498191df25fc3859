// ovix-render: prints the result document of one page.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include <sys/stat.h>

#include "image_size_lines.h"
#include "memory/large_block.h"
#include "render_page.h"
#include "unicode/unicode.h"

namespace {

constexpr const char* kUsage =
    "usage: ovix-render [--reading [--whole-pixels] [--images SIZES]] [--width W] [FILE]\n"
    "Renders the HTML in FILE (or standard input) at page width W (default 800)\n"
    "and prints the result document followed by a newline. --reading sets the text\n"
    "as browsers do (reading mode) instead of by the engine's exact rules;\n"
    "--whole-pixels rounds each character's advance to whole pixels, as a canvas\n"
    "that places glyphs on whole pixels measures text. --images sizes the page's\n"
    "images in reading mode by the natural sizes in the file SIZES, one image a\n"
    "line: \"WIDTH HEIGHT SRC\" (SRC as the page writes it; 0 0 for a failed image).\n";

// Returns the exit status for bad arguments or input, so main can end with it directly. The
// message goes to standard error, keeping standard output for the document.
int fail(const std::string& message) {
    std::cerr << "ovix-render: " << message << '\n';
    return 2;
}

// The whole of a small file, or why it cannot be read.
bool read_small_file(const char* path, std::string& text, std::string& error) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        error = std::string("cannot read ") + path + ": " + std::strerror(errno);
        return false;
    }
    char block[65536];
    std::size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) {
        text.append(block, n);
        // The text may pass the limit by up to one block. It is kept that way, since cutting it to
        // the limit would hide the excess from the reader.
        if (text.size() > ovix::kMostImageSizeTextBytes) break;  // the reader refuses it
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart. errno is
    // copied next because fclose may change it.
    const bool failed = std::ferror(file);
    const int code = errno;
    std::fclose(file);
    if (failed) error = std::string("cannot read ") + path + ": " + std::strerror(code);
    return !failed;
}

// The whole argument must be a number: an empty one leaves end at text, and "800px" stops at the
// p. strtof also accepts negative numbers, inf and nan, and these go on to the renderer.
bool parse_width(const char* text, float& width) {
    char* end = nullptr;
    errno = 0;
    width = std::strtof(text, &end);
    return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    float width = 800;
    ovix::RenderMode mode = ovix::RenderMode::Exact;
    ovix::AdvanceGrid grid = ovix::AdvanceGrid::Fractional;
    const char* path = nullptr;
    const char* images_path = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--reading") {
            mode = ovix::RenderMode::Reading;
        } else if (arg == "--whole-pixels") {
            grid = ovix::AdvanceGrid::WholePixels;
        } else if (arg == "--images") {
            if (i + 1 >= argc) return fail("--images needs a file");
            images_path = argv[++i];
        } else if (arg == "--width" || arg.rfind("--width=", 0) == 0) {
            const char* value = nullptr;
            if (arg == "--width") {
                if (i + 1 >= argc) return fail("--width needs a value");
                value = argv[++i];
            } else {
                // Skips the eight characters of "--width=", so "--width=640" leaves "640".
                value = argv[i] + 8;
            }
            if (!parse_width(value, width)) return fail(std::string("not a width: ") + value);
        } else if (path == nullptr && (arg == "-" || arg.empty() || arg[0] != '-')) {
            // Only the first such argument is taken; a second falls through to the usage message.
            path = argv[i];
        } else {
            std::cerr << kUsage;
            return fail("unexpected argument: " + arg);
        }
    }

    // Declared out here because the render options hold a pointer to its sizes, which must stay
    // valid until rendering ends.
    ovix::ImageSizesRead images;
    if (images_path != nullptr) {
        std::string text;
        std::string error;
        if (!read_small_file(images_path, text, error)) return fail(error);
        images = ovix::read_image_size_lines(text);
        if (!images.error.empty())
            return fail(std::string("bad image sizes in ") + images_path + ": " + images.error);
    }

    // The page is read into huge pages where there are any: a fresh small page costs a
    // fault, far more than the copy.
    ovix::LargeVector<char> html;
    const bool from_stdin = path == nullptr || std::strcmp(path, "-") == 0;
    std::FILE* file = from_stdin ? stdin : std::fopen(path, "rb");
    // Only fopen can give null here, so path is set and can go into the message.
    if (file == nullptr)
        return fail(std::string("cannot read ") + path + ": " + std::strerror(errno));
    struct stat info {};
    // The size is only a hint that spares regrowing. A pipe leaves the capacity at 0, and the loop
    // below then starts with its probe.
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        html.reserve(static_cast<std::size_t>(info.st_size));
    // Counts the bytes really read; html.size() runs ahead of it while the loop reads.
    std::size_t filled = 0;
    for (;;) {
        if (filled == html.capacity()) {
            // Full (a pipe, or a file that grew since its size was read): one small read
            // tells whether there is more before the block grows.
            char probe[65536];
            const std::size_t n = std::fread(probe, 1, sizeof probe, file);
            if (n == 0) break;
            html.resize(filled);
            // Doubling keeps the number of copies low. From an empty pipe buffer, a full probe of
            // 65536 bytes reserves 131072, leaving 65536 free for the read below.
            html.reserve(2 * (filled + sizeof probe));  // room beyond the probe's bytes
            html.insert(html.end(), probe, probe + n);
            filled += n;
        }
        // fread may write only within the vector's size, so the size is stretched over the spare
        // capacity. There is some at this point, so a count of 0 means the end or an error, not an
        // empty request.
        html.resize(html.capacity());
        const std::size_t n = std::fread(html.data() + filled, 1, html.size() - filled, file);
        if (n == 0) break;
        filled += n;
    }
    // Cuts off the stretched tail, which holds no input and would otherwise be taken for page
    // text.
    html.resize(filled);
    const bool failed = std::ferror(file);
    const int error = errno;
    if (!from_stdin) std::fclose(file);
    if (failed)
        return fail(std::string("cannot read ") + (from_stdin ? "standard input" : path) + ": " +
                    std::strerror(error));
    // A view into html, which must not be resized from here on.
    const std::string_view page(html.data(), html.size());

    const char* reason = nullptr;
    // Checked before rendering starts, so bad input leaves standard output empty.
    const std::size_t bad = ovix::find_invalid_utf8(page, &reason);
    if (bad != std::string::npos) {
        return fail("input is not valid UTF-8 at byte " + std::to_string(bad) + " (" +
                    (reason ? reason : "invalid sequence") + ")");
    }

    // The document goes out block by block as it is written, never held whole.
    bool written = true;
    ovix::render_page_to(
        page, width,
        [&](std::string_view block) {
            // Once a write falls short, written stays false and later blocks are dropped, so the
            // output has no gap in its middle.
            written = written && std::fwrite(block.data(), 1, block.size(), stdout) == block.size();
        },
        {.mode = mode, .grid = grid, .images = images_path ? &images.sizes : nullptr});
    written = written && std::fputc('\n', stdout) != EOF;
    // Buffered bytes may fail only when flushed, as on a full disk, so the flush runs before the
    // status is decided. Status 1 means the output could not be written.
    return std::fflush(stdout) == 0 && written ? 0 : 1;
}
