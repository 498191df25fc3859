/*
 * Checks in which order a render queue runs, drops and cancels its tasks. The tasks come from a
 * recorder whose callbacks append to one list of events, guarded by a mutex because the test and
 * the queue's worker both write to it. Most tests keep the worker busy with a first task, wait
 * until it has started, push more tasks, and compare the whole list at the end. Without that first
 * wait the worker might not have taken the task yet, and the later pushes could find it still
 * waiting.
 */
#include "render_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace ovix::host {
namespace {

// Records what became of each render; the first one can hold the worker until released.
class Recorder {
  public:
    RenderQueue::Task task(std::string name, RenderKey key, bool hold = false) {
        // The task ignores its cancel flag, so a held render ends with "ran" even after a newer
        // request of its tab has come in. Only held tasks note that they started.
        return {key,
                [this, name, hold](const std::atomic<bool>&) {
                    if (hold) {
                        note("started " + name);
                        std::unique_lock lock(mutex_);
                        // The condition is checked under the lock, so a release that comes before
                        // the wait is not lost and a stray wake-up does no harm.
                        released_.wait(lock, [this] { return release_; });
                    }
                    note("ran " + name);
                },
                [this, name] { note("dropped " + name); }};
    }
    // A render that runs until it is cancelled.
    RenderQueue::Task endless(std::string name, RenderKey key) {
        return {key,
                [this, name](const std::atomic<bool>& cancel) {
                    note("started " + name);
                    // Sleeps until the flag is no longer false. The queue has to notify the flag
                    // after setting it; a bare store could leave this thread asleep.
                    cancel.wait(false);
                    note("cancelled " + name);
                },
                [this, name] { note("dropped " + name); }};
    }
    void release() {
        std::lock_guard lock(mutex_);
        release_ = true;
        released_.notify_all();
    }
    // Returns a copy of the events once there are at least this many. There is no time limit, so
    // an event that never comes shows as a hanging test and not as a failed one.
    std::vector<std::string> wait_for(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return events_.size() >= count; });
        return events_;
    }

  private:
    void note(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable released_, changed_;
    bool release_ = false;
    std::vector<std::string> events_;
};

// Without a tab the render belongs to no group; without a number it counts as the newest of its
// tab.
RenderKey key(std::optional<double> tab, std::optional<double> seq = std::nullopt) {
    return {tab, seq};
}

TEST(RenderQueue, NewerRequestsOfATabDropTheWaitingOnes) {
    RenderQueue queue;
    Recorder r;
    queue.push(r.task("busy", key(1, 1), /*hold=*/true));
    r.wait_for(1);
    queue.push(r.task("a2", key(1, 2)));
    queue.push(r.task("untagged", key(std::nullopt)));
    queue.push(r.task("b1", key(2, 1)));
    queue.push(r.task("a3", key(1, 3)));       // drops a2; the running render of tab 1 goes on
    queue.push(r.task("a2-late", key(1, 2)));  // older than the waiting a3: dropped at once
    queue.push(r.task("b", key(2)));           // no number: newer than every waiting one
    r.release();
    // The drops are noted while the pushes are made, before the release, so they come ahead of
    // "ran busy". What is left runs in the order it was pushed: untagged, a3, b.
    EXPECT_EQ(r.wait_for(8), (std::vector<std::string>{"started busy", "dropped a2",
                                                       "dropped a2-late", "dropped b1", "ran busy",
                                                       "ran untagged", "ran a3", "ran b"}));
}

TEST(RenderQueue, CancelDropsOnlyTheWaitingRendersOfThatTab) {
    RenderQueue queue;
    Recorder r;
    queue.push(r.task("busy", key(1, 1), /*hold=*/true));
    r.wait_for(1);
    queue.push(r.task("a2", key(1, 2)));
    queue.push(r.task("b1", key(2, 1)));
    queue.push(r.task("untagged", key(std::nullopt)));
    // The count covers waiting renders only. The busy one is also of tab 1 but is not counted, and
    // tab 3 has nothing waiting.
    EXPECT_EQ(queue.cancel(1), 1u);
    EXPECT_EQ(queue.cancel(3), 0u);
    r.release();
    EXPECT_EQ(r.wait_for(5), (std::vector<std::string>{"started busy", "dropped a2", "ran busy",
                                                       "ran b1", "ran untagged"}));
}

// With equal numbers the later push wins, so only a strictly lower number is treated as late.
TEST(RenderQueue, EqualNumbersCountAsARepeat) {
    RenderQueue queue;
    Recorder r;
    queue.push(r.task("busy", key(std::nullopt), /*hold=*/true));
    r.wait_for(1);
    queue.push(r.task("first", key(5, 7)));
    queue.push(r.task("again", key(5, 7)));
    r.release();
    EXPECT_EQ(r.wait_for(4),
              (std::vector<std::string>{"started busy", "dropped first", "ran busy", "ran again"}));
}

TEST(RenderQueue, ANewerRequestOfItsTabCancelsTheRunningRender) {
    RenderQueue queue;
    Recorder r;
    queue.push(r.endless("a1", key(1, 1)));
    r.wait_for(1);
    queue.push(r.task("b1", key(2, 1)));  // another tab: a1 goes on
    queue.push(r.task("a0", key(1, 0)));  // older than a1: a1 goes on, a0 waits
    queue.push(r.task("a2", key(1, 2)));  // drops a0 and cancels a1
    // Five events are due: a1 starts and is cancelled, a0 is dropped, b1 and a2 run. Sorting the
    // second and third by name puts "cancelled a1" before "dropped a0", whichever came first.
    std::vector<std::string> events = r.wait_for(5);
    // The drop and the cancel happen on two threads, in either order.
    std::sort(events.begin() + 1, events.begin() + 3);
    EXPECT_EQ(events, (std::vector<std::string>{"started a1", "cancelled a1", "dropped a0",
                                                "ran b1", "ran a2"}));
}

TEST(RenderQueue, CancelAndTheTimeLimitStopTheRunningRender) {
    {
        RenderQueue queue;
        Recorder r;
        queue.push(r.endless("a1", key(1, 1)));
        r.wait_for(1);
        EXPECT_EQ(queue.cancel(2), 0u);
        // Returns 0 although it stops a1, because a running render is not part of the count. That
        // b1 runs afterwards shows that the worker is free again.
        EXPECT_EQ(queue.cancel(1), 0u);
        queue.push(r.task("b1", key(2, 1)));
        EXPECT_EQ(r.wait_for(3),
                  (std::vector<std::string>{"started a1", "cancelled a1", "ran b1"}));
    }
    // With a limit of one millisecond the queue itself ends the endless renders. The untagged one
    // shows this best: it has no tab by which a newer request or a cancel could reach it.
    RenderQueue queue(std::chrono::milliseconds(1));
    Recorder r;
    queue.push(r.endless("a1", key(1, 1)));
    queue.push(r.endless("untagged", key(std::nullopt)));
    queue.push(r.task("b1", key(2, 1)));
    EXPECT_EQ(r.wait_for(5),
              (std::vector<std::string>{"started a1", "cancelled a1", "started untagged",
                                        "cancelled untagged", "ran b1"}));
}

TEST(RenderQueue, RenderKeyReadsOnlyNumbers) {
    ArgObject args{{"tab", ArgValue::from_number(3)}, {"seq", ArgValue::from_number(12)}};
    RenderKey k = render_key(args);
    EXPECT_EQ(k.tab, 3);
    EXPECT_EQ(k.seq, 12);
    // The string "3" is not converted and null counts as absent, so such a render is queued
    // without a tab or a number.
    k = render_key(ArgObject{{"tab", ArgValue::from_string("3")}, {"seq", ArgValue::null()}});
    EXPECT_EQ(k.tab, std::nullopt);
    EXPECT_EQ(k.seq, std::nullopt);
}

}  // namespace
}  // namespace ovix::host
