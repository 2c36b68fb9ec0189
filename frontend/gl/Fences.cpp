/*
 * Keeps frame fences oldest first: mark() appends one after each frame, and ready() drops
 * signalled ones from the front before comparing the count with the depth.
 */
#include "frontend/gl/Fences.h"

#include <algorithm>

namespace frontend::gl {

FrameFences::FrameFences(std::size_t depth) : depth_(std::max<std::size_t>(depth, 1)) {}

FrameFences::~FrameFences() {
    for (GLsync fence : pending_) {
        glDeleteSync(fence);
    }
}

bool FrameFences::ready() {
    while (!pending_.empty()) {
        GLint status = GL_UNSIGNALED;
        glGetSynciv(pending_.front(), GL_SYNC_STATUS, 1, nullptr, &status);
        if (status != GL_SIGNALED) {
            // Fences signal in the order they were made, so nothing behind an unfinished one needs
            // asking.
            break;
        }
        glDeleteSync(pending_.front());
        pending_.pop_front();
    }
    return pending_.size() < depth_;
}

void FrameFences::mark() {
    if (GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) {
        pending_.push_back(fence);
    }
    // The fence is signalled only once the GPU has seen it.
    glFlush();
}

} // namespace frontend::gl
