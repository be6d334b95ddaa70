#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeBuilder.h"
#include "progress/SaveData.h"

#include <string>
#include <vector>

namespace rs {

// The one persistent owner of the save record. Created with scene 0: it computes the save file's path,
// loads the file (or creates it with the default record) and keeps the record in memory, where every
// other subsystem reads and changes its fields in place. The record is written back, whole and safely
// replaced, when the application loses focus and on the G key. Survives scene loads; a copy created by a
// later load of scene 0 removes its object at once and does nothing else.
//
// A save file that cannot be read or decoded is moved aside (savePath + ".corrupt", then ".corrupt.1", …
// never over an earlier one) with a logged error, and the game starts as without a file. When it cannot
// even be moved, the game plays on with a new record and never saves over that file.
class SaveSystem : public Component {
public:
    bool deleteSave = false;     // delete the save file when created
    bool loadSaveOnAwake = true; // load or create the save file when created
    int reviveClickCount = 0;    // revives of the squad in this level; not stored in the file
    bool editorLevelLoad = true; // false: a game that has not advanced a level opens on "Level_01"
    std::string fileName = "zantoquell";
    std::string fileExtension = ".qwe";
    std::string savePath; // computed when created

    // The live save component; nullptr until the first one is created.
    static SaveSystem* instance() { return instance_.Get(); }

    bool MetricaIsInitilized() const { return metricaIsInitilized_; }
    void SetMetricaIsInitilized(bool value) { metricaIsInitilized_ = value; }

    // The live record, changed in place by its users. Its address (gridObjs included) never changes
    // while the component lives: loading assigns into it.
    SaveData& Data() { return data_; }
    const SaveData& Data() const { return data_; }

    // Reads the record from savePath, or creates the file with a new default record.
    void LoadGame();
    // Replaces the existing file at savePath with the live record. Never creates the file: when it is
    // missing the error is logged and the game goes on with the record in memory.
    void SaveGame();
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
    // Whether the Android placement applies; the build's platform unless overridden (tests, tools).
    static bool PlatformIsAndroid();
    static void OverridePlatformIsAndroid(bool android);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    static void Register(TypeBuilder<SaveSystem>& type);

private:
    bool CreateDefaultFile();

    static Ref<SaveSystem> instance_;
    SaveData data_;
    bool metricaIsInitilized_ = false;
    bool duplicate_ = false;
    bool keepUnreadFile_ = false;
};

} // namespace rs
