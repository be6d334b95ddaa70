/*
 * Gives the type registry a name and a description for each of the three progress components, in
 * one call.
 */
#include "progress/ProgressModule.h"

#include "platform/core/TypeRegistry.h"
#include "progress/CashManager.h"
#include "progress/GameManager.h"
#include "progress/SaveSystem.h"

namespace rs {

void RegisterProgressTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    // The template argument picks the class; the first string is the registered name, whatever the
    // class is called.
    registry.Register<SaveSystem>(
        "SaveSystem", "The save file: loads the saved record at start and writes it back safely.");
    registry.Register<CashManager>(
        "CashManager",
        "The persistent wallet, mirrored into the save record, and the cash of the current level.");
    registry.Register<GameManager>(
        "GameManager", "This scene's reward settings: cash for a bot, a tower and a bonus target.");
}

} // namespace rs
