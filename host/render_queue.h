// The render lane: renders run one at a time in the order sent, on a thread of their own, and a
// render that a newer request of the same tab has made pointless leaves the queue unrun. The
// running render is abandoned too (through its cancel flag) when such a request comes or when it
// runs past the time limit, so the next tab's page is not stuck behind it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "command_args.h"

namespace ovix::host {

// Which tab a render is for and its request number within that tab, when the page says so.
struct RenderKey {
    std::optional<double> tab;
    std::optional<double> seq;
};

// The `tab` and `seq` arguments when they are numbers; anything else is left out here and
// rejected by the command when it runs.
RenderKey render_key(const ArgObject& args);

class RenderQueue {
  public:
    struct Task {
        RenderKey key;
        // On the render thread; it should return soon once `cancel` is set (which also wakes
        // a `cancel.wait(false)`).
        std::function<void(const std::atomic<bool>& cancel)> run;
        std::function<void()> drop;  // instead of run, on the thread that dropped it
    };

    // Longer than any page a person reads takes (an 8 MB article renders in under a second).
    static constexpr std::chrono::milliseconds kTimeLimit{20000};

    explicit RenderQueue(std::chrono::milliseconds time_limit = kTimeLimit);
    // Drops what still waits, cancels the running render and ends the threads once it is done.
    ~RenderQueue();
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // Queues `task`. Renders of its tab with a lower or equal number (or none) are dropped if
    // they wait and cancelled if they run; when a waiting render of its tab has a higher number,
    // `task` itself is dropped. A task without a tab neither drops nor is dropped.
    void push(Task task);
    // Drops every waiting render of `tab` and cancels its running one; returns how many were
    // dropped.
    std::size_t cancel(double tab);

  private:
    void work();
    void watch();
    void cancel_running();  // with the mutex held

    std::mutex mutex_;
    std::condition_variable wake_;        // the worker: something waits, or stopping
    std::condition_variable watch_wake_;  // the watchdog: a render started or ended, or stopping
    std::deque<Task> waiting_;
    bool stopping_ = false;
    // The running render: its key, when it started, and how many renders started before it.
    std::optional<RenderKey> running_;
    std::chrono::steady_clock::time_point running_since_;
    std::uint64_t started_ = 0;
    std::atomic<bool> cancel_running_{false};
    const std::chrono::milliseconds time_limit_;
    std::thread worker_;
    std::thread watchdog_;
};

}  // namespace ovix::host
