/*
 * Checks two game components against the emulated platform: one hands text to Android's share
 * sheet, the other asks the engine for screenshots. The sharing tests read back the intents that
 * the emulated device recorded. The screenshot tests put a recording function in place of the
 * engine device's capture hook, so the path and scale of a capture can be checked without an image
 * being written. The screenshot fixture also fixes the local time and moves the process into a
 * temporary directory of its own, because the file name comes from the clock and the folder from
 * the working directory.
 */
#include "ServicesTestSupport.h"
#include "engine/io/Device.h"
#include "game/services/ScreenshotCreator.h"
#include "game/services/SocialMedia_Sharing.h"
#include "platform/android/Bridge.h"

#include <filesystem>
#include <stdexcept>
#include <unistd.h>
#include <vector>

using namespace hauler::services;

namespace {

namespace fs = std::filesystem;

class SharingTest : public ServicesTest {
protected:
    // Makes a new component at each call, so a test that shares more than once keeps the
    // reference.
    SocialMedia_Sharing& sharer() {
        return make<SocialMedia_Sharing>("Share", [](SocialMedia_Sharing& s) {
            s.name = "Hauler";
            s.AppstoreLink = "https://play.google.com/store/apps/details?id=com.haulergames.hauler";
        });
    }
};

// Sharing hands exactly the two authored strings to Android as a plain-text send.
TEST_F(SharingTest, ShareIntentCarriesExactlyTheSubjectAndTheLink) {
    sharer().ShareOnAllAppsInstalled();
    const auto shares = device().shares();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].action, android::kActionSend);
    EXPECT_EQ(shares[0].type, "text/plain");
    const std::map<std::string, std::string, std::less<>> extras{
        {std::string(android::kExtraSubject), "Hauler"},
        {std::string(android::kExtraText),
         "https://play.google.com/store/apps/details?id=com.haulergames.hauler"}};
    // Comparing the whole map also fails on an extra beyond these two, which looking them up one
    // by one would miss.
    EXPECT_EQ(shares[0].extras, extras);
}

TEST_F(SharingTest, PlatformErrorsEndTheShare) {
    auto& s = sharer();
    device().setActivityPresent(false);
    EXPECT_THROW(s.ShareOnAllAppsInstalled(), android::BridgeError);
    // The activity is put back before the share target is taken away, so the second throw can only
    // come from the missing target.
    device().setActivityPresent(true);
    device().setShareTargetPresent(false);
    EXPECT_THROW(s.ShareOnAllAppsInstalled(), android::BridgeError);
    EXPECT_TRUE(device().shares().empty());
}

class ScreenshotTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The working directory belongs to the whole process, so it is kept here and put back in
        // TearDown(); otherwise later tests would run in a deleted directory.
        previous_ = fs::current_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep runs side by side apart. Leftovers are removed
        // first, since some tests check that the Screenshots folder is empty or absent.
        dir_ = fs::temp_directory_path() /
               ("hauler-services-shots-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
        engine().device().setLocalTime({2024, 3, 5, 7, 8, 9}, engine().clock().realTime);
        // Returning true reports a successful capture to the component, though only the arguments
        // are stored.
        engine().device().captureHook = [this](const std::string& path, int superSize) {
            captures_.push_back({path, superSize});
            return true;
        };
    }
    void TearDown() override {
        // Leave the directory before deleting it. The base tear-down comes last because it
        // destroys the engine.
        fs::current_path(previous_);
        fs::remove_all(dir_);
        ServicesTest::TearDown();
    }

    // A creator with cameras Cam1 and Cam2 below it.
    ScreenshotCreator& creator(const std::string& prefix) {
        auto& c = make<ScreenshotCreator>("Shots",
                                          [&](ScreenshotCreator& s) { s.screenshotName = prefix; });
        // The order of the list gives the ids used by the tests: Cam1 is 0 and Cam2 is 1.
        for (const char* name : {"Cam1", "Cam2"}) {
            eng::GameObject& cam = engine().createObject(name, &c.gameObject());
            c.cameraList.push_back(CameraObject{cam});
        }
        return c;
    }
    // Built from current_path() and not from dir_, because the two can be spelled differently when
    // the temporary directory is reached through a symbolic link.
    std::string folder() const { return fs::current_path().string() + "/Screenshots/"; }

    struct Capture {
        std::string path;
        int superSize;
    };
    std::vector<Capture> captures_;
    fs::path previous_, dir_;
};

TEST_F(ScreenshotTest, CaptureNamesTheFileAfterPrefixCameraAndLocalTime) {
    auto& c = creator("shot");
    c.CaptureScreenshots(0);
    ASSERT_EQ(captures_.size(), 1u);
    EXPECT_EQ(captures_[0].path, folder() + "shot_Cam1_2024_3_5_7_8_9.png");
    // creator() does not set the scale, so 2 is the component's default.
    EXPECT_EQ(captures_[0].superSize, 2);
    EXPECT_TRUE(logged(eng::LogLevel::Info, "New screenshot: " + captures_[0].path));
    EXPECT_TRUE(fs::is_directory(dir_ / "Screenshots"));
    // The chosen camera stays on and the other stays off after the capture; the earlier states are
    // not restored.
    EXPECT_TRUE(c.cameraList[0].cam->activeSelf());
    EXPECT_FALSE(c.cameraList[1].cam->activeSelf());

    // Same second, same camera: the same file again, in the folder made the first time.
    c.superSize = 3;
    // No frame has run, so the clock still gives the same second. The scale reaches the hook but
    // is not part of the name.
    c.CaptureScreenshots(0);
    ASSERT_EQ(captures_.size(), 2u);
    EXPECT_EQ(captures_[1].path, captures_[0].path);
    EXPECT_EQ(captures_[1].superSize, 3);

    engine().device().setLocalTime({2025, 11, 30, 23, 59, 7}, engine().clock().realTime);
    c.CaptureScreenshots(1);
    EXPECT_EQ(captures_.back().path, folder() + "shot_Cam2_2025_11_30_23_59_7.png");
    EXPECT_FALSE(c.cameraList[0].cam->activeSelf());
    EXPECT_TRUE(c.cameraList[1].cam->activeSelf());
}

TEST_F(ScreenshotTest, WithoutAPrefixTheNameStartsWithTheCamera) {
    creator("").CaptureScreenshots(1);
    ASSERT_EQ(captures_.size(), 1u);
    // With an empty prefix the separating underscore goes too.
    EXPECT_EQ(captures_[0].path, folder() + "Cam2_2024_3_5_7_8_9.png");
}

TEST_F(ScreenshotTest, HeadlessCaptureReportsThatThereIsNoFrame) {
    // The folder is made before the capture is tried, so without a hook it exists but stays empty.
    engine().device().captureHook = nullptr;
    creator("shot").CaptureScreenshots(0);
    EXPECT_TRUE(logged(eng::LogLevel::Error, "no frame to capture"));
    EXPECT_TRUE(fs::is_directory(dir_ / "Screenshots"));
    EXPECT_TRUE(fs::is_empty(dir_ / "Screenshots"));
}

TEST_F(ScreenshotTest, AnIdOutsideTheListFailsAfterTheCamerasAreOff) {
    auto& c = creator("shot");
    // For a list of two, 2 is the first id past the end. Both cameras are switched on again each
    // round because the round before left them off.
    for (int id : {2, -1, 100}) {
        SCOPED_TRACE(id);
        c.cameraList[0].cam->setActive(true);
        c.cameraList[1].cam->setActive(true);
        EXPECT_THROW(c.CaptureScreenshots(id), std::out_of_range);
        EXPECT_FALSE(c.cameraList[0].cam->activeSelf());
        EXPECT_FALSE(c.cameraList[1].cam->activeSelf());
    }
    EXPECT_TRUE(captures_.empty());
    EXPECT_FALSE(logged(eng::LogLevel::Info, "New screenshot"));
    // Here the failure comes before the folder is made, unlike a capture that finds no frame.
    EXPECT_FALSE(fs::exists(dir_ / "Screenshots"));
}

TEST_F(ScreenshotTest, CameraListIsEditedByIdAndEmptyEntriesAreSkipped) {
    auto& c = creator("shot");
    // Appends an entry whose camera handle is still empty.
    c.CreateNewCamera();
    ASSERT_EQ(c.cameraList.size(), 3u);
    EXPECT_FALSE(c.cameraList[2].cam);

    // Switching the other cameras off has to pass over the empty entry at 2. Choosing that entry
    // itself throws instead, and adds no capture.
    c.CaptureScreenshots(1);
    EXPECT_EQ(captures_.back().path, folder() + "shot_Cam2_2024_3_5_7_8_9.png");
    EXPECT_THROW(c.CaptureScreenshots(2), eng::DeadHandleError);
    EXPECT_EQ(captures_.size(), 1u);

    EXPECT_THROW(c.DeleteCamera(3), std::out_of_range);
    EXPECT_THROW(c.DeleteCamera(-1), std::out_of_range);
    EXPECT_EQ(c.cameraList.size(), 3u);
    // Later entries move down by one: Cam2 goes from 1 to 0 and the empty entry from 2 to 1, so
    // ids noted before a deletion no longer fit.
    c.DeleteCamera(0);
    ASSERT_EQ(c.cameraList.size(), 2u);
    EXPECT_EQ(c.cameraList[0].cam->name(), "Cam2");
    EXPECT_FALSE(c.cameraList[1].cam);
}

} // namespace
