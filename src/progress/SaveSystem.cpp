/*
 * Holds the player's progress in memory and carries it to disk. Awake fixes the path and loads or
 * creates the record; LateUpdate compares the record with the last one submitted and hands a
 * changed one to the SaveWriter, whose outcomes Collect brings back. written_ is the record known
 * to be on disk, submitted_ the last one handed over and failed_ the last one that could not be
 * written. A file that cannot be used makes LoadGame turn to a session file beside it, and an
 * empty writePath_ means that nothing can be saved.
 */
#include "progress/SaveSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/os/Files.h"
#include "progress/SaveCodec.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace rs {
namespace {

constexpr const char* kFirstLevelScene = "Level_01";
// Added to the name of a file that does not decode when it is moved aside, for the save file and
// the session file alike.
constexpr const char* kCorruptSuffix = ".corrupt";

#ifdef __ANDROID__
constexpr bool kBuildIsAndroid = true;
#else
constexpr bool kBuildIsAndroid = false;
#endif
// Empty until OverridePlatformIsAndroid is called; until then the build's own value counts.
std::optional<bool> androidOverride;

} // namespace

Ref<SaveSystem> SaveSystem::instance_;

// On Android the file goes beside the data folder, not into it: "/data/app/files/" with "a.dat"
// gives "/data/app/a.dat", and "/files" gives "/a.dat". A folder without any '/' is used
// unchanged, as are all folders on other platforms.
std::string SaveSystem::SavePathFor(const std::string& dataFolder, const std::string& fileNameWithExtension,
                                    bool android) {
    std::string folder = dataFolder;
    if (android) {
        // SDL reports the folder with a trailing '/'; the cut is meant to drop the folder's own name.
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        const std::size_t cut = folder.rfind('/');
        if (cut != std::string::npos)
            folder = cut == 0 ? "/" : folder.substr(0, cut);
    }
    return Files::Join(folder, fileNameWithExtension);
}

bool SaveSystem::PlatformIsAndroid() {
    return androidOverride.value_or(kBuildIsAndroid);
}

void SaveSystem::OverridePlatformIsAndroid(bool android) {
    androidOverride = android;
}

void SaveSystem::Awake() {
    if (SaveSystem* live = instance(); live && live != this) {
        // The flag makes the later callbacks of this copy return early, so it neither loads a
        // scene nor writes its own default record over the live one.
        duplicate_ = true;
        Engine::Get().world().Destroy(&gameObject());
        return;
    }
    instance_ = this;
    savePath = SavePathFor(Files::DataPath(), fileName + fileExtension, PlatformIsAndroid());
    data_ = SaveData{};
    writePath_ = savePath;
    // Without loading, the defaults are what the game starts from: nothing to write until they change.
    written_ = data_;
    submitted_ = data_;
    // Deleting comes before loading, so that LoadGame finds no file and creates a new one.
    if (deleteSave && Files::Exists(savePath)) {
        std::string error;
        if (!Files::Delete(savePath, error))
            Log::Error("SaveSystem: " + error);
        Files::SyncFolderOf(savePath);
    }
    if (loadSaveOnAwake)
        LoadGame();
    Engine::Get().world().DontDestroyOnLoad(gameObject());
}

void SaveSystem::Start() {
    if (duplicate_)
        return;
    // A new game has actualLevelNumber 1 and is sent to the first level; from 2 on the current
    // scene stays.
    if (data_.actualLevelNumber == 1 && !editorLevelLoad)
        SceneManager::LoadScene(kFirstLevelScene);
}

void SaveSystem::Update() {
    if (!duplicate_ && Input::GetKeyDown(KeyCode::G))
        SaveGame();
}

void SaveSystem::LateUpdate() {
    if (duplicate_)
        return;
    // Outcomes come first, since they may change writePath_ and failed_, which the test below
    // reads. A record equal to the submitted or the failed one is not sent again, so a full disk
    // is not tried anew every frame, only once the record changes or a save is asked for.
    Collect();
    // After the frame's work: whatever changed the record in this frame is handed to the writer in it.
    if (writePath_.empty() || (submitted_ && data_ == *submitted_) || (failed_ && data_ == *failed_))
        return;
    Write(false);
}

// Focus loss, pause and quit may be the last the game sees of this process: the record is on disk
// before they return.
void SaveSystem::OnApplicationFocus(bool hasFocus) {
    // There is no comparison with submitted_ here, so a record that failed earlier gets another
    // try even when unchanged.
    if (!duplicate_ && !hasFocus && !writePath_.empty())
        Write(true);
}

void SaveSystem::OnApplicationPause(bool paused) {
    if (!duplicate_ && paused && !writePath_.empty())
        Write(true);
}

void SaveSystem::OnApplicationQuit() {
    if (duplicate_)
        return;
    if (writePath_.empty()) {
        SaveGame(); // says why nothing is saved
        return;
    }
    Write(true);
}

// Corrects a loaded record in place and returns one sentence for each correction, empty when
// nothing was changed.
std::vector<std::string> SaveSystem::BringIntoRange(SaveData& data, int sceneCount) {
    std::vector<std::string> changes;
    // Moves a value to the nearer bound: a cash of -50 becomes 0. Values on a bound are kept.
    auto clamp = [&](std::int32_t& value, const char* name, std::int32_t low, std::int32_t high) {
        if (value >= low && value <= high)
            return;
        const std::int32_t fixed = value < low ? low : high;
        changes.push_back(std::string("the saved ") + name + " " + std::to_string(value) +
                          " is out of range (" + std::to_string(low) + " to " + std::to_string(high) +
                          "); using " + std::to_string(fixed));
        value = fixed;
    };
    clamp(data.cash, "cash", 0, kMaxCash);
    clamp(data.actualLevelNumber, "actualLevelNumber", 1, kMaxLevelNumber);
    // Scene 0 is no level, so 11 scenes give levels 1 to 10, and a saved 11 becomes 1. With fewer
    // than two scenes there is no level to choose and the value is left alone.
    const int lastLevel = sceneCount - 1;
    if (lastLevel >= 1 && (data.lastLevelIndex < 1 || data.lastLevelIndex > lastLevel)) {
        // Past the last level the level counter goes on where the cycle starts; below the first level
        // there is nothing else to go on with either.
        changes.push_back("the saved lastLevelIndex " + std::to_string(data.lastLevelIndex) +
                          " is not a level of this build (1 to " + std::to_string(lastLevel) +
                          "); playing level 1, where the level cycle starts");
        data.lastLevelIndex = 1;
    }
    clamp(data.membersBought, "membersBought", 0, kMaxMembersBought);
    for (std::size_t cell = 0; cell < data.gridObjs.size(); ++cell) {
        // Both 0 and -1 mean an empty cell and stay as they are. A level out of range empties the
        // cell, while FitGridToUnits lowers a level that is merely above the existing units.
        std::int32_t& level = data.gridObjs[cell];
        if (level >= -1 && level <= kMaxUnitLevel)
            continue;
        changes.push_back("the saved gridObjs[" + std::to_string(cell) + "] " + std::to_string(level) +
                          " is out of range (-1 to " + std::to_string(kMaxUnitLevel) +
                          "); the cell is empty");
        level = 0;
    }
    return changes;
}

// Lowers units to the highest existing level and returns what changed, or an empty string. With
// highestLevel 5, a 7 in cell 1 becomes 5 and is reported as "1 (7)". A highestLevel below 1
// leaves the grid untouched, since it gives no level to lower to.
std::string SaveSystem::FitGridToUnits(SaveData& data, int highestLevel) {
    if (highestLevel < 1)
        return {};
    std::string cells;
    bool anyUnit = false;
    for (std::size_t cell = 0; cell < data.gridObjs.size(); ++cell) {
        std::int32_t& level = data.gridObjs[cell];
        if (level > highestLevel) {
            cells += (cells.empty() ? "" : ", ") + std::to_string(cell) + " (" + std::to_string(level) + ")";
            level = highestLevel;
        }
        anyUnit = anyUnit || level > 0;
    }
    std::string change;
    if (!cells.empty()) {
        change = "the saved grid holds units above level " + std::to_string(highestLevel) +
                 ", the highest there is, in cells " + cells + "; they are level " +
                 std::to_string(highestLevel) + " now";
    }
    // No message is lost by the assignment below: a lowered cell still holds at least level 1 and
    // counts as a unit, so cells is empty here. The fresh grid has one level 1 unit in cell 4.
    if (!anyUnit) {
        const SaveData fresh;
        data.gridObjs = fresh.gridObjs;
        change = "the saved grid holds no unit; it gets the new game's unit back";
    }
    return change;
}

// Sorts a path into one of five results, which LoadGame and UseSessionFile switch on. record is
// set only for Loaded; for InTheWay, Unreadable and Corrupt, problem holds the words that the
// callers build into their messages.
SaveSystem::Read SaveSystem::ReadRecord(const std::string& path, SaveData& record,
                                        std::string& problem) const {
    if (std::string inTheWay = Files::WhatIsInTheWay(path); !inTheWay.empty()) {
        problem = std::move(inTheWay);
        return Read::InTheWay;
    }
    if (!Files::Exists(path))
        return Read::Missing;
    std::error_code sizeError;
    // A failed size query decides nothing: the read below then settles whether the file is usable.
    if (const auto size = std::filesystem::file_size(path, sizeError);
        !sizeError && size > SaveCodec::kMaxFileBytes) {
        // Known in full without reading it: no record is that long.
        problem = "it is " + std::to_string(size) + " bytes long, a save record at most " +
                  std::to_string(SaveCodec::kMaxFileBytes);
        return Read::Corrupt;
    }
    const auto bytes = Files::ReadAll(path, problem);
    if (!bytes)
        return Read::Unreadable;
    const auto decoded = SaveCodec::Decode(*bytes);
    if (!decoded.ok()) {
        problem = "it is not a save record: " + decoded.error;
        return Read::Corrupt;
    }
    record = decoded.data;
    return Read::Loaded;
}

void SaveSystem::Adopt(const SaveData& record, const std::string& path) {
    data_ = record;
    for (const std::string& change : BringIntoRange(data_, SceneManager::sceneCountInBuildSettings()))
        Log::Warning("SaveSystem: " + path + ": " + change);
    // What the file holds; a record brought into range differs and is written at the first frame.
    written_ = record;
    submitted_ = record;
}

// Starts from the default record and creates its file directly, not through the writer. submitted_
// is set before the attempt, so after a failure LateUpdate waits for a change instead of sending
// the same record again; written_ is set only on success.
void SaveSystem::CreateNew(const std::string& path) {
    data_ = SaveData{};
    std::string error;
    submitted_ = data_;
    if (Files::Create(path, SaveCodec::Encode(data_), error)) {
        written_ = data_;
        return;
    }
    written_.reset();
    Failed("cannot create the save file: " + error, data_);
}

void SaveSystem::LoadGame() {
    // Must come first: an outcome of an earlier write collected after the load would set
    // writePath_ and written_ back to that older write.
    WaitForSaves();
    Files::RemoveStaleTemporaries(savePath);
    writePath_ = savePath;
    written_.reset();
    submitted_.reset();
    failed_.reset();
    SaveData record;
    std::string problem;
    switch (ReadRecord(savePath, record, problem)) {
    case Read::Loaded: {
        // A link to the file: saves replace the file it points to, not the link.
        std::error_code ec;
        if (std::filesystem::is_symlink(savePath, ec))
            writePath_ = std::filesystem::canonical(savePath, ec).string();
        // If the link cannot be resolved, saves go to savePath itself.
        if (ec || writePath_.empty())
            writePath_ = savePath;
        Adopt(record, savePath);
        return;
    }
    case Read::Missing:
        CreateNew(savePath);
        return;
    case Read::InTheWay:
        // The file in place is not touched from here on, because writePath_ moves to the session
        // file.
        UseSessionFile("the save file " + savePath + " cannot be used: " + problem + " is in its place");
        return;
    case Read::Unreadable:
        UseSessionFile("cannot read the save file (" + problem +
                       "); it is left as it is and not written over");
        return;
    case Read::Corrupt:
        break;
    }
    std::string error;
    // Only a corrupt file gets this far. A new file is created only after the old one has been
    // moved, so its bytes are never overwritten.
    const std::string aside = Files::MoveAside(savePath, kCorruptSuffix, error);
    if (aside.empty()) {
        UseSessionFile("cannot load the save file " + savePath + " (" + problem + ") nor move it aside (" +
                       error + "); it is left as it is");
        return;
    }
    Log::Error("SaveSystem: cannot load the save file " + savePath + " (" + problem + "); moved it to " +
               aside + " and started a new one");
    CreateNew(savePath);
}

// Second choice when the save file cannot be used: the session file is read, created, or moved
// aside and created anew. If that fails too, there is no third place and saving stops.
void SaveSystem::UseSessionFile(const std::string& reason) {
    const std::string session = savePath + kSessionSuffix;
    Files::RemoveStaleTemporaries(session);
    writePath_ = session;
    SaveData record;
    std::string problem;
    switch (ReadRecord(session, record, problem)) {
    case Read::Loaded:
        Log::Error("SaveSystem: " + reason + "; this session's progress is saved in " + session +
                   ", continuing from what an earlier session kept there");
        Adopt(record, session);
        return;
    case Read::Missing:
        Log::Error("SaveSystem: " + reason + "; this session's progress is saved in " + session + " instead");
        CreateNew(session);
        return;
    case Read::Corrupt: {
        std::string error;
        const std::string aside = Files::MoveAside(session, kCorruptSuffix, error);
        if (!aside.empty()) {
            Log::Error("SaveSystem: " + reason + "; this session's progress is saved in " + session +
                       " instead (the one there, " + problem + ", was moved to " + aside + ")");
            CreateNew(session);
            return;
        }
        problem += "; cannot move it aside: " + error;
        break;
    }
    case Read::InTheWay:
        problem += " is in its place";
        break;
    case Read::Unreadable:
        break;
    }
    // The empty path stops the writes of LateUpdate, focus loss and pause; SaveGame and quitting
    // report it instead. The game plays on from the default record.
    writePath_.clear();
    written_.reset();
    submitted_.reset();
    data_ = SaveData{};
    Log::Error("SaveSystem: " + reason + "; nor can " + session + " keep this session's progress (" +
               problem + "): nothing is saved until the next start");
}

// Logs an error only when its text differs from the last one, so a repeated failure gives one
// line. Collect clears lastError_ after a success, so the same error is logged again if it returns
// later.
void SaveSystem::Failed(const std::string& error, const SaveData& record) {
    failed_ = record;
    if (error != lastError_)
        Log::Error("SaveSystem: " + error + " (the game goes on; the next save tries again)");
    lastError_ = error;
}

void SaveSystem::Write(bool wait) {
    // The writer is created at the first write, so Collect and the waiting methods must allow for
    // it being absent.
    if (!writer_)
        writer_ = std::make_unique<SaveWriter>();
    // The last value tells the writer whether a record is known to be on disk; DeleteSaveFile
    // clears written_ to keep the next save from warning about the absent file.
    writer_->Submit({writePath_, savePath + kSessionSuffix, data_, written_.has_value()});
    // Set at the handover, not on completion, or LateUpdate would submit the same record again
    // while the write is under way.
    submitted_ = data_;
    if (wait)
        writer_->Flush();
    Collect();
}

// Takes the finished writes and brings paths, copies and log up to date. Nothing else applies the
// writer's outcomes, so until it runs written_ and failed_ may lag behind the disk.
void SaveSystem::Collect() {
    if (!writer_)
        return;
    for (SaveWriter::Outcome& outcome : writer_->TakeOutcomes()) {
        for (const auto& [level, note] : outcome.notes) {
            // A note equal to the last one logged is dropped, so a condition that repeats with
            // each save is reported once.
            if (note == lastNote_)
                continue;
            lastNote_ = note;
            Log::Write(level, note);
        }
        if (outcome.writtenTo.empty()) {
            Failed(outcome.error, outcome.record);
            continue;
        }
        // The writer may have used another path than the one asked for; later saves follow it
        // there.
        writePath_ = outcome.writtenTo;
        written_ = outcome.record;
        failed_.reset();
        // Reported only after a logged failure, and before lastError_ is cleared, which is what
        // the test relies on.
        if (!lastError_.empty())
            Log::Info("SaveSystem: saved to " + writePath_ + " again");
        lastError_.clear();
    }
}

void SaveSystem::WaitForSaves() {
    if (!writer_)
        return;
    writer_->Flush();
    Collect();
}

// Waits without collecting: the outcomes stay with the writer until the next Collect. WaitForSaves
// does both.
void SaveSystem::FlushWrites() {
    if (writer_)
        writer_->Flush();
}

void SaveSystem::SaveGame() {
    if (duplicate_)
        return;
    if (writePath_.empty()) {
        Failed("nothing can be saved this session (see the error at its start)", data_);
        return;
    }
    // Submits even an unchanged record, so an explicit save also retries after a failure.
    Write(false);
}

std::vector<std::string> SaveSystem::GetSaveNames() const {
    std::vector<std::string> names = Files::List(Files::DataPath(), "*" + fileExtension);
    std::reverse(names.begin(), names.end());
    return names;
}

void SaveSystem::DeleteSaveFile(const std::string& saveName) {
    // Checked before the join, since a name such as "../a" would lead out of the data folder. An
    // empty name passes and stands for savePath.
    if (saveName.find('/') != std::string::npos || saveName == "." || saveName == "..") {
        Log::Error("SaveSystem: DeleteSaveFile refuses the name \"" + saveName +
                   "\": not a file of the data folder");
        return;
    }
    const std::string path = saveName.empty() ? savePath : Files::Join(Files::DataPath(), saveName);
    WaitForSaves(); // a write still under way would bring the file back
    if (!Files::Exists(path))
        return;
    std::string error;
    if (!Files::Delete(path, error)) {
        Log::Error("SaveSystem: " + error);
        return;
    }
    // data_ and submitted_ are kept, so LateUpdate does not bring the file back until the record
    // changes; an explicit save, focus loss, pause or quitting does.
    Files::SyncFolderOf(path);
    if (path == writePath_)
        written_.reset(); // removed on purpose: the next save writes it without a warning
}

// Exposes the settings and the three operations by name. reviveClickCount is a field of the
// component and not of SaveData, so it never reaches the file.
void SaveSystem::Register(TypeBuilder<SaveSystem>& type) {
    type.Property("MetricaIsInitilized", &SaveSystem::MetricaIsInitilized,
                  &SaveSystem::SetMetricaIsInitilized, "Kept for old scenes; nothing reads it.")
        .Field("deleteSave", &SaveSystem::deleteSave,
               "Delete the save file when the game starts (for testing).")
        .Field("loadSaveOnAwake", &SaveSystem::loadSaveOnAwake,
               "Load or create the save file when the game starts.")
        .Field("reviveClickCount", &SaveSystem::reviveClickCount,
               "How often the squad was revived in this level; kept while playing.")
        .Field("editorLevelLoad", &SaveSystem::editorLevelLoad,
               "Off: a game that has not advanced a level opens straight on the first battle level.")
        .Field("fileName", &SaveSystem::fileName, "The save file's name, before fileExtension.")
        .Field("fileExtension", &SaveSystem::fileExtension, "The save file's extension.")
        .Operation("LoadGame", &SaveSystem::LoadGame)
        .Operation("SaveGame", &SaveSystem::SaveGame)
        .Operation("DeleteSaveFile", &SaveSystem::DeleteSaveFile);
}

} // namespace rs
