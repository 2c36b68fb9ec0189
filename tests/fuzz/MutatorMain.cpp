// A small in-tree mutator that drives LLVMFuzzerTestOneInput where libFuzzer is not at hand
// (g++ builds, CTest). No coverage feedback: each run mutates one seed from the corpus a few
// times with byte edits, splices and JSON-shaped tokens (deep brackets, huge numbers, path
// escapes, repeated keys), deterministically for a given --seed.
//
//   fuzz_scene_file_mutator [--runs N] [--seed S] [--max-seconds T] CORPUS_DIR_OR_FILE...
//
// Prints the number of executions at the end; a crash, a sanitizer report or an exception
// escaping the target ends the process before that, with a non-zero status.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Feeds the target every seed once unchanged, then mutated copies until the run count or the time
// limit is reached. main reads the options and loads the corpus into memory; each run copies a
// random seed, lets mutate edit it and passes the bytes on. Corpus and generator are shared by all
// runs: the corpus stays unmodified, while the generator advances with each draw, so adding or
// removing a draw changes the later inputs for the same seed value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

const char* const kTokens[] = {"{",
                               "}",
                               "[",
                               "]",
                               "\"",
                               ":",
                               ",",
                               "null",
                               "true",
                               "false",
                               "0",
                               "-0",
                               "1e400",
                               "-1e400",
                               "1e39",
                               "4294967297",
                               "2147483648",
                               "-2147483649",
                               "1.5",
                               "\"name\"",
                               "\"children\"",
                               "\"components\"",
                               "\"type\"",
                               "\"objects\"",
                               "\"object\"",
                               "\"position\"",
                               "\"rotation\"",
                               "\"scale\"",
                               "\"active\"",
                               "\"enabled\"",
                               "\"../../etc/hostname\"",
                               "\"/etc/hostname\"",
                               "\"a/\"",
                               "\"a//b\"",
                               "\"\\u0000\"",
                               "\"\\ud800\"",
                               "\xEF\xBB\xBF",
                               "[[[[[[[[[[[[[[[[",
                               "{\"children\":[{\"name\":\"x\",\"children\":[",
                               "\"name\": \"A\", \"name\": \"B\""};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Applies one to six edits in place, each to the result of the one before. The corpus must not be
// empty, which main ensures.
void mutate(std::string& s, const std::vector<std::string>& corpus, std::mt19937_64& rng) {
    // Returns 0 for n == 0, which avoids a division by zero when the string has become empty.
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); };
    const int edits = 1 + static_cast<int>(rng() % 6);
    for (int e = 0; e < edits; ++e) {
        // The position may equal the size: that is valid for insert, and for erase it removes
        // nothing.
        const std::size_t at = pick(s.size() + 1);
        switch (rng() % 7) {
        case 0:
            if (!s.empty()) {
                s[pick(s.size())] ^= static_cast<char>(1u << (rng() % 8));
            }
            break;
        case 1:
            s.insert(at, 1, static_cast<char>(rng() % 256));
            break;
        case 2:
            s.erase(at, pick(16) + 1);
            break;
        case 3: {
            const std::size_t from = pick(s.size());
            // substr makes a copy first, so the string can be inserted into itself; the length is
            // cut at the end.
            s.insert(at, s.substr(from, pick(64) + 1));
            break;
        }
        // Two of the seven cases lead here, so a token is inserted about twice as often as any
        // other edit is made.
        case 4:
        case 5:
            s.insert(at, kTokens[pick(std::size(kTokens))]);
            break;
        default: {
            const std::string& other = corpus[pick(corpus.size())];
            const std::size_t from = pick(other.size());
            s.insert(at, other.substr(from, pick(256) + 1));
            break;
        }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    long runs = 1000;
    std::uint64_t seed = 1;
    // Negative means no time limit.
    double maxSeconds = -1;
    std::vector<std::string> corpus;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--runs" || arg == "--seed" || arg == "--max-seconds") && i + 1 < argc) {
            const char* value = argv[++i];
            if (arg == "--runs") {
                runs = std::atol(value);
            } else if (arg == "--seed") {
                seed = std::strtoull(value, nullptr, 10);
            } else {
                maxSeconds = std::atof(value);
            }
            continue;
        }
        const std::filesystem::path path = arg;
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
                // The extension matters only inside directories; a file named on the command line
                // is taken whatever it is called.
                if (entry.is_regular_file() && entry.path().extension() == ".json") {
                    corpus.push_back(readAll(entry.path()));
                }
            }
        } else {
            corpus.push_back(readAll(path));
        }
    }
    if (corpus.empty()) {
        std::cerr << "fuzz_scene_file_mutator: no corpus files given\n";
        return 2;
    }
    std::mt19937_64 rng(seed);
    const auto start = std::chrono::steady_clock::now();
    long executed = 0;
    // These unmodified runs are outside both --runs and --max-seconds: 10 seeds and --runs 1000
    // make 1010 executions when no time limit cuts them short.
    for (const std::string& input : corpus) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        ++executed;
    }
    for (long r = 0; r < runs; ++r) {
        // Checked between runs, so an input that takes long is finished first.
        if (maxSeconds >= 0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
                maxSeconds) {
            break;
        }
        std::string input = corpus[static_cast<std::size_t>(rng() % corpus.size())];
        mutate(input, corpus, rng);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        ++executed;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "executions: " << executed << " in " << seconds << " s, all ended cleanly\n";
    return 0;
}
