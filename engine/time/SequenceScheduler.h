// The sequence scheduler: the timed sequences of one engine, their records, waits and resumes.
// The engine owns one and calls it at two points of the frame: resumeDue() after the update
// callbacks (one-frame, game-time and real-time waits that are over), resumeEndOfFrame()
// after the GUI pass. It knows its owners only as SequenceOwners and reads the engine's clock.
//
// Records: a sequence is a record (slot, generation) from start to end; slots are reused, a
// wait names its record and generation, so a wait of a sequence that ended is dropped.
// Timed waits sit on heaps by wake time, one-frame waits on a list; due waits resume in the
// order one list of waits would have (linkWait: a wait made while a sequence resumes takes
// its place, others go to the end), so the order does not depend on the kind of wait.
// Allocation: the wait lists hold every record at most once and are sized with the records
// (reserve), so a wait never grows a list; the coroutine frames come from Sequence.h's pool.
#pragma once

#include "engine/time/Clock.h"
#include "engine/time/Sequence.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class SequenceScheduler;

// What timed sequences belong to (a component): its sequences, oldest first, are a list
// through the scheduler's records.
class SequenceOwner {
public:
    SequenceOwner() = default;
    SequenceOwner(const SequenceOwner&) = delete;
    SequenceOwner& operator=(const SequenceOwner&) = delete;

protected:
    ~SequenceOwner() = default;

private:
    friend class SequenceScheduler;
    // Named in the log when a step fails; also asked after the owner was destroyed inside
    // the step (its memory lasts until the end of the frame).
    virtual std::string describeSequenceOwner() const = 0;
    std::uint32_t firstSequence_ = UINT32_MAX, lastSequence_ = UINT32_MAX;
};

class SequenceScheduler {
public:
    explicit SequenceScheduler(const Clock& clock);
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    // Runs the sequence's first step now; it then belongs to `owner` until it ends or
    // stop(owner) ends it.
    void start(SequenceOwner& owner, Sequence sequence);
    // Ends the owner's sequences with no further steps. One that is running (it switched its
    // own object off) ends when its step returns.
    void stop(SequenceOwner& owner);
    // Resumes the one-frame, game-time and real-time waits that are over, in the order of
    // waits; waits made meanwhile are looked at in the next frame.
    void resumeDue();
    // Resumes the end-of-frame waits made before this call.
    void resumeEndOfFrame();
    // Ends every sequence still running (their coroutines' locals go now).
    void endAll();

    // Room for `ahead` more sequences than run now, and in every wait list for all records.
    void reserve(std::size_t ahead);
    static constexpr std::size_t kAhead = 64;

    // Sequences started and not ended yet.
    std::size_t runningCount() const { return live_; }

private:
    friend void detail::suspendSequence(Sequence::HandleType h, WaitKind kind, double seconds);
    static constexpr std::uint32_t kNoRecord = UINT32_MAX;

    struct Record {
        Sequence::HandleType handle;
        SequenceOwner* owner = nullptr;
        std::uint32_t generation = 1;
        WaitKind kind = WaitKind::None;
        double wakeAt = 0;
        std::uint64_t suspendFrame = 0;
        bool inUse = false;
        bool running = false;
        bool cancelled = false;
        // Place in the order of waits (see linkWait).
        bool linked = false;
        std::uint32_t prev = kNoRecord, next = kNoRecord;
        std::uint64_t label = 0;
        // Place in its owner's list of sequences.
        std::uint32_t ownerPrev = kNoRecord, ownerNext = kNoRecord;
    };
    struct Waiting {
        std::uint32_t record;
        std::uint32_t generation;
    };
    // A timed wait: on a heap ordered by wake time, so a frame looks only at the waits that
    // are over, not at every one.
    struct Timed {
        double wakeAt;
        Waiting wait;
    };
    struct Due {
        std::uint64_t order; // the wait's label
        Waiting wait;
    };

    void suspend(std::uint32_t record, WaitKind kind, double seconds);
    void resume(std::uint32_t record);
    void finish(std::uint32_t record);
    void takeDueTimers(std::vector<Timed>& heap, double now);
    void linkWait(std::uint32_t record);
    void unlinkWait(std::uint32_t record);
    void relabelWaits();

    const Clock& clock_;
    std::vector<Record> records_;
    std::vector<std::uint32_t> freeRecords_;
    // Waits of the kinds resumed after the update callbacks: one frame, game time, real
    // time. Due ones are resumed in the order of waits: a list through the waiting records
    // (waitHead_ to waitTail_).
    std::vector<Waiting> nextFrame_;
    std::vector<Timed> gameTimers_;
    std::vector<Timed> realTimers_;
    std::vector<Due> due_;
    std::uint32_t waitHead_ = kNoRecord, waitTail_ = kNoRecord;
    bool inResumePass_ = false;
    std::uint32_t resumeAnchor_ = kNoRecord; // the place of the waits made in this resume
    std::vector<Waiting> endOfFrame_;
    std::vector<Waiting> endOfFrameSwap_;
    std::size_t live_ = 0;
};

} // namespace eng
