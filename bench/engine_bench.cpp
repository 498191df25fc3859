// Times each engine stage on generated pages from 64 KB to 8 MB (1 MB for the shapes built
// to find superlinear costs) and reports
// throughput, scaling and peak memory. Usage: ovix-bench [--reading] [--shape NAME] [--max-mb N]
// (`--reading`: the stages in reading mode)
// `--memory` prints the heap held after each stage instead; `ovix-bench --page SHAPE BYTES`
// prints one generated page, for comparing builds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <malloc.h>

#include "allocation_counter.h"
#include "css/css_parser.h"
#include "html/html_parser.h"
#include "layout/layout.h"
#include "layout/reading_measure.h"
#include "page_generators.h"
#include "render_page.h"
#include "style/cascade.h"

namespace {

using Clock = std::chrono::steady_clock;

struct StageTimes {
    double parse = 0, style = 0, layout = 0, write = 0;
    double total() const { return parse + style + layout + write; }
    std::size_t output_bytes = 0;
    std::size_t peak_bytes = 0;
    // Heap held after each stage (the document; + styles; + layout).
    std::size_t after_parse = 0, after_style = 0, after_layout = 0;
};

double ms_since(Clock::time_point& start) {
    const auto now = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - start).count();
    start = now;
    return ms;
}

// The same stages as render_page, timed one by one.
ovix::RenderMode g_mode = ovix::RenderMode::Exact;

StageTimes run_once(const std::string& html, float width) {
    StageTimes t;
    const std::size_t base = ovix::bench::live_heap_bytes();
    ovix::bench::reset_peak_heap_bytes();
    auto clock = Clock::now();
    const ovix::Document doc = ovix::parse_html_borrowed(html, g_mode);
    t.parse = ms_since(clock);
    t.after_parse = ovix::bench::live_heap_bytes() - base;
    const ovix::Stylesheet sheet = ovix::parse_stylesheet(ovix::collect_style_text(doc));
    auto styles = ovix::compute_styles(doc, sheet, g_mode);
    const auto hidden = ovix::compute_hidden(doc, styles);
    t.style = ms_since(clock);
    t.after_style = ovix::bench::live_heap_bytes() - base;
    const ovix::PageLayout page = ovix::layout_page(doc, styles, hidden, width, g_mode);
    if (g_mode == ovix::RenderMode::Reading) styles.rename_families(ovix::reading_font_family);
    t.layout = ms_since(clock);
    t.after_layout = ovix::bench::live_heap_bytes() - base;
    const std::string out = ovix::write_page(doc, styles, page).document;
    t.write = ms_since(clock);
    t.output_bytes = out.size();
    t.peak_bytes = ovix::bench::peak_heap_bytes() - base;
    return t;
}

// Writes one generated page to standard output, for comparing builds on it.
int print_page(const char* shape_name, const char* bytes) {
    for (const auto* shapes : {&ovix::bench::page_shapes(), &ovix::bench::hostile_shapes()}) {
        for (const auto& shape : *shapes) {
            if (std::strcmp(shape.name, shape_name) != 0) continue;
            const std::string html = shape.generate(std::strtoull(bytes, nullptr, 10));
            std::fwrite(html.data(), 1, html.size(), stdout);
            return 0;
        }
    }
    std::fprintf(stderr, "unknown shape: %s\n", shape_name);
    return 2;
}

// Heap held after each stage at the largest size, in MB, for finding what to shrink.
int print_memory(const char* only, double max_mb) {
    std::printf("%-12s %8s %9s %9s %9s %9s %9s %7s\n", "shape", "input", "output", "document",
                "+styles", "+layout", "peak", "mem/out");
    for (const auto& shape : ovix::bench::page_shapes()) {
        if (only && std::strcmp(only, shape.name) != 0) continue;
        const std::string html = shape.generate(static_cast<std::size_t>(max_mb * 1048576));
        const StageTimes t = run_once(html, 1024);
        constexpr double kMb = 1048576.0;
        std::printf("%-12s %7.0fK %8.1fM %8.1fM %8.1fM %8.1fM %8.1fM %7.2f\n", shape.name,
                    html.size() / 1024.0, t.output_bytes / kMb, t.after_parse / kMb,
                    t.after_style / kMb, t.after_layout / kMb, t.peak_bytes / kMb,
                    static_cast<double>(t.peak_bytes) / std::max<std::size_t>(t.output_bytes, 1));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // glibc serves a freed block below 32 MB from its heap next time, so repeated runs of
    // small pages would skip the page faults that large ones (and every first render) pay.
    // A fixed threshold gives every size fresh pages, so the x2 column compares like with like.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    if (argc == 4 && std::strcmp(argv[1], "--page") == 0) return print_page(argv[2], argv[3]);
    const char* only = nullptr;
    double max_mb = 8;
    bool max_given = false;
    bool memory = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--memory") == 0) memory = true;
        if (std::strcmp(argv[i], "--reading") == 0) g_mode = ovix::RenderMode::Reading;
        if (i + 1 == argc) break;
        if (std::strcmp(argv[i], "--shape") == 0) only = argv[i + 1];
        if (std::strcmp(argv[i], "--max-mb") == 0) {
            max_mb = std::atof(argv[i + 1]);
            max_given = true;
        }
    }
    if (memory) return print_memory(only, max_mb);
    std::printf("%-12s %8s %9s %8s %8s %8s %8s %9s %8s %7s %7s\n", "shape", "input", "output",
                "parse", "style", "layout", "paint+wr", "total", "MB/s", "x2", "mem/out");
    for (const auto& shape : ovix::bench::page_shapes()) {
        if (only && std::strcmp(only, shape.name) != 0) continue;
        double previous = 0;
        const double largest = max_given || shape.max_mb == 0 ? max_mb : shape.max_mb;
        for (std::size_t size = 64 * 1024; size <= largest * 1024 * 1024; size *= 2) {
            const std::string html = shape.generate(size);
            // Best of several runs: the machine is shared, so single runs are noisy.
            const int repeats = std::clamp(static_cast<int>((8u << 20) / size / 4), 3, 5);
            StageTimes best;
            for (int r = 0; r < repeats; ++r) {
                const StageTimes t = run_once(html, 1024);
                if (r == 0 || t.total() < best.total()) best = t;
            }
            const double mb = html.size() / 1048576.0;
            std::printf(
                "%-12s %7.0fK %8.1fM %8.2f %8.2f %8.2f %8.2f %9.2f %8.1f %7s %7.2f\n", shape.name,
                html.size() / 1024.0, best.output_bytes / 1048576.0, best.parse, best.style,
                best.layout, best.write, best.total(), mb / (best.total() / 1000.0),
                previous > 0 ? std::to_string(best.total() / previous).substr(0, 4).c_str() : "-",
                static_cast<double>(best.peak_bytes) / std::max<std::size_t>(best.output_bytes, 1));
            std::fflush(stdout);
            previous = best.total();
        }
    }
}
