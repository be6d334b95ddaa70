// The game's window loop end to end on the showcase scene: a real window (Xvfb or SDL's offscreen
// driver, Mesa's software renderer), scripted touch input pressing a button, and the screenshot.

#include "platform/app/WindowRunner.h"

#include "TestEngine.h"
#include "platform/World.h"
#include "platform/app/PlatformModules.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Image.h"
#include "platform/ui/Slider.h"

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
    // Press the button, then drag the slider's knob to its left end.
    std::ofstream(script) << "4 press Canvas/PlayButton\n"
                             "8 touch began 360 108\n"
                             "9 touch moved 200 108\n"
                             "10 touch moved 50 108\n"
                             "11 touch ended 50 108\n";
    CommandLine cl;
    cl.frames = 16;
    cl.screenshotFile = shot;
    cl.inputFile = script;
    bool soundPlayed = false;
    const int status = WindowRunner::Run(t.engine(), cl, [&](Engine& engine, int64_t frame) {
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

} // namespace
} // namespace rs
