/*
 * Runs render tasks one at a time on a worker thread, while a watchdog thread cancels a render
 * that outlasts the time limit. push and cancel edit the waiting line under one mutex, and the
 * worker takes tasks from its front. A running task is only asked to stop, through a flag passed
 * to its run function; a waiting one is removed and its drop is called instead.
 */
#include "render_queue.h"

#include <utility>
#include <vector>

namespace ovix::host {
namespace {

std::optional<double> number_arg(const ArgObject& args, std::string_view name) {
    auto it = args.find(name);
    if (it == args.end() || it->second.kind != ArgValue::Kind::Number) return std::nullopt;
    return it->second.number;
}

// True when `waiting` is no longer wanted once `newer` has been asked for.
bool superseded_by(const RenderKey& waiting, const RenderKey& newer) {
    // Without both numbers the order is unknown, and the newer request wins. An equal number is
    // replaced too.
    if (!waiting.seq || !newer.seq) return true;
    return *waiting.seq <= *newer.seq;
}

// Called with the mutex released, so a drop may call back into the queue without deadlock.
void drop_all(std::vector<RenderQueue::Task>& dropped) {
    for (RenderQueue::Task& task : dropped) task.drop();
}

}  // namespace

RenderKey render_key(const ArgObject& args) {
    return {number_arg(args, "tab"), number_arg(args, "seq")};
}

// Both threads start here, so the members they use must be declared before them.
RenderQueue::RenderQueue(std::chrono::milliseconds time_limit)
    : time_limit_(time_limit), worker_([this] { work(); }), watchdog_([this] { watch(); }) {}

RenderQueue::~RenderQueue() {
    std::vector<Task> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        cancel_running();
        for (Task& task : waiting_) dropped.push_back(std::move(task));
        waiting_.clear();
    }
    wake_.notify_all();
    watch_wake_.notify_all();
    drop_all(dropped);
    // A render still in progress delays this until its run returns.
    worker_.join();
    watchdog_.join();
}

void RenderQueue::push(Task task) {
    std::vector<Task> dropped;
    {
        std::lock_guard lock(mutex_);
        // With seq 5 waiting for a tab, a push of 7 drops the 5 and joins the end of the line,
        // while a push of 4 is itself dropped. Tasks without a tab replace nothing.
        if (task.key.tab) {
            bool stale = false;
            std::deque<Task> kept;
            for (Task& waiting : waiting_) {
                if (waiting.key.tab != task.key.tab) {
                    kept.push_back(std::move(waiting));
                } else if (superseded_by(waiting.key, task.key)) {
                    dropped.push_back(std::move(waiting));
                } else {
                    stale = true;
                    kept.push_back(std::move(waiting));
                }
            }
            waiting_ = std::move(kept);
            if (running_ && running_->tab == task.key.tab && superseded_by(*running_, task.key))
                cancel_running();
            if (stale) {
                dropped.push_back(std::move(task));
            } else {
                waiting_.push_back(std::move(task));
            }
        } else {
            waiting_.push_back(std::move(task));
        }
    }
    wake_.notify_one();
    drop_all(dropped);
}

std::size_t RenderQueue::cancel(double tab) {
    std::vector<Task> dropped;
    {
        std::lock_guard lock(mutex_);
        std::deque<Task> kept;
        for (Task& waiting : waiting_) {
            if (waiting.key.tab == tab) {
                dropped.push_back(std::move(waiting));
            } else {
                kept.push_back(std::move(waiting));
            }
        }
        waiting_ = std::move(kept);
        if (running_ && running_->tab == tab) cancel_running();
    }
    drop_all(dropped);
    // Counts the waiting tasks removed, not a running one.
    return dropped.size();
}

// Called with mutex_ held, so the flag cannot hit a render that starts later.
void RenderQueue::cancel_running() {
    cancel_running_ = true;
    cancel_running_.notify_all();
}

void RenderQueue::work() {
    while (true) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            // Empty here means the queue is stopping.
            if (waiting_.empty()) return;
            task = std::move(waiting_.front());
            waiting_.pop_front();
            running_ = task.key;
            running_since_ = std::chrono::steady_clock::now();
            ++started_;
            // Cleared in the same locked step that names the new render, so an earlier cancel does
            // not carry over.
            cancel_running_ = false;
        }
        watch_wake_.notify_all();
        task.run(cancel_running_);
        {
            std::lock_guard lock(mutex_);
            running_.reset();
        }
        watch_wake_.notify_all();
    }
}

void RenderQueue::watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!running_) {
            watch_wake_.wait(lock);
            continue;
        }
        const std::uint64_t render = started_;
        // The count tells renders apart: if number 4 ends and 5 starts before this thread wakes,
        // the wait still ends and 5 gets its own deadline.
        const auto moved_on = [&] { return stopping_ || !running_ || started_ != render; };
        if (watch_wake_.wait_until(lock, running_since_ + time_limit_, moved_on)) continue;
        cancel_running();
        // Waits for the cancelled render to end, so that its passed deadline does not make this
        // loop spin.
        watch_wake_.wait(lock, moved_on);
    }
}

}  // namespace ovix::host
