/*
 * Judges paths by their text alone, without touching the disk, and returns the first problem
 * found.
 */
#include "engine/io/ContentPaths.h"

#include <algorithm>

namespace eng {

std::string contentPathProblem(std::string_view path) {
    if (path.empty()) {
        return "an empty path";
    }
    // A string_view can carry a NUL, but a C file call would stop reading the name there.
    if (path.find('\0') != std::string_view::npos) {
        return "a NUL character";
    }
    if (path.front() == '/') {
        return "an absolute path";
    }
    if (path.back() == '/') {
        return "a trailing '/'";
    }
    for (std::size_t start = 0; start <= path.size();) {
        // With no further '/', min turns npos into the path's end, so the last step is checked
        // too. Only a whole step counts: "a/../b" is refused, "a..b" passes.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view step = path.substr(start, end - start);
        if (step.empty()) {
            return "an empty step ('//')";
        }
        if (step == "..") {
            return "a '..' step out of the content directory";
        }
        start = end + 1;
    }
    return {};
}

std::string objectPathProblem(std::string_view path) {
    if (path.empty()) {
        return "an empty path";
    }
    if (path.front() == '/') {
        return "a leading '/'";
    }
    if (path.back() == '/') {
        return "a trailing '/'";
    }
    if (path.find("//") != std::string_view::npos) {
        return "an empty name ('//')";
    }
    return {};
}

} // namespace eng
