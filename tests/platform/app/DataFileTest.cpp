// Hostile data files: numbers beyond any range, nesting without end, folders where files belong. Each is
// an error that names the file and the place, and the program goes on.

#include "../render/GlTestWindow.h"
#include "TestEngine.h"
#include "platform/animation/AnimationAssets.h"
#include "platform/app/CommandLine.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/PlatformModules.h"
#include "platform/app/SceneChecker.h"
#include "platform/core/Assets.h"
#include "platform/core/InputScript.h"
#include "platform/core/Settings.h"
#include "platform/os/Files.h"
#include "platform/os/WindowRunner.h"
#include "platform/render/Material.h"
#include "platform/render/MeshSource.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace rs {
namespace {

namespace fs = std::filesystem;

// A scratch assets folder: the real project.json, a build list of one scene, and whatever a case writes.
class DataFileTest : public ::testing::Test {
protected:
    // Runs before each test, and some tests call it again for each of their cases, so it first
    // deletes whatever the folder holds. A case thus starts from the same three files and cannot
    // pick up what the case before it wrote.
    void SetUp() override {
        RegisterPlatformTypes();
        // The process id keeps two test processes running at once out of each other's folders, and
        // the test name does the same for tests. Repeated calls within one test get the same path,
        // which is why the old folder must go first.
        root_ = fs::temp_directory_path() / ("rs-data-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "scenes");
        fs::copy_file(fs::path(RS_ASSETS_DIR) / "project.json", root_ / "project.json");
        Write("build.json", R"({"scenes": ["scenes/s.json"]})");
        Write("scenes/s.json", R"({"objects": []})");
        // The root is static state shared by the whole process, so engines and loaders used after
        // this line read from the scratch folder until TearDown points it back. The animation
        // cache is emptied too, because cases reuse relative names such as clips/c.json.
        Assets::SetRoot(root_.string());
        AnimationAssets::Clear();
    }
    // Leaves the shared root and the animation cache as later tests expect them, then deletes the
    // folder. Tests that loop over cases call this themselves and the framework calls it once more
    // at the end; that second call does no harm, since remove_all on a missing path is not an
    // error.
    void TearDown() override {
        Assets::SetRoot(RS_ASSETS_DIR);
        AnimationAssets::Clear();
        fs::remove_all(root_);
    }
    // Takes a path relative to the scratch root and makes its parent folders, so a case can name a
    // folder such as materials/ that SetUp does not create. An existing file is replaced. The
    // stream is a temporary, so the text is flushed and the file closed before the call returns.
    void Write(const std::string& file, const std::string& text) {
        fs::create_directories((root_ / file).parent_path());
        std::ofstream(root_ / file) << text;
    }
    // Ends every message with a newline, so a searched fragment has to be found within one message
    // and cannot match across the seam of two.
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string all;
        for (const std::string& l : lines) {
            all += l + "\n";
        }
        return all;
    }
    fs::path root_;
};

// Everything an engine logged as an error, and what the action returned.
std::string LoadAndCollect(const std::function<std::string(test::TestEngine&)>& action) {
    // The engine is built here, after the test has written its files, so errors found while it
    // starts up are collected as well. The log is read only after the action has run; reading it
    // earlier would miss what the action caused.
    test::TestEngine t;
    std::string text = action(t);
    for (const std::string& e : t.Errors()) {
        text += e + "\n";
    }
    return text;
}

// Every reader of data files gets a number that no double can hold (the largest is about 1.8e308).
// Each case writes one file, lets its reader run and looks for all fragments in the joined text of
// returned and logged errors. The fragments quote the number as the file spells it, 1e999 or
// 1E400, so the message has to carry the original text and not a converted value.
TEST_F(DataFileTest, ANumberBeyondRangeInAnyFileIsAnErrorThatSaysWhere) {
    struct Case {
        const char* what;
        const char* file;
        const char* text;
        // Drives the reader under test. Its returned text is searched together with the log, so a
        // reader that only logs returns an empty string, while the checker and the mesh source
        // hand back their messages.
        std::function<std::string(test::TestEngine&)> load;
        std::vector<std::string> fragments;
    };
    auto loadScene = [](test::TestEngine& t) {
        EXPECT_FALSE(t.engine().LoadSceneNow(0));
        return std::string();
    };
    const std::vector<Case> cases = {
        {"scene",
         "scenes/s.json",
         "{\"objects\": [\n  {\"name\": \"Crate\", \"components\": [{\"type\": \"Rigidbody\", \"mass\": "
         "1e999}]}]}",
         loadScene,
         {"scenes/s.json", "line 2", "number 1e999 is out of range", "/objects/0/components/0/mass"}},
        {"template",
         "templates/t.json",
         R"({"name": "T", "position": [0, -1e999, 0]})",
         [](test::TestEngine& t) {
             // The scene is rewritten to use the template after the engine exists but before the
             // scene is loaded, so the bad number is reached through the template. The path comes
             // from Assets::Root() because this lambda captures nothing and cannot see root_.
             std::ofstream(fs::path(Assets::Root()) / "scenes/s.json")
                 << R"({"objects": [{"template": "templates/t.json"}]})";
             EXPECT_FALSE(t.engine().LoadSceneNow(0));
             return std::string();
         },
         {"templates/t.json", "number -1e999 is out of range", "/position/1"}},
        {"scene in ringsquad check",
         "scenes/s.json",
         R"({"objects": [{"name": "A", "scale": 1E400}]})",
         [](test::TestEngine& t) { return Joined(SceneChecker::CheckAll(t.engine())); },
         {"scenes/s.json", "number 1E400 is out of range", "/objects/0/scale"}},
        {"project",
         "project.json",
         R"({"physics": {"gravity": [0, -1e999, 0]}})",
         [](test::TestEngine&) { return std::string(); },
         {"project.json", "number -1e999 is out of range", "/physics/gravity/1"}},
        {"build list",
         "build.json",
         R"({"scenes": ["scenes/s.json"], "version": 1e999})",
         [](test::TestEngine&) { return std::string(); },
         {"build.json", "number 1e999 is out of range"}},
        {"material",
         "materials/m.json",
         R"({"color": [1, 1, 1e999]})",
         [](test::TestEngine&) {
             EXPECT_FALSE(Material::LoadFile(Assets::Resolve("materials/m.json")));
             return std::string();
         },
         {"materials/m.json", "number 1e999 is out of range"}},
        {"controller",
         "controllers/c.json",
         R"({"parameters": [{"name": "Speed", "type": "float", "default": 1e999}]})",
         [](test::TestEngine&) {
             EXPECT_EQ(AnimationAssets::Controller("controllers/c.json"), nullptr);
             return std::string();
         },
         {"controllers/c.json", "number 1e999 is out of range"}},
        {"clip",
         "clips/c.json",
         R"({"name": "Pulse", "length": 1e999})",
         [](test::TestEngine&) {
             EXPECT_EQ(AnimationAssets::Clip("clips/c.json"), nullptr);
             return std::string();
         },
         {"clips/c.json", "number 1e999 is out of range"}},
        {"mesh",
         "meshes/m.json",
         R"({"positions": [0, 0, 1e999], "indices": [0]})",
         [](test::TestEngine&) {
             MeshSource source;
             source.asset = "meshes/m.json";
             std::string error;
             EXPECT_FALSE(source.Build(error));
             return error;
         },
         {"meshes/m.json", "number 1e999 is out of range"}},
    };
    for (const Case& c : cases) {
        // The framework has already called SetUp once for the test; calling it per case throws
        // away the previous case's broken file. Without that, a bad project.json would still be
        // there for the build list case and add its own errors.
        SetUp();
        Write(c.file, c.text);
        const std::string errors = LoadAndCollect(c.load);
        for (const std::string& fragment : c.fragments) {
            EXPECT_NE(errors.find(fragment), std::string::npos)
                << c.what << ": no \"" << fragment << "\" in\n"
                << errors;
        }
        TearDown();
    }
}

// Loads two bad settings files in a row from the same place. The first must end up as
// settings.json.corrupt with its bytes unchanged, and the second as settings.json.corrupt.1, so a
// later bad file does not replace the copy kept earlier.
TEST_F(DataFileTest, ACorruptSettingsNumberIsMovedAsideNotOverwritten) {
    test::TestEngine t;
    const std::string file = t.dataDir() + "/settings.json";
    // The two numbers fail differently: 1e999 is too large for a double, while 4294967296 (2 to
    // the 32nd) is a fine JSON number that does not fit a 32-bit int. The second file holds only
    // the latter kind.
    const std::string text = R"({"isGraded": {"int": 1e999}, "SpawnRockets": {"int": 4294967296}})";
    for (const std::string& content : {text, std::string(R"({"isGraded": {"int": 4294967296}})")}) {
        std::ofstream(file) << content;
        Settings::Load(t.dataDir());
        // The fallback of -7 is a value neither file contains, so getting it back shows that
        // nothing was taken from the bad file, not even a wrapped number: 4294967296 cut to 32
        // bits would read as 0.
        EXPECT_EQ(Settings::GetInt("isGraded", -7), -7);
    }
    EXPECT_TRUE(t.Logged("number 1e999 is out of range"));
    std::ifstream kept(file + ".corrupt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), text);
    EXPECT_TRUE(fs::exists(file + ".corrupt.1"));
}

// Field values that parse but do not fit their field: the builder names the object and the field.
TEST_F(DataFileTest, AValueBeyondItsFieldIsAnErrorWithObjectAndField) {
    struct Case {
        const char* json;
        std::vector<std::string> fragments;
    };
    // The values sit past the limit of the field and not of JSON. A float ends near 3.4e38, so
    // 1e39 is already too large though a double holds it. Layer 4294967296 would turn into the
    // valid layer 0 if cut to 32 bits, and 18446744073709551615 would turn into -1 as a signed
    // number, so the range has to be tested before converting.
    const std::vector<Case> cases = {
        {R"({"name": "Crate", "components": [{"type": "Rigidbody", "mass": 1e300}]})",
         {"\"Crate\"", "\"Rigidbody.mass\"", "number 1e+300 out of range"}},
        {R"({"name": "Crate", "position": [0, -1e39, 0]})", {"\"Crate\"", "\"position\"", "out of range"}},
        {R"({"name": "Crate", "scale": 1e39})", {"\"Crate\"", "\"scale\"", "out of range"}},
        {R"({"name": "Crate", "layer": 4294967296})", {"\"Crate\"", "\"layer\"", "0 to 31"}},
        {R"({"name": "Fx", "components": [{"type": "ParticleSystem", "maxParticles": 1e20}]})",
         {"\"Fx\"", "\"ParticleSystem.maxParticles\"", "out of range"}},
        {R"({"name": "Fx", "components": [{"type": "ParticleSystem", "maxParticles": 18446744073709551615}]})",
         {"\"ParticleSystem.maxParticles\"", "out of range"}},
        {R"({"name": "Fx", "components": [{"type": "ParticleSystem", "maxParticles": 2.5}]})",
         {"\"ParticleSystem.maxParticles\"", "expected an integer"}},
        {R"({"name": 5, "children": [{"name": null}]})", {"\"name\" must be a string"}},
    };
    for (const Case& c : cases) {
        // A fresh engine per case keeps the errors of one case from satisfying the next. The scene
        // is passed as text under the name scenes/x.json, and the messages come from
        // LastLoadErrors, not from the log.
        test::TestEngine t;
        EXPECT_FALSE(t.LoadScene(std::string(R"({"objects": [)") + c.json + "]}", "scenes/x.json")) << c.json;
        const std::string errors = Joined(t.engine().LastLoadErrors());
        for (const std::string& fragment : c.fragments) {
            EXPECT_NE(errors.find(fragment), std::string::npos)
                << c.json << ": no \"" << fragment << "\" in\n"
                << errors;
        }
    }
}

// Builds depth levels of objects counting the leaf, so there are depth - 1 wrappers. Nested(3,
// leaf) gives L1 holding L2 holding the leaf, and a depth of 1 gives the leaf alone. The leaf is
// pasted in as it is and must be a complete JSON object.
std::string Nested(int depth, const std::string& leaf) {
    std::string text;
    for (int i = 1; i < depth; ++i) {
        text += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
    }
    text += leaf;
    for (int i = 1; i < depth; ++i) {
        text += "]}";
    }
    return text;
}

// Two limits are at work. Each object level costs two JSON levels, its braces and its children
// array, so 20,000 children run into the 256-level limit of the text, while 80 children need only
// about 160 and reach the 64-level limit on objects. Templates count at the depth where they are
// used: 40 under 40 is too deep, 30 under 30 stays below 64.
TEST_F(DataFileTest, NestingHasALimitTemplatesIncluded) {
    struct Case {
        const char* what;
        std::string scene;
        std::string templateA; // templates/a.json
        std::string templateB; // templates/b.json
        std::string fragment;  // "" = loads
    };
    // In the fourth case the first object uses b.json directly, which is allowed at 40 levels, so
    // the template is already loaded when the second object uses it 40 levels down. The depth has
    // to be checked on each use, not just on the first read.
    const std::vector<Case> cases = {
        {"20,000 children", Nested(20000, R"({"name": "Leaf"})"), "", "", "nested deeper than 256 levels"},
        {"80 children", Nested(80, R"({"name": "Leaf"})"), "", "", "objects nested deeper than 64 levels"},
        {"a template 40 deep using one 40 deep", R"({"template": "templates/a.json"})",
         Nested(40, R"({"template": "templates/b.json"})"), Nested(40, R"({"name": "Leaf"})"),
         "template \"templates/b.json\" is 40 levels deep"},
        {"a loaded template 40 deep under 40 children",
         R"({"template": "templates/b.json"}, )" + Nested(40, R"({"template": "templates/b.json"})"), "",
         Nested(40, R"({"name": "Leaf"})"), "template \"templates/b.json\" is 40 levels deep"},
        {"30 children and a template 30 deep", Nested(30, R"({"template": "templates/b.json"})"), "",
         Nested(30, R"({"name": "Leaf"})"), ""},
    };
    for (const Case& c : cases) {
        SetUp();
        Write("scenes/s.json", R"({"objects": [)" + c.scene + "]}");
        // Cases that do not need a template write an empty file, which is not valid JSON. The last
        // case still has to load, so a template that no object uses must not be read here.
        Write("templates/a.json", c.templateA);
        Write("templates/b.json", c.templateB);
        test::TestEngine t;
        const bool loaded = t.engine().LoadSceneNow(0);
        const std::string errors = Joined(t.engine().LastLoadErrors());
        if (c.fragment.empty()) {
            EXPECT_TRUE(loaded) << c.what << ":\n" << errors;
        } else {
            EXPECT_FALSE(loaded) << c.what;
            // With thousands of nested levels a message may grow very long, so only its first 2000
            // characters are printed on failure.
            EXPECT_NE(errors.find(c.fragment), std::string::npos) << c.what << ":\n"
                                                                  << errors.substr(0, 2000);
        }
        t.Frame(2); // and the engine goes on
        TearDown();
    }
}

TEST_F(DataFileTest, AFolderWhereAFileBelongsIsCalledAFolder) {
    // The file SetUp wrote has to be removed first, because a directory cannot be created over a
    // regular file of the same name. Opening a folder for reading can succeed on Linux, so the
    // loaders have to ask what kind of file it is to report it properly.
    fs::remove(root_ / "scenes/s.json");
    fs::create_directories(root_ / "scenes/s.json");
    test::TestEngine t;
    EXPECT_FALSE(t.engine().LoadSceneNow(0));
    const std::string errors = Joined(t.engine().LastLoadErrors());
    EXPECT_NE(errors.find("scenes/s.json is a folder, not a file"), std::string::npos) << errors;

    std::string error;
    EXPECT_FALSE(InputScript::Load(root_.string(), error));
    EXPECT_NE(error.find("is a folder, not a file"), std::string::npos) << error;
}

// Paths written in data files that would read outside the data, and files that are no files: each is
// refused with the file and field named, nothing waits on a pipe or reads a device until memory runs out.
TEST_F(DataFileTest, HostilePathsAndSpecialFilesAreRefusedNamingTheFileAndField) {
    // Lies next to the scratch folder and not in it, so TearDown does not delete it and the test
    // removes it at its end. Its object name, Outside, serves as a marker: if the word shows up in
    // the errors, the content was read.
    const fs::path outside = root_.string() + "-outside.json";
    std::ofstream(outside) << R"({"name": "Outside"})";
    fs::create_directories(root_ / "templates");
    // The path of the link stays within the assets folder and only its target lies outside, so
    // looking at the written path alone would not catch it.
    fs::create_symlink(outside, root_ / "templates/link.json");
    ASSERT_EQ(::mkfifo((root_ / "templates/pipe.json").c_str(), 0644), 0);
    {
        // A template far larger than any: refused by its size before it is read.
        std::ofstream(root_ / "templates/huge.json") << "{}";
        // Stretches the two-byte file to 17 MiB, just over the 16 MiB limit, without writing that
        // much text.
        fs::resize_file(root_ / "templates/huge.json", 17u << 20);
    }
    Write("materials/up.json", R"({"texture": "../../outside.png"})");
    Write("materials/absolute.json", R"({"texture": "/etc/hostname"})");
    struct Case {
        std::string what;
        std::string object; // one object of scenes/s.json
        std::vector<std::string> fragments;
    };
    // The path is pasted into the JSON without escaping. That is why the backslash case writes two
    // backslashes in its raw string: JSON reads them as one.
    const auto withTemplate = [](const std::string& path) { return R"({"template": ")" + path + R"("})"; };
    // Field and value bring their own JSON quotes, so a value can be a string for the mesh or an
    // array for the materials.
    const auto withMesh = [](const std::string& field, const std::string& value) {
        return R"({"name": "M", "components": [{"type": "MeshRenderer", )" + field + ": " + value + "}]}";
    };
    const std::vector<Case> cases = {
        {"absolute template", withTemplate(outside.string()), {"\"template\"", "is absolute"}},
        {"template of a device", withTemplate("/dev/zero"), {"\"template\"", "is absolute"}},
        {"drive-like template", withTemplate("C:/templates/t.json"), {"\"template\"", "names a drive"}},
        {"backslash template", withTemplate(R"(templates\\t.json)"), {"\"template\"", "backslash"}},
        {"climbing template", withTemplate("../outside.json"), {"\"template\"", "may not leave"}},
        {"template linked outside",
         withTemplate("templates/link.json"),
         {"templates/link.json", "through a link"}},
        {"named pipe as template",
         withTemplate("templates/pipe.json"),
         {"templates/pipe.json", "a named pipe"}},
        {"template too large",
         withTemplate("templates/huge.json"),
         {"templates/huge.json", "more than the 16.0 MiB"}},
        {"model of a device",
         withMesh(R"("mesh")", R"("/dev/zero")"),
         {"field \"MeshRenderer.mesh\"", "is absolute"}},
        {"absolute material",
         withMesh(R"("materials")", R"(["/etc/hostname"])"),
         {"field \"MeshRenderer.materials[0]\"", "is absolute"}},
        {"texture climbing out",
         withMesh(R"("materials")", R"(["materials/up.json"])"),
         {"field \"MeshRenderer.materials[0]\""}},
        {"absolute texture",
         withMesh(R"("materials")", R"(["materials/absolute.json"])"),
         {"field \"MeshRenderer.materials[0]\""}},
        {"absolute clip",
         R"({"name": "A", "components": [{"type": "AudioSource", "clip": "/dev/zero"}]})",
         {"field \"AudioSource.clip\"", "is absolute"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("scenes/s.json", R"({"objects": [)" + c.object + "]}");
        // Both ways in are tried on the same engine: the checker, whose lines are returned, and a
        // real load, which must fail and whose errors arrive through the log.
        const std::string errors = LoadAndCollect([](test::TestEngine& t) {
            std::string found = Joined(SceneChecker::CheckAll(t.engine()));
            EXPECT_FALSE(t.engine().LoadSceneNow(0));
            return found;
        });
        EXPECT_NE(errors.find("scenes/s.json"), std::string::npos) << errors;
        for (const std::string& fragment : c.fragments) {
            EXPECT_NE(errors.find(fragment), std::string::npos) << fragment << " in:\n" << errors;
        }
        EXPECT_EQ(errors.find("Outside"), std::string::npos) << errors;
    }
    // The texture messages, logged by the material reader, name the material and its field.
    const std::string logged = LoadAndCollect([](test::TestEngine&) {
        EXPECT_FALSE(Material::LoadFile(Assets::Resolve("materials/up.json")));
        EXPECT_FALSE(Material::LoadFile(Assets::Resolve("materials/absolute.json")));
        return std::string();
    });
    EXPECT_NE(logged.find("materials/up.json', field 'texture': asset paths may not leave"),
              std::string::npos)
        << logged;
    EXPECT_NE(
        logged.find("materials/absolute.json', field 'texture': asset path \"/etc/hostname\" is absolute"),
        std::string::npos)
        << logged;
    fs::remove(outside);
}

// Files the game opens by their own paths (input scripts, analytics) are never waited on either.
TEST_F(DataFileTest, ANamedPipeWhereTheGameReadsOrAppendsIsAnError) {
    const fs::path pipe = root_ / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    std::string error;
    EXPECT_FALSE(InputScript::Load(pipe.string(), error));
    EXPECT_NE(error.find("a named pipe"), std::string::npos) << error;
    // Cleared between the calls so that a message left by the previous one cannot pass for the
    // next.
    error.clear();
    EXPECT_EQ(Files::OpenForAppend(pipe.string(), error), nullptr);
    EXPECT_NE(error.find("a named pipe"), std::string::npos) << error;
    error.clear();
    // /dev/zero never reaches an end, so reading it whole would go on until memory ran out; it has
    // to be refused by its kind, before any reading.
    EXPECT_FALSE(Files::ReadAll("/dev/zero", error));
    EXPECT_NE(error.find("a device"), std::string::npos) << error;
}

// No scene uses templates/t.json, yet its duplicate is expected, so the check has to go through
// template files on their own. The first object has no duplicate and its path must not appear in
// any message.
TEST_F(DataFileTest, CheckReportsDuplicateKeysWithTheFileAndObjectPath) {
    Write(
        "scenes/s.json",
        R"({"objects": [{"name": "A"}, {"name": "A", "name": "B", "position": [1, 0, 0], "position": [2, 0, 0]}]})");
    Write("templates/t.json",
          R"({"name": "T", "children": [{"name": "C", "components": [], "components": []}]})");
    const std::string errors =
        LoadAndCollect([](test::TestEngine& t) { return Joined(SceneChecker::CheckAll(t.engine())); });
    for (const std::string& expected :
         {std::string("scenes/s.json: duplicate key \"name\" in /objects/1"),
          std::string("scenes/s.json: duplicate key \"position\" in /objects/1"),
          std::string("templates/t.json: duplicate key \"components\" in /children/0")}) {
        EXPECT_NE(errors.find(expected), std::string::npos) << expected << " in:\n" << errors;
    }
    EXPECT_EQ(errors.find("/objects/0"), std::string::npos) << errors;
}

// A run whose scene could not be started exits 1, whatever kept it from starting, headless or in a
// window; a run whose scenes started exits 0.
TEST_F(DataFileTest, ARunThatCouldNotStartItsSceneExitsOne) {
    Write("build.json", R"({"scenes": ["scenes/s.json", "scenes/b.json"]})");
    // The brackets are balanced, so depth is the only thing wrong with this text.
    std::string deep(20000, '[');
    deep += std::string(20000, ']');
    struct Case {
        const char* what;
        std::string first;     // scene 0
        std::string requested; // scene 1, asked for with --scene
        int status;
    };
    const std::string fine = R"({"objects": [{"name": "A"}]})";
    // Scene 1 is the one asked for, but the last case breaks scene 0 and leaves scene 1 whole: the
    // status must still be 1. The first case guards the other direction, since a runner that
    // returned 1 every time would pass all the rest.
    const std::vector<Case> cases = {
        {"both start", fine, fine, 0},
        {"NaN", fine, R"({"objects": [{"name": "A", "position": [NaN, 0, 0]}]})", 1},
        {"a number beyond range", fine, R"({"objects": [{"name": "A", "scale": 1e999}]})", 1},
        {"an empty file", fine, "", 1},
        {"nesting 20,000 deep", fine, R"({"objects": )" + deep + "}", 1},
        {"object errors", fine, R"({"objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}]})", 1},
        {"the first scene broken", "{", fine, 1},
    };
    // The window half of each case needs a display; without one it is left out and the headless
    // half still runs.
    const bool window = std::getenv("DISPLAY") != nullptr;
    for (const Case& c : cases) {
        for (const bool headless : {true, false}) {
            if (!headless && !window) {
                continue;
            }
            SCOPED_TRACE(std::string(c.what) + (headless ? " (headless)" : " (window)"));
            Write("scenes/s.json", c.first);
            Write("scenes/b.json", c.requested);
            EngineOptions engineOptions;
            engineOptions.headless = headless;
            test::TestEngine t(engineOptions);
            // The platform systems are installed for the window run only; the headless run goes
            // without them.
            if (!headless) {
                InstallPlatformSystems(t.engine());
            }
            CommandLine options;
            options.gles = test::TestOnGles();
            options.scene = "1";
            // Ends a run that did start after four frames, so the cases expected to succeed return
            // by themselves.
            options.frames = 4;
            const int status =
                headless ? HeadlessRunner::Run(t.engine(), options) : WindowRunner::Run(t.engine(), options);
            EXPECT_EQ(status, c.status) << Joined(t.Errors());
        }
    }
}

} // namespace
} // namespace rs
