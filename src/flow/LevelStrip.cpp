/*
 * Fills the level strip from the save record. Refresh, which Start runs, takes the level number
 * and scene index from the save, lets Around work out the neighbours, then asks LevelCatalog for
 * each shown level's theme and boss flag and writes them to the slot's named children. Slot i goes
 * with entry i, so the order of `slots` decides what each one shows. A named child that is not
 * found is skipped, so a slot may leave some out.
 */
#include "flow/LevelStrip.h"

#include "flow/LevelCatalog.h"
#include "flow/NextLevel.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progress/SaveSystem.h"

namespace rs {

// Walks outward from the middle entry, two steps each way. With order {1, 2, 3}, cycleFrom 2,
// number 5 and scene 3, the numbers 3 to 7 get the scenes 3, 2, 3, 2, 3.
std::vector<LevelStrip::Entry> LevelStrip::Around(int currentNumber, int currentScene,
                                                  const std::vector<int>& order, int cycleFrom) {
    std::vector<Entry> entries(5);
    entries[2] = {currentNumber, currentScene, 0};
    // Walking back, the cycle has gone round when the number is ahead of the level's place in the order.
    int scene = currentScene;
    for (int i = 1; i >= 0; --i) {
        const int number = currentNumber - (2 - i);
        // number + 1 is the level being stepped back from, so it is compared with that scene's own
        // place. In the example above, level 4 is scene 2 at place 2: they differ, the cycle has
        // gone round, and level 3 is scene 3 rather than 1.
        scene = LevelCatalog::Previous(scene, order, cycleFrom,
                                       number + 1 != LevelCatalog::Position(scene, order));
        entries[i] = {number, scene, -1};
    }
    scene = currentScene;
    for (int i = 3; i < 5; ++i) {
        scene = LevelCatalog::Next(scene, order, cycleFrom);
        entries[i] = {currentNumber + (i - 2), scene, 1};
    }
    return entries;
}

void LevelStrip::Start() {
    Refresh();
}

Vec4 LevelStrip::ColourOf(const std::string& theme) const {
    // Stops at the shorter list, so a name without a colour falls through to the unknown colour.
    for (size_t i = 0; i < themeNames.size() && i < themeColours.size(); ++i) {
        if (themeNames[i] == theme)
            return themeColours[i];
    }
    return unknownThemeColour;
}

void LevelStrip::Refresh() {
    const SaveSystem* save = SaveSystem::instance();
    const SaveData data = save ? save->Data() : SaveData{};
    const NextLevel* next = gameObject().GetComponentInParent<NextLevel>();
    const std::vector<int>& order = Engine::Get().PlayOrder();
    // Without a play order there are no neighbours to work out, and the slots stay as they are.
    if (order.empty())
        return;
    const std::vector<Entry> entries =
        Around(data.actualLevelNumber, data.lastLevelIndex, order, next ? next->cycleFromSceneIndex : 1);
    for (size_t i = 0; i < slots.size(); ++i) {
        GameObject* slot = slots[i].Get();
        if (!slot)
            continue;
        // At level 1 the first two entries have the numbers -1 and 0, so their slots are hidden.
        // Slots beyond the fifth have no entry and are hidden as well.
        if (i >= entries.size() || entries[i].number < 1) {
            slot->SetActive(false);
            continue;
        }
        slot->SetActive(true);
        const Entry& entry = entries[i];
        const LevelCatalog::Level level = LevelCatalog::Describe(entry.sceneIndex);
        Transform& t = slot->transform();
        if (Transform* ground = t.Find("Ground")) {
            if (UiImage* image = ground->gameObject().GetComponent<UiImage>()) {
                Vec4 colour = ColourOf(level.theme);
                // Moves each channel 35% of the way to white and keeps the alpha: 0.2 becomes 0.2
                // × 0.65 + 0.35 = 0.48.
                if (entry.state < 0) // done: a paler shade
                    colour = Vec4(glm::mix(Vec3(colour), Vec3(1.0f), 0.35f), colour.a);
                image->color = colour;
            }
        }
        if (Transform* props = t.Find("Props")) {
            // Sets every child on or off, so a later Refresh also clears the prop of the theme
            // shown before.
            for (Transform* prop : props->children())
                prop->gameObject().SetActive(prop->gameObject().name == level.theme);
        }
        if (Transform* number = t.Find("Number")) {
            if (UiText* text = number->gameObject().GetComponent<UiText>())
                text->text = std::to_string(entry.number);
        }
        if (Transform* caption = t.Find("Caption")) {
            if (UiText* text = caption->gameObject().GetComponent<UiText>()) {
                // State is tested before the boss flag: a boss level being played says "NOW" and a
                // beaten one "DONE", though both still show the boss marker.
                text->text = entry.state < 0    ? "DONE"
                             : entry.state == 0 ? "NOW"
                             : level.boss       ? "BOSS"
                                                : "NEXT";
            }
        }
        if (Transform* boss = t.Find("Boss"))
            boss->gameObject().SetActive(level.boss);
        if (Transform* done = t.Find("Done"))
            done->gameObject().SetActive(entry.state < 0);
    }
}

void LevelStrip::Register(TypeBuilder<LevelStrip>& type) {
    type.Field("slots", &LevelStrip::slots,
               "The five slots left to right: two levels done, the current one, the next two.")
        .Field("themeNames", &LevelStrip::themeNames,
               "Theme names, read from each level's ground material; entry i goes with themeColours[i].")
        .Field("themeColours", &LevelStrip::themeColours,
               "A slot's ground colour for each theme of themeNames.")
        .Field("unknownThemeColour", &LevelStrip::unknownThemeColour,
               "The ground colour of a level whose theme is not in themeNames.");
}

} // namespace rs
