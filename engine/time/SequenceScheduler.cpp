// The sequence scheduler: timed sequences owned by components, their waits and resumes.

#include "engine/core/EngineInternal.h"

#include <algorithm>

namespace eng {

using namespace detail;

void Engine::startSequence(Component& owner, Sequence sequence) {
    Sequence::HandleType h = sequence.release();
    if (!h) {
        return;
    }
    if (owner.destroyed_ || !owner.object_->activeInHierarchy()) {
        Log::error("a timed sequence cannot start on " + owner.describe() +
                   ": the object is inactive");
        h.destroy();
        return;
    }
    std::uint32_t id;
    if (!freeRecords_.empty()) {
        id = freeRecords_.back();
        freeRecords_.pop_back();
    } else {
        id = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
    }
    SeqRecord& r = records_[id];
    r.handle = h;
    r.owner = Handle<Component>(owner);
    r.ownerRaw = &owner;
    r.kind = WaitKind::None;
    r.inUse = true;
    r.running = false;
    r.cancelled = false;
    h.promise().record = id;
    h.promise().engine = this;
    owner.sequences_.push_back(id);
    ++liveSequences_;
    resume(id);
}

void Engine::resume(std::uint32_t id) {
    Sequence::HandleType h = records_[id].handle;
    records_[id].running = true;
    records_[id].kind = WaitKind::None;
    h.resume();
    SeqRecord& r = records_[id]; // records_ may have grown during the step
    r.running = false;
    if (h.promise().error) {
        std::exception_ptr error = h.promise().error;
        h.promise().error = nullptr;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Component* owner = r.owner.get();
            Log::error("timed sequence of " +
                       (owner ? owner->describe() : std::string("a destroyed component")) +
                       " failed: " + e.what());
        }
        finishRecord(id);
        return;
    }
    if (h.done() || r.cancelled || r.kind == WaitKind::None) {
        finishRecord(id);
    }
}

void Engine::finishRecord(std::uint32_t id) {
    SeqRecord& r = records_[id];
    if (!r.inUse) {
        return;
    }
    if (Component* owner = r.owner.get()) {
        std::erase(owner->sequences_, id);
    } else if (r.ownerRaw && r.ownerRaw->handlesValid()) {
        std::erase(r.ownerRaw->sequences_, id);
    }
    Sequence::HandleType h = r.handle;
    r = SeqRecord{{}, {}, nullptr, r.generation + 1};
    freeRecords_.push_back(id);
    --liveSequences_;
    if (h) {
        h.destroy();
    }
}

void Engine::stopSequences(Component& owner) {
    if (owner.sequences_.empty()) {
        return;
    }
    auto ids = owner.sequences_;
    for (std::uint32_t id : ids) {
        SeqRecord& r = records_[id];
        if (r.inUse && r.running) {
            r.cancelled = true;
        }
    }
    for (std::uint32_t id : ids) {
        if (records_[id].inUse && !records_[id].running) {
            finishRecord(id);
        }
    }
    std::erase_if(owner.sequences_,
                  [&](std::uint32_t id) { return !records_[id].inUse || !records_[id].running; });
}

void Engine::suspendSequence(std::uint32_t id, WaitKind kind, double seconds) {
    SeqRecord& r = records_[id];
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
    } else {
        waiting_.push_back(w);
    }
}

void Engine::resumeDue(std::vector<Waiting>& queue, bool endOfFrame) {
    if (queue.empty()) {
        return;
    }
    std::vector<Waiting>& swap = endOfFrame ? endOfFrameSwap_ : waitingSwap_;
    swap.clear();
    std::swap(queue, swap);
    // `swap` holds the waits present when this pass began; waits made during
    // the pass land in `queue` and are looked at next time.
    for (std::size_t i = 0; i < swap.size(); ++i) {
        Waiting w = swap[i];
        SeqRecord& r = records_[w.record];
        if (!r.inUse || r.generation != w.generation || r.cancelled) {
            continue;
        }
        bool due = false;
        switch (r.kind) {
        case WaitKind::NextFrame:
            due = clock_.frameCount > r.suspendFrame;
            break;
        case WaitKind::GameTime:
            due = clock_.time + kTimeEpsilon >= r.wakeAt;
            break;
        case WaitKind::RealTime:
            due = clock_.realTime + kTimeEpsilon >= r.wakeAt;
            break;
        case WaitKind::EndOfFrame:
            due = true;
            break;
        case WaitKind::None:
            break;
        }
        if (due) {
            resume(w.record);
        } else {
            queue.push_back(w);
        }
    }
    swap.clear();
}

std::size_t Engine::runningSequenceCount() const {
    return liveSequences_;
}

} // namespace eng
