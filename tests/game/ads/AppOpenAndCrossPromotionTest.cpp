// The app-open unit's show sequence, and the cross-promotion components' rotation.
#include "AdsTestSupport.h"
#include "engine/io/Device.h"
#include "engine/ui/UI.h"
#include "game/ads/AppOpenAdController.h"
#include "game/ads/BannerCp.h"
#include "game/ads/BannerRandom.h"
#include "game/ads/BannerViewController.h"
#include "game/ads/NativeCp.h"
#include "game/state/GameState.h"

#include <set>

using namespace hauler::ads;

// Showing takes two calls: the first finds no ad and loads one, the second raises the panel and
// the showing flag and then waits about two seconds. The ad is destroyed inside that wait, so no
// closing event will ever come, and the end of the wait has to undo both.
TEST_F(AdsTest, AppOpenAdReleasedDuringItsWaitTakesThePanelDown) {
    AdsController& ads = loadedService();
    ads.ShowOpenApp(); // nothing held yet: loads one
    run(1);
    ASSERT_TRUE(ads.openAdController->_appOpenAd);
    ads.ShowOpenApp();
    EXPECT_TRUE(ads._AppOpenLoading->activeSelf());
    EXPECT_TRUE(hauler::gameState().ads.isAnyAdShowing);
    ads.openAdController->DestroyAd();
    // 2.1 s is 126 frames, just past the two-second wait.
    run(2.1);
    EXPECT_FALSE(net().fullScreenAd().has_value());
    EXPECT_FALSE(ads._AppOpenLoading->activeSelf());
    EXPECT_FALSE(hauler::gameState().ads.isAnyAdShowing);
}

TEST_F(AdsTest, AppOpenIsHeldBackByTheGamesOwnSwitch) {
    AdsController& ads = loadedService();
    ads.ShowOpenApp();
    run(1);
    // The switch is set only once an ad has had time to load. A missing ad therefore cannot be the
    // reason why nothing opens in the 2.5 s after the second call.
    hauler::gameState().ads.isSpecialCaseAppOpendoesnotplay = true;
    ads.ShowOpenApp();
    run(2.5);
    EXPECT_EQ(countLogged("Showing app open ad."), 1);
    EXPECT_FALSE(ads._AppOpenLoading->activeSelf());
    EXPECT_FALSE(net().fullScreenAd().has_value());
}

TEST_F(AdsTest, AppOpenFailingToOpenTakesThePanelDownAndClearsTheFlag) {
    AdsController& ads = loadedService();
    ads.ShowOpenApp();
    run(1);
    ads.ShowOpenApp();
    // The wait has to be over and the ad on its way up before the network can report that opening
    // it failed.
    run(2.1);
    ASSERT_TRUE(net().failAdOpen("gone"));
    // The failure reaches the unit in the next frame's pump, and only then do the panel and the
    // flag change.
    frames(1);
    EXPECT_FALSE(ads._AppOpenLoading->activeSelf());
    EXPECT_FALSE(hauler::gameState().ads.isAnyAdShowing);
    EXPECT_TRUE(loggedError("App open ad failed to open full screen content with error : gone"));
}

TEST_F(AdsTest, BannerCpStartsAgainFromTheFirstEntryAndHidesTheNetworkBannerEachTime) {
    AdsController& ads = loadedService();
    auto* cp = ads._CPBannerAd->getComponent<BannerCp>();
    ASSERT_NE(cp, nullptr);
    ads.ShowBanner();
    ads._CPBannerAd->setActive(true);
    // Activating the cross-promotion object closes the network banner by itself, without a call to
    // `HideBanner`.
    EXPECT_FALSE(ads.IsBannerAdOpen());
    // Entries change every three seconds, so 3.05 s covers exactly one step, from entry 0 to entry
    // 1.
    run(3.05);
    EXPECT_EQ(cp->cpcount, 1);
    ads._CPBannerAd->setActive(false);
    // The banner is opened again so that the second activation has something to hide. Without
    // this, the check below would pass even if hiding worked only the first time.
    ads.ShowBanner();
    ads._CPBannerAd->setActive(true);
    // Rotation had reached entry 1, so a count of 0 shows that activation resets it. The sprites
    // below confirm that the picture was reset along with the number.
    EXPECT_EQ(cp->cpcount, 0);
    EXPECT_FALSE(ads.IsBannerAdOpen());
    EXPECT_EQ(cp->cptitle->sprite, cp->banner[0].gamebg);
    EXPECT_EQ(cp->Image1->sprite, cp->banner[0].Image1);
}

TEST_F(AdsTest, ASingleEntryStaysOnScreen) {
    auto& image = make<eng::Image>("Image");
    auto tex = eng::loadTexture(engine().config().contentDir, "textures/ads/promo_farm.png");
    ASSERT_TRUE(tex);
    auto& cp = make<NativeCp>("Cp", [&](NativeCp& c) {
        c.native = {NativeData{"com.haulergames.farmtractor", tex}};
        c.ads = &image;
    });
    // Three rotation steps pass. With one entry the index must wrap from 0 straight back to 0,
    // because 1 would already lie past the end of the list.
    for (int i = 0; i < 3; ++i) {
        run(3.05);
        EXPECT_EQ(cp.cpcount, 0);
        EXPECT_EQ(image.sprite, tex);
    }
    cp.GameOpenLink();
    EXPECT_EQ(engine().device().openedUrls().back(),
              "https://play.google.com/store/apps/details?id=com.haulergames.farmtractor");
}

TEST_F(AdsTest, BannerRandomDrawsOncePerActivationWithoutRotation) {
    std::vector<AdData> entries;
    for (const char* name : {"citybus", "offroad", "farm", "title"}) {
        entries.push_back(
            AdData{eng::loadTexture(engine().config().contentDir,
                                    std::string("textures/ads/promo_") + name + ".png"),
                   std::string("com.haulergames.") + name});
    }
    eng::GameObject& go = engine().createObject("Random");
    // The entries and the flag are filled in while the object is inactive, because the first draw
    // happens on activation and needs them.
    go.setActive(false);
    auto& image = go.addComponent<eng::Image>();
    auto& random = go.addComponent<BannerRandom>();
    random.Ads = entries;
    random.randFlag = false;
    std::set<int> drawn;
    for (int activation = 0; activation < 12; ++activation) {
        go.setActive(true);
        int first = random.rand;
        ASSERT_GE(first, 0);
        ASSERT_LT(first, 4);
        EXPECT_EQ(image.sprite, entries[static_cast<std::size_t>(first)].NativeAD);
        // Seven seconds would include the draws at 3 and 6 s if rotation were on, so an unchanged
        // index shows that it is off.
        run(7);
        EXPECT_EQ(random.rand, first);
        random.RateLinks();
        // The link must belong to the entry on screen, so the index drawn at activation is used
        // for both the picture and the address.
        EXPECT_EQ(engine().device().openedUrls().back(),
                  "https://play.google.com/store/apps/details?id=" +
                      entries[static_cast<std::size_t>(first)].ADPackageName);
        drawn.insert(first);
        go.setActive(false);
    }
    // Twelve draws from four entries: more than one entry came up.
    EXPECT_GT(drawn.size(), 1u);
}

TEST_F(AdsTest, BannerRandomRedrawsEveryThreeSecondsWithRotation) {
    std::vector<AdData> entries;
    for (const char* name : {"citybus", "offroad", "farm", "title"}) {
        entries.push_back(
            AdData{eng::loadTexture(engine().config().contentDir,
                                    std::string("textures/ads/promo_") + name + ".png"),
                   name});
    }
    eng::GameObject& go = engine().createObject("Random");
    go.setActive(false);
    auto& image = go.addComponent<eng::Image>();
    auto& random = go.addComponent<BannerRandom>();
    random.Ads = entries;
    go.setActive(true);
    // `randFlag` keeps its default here, which rotates. The entry drawn on activation is recorded
    // before any time passes.
    std::set<int> seen{random.rand};
    run(1.5);
    for (int i = 0; i < 12; ++i) {
        // Draws come at 3, 6, 9, ... s; halfway between two, the entry is still the same.
        int current = random.rand;
        // Checks start at 1.5 s. Adding 1.4 gives 2.9, just before the draw at 3, and 1.6 more
        // gives 4.5, halfway to the next. Each round is exactly 180 frames, so the checks do not
        // drift towards a draw.
        run(1.4);
        EXPECT_EQ(random.rand, current);
        run(1.6);
        seen.insert(random.rand);
        EXPECT_EQ(image.sprite, entries[static_cast<std::size_t>(random.rand)].NativeAD);
    }
    // A single redraw may pick the same entry again, so change is required only over the whole run
    // and not in each round.
    EXPECT_GT(seen.size(), 1u);
}
