// The render lane: renders run one at a time in the order sent, on a thread of their own, and a
// render that a newer request of the same tab has made pointless leaves the queue unrun.
#pragma once

#include <condition_variable>
#include <cstddef>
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
        std::function<void()> run;   // on the render thread
        std::function<void()> drop;  // instead of run, on the thread that dropped it
    };

    RenderQueue();
    // Drops what still waits and ends the thread once the running render is done.
    ~RenderQueue();
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // Queues `task`. Waiting renders of its tab with a lower or equal number (or none) are
    // dropped; when a waiting render of its tab has a higher number, `task` itself is dropped.
    // A task without a tab neither drops nor is dropped.
    void push(Task task);
    // Drops every waiting render of `tab`; returns how many. A running render is not stopped.
    std::size_t cancel(double tab);

  private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> waiting_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace ovix::host
