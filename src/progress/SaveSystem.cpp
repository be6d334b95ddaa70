#include "progress/SaveSystem.h"

#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "progress/SaveCodec.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace rs {
namespace {

constexpr const char* kFirstLevelScene = "Level_01";
constexpr const char* kCorruptSuffix = ".corrupt";

#ifdef __ANDROID__
constexpr bool kBuildIsAndroid = true;
#else
constexpr bool kBuildIsAndroid = false;
#endif
std::optional<bool> androidOverride;

} // namespace

Ref<SaveSystem> SaveSystem::instance_;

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
        duplicate_ = true;
        Engine::Get().world().Destroy(&gameObject());
        return;
    }
    instance_ = this;
    savePath = SavePathFor(Files::DataPath(), fileName + fileExtension, PlatformIsAndroid());
    data_ = SaveData{};
    if (deleteSave && Files::Exists(savePath)) {
        std::string error;
        if (!Files::Delete(savePath, error))
            Log::Error("SaveSystem: " + error);
    }
    if (loadSaveOnAwake)
        LoadGame();
    Engine::Get().world().DontDestroyOnLoad(gameObject());
}

void SaveSystem::Start() {
    if (duplicate_)
        return;
    if (data_.actualLevelNumber == 1 && !editorLevelLoad)
        SceneManager::LoadScene(kFirstLevelScene);
}

void SaveSystem::Update() {
    if (!duplicate_ && Input::GetKeyDown(KeyCode::G))
        SaveGame();
}

void SaveSystem::OnApplicationFocus(bool hasFocus) {
    if (!duplicate_ && !hasFocus)
        SaveGame();
}

void SaveSystem::LoadGame() {
    if (!Files::Exists(savePath)) {
        CreateDefaultFile();
        return;
    }
    std::string problem;
    std::error_code sizeError;
    if (const auto size = std::filesystem::file_size(savePath, sizeError);
        !sizeError && size > SaveCodec::kMaxFileBytes) {
        problem = "it is " + std::to_string(size) + " bytes long, a save record at most " +
                  std::to_string(SaveCodec::kMaxFileBytes);
    } else if (const auto bytes = Files::ReadAll(savePath, problem)) {
        const auto decoded = SaveCodec::Decode(*bytes);
        if (decoded.ok()) {
            data_ = decoded.data;
            return;
        }
        problem = "it is not a save record: " + decoded.error;
    }
    std::string error;
    const std::string aside = Files::MoveAside(savePath, kCorruptSuffix, error);
    if (aside.empty()) {
        // Saving now would replace the only copy of what may still be the player's progress.
        keepUnreadFile_ = true;
        data_ = SaveData{};
        Log::Error("SaveSystem: cannot load the save file " + savePath + " (" + problem +
                   ") nor move it aside (" + error + "); playing on with a new record that is not saved");
        return;
    }
    keepUnreadFile_ = false;
    Log::Error("SaveSystem: cannot load the save file " + savePath + " (" + problem + "); moved it to " +
               aside + " and started a new one");
    CreateDefaultFile();
}

bool SaveSystem::CreateDefaultFile() {
    data_ = SaveData{};
    std::string error;
    if (!Files::Create(savePath, SaveCodec::Encode(data_), error)) {
        Log::Error("SaveSystem: cannot create the save file: " + error);
        return false;
    }
    return true;
}

void SaveSystem::SaveGame() {
    if (!Files::Exists(savePath)) {
        Log::Error("SaveSystem: cannot save, the save file " + savePath +
                   " does not exist (it is created again at the next start that loads)");
        return;
    }
    if (keepUnreadFile_) {
        Log::Error("SaveSystem: not saving over " + savePath + ", which could not be loaded");
        return;
    }
    std::string error;
    if (!Files::ReplaceAtomically(savePath, SaveCodec::Encode(data_), error))
        Log::Error("SaveSystem: cannot save: " + error);
}

std::vector<std::string> SaveSystem::GetSaveNames() const {
    std::vector<std::string> names = Files::List(Files::DataPath(), "*" + fileExtension);
    std::reverse(names.begin(), names.end());
    return names;
}

void SaveSystem::DeleteSaveFile(const std::string& saveName) {
    if (saveName.find('/') != std::string::npos || saveName == "." || saveName == "..") {
        Log::Error("SaveSystem: DeleteSaveFile refuses the name \"" + saveName +
                   "\": not a file of the data folder");
        return;
    }
    const std::string path = saveName.empty() ? savePath : Files::Join(Files::DataPath(), saveName);
    if (!Files::Exists(path))
        return;
    std::string error;
    if (!Files::Delete(path, error))
        Log::Error("SaveSystem: " + error);
}

void SaveSystem::Register(TypeBuilder<SaveSystem>& type) {
    type.Property("MetricaIsInitilized", &SaveSystem::MetricaIsInitilized,
                  &SaveSystem::SetMetricaIsInitilized)
        .Field("deleteSave", &SaveSystem::deleteSave)
        .Field("loadSaveOnAwake", &SaveSystem::loadSaveOnAwake)
        .Field("reviveClickCount", &SaveSystem::reviveClickCount)
        .Field("editorLevelLoad", &SaveSystem::editorLevelLoad)
        .Field("fileName", &SaveSystem::fileName)
        .Field("fileExtension", &SaveSystem::fileExtension)
        .Operation("LoadGame", &SaveSystem::LoadGame)
        .Operation("SaveGame", &SaveSystem::SaveGame)
        .Operation("DeleteSaveFile", &SaveSystem::DeleteSaveFile);
}

} // namespace rs
