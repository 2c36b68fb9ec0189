// shot_check SCRIPT DIR: checks the colours of the screenshots a window scenario wrote.
// The script's header lines name each region to look at:
//   #! region NAME FILE X0 Y0 X1 Y1 colour R G B within TOL at-least|at-most SHARE
// The pixels of [X0, X1) x [Y0, Y1) (origin top-left) of DIR/FILE whose channels all lie
// within TOL of R G B must make up at least (or at most) SHARE of the region. Every region is
// checked and reported; the exit code is 1 when one failed, 2 for a bad line or picture.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <stb_image.h>
#include <string>

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
};

struct Region {
    std::string name, file;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int r = 0, g = 0, b = 0, tol = 0;
    bool atLeast = true;
    double share = 0;
};

bool parseRegion(const std::string& rest, Region& out) {
    std::istringstream in(rest);
    std::string colour, within, bound;
    if (!(in >> out.name >> out.file >> out.x0 >> out.y0 >> out.x1 >> out.y1 >> colour >> out.r >>
          out.g >> out.b >> within >> out.tol >> bound >> out.share)) {
        return false;
    }
    std::string extra;
    if (in >> extra || colour != "colour" || within != "within" ||
        (bound != "at-least" && bound != "at-most")) {
        return false;
    }
    out.atLeast = bound == "at-least";
    return out.x0 < out.x1 && out.y0 < out.y1 && out.share >= 0 && out.share <= 1;
}

// The share of the region's pixels near the colour; -1 when the region leaves the picture.
double matchingShare(const Picture& p, const Region& r) {
    if (r.x0 < 0 || r.y0 < 0 || r.x1 > p.width || r.y1 > p.height) {
        return -1;
    }
    long hits = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            const unsigned char* px = p.pixels.get() + (static_cast<long>(y) * p.width + x) * 4;
            if (std::abs(px[0] - r.r) <= r.tol && std::abs(px[1] - r.g) <= r.tol &&
                std::abs(px[2] - r.b) <= r.tol) {
                ++hits;
            }
        }
    }
    return static_cast<double>(hits) / ((r.x1 - r.x0) * static_cast<double>(r.y1 - r.y0));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: shot_check SCRIPT DIR\n";
        return 2;
    }
    std::ifstream script(argv[1]);
    if (!script) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 2;
    }
    const std::string dir = argv[2];
    const std::string tag = "#! region ";
    std::map<std::string, Picture> pictures;
    int lineNo = 0, checked = 0, failed = 0;
    for (std::string line; std::getline(script, line);) {
        ++lineNo;
        if (line.rfind(tag, 0) != 0) {
            continue;
        }
        Region r;
        if (!parseRegion(line.substr(tag.size()), r)) {
            std::cerr << argv[1] << ":" << lineNo
                      << ": expected \"#! region NAME FILE X0 Y0 X1 Y1 colour R G B within TOL "
                         "at-least|at-most SHARE\" (X0 < X1, Y0 < Y1, SHARE from 0 to 1)\n";
            return 2;
        }
        auto it = pictures.find(r.file);
        if (it == pictures.end()) {
            Picture p;
            int channels = 0;
            std::string path = dir + "/" + r.file;
            p.pixels.reset(stbi_load(path.c_str(), &p.width, &p.height, &channels, 4));
            if (!p.pixels) {
                std::cerr << argv[1] << ":" << lineNo << ": screenshot " << path
                          << " cannot be read (" << stbi_failure_reason() << ")\n";
                return 2;
            }
            it = pictures.emplace(r.file, std::move(p)).first;
        }
        double share = matchingShare(it->second, r);
        if (share < 0) {
            std::cerr << argv[1] << ":" << lineNo << ": region " << r.name << " leaves the "
                      << it->second.width << "x" << it->second.height << " screenshot " << r.file
                      << "\n";
            return 2;
        }
        ++checked;
        bool ok = r.atLeast ? share >= r.share : share <= r.share;
        if (!ok) {
            ++failed;
        }
        std::printf("%s:%d: %s %s: %.3f of the pixels near %d %d %d, expected %s %.3f\n", argv[1],
                    lineNo, ok ? "ok" : "FAILED", r.name.c_str(), share, r.r, r.g, r.b,
                    r.atLeast ? "at least" : "at most", r.share);
    }
    if (checked == 0) {
        std::cerr << argv[1] << ": no region lines to check\n";
        return 2;
    }
    return failed ? 1 : 0;
}
