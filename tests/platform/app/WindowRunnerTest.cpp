// The game's window loop end to end on the showcase scene: a real window (Xvfb or SDL's offscreen
// driver, Mesa's software renderer), scripted touch input pressing a button, and the screenshot.

#include "platform/os/WindowRunner.h"

#include "../render/GlTestWindow.h"
#include "TestEngine.h"
#include "platform/app/PlatformModules.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace rs {
namespace {

struct Rgb {
    int r, g, b;
};

TEST(WindowRunnerTest, ShowcaseDrawsTakesScriptedTouchesAndWritesAScreenshot) {
    if (std::getenv("RS_ALLOW_NO_GL") && !std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no display and RS_ALLOW_NO_GL set";
    }
    RegisterPlatformTypes();
    EngineOptions options;
    options.headless = false;
    options.buildFile = std::string(RS_TEST_DIR) + "/fixtures/build.json"; // the showcase is scene 0
    test::TestEngine t(options);
    InstallPlatformSystems(t.engine());

    const std::string dir = t.dataDir();
    const std::string shot = dir + "/showcase.png";
    const std::string script = dir + "/input.txt";
    // The script presses the button; the slider is dragged to its left end from the hook below,
    // at its real place on whatever screen the window got.
    std::ofstream(script) << "4 press Canvas/PlayButton\n";
    CommandLine cl;
    cl.frames = 16;
    cl.gles = test::TestOnGles();
    cl.screenshotFile = shot;
    cl.inputFile = script;
    bool soundPlayed = false;
    Vec2 knob{0.0f};
    const int status = WindowRunner::Run(t.engine(), cl, [&](Engine& engine, int64_t frame) {
        if (frame == 8) {
            knob = engine.GetSystem<UiSystem>()->PressPoint("Canvas/Volume").value_or(Vec2{0.0f});
            Input::PointerDown(knob);
        } else if (frame == 9 || frame == 10) {
            Input::PointerMove(
                knob -
                Vec2{static_cast<float>(Screen::width()) * 0.25f * static_cast<float>(frame - 8), 0.0f});
        } else if (frame == 11) {
            Input::PointerUp(Vec2{0.0f, knob.y});
        }
        if (frame == 6) {
            if (GameObject* speaker = engine.world().Find("Speaker")) {
                soundPlayed = speaker->GetComponent<AudioSource>()->isPlaying();
            }
        }
    });
    ASSERT_EQ(status, 0) << "no window or GL context (see the log); CI runs this under xvfb-run";
    EXPECT_TRUE(soundPlayed) << "the button's press should have played its sound";
    GameObject* volume = t.world().Find("Canvas/Volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_LT(volume->GetComponent<Slider>()->value(), 0.2f) << "the drag should have moved the slider";

    if (const char* keep = std::getenv("RS_KEEP_SCREENSHOT")) {
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
    }
    const auto image = Image::Load(shot);
    ASSERT_TRUE(image && !image->Empty()) << "no screenshot at " << shot;
    const int width = image->width;
    const int height = image->height;
    auto at = [&](int x, int yFromTop) {
        const uint8_t* p =
            image->pixels.data() +
            (static_cast<size_t>(yFromTop) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return Rgb{p[0], p[1], p[2]};
    };
    std::set<int> colours;
    for (int y = 0; y < height; y += 7) {
        for (int x = 0; x < width; x += 7) {
            const Rgb c = at(x, y);
            colours.insert((c.r / 8) << 10 | (c.g / 8) << 5 | (c.b / 8));
        }
    }
    EXPECT_GT(colours.size(), 40u) << "the picture looks blank";
    // The sky (camera background) fills the top corners; the orange button sits low in the middle.
    const Rgb sky = at(5, 5);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(sky.b, 180);
    const Rgb button = at(width / 2, height - height * 255 / 1280);
    EXPECT_GT(button.r, 200);
    EXPECT_LT(button.b, 120);
}

TEST(WindowRunnerTest, AScreenshotAfterFullScreenShowsTheWholeNewFrame) {
    if (std::getenv("RS_ALLOW_NO_GL") && !std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no display and RS_ALLOW_NO_GL set";
    }
    RegisterPlatformTypes();
    EngineOptions options;
    options.headless = false;
    options.screenWidth = 360;
    options.screenHeight = 640;
    options.buildFile = std::string(RS_TEST_DIR) + "/fixtures/build.json";
    test::TestEngine t(options);
    InstallPlatformSystems(t.engine());
    const std::string shot = t.dataDir() + "/full.png";
    const std::string script = t.dataDir() + "/input.txt";
    std::ofstream(script) << "6 key F11\n"; // in the next-to-last frame
    CommandLine cl;
    cl.frames = 8;
    cl.screenWidth = 360;
    cl.screenHeight = 640;
    cl.screenshotFile = shot;
    cl.inputFile = script;
    ASSERT_EQ(WindowRunner::Run(t.engine(), cl, {}), 0);
    const auto image = Image::Load(shot);
    ASSERT_TRUE(image && !image->Empty());
    // The picture has the size the screen has now, and the sky reaches both top corners of it: no
    // part is left over from the smaller frame before.
    EXPECT_EQ(image->width, Screen::width());
    EXPECT_EQ(image->height, Screen::height());
    for (const int x : {2, image->width - 3}) {
        const uint8_t* p = image->pixels.data() + static_cast<size_t>(2 * image->width + x) * 4;
        EXPECT_GT(p[2], p[0]) << "corner at x " << x;
        EXPECT_GT(p[2], 180) << "corner at x " << x;
        EXPECT_LT(p[0], 250) << "corner at x " << x << " is blank";
    }
    Screen::SetSize(720, 1280);
}

} // namespace
} // namespace rs
