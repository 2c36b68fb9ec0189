/*
 * Interprets a script against a running game: each line is split into words, the first word picks
 * a handler from a table, and the handler drives the engine or throws. Failures travel as
 * exceptions up to the reading loop, which prints the first one with its line number and turns it
 * into exit code 1 for an unmet expectation or 2 for other errors. Expectation handlers report a
 * miss as a returned Check, so that `expect` can fail on it at once while `until` runs a frame and
 * asks again. Log checks share one cursor into the log capture, which moves forward as lines are
 * matched.
 */
#include "app/Scenario.h"

#include "app/scenario/Families.h"
#include "app/scenario/ScriptValues.h"
#include "engine/io/Log.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iostream>
#include <limits>

namespace app {

// Works in one pass. `have` records that a word has begun, separately from whether `cur` holds any
// characters, so that "" yields an empty argument. Quoted text joins whatever it touches: a"b c"d
// is the single word ab cd.
Args splitLine(const std::string& line) {
    Args out;
    std::string cur;
    bool inQuotes = false;
    bool have = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (inQuotes) {
            // A backslash escapes only a quote or another backslash, and only inside quotes.
            // Before other characters it stays in the text, so "a\n" gives three characters: a,
            // the backslash and n.
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                cur += line[++i];
            } else if (c == '"') {
                inQuotes = false;
            } else {
                cur += c;
            }
        } else if (c == '"') {
            inQuotes = true;
            have = true;
        } else if (c == '#') {
            // This ends the line even in the middle of a word: ab#c gives ab, which the push after
            // the loop still delivers.
            break;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (have) {
                out.push_back(cur);
                cur.clear();
                have = false;
            }
        } else {
            cur += c;
            have = true;
        }
    }
    if (inQuotes) {
        throw std::invalid_argument("a double quote is not closed");
    }
    if (have) {
        out.push_back(cur);
    }
    return out;
}

ScenarioInterpreter::ScenarioInterpreter(Runtime& runtime, std::string file)
    : runtime_(runtime), file_(std::move(file)) {
    // The families go in before the modules' commands, and a later registration replaces an
    // earlier one of the same name, so a module can override a command from a family.
    for (const scenario::Family& family : {scenario::setupFamily(), scenario::drivingFamily(),
                                           scenario::checkFamily(), scenario::viewFamily()}) {
        for (const auto& [name, fn] : family.commands) {
            addCommand(name, fn);
        }
        for (const auto& [name, fn] : family.expectations) {
            addExpectation(name, fn);
        }
    }
    for (const auto& m : runtime_.modules()) {
        m->addScenarioCommands(*this);
    }
}

void ScenarioInterpreter::addCommand(const std::string& name, Command fn) {
    commands_[name] = std::move(fn);
}

void ScenarioInterpreter::addExpectation(const std::string& name, Expectation fn) {
    expectations_[name] = std::move(fn);
}

// The limits count a[0], the name itself. `expect scene NAME` is therefore checked as 2 words,
// because expectation handlers receive the line without `expect`.
void ScenarioInterpreter::needArgs(const Args& a, std::size_t min, std::size_t max,
                                   const char* usage) {
    if (a.size() < min || a.size() > max) {
        error(std::string("usage: ") + usage);
    }
}

bool ScenarioInterpreter::parseBool(const std::string& s) {
    if (s == "true") {
        return true;
    }
    if (s == "false") {
        return false;
    }
    error("expected true or false, got \"" + s + "\"");
}

double ScenarioInterpreter::parseNumber(const std::string& s) {
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use, so the end test rejects 1.5s. An empty
    // string would pass that test and read as 0, hence its own check. The finite test turns away
    // inf, nan and overflow such as 1e999.
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(d)) {
        error("expected a number, got \"" + s + "\"");
    }
    return d;
}

long ScenarioInterpreter::parseInt(const std::string& s) {
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so a stale ERANGE would reject a good
    // number.
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || end != s.c_str() + s.size()) {
        error("expected an integer, got \"" + s + "\"");
    }
    // Every integer a script gives lands in an int (a count, a pref, an argument).
    if (errno == ERANGE || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max()) {
        error("expected an integer from -2147483648 to 2147483647, got \"" + s + "\"");
    }
    return v;
}

eng::GameObject* ScenarioInterpreter::findObject(const std::string& path) {
    return engine().findByPath(path);
}

eng::GameObject& ScenarioInterpreter::requireObject(const std::string& path) {
    eng::GameObject* go = findObject(path);
    if (!go) {
        throw ExpectationFailed("expected an object at \"" + path + "\", got none");
    }
    return *go;
}

long ScenarioInterpreter::framesFor(double seconds) const {
    const double dt = runtime_.options().dt;
    // The 1e-9 absorbs rounding in the division: a quotient of 3.0000000000000004 gives 3 frames
    // instead of 4, while 3.2 still gives 4.
    const double frames = std::ceil(seconds / dt - 1e-9);
    // Negating <= makes a NaN fail too. The test comes before the cast because converting a double
    // too large for long is undefined.
    if (!(frames <= static_cast<double>(kMaxFrames))) {
        error("expected at most " + scenario::fmt(static_cast<double>(kMaxFrames) * dt) +
              " seconds (" + std::to_string(kMaxFrames) + " frames of " + scenario::fmt(dt) +
              " s), got " + scenario::fmt(seconds));
    }
    return static_cast<long>(frames);
}

std::size_t ScenarioInterpreter::firstUnreadLogLine() const {
    // Lines that left the capture unread are gone: reading resumes at the oldest one kept.
    std::uint64_t first = eng::Log::firstLineNumber();
    // The cursor is an absolute line number, so it stays valid when old lines drop out. With the
    // cursor at 120 and the oldest kept line at 100, reading starts at index 20; with the oldest
    // at 150 it starts at 0. Comparing before subtracting keeps the unsigned difference from
    // wrapping.
    std::uint64_t unread = logCursor_ > first ? logCursor_ - first : 0;
    return static_cast<std::size_t>(std::min<std::uint64_t>(unread, eng::Log::lines().size()));
}

void ScenarioInterpreter::markLogRead(std::size_t index) {
    logCursor_ = eng::Log::firstLineNumber() + index + 1;
}

void ScenarioInterpreter::markLogReadToEnd() {
    logCursor_ = eng::Log::firstLineNumber() + eng::Log::lines().size();
}

void ScenarioInterpreter::runFrames(long n) {
    if (!runtime_.booted()) {
        error("frames run only after boot");
    }
    for (long i = 0; i < n; ++i) {
        runtime_.frame();
        // Asked after each frame, so the run stops at the frame whose load failed and not at the
        // end of the batch.
        if (auto e = engine().takeLoadError()) {
            error("content error: " + *e);
        }
    }
}

namespace {

// A message as printed: what it quotes from the script (or from the game) is cut to
// kQuotedAtMost characters, the whole message to kMessageAtMost, so a 3 MB line does not
// come back as a 3 MB message.
constexpr std::size_t kQuotedAtMost = 80;
constexpr std::size_t kMessageAtMost = 1000;

std::string shortened(std::string_view message) {
    std::string out;
    out.reserve(std::min(message.size(), kMessageAtMost + 64));
    for (std::size_t i = 0; i < message.size();) {
        const std::size_t open = message.find('"', i);
        const std::size_t close =
            open == std::string_view::npos ? open : message.find('"', open + 1);
        // Without a complete pair of quotes the remainder is copied whole, and only the limit on
        // the entire message still applies to it.
        if (close == std::string_view::npos) {
            out.append(message.substr(i));
            break;
        }
        out.append(message.substr(i, open + 1 - i));
        const std::string_view quoted = message.substr(open + 1, close - open - 1);
        if (quoted.size() > kQuotedAtMost) {
            out.append(quoted.substr(0, kQuotedAtMost));
            out.append("...");
        } else {
            out.append(quoted);
        }
        out.push_back('"');
        if (quoted.size() > kQuotedAtMost) {
            out.append(" (" + std::to_string(quoted.size()) + " characters)");
        }
        i = close + 1;
    }
    if (out.size() > kMessageAtMost) {
        const std::size_t all = out.size();
        out.resize(kMessageAtMost);
        out.append("... (" + std::to_string(all) + " characters in all)");
    }
    return out;
}

} // namespace

int ScenarioInterpreter::run(std::istream& script, std::ostream& err) {
    std::string line;
    int lineNo = 0;
    while (std::getline(script, line)) {
        ++lineNo;
        // Editors that save a UTF-8 byte-order mark put it before the first command.
        if (lineNo == 1 && line.starts_with("\xEF\xBB\xBF")) {
            line.erase(0, 3);
        }
        // Splitting happens inside the try, so an unclosed quote is also reported with its line
        // number. The std::exception handler must stay last: placed earlier it would catch
        // ExpectationFailed as well, and exit code 1 would be lost.
        try {
            Args a = splitLine(line);
            if (a.empty()) {
                continue;
            }
            execute(a);
        } catch (const ExpectationFailed& e) {
            err << file_ << ":" << lineNo << ": " << shortened(e.what()) << "\n";
            return 1;
        } catch (const ScenarioError& e) {
            err << file_ << ":" << lineNo << ": " << shortened(e.what()) << "\n";
            return 2;
        } catch (const eng::ContentError& e) {
            err << file_ << ":" << lineNo << ": content error: " << shortened(e.what()) << "\n";
            return 2;
        } catch (const std::exception& e) {
            err << file_ << ":" << lineNo << ": " << shortened(e.what()) << "\n";
            return 2;
        }
    }
    return 0;
}

void ScenarioInterpreter::execute(const Args& a) {
    const std::string& cmd = a[0];
    if (cmd == "expect") {
        if (a.size() < 2) {
            error("usage: expect WHAT ...");
        }
        Check c = evaluate(Args(a.begin() + 1, a.end()));
        if (!c.ok) {
            throw ExpectationFailed("expected " + c.expected + ", got " + c.got);
        }
        return;
    }
    if (cmd == "until") {
        // until expect ... within SECONDS: the last "within" is the time limit.
        if (a.size() < 5 || a[1] != "expect" || a[a.size() - 2] != "within") {
            error("usage: until expect ... within SECONDS");
        }
        double limit = parseNumber(a.back());
        Args what(a.begin() + 2, a.end() - 2);
        long maxFrames = framesFor(limit);
        // The check runs before the first frame and after each one, so 3 allowed frames mean up to
        // 4 checks. A condition that already holds costs no frame. An exception from the handler
        // ends the wait at once; only a failed Check is retried.
        for (long i = 0;; ++i) {
            Check c = evaluate(what);
            if (c.ok) {
                return;
            }
            if (i >= maxFrames) {
                throw ExpectationFailed("expected " + c.expected + " within " +
                                        scenario::fmt(limit) + " s, got " + c.got);
            }
            runFrames(1);
        }
    }
    auto it = commands_.find(cmd);
    if (it == commands_.end()) {
        error("unknown command \"" + cmd + "\"");
    }
    it->second(*this, a);
}

// A log check evaluated here moves the same cursor as one in the script. An unclosed quote leaves
// as std::invalid_argument, not as a ScenarioError.
Check ScenarioInterpreter::expectLine(const std::string& line) {
    const Args a = splitLine(line);
    if (a.size() < 2 || a[0] != "expect") {
        error("not an expectation: \"" + line + "\" (expected \"expect NAME ...\")");
    }
    return evaluate(Args(a.begin() + 1, a.end()));
}

// Reads a[0] unchecked, so callers must pass at least one word; both the command path and
// expectLine test the length first.
Check ScenarioInterpreter::evaluate(const Args& a) {
    auto it = expectations_.find(a[0]);
    if (it == expectations_.end()) {
        error("unknown expectation \"" + a[0] + "\"");
    }
    return it->second(*this, a);
}

} // namespace app
