// The desktop program's window (the same web context, window and shell as ovix-browser) timed
// and weighed on a real display: Enter to first painted frame for the pages of a folder, the
// longest the page's thread was blocked meanwhile, switching between a tab with the print-shaped
// page and one with a small page, and the proportional set size of this process and the web
// engine's processes it started, idle and after a walk through the pages.
//   ovix-desktop-bench DIR [start]   (run by bench/desktop_bench.sh under Xvfb; with `start`, only
//   the start-up's steps)
// DIR holds print.html (the print-shaped page), huge.html (the same shape, 4 MB), small.html
// (98 KB), and the pages of the walk.
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gtk/main_window.h"
#include "gtk/web_context.h"
#include "tests/e2e/e2e_support.h"

namespace {

using ovix::host::e2e::run_js;
using ovix::host::e2e::wait_until;

// A load of the print-shaped page on a busy machine can take minutes.
constexpr double kScriptSeconds = 300;

void idle_for(double seconds) {
    wait_until([] { return false; }, seconds);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Serves the files of one folder, HTML and PNG by their extension.
void serve(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer dir) {
    const std::string p = path;
    const std::string body =
        p.find("..") == std::string::npos ? read_file(*static_cast<std::string*>(dir) + p) : "";
    const bool png = p.size() > 4 && p.compare(p.size() - 4, 4, ".png") == 0;
    soup_server_message_set_response(msg, png ? "image/png" : "text/html; charset=utf-8",
                                     SOUP_MEMORY_COPY, body.data(), body.size());
    soup_server_message_set_status(msg, body.empty() ? 404 : 200, nullptr);
}

// This process and every process below it.
std::vector<int> process_tree() {
    std::vector<std::pair<int, int>> parent_of;
    GDir* proc = g_dir_open("/proc", 0, nullptr);
    while (const char* name = g_dir_read_name(proc)) {
        const int pid = std::atoi(name);
        if (pid <= 0) continue;
        const std::string stat = read_file("/proc/" + std::string(name) + "/stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        int ppid = 0;
        std::sscanf(stat.c_str() + close + 2, "%*c %d", &ppid);
        parent_of.emplace_back(pid, ppid);
    }
    g_dir_close(proc);
    std::set<int> tree{static_cast<int>(getpid())};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, ppid] : parent_of) {
            if (tree.count(ppid) && !tree.count(pid)) grew = tree.insert(pid).second;
        }
    }
    return {tree.begin(), tree.end()};
}

// Summed proportional set size of the tree in MB, with each process's share.
std::string pss_report() {
    long total = 0;
    std::string parts;
    for (int pid : process_tree()) {
        const std::string rollup = read_file("/proc/" + std::to_string(pid) + "/smaps_rollup");
        const auto at = rollup.find("\nPss:");
        if (at == std::string::npos) continue;
        const long kb = std::atol(rollup.c_str() + at + 5);
        std::string comm = read_file("/proc/" + std::to_string(pid) + "/comm");
        if (!comm.empty() && comm.back() == '\n') comm.pop_back();
        total += kb;
        parts += " " + comm + " " + std::to_string(kb / 1024) + ";";
    }
    return std::to_string(total / 1024) + " MB (" + parts.substr(1) + ")";
}

// Times one load from Enter, in ms: [first frame, render reply, longest blocked until that frame,
// last render asked, picture from the worker, longest blocked until the page was painted and idle
// (no render running or due, and a second more for what the page does after that), longest
// blocked before the first render was asked, the longest sending a render's request held the
// thread, the whole page's frame], then the renders the load took (a long page's start is laid out
// first).
const char* const kLoad = R"js(
const b = window.__bench;
b.frame = 0; b.reply = 0; b.gap = 0; b.asked = 0; b.picture = 0; b.gapAsked = 0; b.send = 0; b.sent = 0; b.whole = 0;
const view = document.getElementById('view');
const renders = +(view.dataset.renders || 0);
const input = document.getElementById('addr-input');
input.value = URL;
const t0 = performance.now();
b.t0 = t0;
let last = t0;
const tick = setInterval(() => { const t = performance.now(); b.gap = Math.max(b.gap, t - last); last = t; b.lastTick = t; }, 10);
input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
await new Promise((resolve) => {
  const painted = (e) => {
    const whole = !e.detail || e.detail.whole !== false;
    if (whole) document.removeEventListener('ovix-painted', painted);
    requestAnimationFrame(() => setTimeout(() => {
      const t = performance.now() - t0;
      if (!b.frame) b.frame = t;
      if (whole) { b.whole = t; resolve(); }
    }, 0));
  };
  document.addEventListener('ovix-painted', painted);
});
const toFrame = b.gap;
while (!window.__ovixRendersIdle()) await new Promise((r) => setTimeout(r, 50));
await new Promise((r) => setTimeout(r, 1000));
clearInterval(tick);
return [b.frame, b.reply ? b.reply - t0 : 0, toFrame, b.asked ? b.asked - t0 : 0, b.picture ? b.picture - t0 : 0, b.gap,
  b.gapAsked, b.send, b.whole, +(view.dataset.renders || 0) - renders];
)js";

const char* const kHooks = R"js(
window.__bench = {};
// Renders are asked for by a POST to /page-render (or, in older shells, through the channel):
// how long the call holds the page's thread, the longest of a load's renders.
function timeRender(call) {
  const b = window.__bench;
  const first = !b.sent++;
  b.asked = performance.now();
  if (first) b.gapAsked = Math.max(b.gap, b.asked - (b.lastTick || b.asked));
  const p = call();
  b.send = Math.max(b.send, 0.001, performance.now() - b.asked);
  p.then(() => { window.__bench.reply = performance.now(); }, () => {});
  return p;
}
const realFetch = window.fetch;
window.fetch = function (input) {
  if (typeof input !== 'string' || !input.startsWith('/page-render')) return realFetch.apply(this, arguments);
  return timeRender(() => realFetch.apply(this, arguments));
};
const invoke = window.__ovix.invoke;
window.__ovix.invoke = function (cmd) {
  if (cmd !== 'ovixSR_page_render') return invoke.apply(this, arguments);
  return timeRender(() => invoke.apply(this, arguments));
};
const post = Worker.prototype.postMessage;
Worker.prototype.postMessage = function (m) {
  if (!this.__timed) {
    this.__timed = true;
    this.addEventListener('message', (e) => { if (e.data && e.data.type === 'done') { window.__bench.picture = performance.now(); } });
  }
  return post.apply(this, arguments);
};
return true;
)js";

// Clicks the tab at INDEX; [ms to the first painted frame, engine calls] once nothing is left to
// render.
const char* const kSwitch = R"js(
const view = document.getElementById('view');
const calls = +(view.dataset.renders || 0);
const t0 = performance.now();
const painted = new Promise((resolve) => {
  document.addEventListener('ovix-painted', () => requestAnimationFrame(() => setTimeout(resolve, 0)), { once: true });
});
document.querySelectorAll('#tabs .tab')[INDEX].click();
await painted;
const ms = performance.now() - t0;
while (!window.__ovixRendersIdle()) await new Promise((r) => setTimeout(r, 20));
return [ms, +(view.dataset.renders || 0) - calls];
)js";

std::vector<double> numbers(const std::string& json) {
    std::vector<double> out;
    std::string s = json;
    for (char& c : s)
        if (c == '[' || c == ']' || c == ',') c = ' ';
    std::istringstream in(s);
    for (double v; in >> v;) out.push_back(v);
    return out;
}

double median(std::vector<double> xs) {
    if (xs.empty()) return 0;
    std::sort(xs.begin(), xs.end());
    return xs[xs.size() / 2];
}

struct Runs {
    std::vector<double> frame, reply, gap, asked, picture, idle_gap, gap_asked, send, whole,
        renders;
};

Runs time_loads(WebKitWebView* view, const std::string& url, int runs) {
    Runs r;
    std::string script = kLoad;
    script.replace(script.find("URL"), 3, "'" + url + "'");
    for (int i = 0; i < runs; ++i) {
        const std::vector<double> v = numbers(run_js(view, script, kScriptSeconds));
        if (v.size() != 10) continue;
        r.whole.push_back(v[8]);
        r.renders.push_back(v[9]);
        r.asked.push_back(v[3]);
        r.picture.push_back(v[4]);
        r.frame.push_back(v[0]);
        r.reply.push_back(v[1]);
        r.gap.push_back(v[2]);
        r.idle_gap.push_back(v[5]);
        r.gap_asked.push_back(v[6]);
        r.send.push_back(v[7]);
        idle_for(0.3);
    }
    return r;
}

std::string list(const std::vector<double>& xs) {
    std::string s;
    for (double x : xs) s += (s.empty() ? "" : ", ") + std::to_string(static_cast<long>(x));
    return s;
}

void report(const char* name, const Runs& r) {
    std::printf(
        "%s: Enter to first painted frame median %.0f ms (%s), to the whole page's frame %.0f ms"
        " (%s); last render asked after %.0f ms, its reply after %.0f ms, the picture after"
        " %.0f ms; longest the page's thread was blocked until the whole page's frame: %s ms, until"
        " painted and idle: %s ms, before the first render was asked: %s ms; sending a render's"
        " request held it at most %s ms; renders per load: %s\n",
        name, median(r.frame), list(r.frame).c_str(), median(r.whole), list(r.whole).c_str(),
        median(r.asked), median(r.reply), median(r.picture), list(r.gap).c_str(),
        list(r.idle_gap).c_str(), list(r.gap_asked).c_str(), list(r.send).c_str(),
        list(r.renders).c_str());
}

// The shell's start-up steps (the navigation's times and the boot's "ovix-" marks) in ms after
// MAIN_MS, the program's start (ms since the epoch).
const char* const kStartSteps = R"js(
const t0 = MAIN_MS, t = performance.timing, origin = performance.timeOrigin;
const steps = [['shell asked for', t.navigationStart], ['shell received', t.responseEnd],
               ['shell parsed', t.domContentLoadedEventStart]];
for (const m of performance.getEntriesByType('mark'))
  if (m.name.startsWith('ovix-')) steps.push([m.name.slice(5), origin + m.startTime]);
steps.sort((a, b) => a[1] - b[1]);
return steps.map(([name, at]) => name + ' ' + Math.round(at - t0)).join(', ');
)js";

double now_ms() {
    return static_cast<double>(g_get_real_time()) / 1000;
}

}  // namespace

int main(int argc, char** argv) {
    const double main_ms = now_ms();
    if (argc < 2 || !gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "usage: ovix-desktop-bench DIR [start] (with a display)\n");
        return 2;
    }
    std::string dir = argv[1];
    gchar* tmp = g_dir_make_tmp("ovix-bench-XXXXXX", nullptr);
    const std::string home = tmp;
    g_free(tmp);
    const double gtk_ms = now_ms();
    WebKitWebContext* context = ovix::host::create_web_context({home + "/data", home + "/cache"});
    const double context_ms = now_ms();
    bool closed = false;
    ovix::host::MainWindowParts parts =
        ovix::host::open_main_window(context, [&] { closed = true; });
    const double window_ms = now_ms();
    WebKitWebView* view = parts.view;

    SoupServer* server = soup_server_new(nullptr, nullptr);
    soup_server_add_handler(server, nullptr, serve, &dir, nullptr);
    soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr);
    GSList* uris = soup_server_get_uris(server);
    gchar* base_text = g_uri_to_string(static_cast<GUri*>(uris->data));
    std::string base = base_text;
    g_free(base_text);
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    if (!base.empty() && base.back() == '/') base.pop_back();

    // The first calls may meet the start page still replacing the empty one.
    std::string booted;
    for (int i = 0; i < 20 && booted != "true"; ++i) {
        wait_until([view] { return !webkit_web_view_is_loading(view); }, 30);
        booted = run_js(
            view,
            "while (!(+(document.getElementById('view') || {dataset: {}}).dataset.paintSeq > 0))"
            " await new Promise((r) => setTimeout(r, 50)); return true;",
            60);
    }
    if (booted != "true") {
        std::fprintf(stderr, "the shell did not paint its start page: %s\n", booted.c_str());
        return 1;
    }
    std::string steps = kStartSteps;
    steps.replace(steps.find("MAIN_MS"), 7, std::to_string(main_ms));
    std::string shell_steps = run_js(view, steps, kScriptSeconds);
    if (shell_steps.size() >= 2 && shell_steps.front() == '"')
        shell_steps = shell_steps.substr(1, shell_steps.size() - 2);
    std::printf("start-up, ms after main(): GTK %.0f, web context %.0f, window %.0f, %s\n",
                gtk_ms - main_ms, context_ms - main_ms, window_ms - main_ms, shell_steps.c_str());
    if (argc > 2 && std::string(argv[2]) == "start") return 0;
    idle_for(5);
    std::printf("idle after start: %s\n", pss_report().c_str());
    run_js(view, kHooks, kScriptSeconds);
    std::printf("page box keeps its scroll bar's room: %s\n",
                run_js(view,
                       "return CSS.supports('scrollbar-gutter', 'stable') ? 'by scrollbar-gutter'"
                       " : 'by overflow-y: scroll';",
                       kScriptSeconds)
                    .c_str());

    report("98 KB page", time_loads(view, base + "/small.html", 5));
    report("print-shaped page", time_loads(view, base + "/print.html", 3));
    // Frame intervals while the print-shaped page scrolls by 400 px every 8 ms.
    std::printf("frame interval while scrolling it: %s\n", run_js(view, R"js(
const box = document.getElementById('pagebox');
const gaps = [];
let last = 0, on = true;
const tick = (t) => { if (last) gaps.push(t - last); last = t; if (on) requestAnimationFrame(tick); };
requestAnimationFrame(tick);
for (let i = 0; i < 200; i++) {
  box.scrollTop += 400;
  await new Promise((r) => setTimeout(r, 8));
}
on = false;
gaps.sort((a, b) => a - b);
const q = (f) => Math.round(gaps[Math.min(gaps.length - 1, Math.floor(f * gaps.length))]);
return 'median ' + q(0.5) + ' ms, p95 ' + q(0.95) + ' ms, max ' + q(1) + ' ms (n=' + gaps.length + ')';
)js",
                                                                  kScriptSeconds)
                                                               .c_str());

    // Tab switches: the 98 KB page in a second tab, then back and forth.
    const std::string idle_js =
        "while (!window.__ovixRendersIdle()) await new Promise((r) => setTimeout(r, 20));"
        " return true;";
    run_js(view, "document.getElementById('btn-newtab').click();" + idle_js, kScriptSeconds);
    time_loads(view, base + "/small.html", 1);
    run_js(view, idle_js, kScriptSeconds);
    std::vector<double> back, back_calls, away;
    for (int i = 0; i < 5; ++i) {
        for (int index : {0, 1}) {
            std::string script = kSwitch;
            script.replace(script.find("INDEX"), 5, std::to_string(index));
            const std::vector<double> v = numbers(run_js(view, script, kScriptSeconds));
            if (v.size() != 2) continue;
            (index == 0 ? back : away).push_back(v[0]);
            if (index == 0) back_calls.push_back(v[1]);
            idle_for(0.3);
        }
    }
    std::printf(
        "tab switch back to the print-shaped page: median %.0f ms (%s), engine calls %s;"
        " to the 98 KB page: median %.0f ms (%s)\n",
        median(back), list(back).c_str(), list(back_calls).c_str(), median(away),
        list(away).c_str());
    // The walk goes on in the first tab alone.
    run_js(view,
           "document.querySelectorAll('#tabs .tab')[1].querySelector('.tab-close').click();"
           " return true;",
           kScriptSeconds);

    // The walk: every page of the folder once, in name order.
    std::vector<std::string> walk;
    GDir* d = g_dir_open(dir.c_str(), 0, nullptr);
    while (const char* name = g_dir_read_name(d)) {
        const std::string n = name;
        if (n.rfind("walk", 0) == 0) walk.push_back(n);
    }
    g_dir_close(d);
    std::sort(walk.begin(), walk.end());
    for (const std::string& page : walk) time_loads(view, base + "/" + page, 1);
    idle_for(5);
    std::printf("after a walk of %zu more pages: %s\n", walk.size(), pss_report().c_str());
    // Back to the start page in the same tab: the walk's pages stay in its history.
    run_js(view, R"js(
const seq = +document.getElementById('view').dataset.paintSeq;
document.getElementById('btn-home').click();
while (+document.getElementById('view').dataset.paintSeq === seq)
  await new Promise((r) => setTimeout(r, 50));
return true;
)js",
           kScriptSeconds);
    idle_for(5);
    std::printf("then back at the start page: %s\n", pss_report().c_str());
    // After the memory figures, which stay comparable with runs before this page.
    report("4 MB print-shaped page", time_loads(view, base + "/huge.html", 3));

    if (!closed) gtk_widget_destroy(GTK_WIDGET(parts.window));
    g_object_unref(server);
    return 0;
}
