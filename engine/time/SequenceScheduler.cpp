#include "engine/time/SequenceScheduler.h"

#include "engine/io/Log.h"

#include <algorithm>
#include <exception>

namespace eng {

using detail::endOfWait;
using detail::kTimeEpsilon;

SequenceScheduler::SequenceScheduler(const Clock& clock) : clock_(clock) {
    records_.emplace_back(); // record 0 means "not started"
}

SequenceScheduler::~SequenceScheduler() {
    endAll();
}

void SequenceScheduler::endAll() {
    for (std::uint32_t i = 1; i < records_.size(); ++i) {
        finish(i);
    }
}

void SequenceScheduler::start(SequenceOwner& owner, Sequence sequence) {
    Sequence::HandleType h = sequence.release();
    if (!h) {
        return;
    }
    std::uint32_t id;
    if (!freeRecords_.empty()) {
        id = freeRecords_.back();
        freeRecords_.pop_back();
    } else {
        id = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
        reserve(0);
    }
    Record& r = records_[id];
    r.handle = h;
    r.owner = &owner;
    r.kind = WaitKind::None;
    r.inUse = true;
    r.running = false;
    r.cancelled = false;
    h.promise().record = id;
    h.promise().scheduler = this;
    r.ownerPrev = owner.lastSequence_;
    r.ownerNext = kNoRecord;
    if (owner.lastSequence_ == kNoRecord) {
        owner.firstSequence_ = id;
    } else {
        records_[owner.lastSequence_].ownerNext = id;
    }
    owner.lastSequence_ = id;
    ++live_;
    resume(id);
}

void SequenceScheduler::reserve(std::size_t ahead) {
    // The wait lists hold each record at most once: room for all of them, made whenever the
    // records grow, means a wait never grows its list. The two lists that a resume pass walks
    // (due_, endOfFrameSwap_) are sized when their pass starts instead.
    records_.reserve(live_ + 1 + ahead);
    const std::size_t n = records_.capacity();
    nextFrame_.reserve(n);
    endOfFrame_.reserve(n);
    gameTimers_.reserve(n);
    realTimers_.reserve(n);
    freeRecords_.reserve(n);
}

void SequenceScheduler::resume(std::uint32_t id) {
    Sequence::HandleType h = records_[id].handle;
    records_[id].running = true;
    records_[id].kind = WaitKind::None;
    h.resume();
    Record& r = records_[id]; // records_ may have grown during the step
    r.running = false;
    if (h.promise().error) {
        std::exception_ptr error = h.promise().error;
        h.promise().error = nullptr;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::error("timed sequence of " + r.owner->describeSequenceOwner() +
                       " failed: " + e.what());
        }
        finish(id);
        return;
    }
    if (h.done() || r.cancelled || r.kind == WaitKind::None) {
        finish(id);
    }
}

void SequenceScheduler::finish(std::uint32_t id) {
    Record& r = records_[id];
    if (!r.inUse) {
        return;
    }
    unlinkWait(id);
    // The owner's memory outlives its records (its sequences end before it is freed), also
    // once its handles are dead.
    SequenceOwner* owner = r.owner;
    if (r.ownerPrev != kNoRecord) {
        records_[r.ownerPrev].ownerNext = r.ownerNext;
    } else if (owner) {
        owner->firstSequence_ = r.ownerNext;
    }
    if (r.ownerNext != kNoRecord) {
        records_[r.ownerNext].ownerPrev = r.ownerPrev;
    } else if (owner) {
        owner->lastSequence_ = r.ownerPrev;
    }
    Sequence::HandleType h = r.handle;
    r = Record{{}, nullptr, r.generation + 1};
    freeRecords_.push_back(id);
    --live_;
    if (h) {
        h.destroy();
    }
}

void SequenceScheduler::stop(SequenceOwner& owner) {
    // A running one (it switched its own object off) is only marked: it ends when its step
    // returns. The others end now and leave the owner's list.
    for (std::uint32_t id = owner.firstSequence_; id != kNoRecord; id = records_[id].ownerNext) {
        if (records_[id].running) {
            records_[id].cancelled = true;
        }
    }
    for (std::uint32_t id = owner.firstSequence_; id != kNoRecord;) {
        if (records_[id].running) {
            id = records_[id].ownerNext;
            continue;
        }
        // Ending one may end others (a step's locals go): start again from the front.
        finish(id);
        id = owner.firstSequence_;
    }
}

namespace {
// Heap order for timed waits: the earliest wake (then the earliest begun) on top.
constexpr auto laterWake = [](const auto& a, const auto& b) { return a.wakeAt > b.wakeAt; };
} // namespace

void SequenceScheduler::suspend(std::uint32_t id, WaitKind kind, double seconds) {
    Record& r = records_[id];
    r.kind = kind;
    r.suspendFrame = clock_.frameCount;
    switch (kind) {
    case WaitKind::GameTime:
        r.wakeAt = endOfWait(clock_.time, seconds);
        break;
    case WaitKind::RealTime:
        r.wakeAt = endOfWait(clock_.realTime, seconds);
        break;
    default:
        r.wakeAt = 0;
        break;
    }
    if (r.cancelled) {
        return;
    }
    Waiting w{id, r.generation};
    if (kind == WaitKind::EndOfFrame) {
        endOfFrame_.push_back(w);
        return;
    }
    linkWait(id);
    if (kind == WaitKind::NextFrame) {
        nextFrame_.push_back(w);
    } else {
        std::vector<Timed>& heap = kind == WaitKind::GameTime ? gameTimers_ : realTimers_;
        heap.push_back(Timed{r.wakeAt, w});
        std::push_heap(heap.begin(), heap.end(), laterWake);
    }
}

// The order of waits is the order one list of them would have, rebuilt in each
// pass: a wait made while a sequence is resumed takes that sequence's place (in
// the order made), any other wait goes to the end. Places are labels, so that
// due waits sort by them; a label between two neighbours halves their gap, and
// when no gap is left every label is given out again (rare: it takes dozens of
// waits made at one place in a row).
void SequenceScheduler::linkWait(std::uint32_t id) {
    constexpr std::uint64_t kSpacing = std::uint64_t{1} << 32;
    Record& r = records_[id];
    const std::uint32_t after = inResumePass_ ? resumeAnchor_ : waitTail_;
    const std::uint32_t before = after == kNoRecord ? waitHead_ : records_[after].next;
    const std::uint64_t low = after == kNoRecord ? 0 : records_[after].label;
    if (before == kNoRecord) {
        if (low > UINT64_MAX - kSpacing) {
            relabelWaits();
            return linkWait(id);
        }
        r.label = low + kSpacing;
    } else {
        const std::uint64_t high = records_[before].label;
        if (high - low < 2) {
            relabelWaits();
            return linkWait(id);
        }
        r.label = low + (high - low) / 2;
    }
    r.prev = after;
    r.next = before;
    r.linked = true;
    (after == kNoRecord ? waitHead_ : records_[after].next) = id;
    (before == kNoRecord ? waitTail_ : records_[before].prev) = id;
    if (inResumePass_) {
        resumeAnchor_ = id;
    }
}

void SequenceScheduler::unlinkWait(std::uint32_t id) {
    Record& r = records_[id];
    if (!r.linked) {
        return;
    }
    if (resumeAnchor_ == id) {
        resumeAnchor_ = r.prev;
    }
    (r.prev == kNoRecord ? waitHead_ : records_[r.prev].next) = r.next;
    (r.next == kNoRecord ? waitTail_ : records_[r.next].prev) = r.prev;
    r.prev = r.next = kNoRecord;
    r.linked = false;
}

void SequenceScheduler::relabelWaits() {
    constexpr std::uint64_t kSpacing = std::uint64_t{1} << 32;
    std::uint64_t label = 0;
    for (std::uint32_t id = waitHead_; id != kNoRecord; id = records_[id].next) {
        label += kSpacing;
        records_[id].label = label;
    }
}

// Moves the waits on `heap` that are over at `now` to due_ (dropping those of
// sequences that ended meanwhile).
void SequenceScheduler::takeDueTimers(std::vector<Timed>& heap, double now) {
    while (!heap.empty() && now + kTimeEpsilon >= heap.front().wakeAt) {
        std::pop_heap(heap.begin(), heap.end(), laterWake);
        const Waiting w = heap.back().wait;
        heap.pop_back();
        const Record& r = records_[w.record];
        if (r.generation == w.generation && r.linked) {
            due_.push_back(Due{r.label, w});
        }
    }
}

// The waits over at this point of the frame, resumed in the order of waits.
// Waits made while resuming are looked at in the next frame.
void SequenceScheduler::resumeDue() {
    const auto overAt = [](const std::vector<Timed>& heap, double now) {
        return !heap.empty() && now + kTimeEpsilon >= heap.front().wakeAt;
    };
    if (nextFrame_.empty() && !overAt(gameTimers_, clock_.time) &&
        !overAt(realTimers_, clock_.realTime)) {
        return; // nothing is over: most frames
    }
    due_.clear();
    due_.reserve(records_.capacity());
    std::erase_if(nextFrame_, [&](const Waiting& w) {
        const Record& r = records_[w.record];
        if (r.generation != w.generation || !r.linked) {
            return true; // ended or cancelled meanwhile
        }
        if (clock_.frameCount > r.suspendFrame) {
            due_.push_back(Due{r.label, w});
            return true;
        }
        return false;
    });
    takeDueTimers(gameTimers_, clock_.time);
    takeDueTimers(realTimers_, clock_.realTime);
    if (due_.empty()) {
        return;
    }
    std::sort(due_.begin(), due_.end(),
              [](const Due& a, const Due& b) { return a.order < b.order; });
    inResumePass_ = true;
    for (const Due& d : due_) {
        Record& r = records_[d.wait.record];
        if (r.inUse && r.generation == d.wait.generation && !r.cancelled && r.linked) {
            resumeAnchor_ = r.prev;
            unlinkWait(d.wait.record);
            resume(d.wait.record);
        }
    }
    inResumePass_ = false;
    resumeAnchor_ = kNoRecord;
    due_.clear();
}

void SequenceScheduler::resumeEndOfFrame() {
    if (endOfFrame_.empty()) {
        return;
    }
    endOfFrameSwap_.clear();
    endOfFrameSwap_.reserve(endOfFrame_.capacity());
    std::swap(endOfFrame_, endOfFrameSwap_);
    // The waits present when this pass began; waits made during the pass land in
    // endOfFrame_ and are looked at next time.
    for (const Waiting& w : endOfFrameSwap_) {
        const Record& r = records_[w.record];
        if (r.inUse && r.generation == w.generation && !r.cancelled) {
            resume(w.record);
        }
    }
    endOfFrameSwap_.clear();
}

} // namespace eng
