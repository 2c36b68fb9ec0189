// The screenshot key: F12, a real key press through SDL's event queue, saves the finished
// frame into the player's pictures folder (or the data folder's screenshots) and a toast
// says where; the folder follows the XDG user directories.
#include "frontend/window/ScreenshotFolder.h"
#include "platform/android/Host.h"
#include "tests/support/WindowTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <map>

namespace {

using Env = std::map<std::string, std::string>;

// Stands a map in for the process environment, so a case sees only the variables it lists. A
// missing name gives a null pointer, as getenv does, while a name set to an empty string would
// give a non-null one; the pointers reach into `env`, which outlives the call.
std::filesystem::path folderFor(const Env& env, const std::filesystem::path& data) {
    return frontend::screenshotFolder(data, [&env](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    });
}

TEST(ScreenshotFolderTest, ThePicturesFolderOfTheUserDirectoriesElseTheDataFolder) {
    testsupport::TempDir home{"hauler-home"};
    const std::string h = home.path().string();
    std::filesystem::create_directories(home.path() / ".config");
    std::filesystem::create_directories(home.path() / "conf");
    // The unnamed stream closes at the end of the statement, so the text is on disk before any
    // case looks the folder up.
    std::ofstream(home.path() / ".config/user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
           "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    // An absolute path, which needs no $HOME put in, followed by another directory's line that
    // must not be taken for the pictures one.
    std::ofstream(home.path() / "conf/user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"/srv/shots\"\nXDG_MUSIC_DIR=\"$HOME/\"\n";
    const std::filesystem::path data = "/d/hauler";
    struct Case {
        const char* what;
        Env env;
        std::filesystem::path want;
    };
    // The variable is tried first, then user-dirs.dirs, then the data folder. A relative "pics" is
    // passed over and the file still gives Bilder, but a variable naming the home folder ends the
    // search: the result is the data folder although the file under .config names Bilder.
    const Case cases[] = {
        {"the variable wins", {{"XDG_PICTURES_DIR", "/p/pics/"}, {"HOME", h}}, "/p/pics/Hauler"},
        {"user-dirs under ~/.config", {{"HOME", h}}, home.path() / "Bilder/Hauler"},
        {"user-dirs under XDG_CONFIG_HOME",
         {{"HOME", h}, {"XDG_CONFIG_HOME", h + "/conf"}},
         "/srv/shots/Hauler"},
        {"a relative variable is not a folder",
         {{"XDG_PICTURES_DIR", "pics"}, {"HOME", h}},
         home.path() / "Bilder/Hauler"},
        {"no user-dirs file",
         {{"HOME", h}, {"XDG_CONFIG_HOME", h + "/none"}},
         data / "screenshots"},
        {"switched off: the home folder itself",
         {{"XDG_PICTURES_DIR", h + "/"}, {"HOME", h}},
         data / "screenshots"},
        {"no home, no variable", {}, data / "screenshots"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folderFor(c.env, data), c.want) << c.what;
    }
}

TEST(ScreenshotFolderTest, FilesAreNamedByTheLocalTimeAndNeverOverwritten) {
    testsupport::TempDir dir{"hauler-shots"};
    // Single-digit fields show the zero padding: 7, 8, 9 becomes 07-08-09.
    const eng::LocalDateTime when{2027, 1, 3, 7, 8, 9};
    const auto first = frontend::screenshotFile(dir.path(), when);
    EXPECT_EQ(first, dir.path() / "hauler-2027-01-03_07-08-09.png");
    // With the first name now taken on disk, the same second has to give the name ending in -2.
    std::ofstream(first) << "taken";
    EXPECT_EQ(frontend::screenshotFile(dir.path(), when),
              dir.path() / "hauler-2027-01-03_07-08-09-2.png");
}

// There is no SetUp here: each test sets its environment variables first and then calls open
// itself, so the whole run sees them.
class ScreenshotKeyTest : public windowtest::WindowTest {
protected:
    // F12 as the player presses it; the frame that polls it saves the picture.
    std::string pressF12() {
        // Toasts add up over a test, so a press is judged by the growth of the list, not by its
        // size.
        const std::size_t before = android::device(engine->runState()).shownToasts().size();
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F12;
        e.key.keysym.scancode = SDL_SCANCODE_F12;
        e.key.state = SDL_PRESSED;
        EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        engine->runFrame();
        const auto toasts = android::device(engine->runState()).shownToasts();
        EXPECT_EQ(toasts.size(), before + 1) << "one toast for one press";
        // EXPECT_EQ does not stop the function, so this keeps back() off an empty list and an old
        // toast from passing as the new one.
        return toasts.size() > before ? toasts.back().text : std::string();
    }
    // The file a "Screenshot saved to FILE" toast names.
    static std::filesystem::path savedTo(const std::string& toast) {
        const std::string lead = "Screenshot saved to ";
        EXPECT_EQ(toast.rfind(lead, 0), 0u) << toast;
        // rfind from position 0 matches only at the start. Any other toast, such as a failure
        // message, gives an empty path.
        return toast.rfind(lead, 0) == 0 ? toast.substr(lead.size()) : std::string();
    }
    // Checks the file as decoded from disk. The sky region lies along the top edge, so a picture
    // saved upside down would fail too: the grey ground has hardly more blue than red.
    void expectTheFrame(const std::filesystem::path& file) {
        auto pic = windowtest::Picture::load(file.string());
        ASSERT_EQ(pic.width, 320) << file;
        ASSERT_EQ(pic.height, 240);
        windowtest::Rgb box = pic.mean(0.47f, 0.47f, 0.53f, 0.57f);
        EXPECT_TRUE(box.r > 0.95f && box.g < 0.05f && box.b < 0.05f) << "the red box";
        windowtest::Rgb sky = pic.mean(0.3f, 0.01f, 0.7f, 0.08f);
        EXPECT_GT(sky.b - sky.r, 0.4f) << "the sky";
    }
    testsupport::TempDir pictures{"hauler-pictures"};
};

TEST_F(ScreenshotKeyTest, F12SavesTheFrameIntoThePicturesFolderWhereTheToastSays) {
    setenv("XDG_PICTURES_DIR", pictures.path().c_str(), 1);
    open("render", "Known");
    const std::filesystem::path file = savedTo(pressF12());
    EXPECT_EQ(file.parent_path(), pictures.path() / "Hauler");
    EXPECT_EQ(file.extension(), ".png");
    expectTheFrame(file);
    // A second press in the same second keeps the first picture.
    const std::filesystem::path second = savedTo(pressF12());
    // Holds even if the clock ticks between the presses: the name then differs by its time instead
    // of by a suffix.
    EXPECT_NE(second, file);
    EXPECT_TRUE(std::filesystem::exists(file));
    expectTheFrame(second);
    // The environment belongs to the whole process, so the variable is removed before other tests
    // run.
    unsetenv("XDG_PICTURES_DIR");
}

TEST_F(ScreenshotKeyTest, WithoutAPicturesFolderTheDataFolderKeepsThem) {
    unsetenv("XDG_PICTURES_DIR");
    // Unsetting the variable is not enough, as the user-dirs.dirs of the machine's own user could
    // still name a folder. A config folder that does not exist rules that out.
    setenv("XDG_CONFIG_HOME", (pictures.path() / "no-config").c_str(), 1);
    open("render", "Known");
    const std::filesystem::path file = savedTo(pressF12());
    EXPECT_EQ(file.parent_path(), data.path() / "screenshots");
    expectTheFrame(file);
    unsetenv("XDG_CONFIG_HOME");
}

TEST_F(ScreenshotKeyTest, AFolderThatCannotBeMadeIsToldNotHidden) {
    // A regular file stands where the parent folder should be, so creating "file/Hauler" beneath
    // it must fail.
    std::ofstream(pictures.path() / "file") << "not a folder";
    setenv("XDG_PICTURES_DIR", (pictures.path() / "file").c_str(), 1);
    open("render", "Known");
    const std::string toast = pressF12();
    // Only the start is compared, up to the folder's full path; the text after it is left open.
    EXPECT_EQ(toast.rfind("The screenshot could not be saved in " +
                              (pictures.path() / "file/Hauler").string(),
                          0),
              0u)
        << toast;
    unsetenv("XDG_PICTURES_DIR");
}

} // namespace
