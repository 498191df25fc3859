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
    if (!waiting.seq || !newer.seq) return true;
    return *waiting.seq <= *newer.seq;
}

void drop_all(std::vector<RenderQueue::Task>& dropped) {
    for (RenderQueue::Task& task : dropped) task.drop();
}

}  // namespace

RenderKey render_key(const ArgObject& args) {
    return {number_arg(args, "tab"), number_arg(args, "seq")};
}

RenderQueue::RenderQueue() : worker_([this] { work(); }) {}

RenderQueue::~RenderQueue() {
    std::vector<Task> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (Task& task : waiting_) dropped.push_back(std::move(task));
        waiting_.clear();
    }
    wake_.notify_all();
    drop_all(dropped);
    worker_.join();
}

void RenderQueue::push(Task task) {
    std::vector<Task> dropped;
    {
        std::lock_guard lock(mutex_);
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
    }
    drop_all(dropped);
    return dropped.size();
}

void RenderQueue::work() {
    while (true) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (waiting_.empty()) return;
            task = std::move(waiting_.front());
            waiting_.pop_front();
        }
        task.run();
    }
}

}  // namespace ovix::host
