#include "RecordingComponent.h"
#include "TestEngine.h"
#include "platform/app/CommandLine.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace rs::test {
namespace {

// The persistent, once-per-process controller pattern: the first copy publishes itself and
// survives scene loads; later copies remove their own object.
class Keeper : public Component {
public:
    static inline Ref<Keeper> instance;
    static inline int loadsRequested = 0;
    int requestScene = -1;
    void Awake() override {
        if (instance) {
            gameObject().world().Destroy(&gameObject());
            return;
        }
        instance = this;
        gameObject().world().DontDestroyOnLoad(gameObject());
    }
    void Update() override {
        if (requestScene >= 0 && instance == this) {
            SceneManager::LoadScene(requestScene);
            ++loadsRequested;
            requestScene = -1;
        }
    }
    static void Register(TypeBuilder<Keeper>& type) { type.Field("requestScene", &Keeper::requestScene); }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Instance().Register<Keeper>("Keeper");
        RegisterTestTypes();
        Keeper::instance = nullptr;
        Keeper::loadsRequested = 0;
    }
    struct RootSwap {
        RootSwap() { Assets::SetRoot(std::string(RS_TEST_DIR) + "/fixtures/game"); }
        ~RootSwap() { Assets::SetRoot(RS_ASSETS_DIR); }
    } swap;
    TestEngine t;
};

TEST_F(SceneTest, PersistentObjectsSurviveAndDuplicatesRemoveThemselves) {
    ASSERT_EQ(t.engine().SceneCount(), 2); // the extra scene is not counted
    ASSERT_TRUE(t.engine().LoadSceneNow(0));
    Ref<Keeper> first = Keeper::instance;
    ASSERT_TRUE(first);
    std::vector<int> unloaded;
    t.engine().sceneUnloaded().Subscribe([&](int index) { unloaded.push_back(index); });

    SceneManager::LoadScene("Level_01");
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0); // at the end of the frame, not now
    t.Frame();
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Level_01");
    EXPECT_EQ(unloaded, (std::vector<int>{0}));
    EXPECT_EQ(t.world().Find("Grid"), nullptr); // scene 0's own object is gone
    EXPECT_NE(t.world().Find("LevelThing"), nullptr);
    EXPECT_EQ(Keeper::instance, first);

    SceneManager::LoadScene(0);
    t.Frame();
    t.Frame();
    EXPECT_EQ(Keeper::instance, first);
    EXPECT_EQ(t.world().FindObjectsOfType<Keeper>().size(), 1u);
    EXPECT_NE(t.world().Find("Grid"), nullptr);
}

TEST_F(SceneTest, CommandLineSceneWinsOverTheGamesOwnRequestInTheFirstFrame) {
    t.Frame(0);
    CommandLine options;
    options.headless = true;
    options.frames = 3;
    options.scene = "Sandbox";
    ASSERT_EQ(HeadlessRunner::Run(t.engine(), options), 0);
    // Scene 0's Keeper asks for Level_01 in frame 0; the command line's Sandbox wins.
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Sandbox");
    EXPECT_EQ(Keeper::loadsRequested, 1);
    EXPECT_EQ(HeadlessRunner::ResolveScene(t.engine(), "7"), -1);
    EXPECT_EQ(HeadlessRunner::ResolveScene(t.engine(), "Nowhere"), -1);
}

// The play order: build.json's "playOrder" names the counted scenes after scene 0 in the order they
// are played, so that scenes appended to the build list (to keep the indexes a save names) can be met
// earlier; a list that does not name each of them once is refused with what and where.
TEST(PlayOrder, ReadFromTheBuildListOrRefusedWithWhatAndWhere) {
    struct Case {
        const char* order; // the "playOrder" value, or nullptr for none
        std::vector<int> expected;
        std::vector<std::string> errors; // each is part of one error line
    };
    const Case cases[] = {
        {nullptr, {1, 2, 3}, {}},
        {R"(["A", "C", "B"])", {1, 3, 2}, {}},
        {R"(["A", "C", "Nope", "B"])", {}, {"field \"playOrder[2]\": no scene \"Nope\" in the build list"}},
        {R"(["A", "C", "A", "B"])",
         {},
         {"field \"playOrder[2]\": \"A\" is listed twice (first at playOrder[0])"}},
        {R"(["A", "C"])", {}, {"field \"playOrder\": misses \"B\" (scenes[2])"}},
        {R"(["Grid", "A", "B", "C"])", {}, {"field \"playOrder[0]\": \"Grid\" is scene 0"}},
        {R"(["A", "B", "C", "Extra"])", {}, {"field \"playOrder[3]\": \"Extra\" is an extra scene"}},
        {R"(["A", 2, "B", "C"])", {}, {"field \"playOrder[1]\": expected a scene name"}},
        {R"("A")", {}, {"field \"playOrder\": expected a list"}},
    };
    const auto dir = std::filesystem::temp_directory_path() / ("rs-play-order-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order ? c.order : "no play order");
        const std::string file = (dir / "build.json").string();
        std::ofstream(file) << R"({"scenes": ["x/Grid.json", "x/A.json", "x/B.json", "x/C.json"],
                                   "extraScenes": ["x/Extra.json"])"
                            << (c.order ? std::string(R"(, "playOrder": )") + c.order : std::string()) << "}";
        EngineOptions options;
        options.buildFile = file;
        options.dataDir = dir.string();
        Engine engine(options);
        std::vector<std::string> errors;
        EXPECT_EQ(engine.Initialise(errors), c.errors.empty());
        ASSERT_EQ(errors.size(), c.errors.size()) << (errors.empty() ? "" : errors.front());
        for (size_t i = 0; i < errors.size(); ++i) {
            EXPECT_NE(errors[i].find(file + ": " + c.errors[i]), std::string::npos) << errors[i];
        }
        if (c.errors.empty()) {
            EXPECT_EQ(engine.PlayOrder(), c.expected);
        }
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace rs::test
