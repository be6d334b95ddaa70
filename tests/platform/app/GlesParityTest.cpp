// The phone's graphics path against the desktop one: the same first frame of the showcase scene (its
// frame time is fixed), with the developer overlay open, drawn on OpenGL 3.3 core and on OpenGL ES
// 3.0 through EGL, must give nearly the same picture.

#include "TestEngine.h"
#include "platform/app/PlatformModules.h"
#include "platform/core/Input.h"
#include "platform/os/WindowRunner.h"
#include "platform/render/Image.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace rs {
namespace {

std::optional<Image> FirstFrame(bool gles, bool overlay) {
    RegisterPlatformTypes();
    EngineOptions options;
    options.headless = false;
    options.buildFile = std::string(RS_TEST_DIR) + "/fixtures/build.json";
    test::TestEngine t(options);
    InstallPlatformSystems(t.engine());
    CommandLine cl;
    cl.frames = 1;
    cl.gles = gles;
    cl.screenWidth = 360;
    cl.screenHeight = 640;
    cl.screenshotFile = t.dataDir() + "/frame.png";
    const int status = WindowRunner::Run(t.engine(), cl, [&](Engine&, int64_t) {
        if (overlay) {
            Input::KeyDown(KeyCode::F1);
        }
    });
    if (status != 0) {
        ADD_FAILURE() << (gles ? "no OpenGL ES 3.0 window" : "no OpenGL 3.3 window") << " (see the log)";
        return std::nullopt;
    }
    return Image::Load(cl.screenshotFile);
}

// Mean absolute difference per channel, and the share of pixels differing by more than 48 in a channel.
std::pair<double, double> Compare(const Image& a, const Image& b) {
    double sum = 0.0;
    size_t far = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c) {
            const int d = std::abs(int{a.pixels[i + c]} - int{b.pixels[i + c]});
            sum += d;
            worst = std::max(worst, d);
        }
        far += worst > 48 ? 1 : 0;
    }
    const double pixels = static_cast<double>(a.pixels.size() / 4);
    return {sum / (pixels * 3.0), static_cast<double>(far) / pixels};
}

TEST(GlesParityTest, DesktopAndEsPathsDrawTheSamePictureWithTheOverlay) {
    if (std::getenv("RS_ALLOW_NO_GL") && !std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no display and RS_ALLOW_NO_GL set";
    }
    const auto desktop = FirstFrame(false, true);
    const auto es = FirstFrame(true, true);
    const auto esWithoutOverlay = FirstFrame(true, false);
    ASSERT_TRUE(desktop && es && esWithoutOverlay);
    ASSERT_EQ(desktop->width, es->width);
    ASSERT_EQ(desktop->height, es->height);

    const auto [mean, share] = Compare(*desktop, *es);
    EXPECT_LT(mean, 1.0) << "mean difference per channel between the two paths";
    EXPECT_LT(share, 0.002) << "share of clearly different pixels between the two paths";
    // The overlay did draw on ES: without it a good part of the picture changes.
    EXPECT_GT(Compare(*es, *esWithoutOverlay).second, 0.01);
}

} // namespace
} // namespace rs
