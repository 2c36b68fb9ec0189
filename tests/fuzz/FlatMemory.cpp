// The fuzz target's memory over many inputs: each input's objects are released when it is
// done, so the heap a long fuzz session holds stays at what one input needs. Feeds one
// scene file to the target `--runs` times and compares the heap in use after a warm-up with
// the heap in use at the end.
//
//   fuzz_flat_memory [--runs N] FILE
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count (its interface header does not come with g++).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes the program holds from the heap now: the sanitizer's allocator counts them under
// AddressSanitizer, glibc's otherwise.
long long heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long long>(mallinfo2().uordblks);
#endif
}

} // namespace

int main(int argc, char** argv) {
    int runs = 400;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else {
            file = arg;
        }
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string input = text.str();
    if (input.empty()) {
        std::cerr << "fuzz_flat_memory: cannot read " << file << "\n";
        return 2;
    }
    auto feed = [&] {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    };
    constexpr int kWarmUp = 20;
    for (int i = 0; i < kWarmUp; ++i) {
        feed();
    }
    const long long before = heapInUse();
    for (int i = 0; i < runs; ++i) {
        feed();
    }
    const long long grown = heapInUse() - before;
    // Caches that settle (the registry's, the allocator's) may move by a few kilobytes.
    constexpr long long kAllowed = 256 * 1024;
    std::printf("%d inputs of %zu bytes: heap in use %lld bytes after the warm-up, grew %lld "
                "bytes over the run (at most %lld allowed)\n",
                runs, input.size(), before, grown, kAllowed);
    return grown <= kAllowed ? 0 : 1;
}
