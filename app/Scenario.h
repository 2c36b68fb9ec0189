// The scenario interpreter: one command per line, driving the real game
// headless (the command set is in DESIGN section 6). Modules add their own
// commands and expectations.
#pragma once

#include "app/Runtime.h"
#include "engine/math/Math.h"

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace eng {
class GameObject;
}

namespace app {

using Args = std::vector<std::string>;

// Splits a line like a shell: blanks separate, double quotes group, '#' outside
// quotes starts a comment. Throws std::invalid_argument for an open quote.
Args splitLine(const std::string& line);

// An error in the script or the content (exit 2).
class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An expectation that did not hold (exit 1); commands throw it when the object they act on is
// missing or cannot take the action.
class ExpectationFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The outcome of an expectation: holds, or what was expected and what was found.
struct Check {
    bool ok = true;
    std::string expected;
    std::string got;
    static Check pass() { return {}; }
    static Check fail(std::string expected, std::string got) {
        return {false, std::move(expected), std::move(got)};
    }
};

class ScenarioInterpreter {
public:
    using Command = std::function<void(ScenarioInterpreter&, const Args&)>;
    using Expectation = std::function<Check(ScenarioInterpreter&, const Args&)>;

    ScenarioInterpreter(Runtime& runtime, std::string file);

    // `name` is the first word of a command line ("ads"), or the word after "expect" ("ad").
    void addCommand(const std::string& name, Command fn);
    void addExpectation(const std::string& name, Expectation fn);

    // Runs the script; prints the first failure to `err`. Returns the exit code.
    int run(std::istream& script, std::ostream& err);
    // Evaluates one "expect ..." line against the game as it stands, running no frames (the
    // browser page's checks). A ScenarioError for a line that is not a known expectation.
    Check expectLine(const std::string& line);

    Runtime& runtime() { return runtime_; }
    eng::Engine& engine() { return runtime_.engine(); }
    // Runs frames; a content error during them is a script error.
    void runFrames(long n);
    // A script runs at most this many frames per command (`frames`, `run`, `until`).
    static constexpr long kMaxFrames = 100'000'000;
    // The smallest number of frames of dt covering `seconds`; a script error beyond kMaxFrames.
    long framesFor(double seconds) const;

    [[noreturn]] static void error(const std::string& message) { throw ScenarioError(message); }
    static void needArgs(const Args& a, std::size_t min, std::size_t max, const char* usage);
    static bool parseBool(const std::string& s);
    static double parseNumber(const std::string& s);
    static long parseInt(const std::string& s);
    // The object at PATH (active or not) or nullptr.
    eng::GameObject* findObject(const std::string& path);
    eng::GameObject& requireObject(const std::string& path);

    // The log lines `expect log` has not read yet start at this index of eng::Log::lines().
    std::size_t firstUnreadLogLine() const;
    // Lines up to and including this index of eng::Log::lines() count as read.
    void markLogRead(std::size_t index);
    void markLogReadToEnd();

    // Where the `mouse` commands last put the window's mouse (drawable pixels).
    eng::Vec2& mouseAt() { return mouseAt_; }

private:
    void execute(const Args& a);
    Check evaluate(const Args& a); // a[0] is the expectation name

    Runtime& runtime_;
    std::string file_;
    std::map<std::string, Command> commands_;
    std::map<std::string, Expectation> expectations_;
    // The capture's line number (see eng::Log::firstLineNumber) of the first unread line.
    std::uint64_t logCursor_ = 0;
    eng::Vec2 mouseAt_;
};

} // namespace app
