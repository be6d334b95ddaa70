#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "progress/SaveData.h"
#include "progress/SaveWriter.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rs {

// The one persistent owner of the save record. Created with scene 0: it computes the save file's path,
// loads the file (or creates it with the default record) and keeps the record in memory, where every
// other subsystem reads and changes its fields in place. Survives scene loads; a copy created by a later
// load of scene 0 removes its object at once and does nothing else.
//
// Progress is never lost: the record is written, whole and safely replaced, at the end of every frame in
// which it changed (a unit bought, moved or merged, a reward paid, a level advanced) and on the G key,
// by a thread of its own (SaveWriter: the flushes to disk take milliseconds); and when the application
// loses focus, is paused or quits (a closed window, a scripted quit, the end of a --frames run,
// SIGTERM/SIGINT), when the game waits until the record is on disk. A save file removed while the game
// runs is written again at the next save.
//
// Loading tells faults apart and never loses a file of the player's:
// - a file read in full that does not decode is corrupt: it is moved aside (savePath + ".corrupt", then
//   ".corrupt.1", … never over an earlier one) and a new game starts;
// - a file that cannot be read (permission, I/O error), and anything in the file's place that is no file
//   (a folder, a dangling link, a named pipe), is left as it is and never written over: the session's
//   progress goes to savePath + ".session" instead (a next start in the same state continues from it);
// - every value read is checked against its range and brought into it with one log line.
class SaveSystem : public Component {
public:
    bool deleteSave = false;     // delete the save file when created
    bool loadSaveOnAwake = true; // load or create the save file when created
    int reviveClickCount = 0;    // revives of the squad in this level; not stored in the file
    bool editorLevelLoad = true; // false: a game that has not advanced a level opens on "Level_01"
    std::string fileName = kDefaultFileName;
    std::string fileExtension = kDefaultFileExtension;
    std::string savePath; // computed when created

    // The defaults of fileName and fileExtension.
    static constexpr const char* kDefaultFileName = "zantoquell";
    static constexpr const char* kDefaultFileExtension = ".qwe";
    // Where the session's progress goes when the save file itself cannot be used.
    static constexpr const char* kSessionSuffix = ".session";
    // The ranges a loaded record is brought into (far beyond play, far below overflow).
    static constexpr std::int32_t kMaxCash = 1'000'000'000;
    static constexpr std::int32_t kMaxLevelNumber = 1'000'000;
    static constexpr std::int32_t kMaxMembersBought = 1'000'000;
    static constexpr std::int32_t kMaxUnitLevel = 100;

    // The live save component; nullptr until the first one is created.
    static SaveSystem* instance() { return instance_.Get(); }

    bool MetricaIsInitilized() const { return metricaIsInitilized_; }
    void SetMetricaIsInitilized(bool value) { metricaIsInitilized_ = value; }

    // The live record, changed in place by its users. Its address (gridObjs included) never changes
    // while the component lives: loading assigns into it.
    SaveData& Data() { return data_; }
    const SaveData& Data() const { return data_; }

    // Reads the record from savePath, or creates the file with a new default record (see above for
    // files that cannot be used).
    void LoadGame();
    // Hands the live record to the writer at once, which replaces the file safely (or creates it again
    // when it was removed). A failure is logged once and the game goes on with the record in memory.
    void SaveGame();
    // Waits until every record handed over is written, and logs how it went.
    void WaitForSaves();
    // Waits until every record handed over is written, and nothing else: safe from another thread (the
    // quit signal's last resort, while the game is held up in a long step).
    void FlushWrites();
    // Where saves go: savePath (its target when it is a link), savePath + kSessionSuffix, or "" when
    // nothing can be saved this session.
    const std::string& WritePath() const { return writePath_; }
    // Names (no folder) of the files in the data folder itself matching "*" + fileExtension, in the
    // reverse of the folder listing's order.
    std::vector<std::string> GetSaveNames() const;
    // Deletes data folder + saveName, or savePath when saveName is empty. A missing file is no error;
    // a name that leaves the data folder is refused.
    void DeleteSaveFile(const std::string& saveName = "");

    // The save file's path for a data folder: on Android one folder above it (the path cut at its last
    // '/'), elsewhere in it.
    static std::string SavePathFor(const std::string& dataFolder, const std::string& fileNameWithExtension,
                                   bool android);
    // Brings every field of a record read from a file into its range; `sceneCount` is the build's scene
    // count (a lastLevelIndex outside its battle levels 1 … sceneCount − 1 continues where the level
    // cycle starts, at scene 1). Returns one line per value changed, for the log.
    static std::vector<std::string> BringIntoRange(SaveData& data, int sceneCount);
    // Fits the grid to the unit templates there are (levels 1 … highestLevel), so that a player is
    // never left without a squad: a unit above the highest level becomes one of the highest, and a
    // grid with no unit gets the new game's unit back (a level-1 unit in cell 4). Returns what it
    // changed, as one line to log, or "" when the grid fits. Nothing for a highestLevel below 1.
    static std::string FitGridToUnits(SaveData& data, int highestLevel);
    // Whether the Android placement applies; the build's platform unless overridden (tests, tools).
    static bool PlatformIsAndroid();
    static void OverridePlatformIsAndroid(bool android);

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    static void Register(TypeBuilder<SaveSystem>& type);

private:
    enum class Read { Loaded, Missing, InTheWay, Unreadable, Corrupt };
    Read ReadRecord(const std::string& path, SaveData& record, std::string& problem) const;
    void Adopt(const SaveData& record, const std::string& path);
    void CreateNew(const std::string& path);
    void UseSessionFile(const std::string& reason);
    void Write(bool wait);
    void Collect();
    void Failed(const std::string& error, const SaveData& record);

    static Ref<SaveSystem> instance_;
    SaveData data_;
    bool metricaIsInitilized_ = false;
    bool duplicate_ = false;
    std::string writePath_;
    std::optional<SaveData> written_;   // what the file at writePath_ holds, as far as we know
    std::optional<SaveData> submitted_; // the last record handed to the writer (or read)
    std::optional<SaveData> failed_;    // the record whose save failed last; not retried until it changes
    std::string lastError_;             // logged once until a save succeeds again
    std::string lastNote_;
    std::unique_ptr<SaveWriter> writer_;
};

} // namespace rs
