// The player's data files when they are damaged: the game starts anyway, with the defaults,
// one line saying what was wrong, and the bad file kept beside for a look later.
#include "platform/adnet/AdNetwork.h"
#include "tests/platform/adnet/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace adnet {
namespace {

// Reads raw bytes, so a kept copy can be compared exactly with the text that was written.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Matches names that begin with the file's own name followed by ".corrupt-"; whatever comes after
// that is left open. Directory order is unspecified, so callers should rely on the number of
// copies, not on their order.
std::vector<std::filesystem::path> keptCopies(const std::filesystem::path& dir,
                                              const std::string& name) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind(name + ".corrupt-", 0) == 0) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// One damaged document, written in turn as each data file; `reason` is a fragment that the
// reported line must contain.
struct BadText {
    const char* name;
    std::string text;
    const char* reason;
};

// The positions follow from the texts. The limit is 128 levels, so the 129th bracket, in column
// 129, is the first one refused. In the number row `1e400` takes up columns 12 to 16 and is
// reported at its last character. In "{not json" the `n` could still begin `null`, so the error
// falls on the `o` in column 3.
const BadText kBadTexts[] = {
    {"nested 100,000 deep", std::string(100000, '[') + std::string(100000, ']'),
     "not valid JSON (line 1, column 129: nesting deeper than 128 levels"},
    {"objects nested 30,000 deep",
     [] {
         std::string s;
         for (int i = 0; i < 30000; ++i) {
             // These objects are never closed, so the depth has to be refused on the way in,
             // before the end of the text is reached.
             s += "{\"status\":";
         }
         return s;
     }(),
     "nesting deeper than 128 levels"},
    {"a number beyond a double", R"({"status": 1e400, "fill": 1e400})",
     "not valid JSON (line 1, column 16: number out of range: 1e400)"},
    {"a key given twice", R"({"status": "obtained", "status": "required", "fill": false})",
     "not valid JSON (at /status: the key \"status\" appears twice in one object)"},
    {"not JSON", "{not json", "not valid JSON (line 1, column 3: syntax error"},
};

TEST(PlayerFiles, ABadFileFallsBackToTheDefaultsAndIsKeptBeside) {
    for (const char* fileName : {"consent.json", "adnet.json"}) {
        for (const BadText& c : kBadTexts) {
            SCOPED_TRACE(std::string(fileName) + ": " + c.name);
            test::TempDir dir;
            const auto file = dir.path() / fileName;
            test::writeFile(file, c.text);
            std::vector<std::string> reported;
            {
                AdNetwork net(dir.path(),
                              [&](std::string_view line) { reported.emplace_back(line); });
                EXPECT_EQ(net.consent().status(), ConsentStatus::Undetermined);
            }
            // One line in all: the other data file is simply missing, which is no problem to
            // report.
            ASSERT_EQ(reported.size(), 1u);
            EXPECT_EQ(reported[0].rfind(file.string() + ": ", 0), 0u) << reported[0];
            EXPECT_NE(reported[0].find(c.reason), std::string::npos) << reported[0];
            const auto kept = keptCopies(dir.path(), fileName);
            // Must hold before `kept[0]` is used below. The path found on disk is also the one the
            // reported line has to name.
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_NE(reported[0].find("; kept as " + kept[0].string() + "; using "),
                      std::string::npos)
                << reported[0];
            EXPECT_EQ(readAll(kept[0]), c.text);

            // The next start finds no bad file and says nothing.
            reported.clear();
            // The bad file was moved away rather than copied, so this start sees a missing file
            // and uses the defaults in silence.
            AdNetwork again(dir.path(),
                            [&](std::string_view line) { reported.emplace_back(line); });
            EXPECT_TRUE(reported.empty()) << reported[0];
        }
    }
}

// Opening a fifo for reading normally blocks until something opens it for writing. Nothing does so
// here, so a reader that did not check the file type first would hang the test instead of failing
// it.
TEST(PlayerFiles, AFifoInPlaceOfAFileIsReportedNotWaitedOn) {
    for (const char* fileName : {"consent.json", "adnet.json"}) {
        SCOPED_TRACE(fileName);
        test::TempDir dir;
        ASSERT_EQ(mkfifo((dir.path() / fileName).c_str(), 0644), 0);
        std::vector<std::string> reported;
        AdNetwork net(dir.path(), [&](std::string_view line) { reported.emplace_back(line); });
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_NE(reported[0].find(std::string(fileName) + ": is not a regular file"),
                  std::string::npos)
            << reported[0];
        EXPECT_TRUE(keptCopies(dir.path(), fileName).empty()) << "only a bad document is moved";
    }
}

} // namespace
} // namespace adnet
