/*
 * Draws the developer overlay with Dear ImGui: frame statistics, reports, the live scene tree and
 * tools that save the scene or place templates. Start must succeed first; until then Draw,
 * DrawAgain and HandleEvent do nothing. Draw rebuilds the panel from the engine's state and
 * applies edits to the live objects at once; edits of fields, positions and active flags are also
 * reported to the SceneEditor, which does the saving. Presses on the key buttons wait in a list
 * until TakePressedKeys collects them. Live reload errors appear even while the panel is hidden.
 */
#include "platform/app/DevOverlay.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <map>
#include <nlohmann/json.hpp>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wshadow"
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#pragma GCC diagnostic pop

#include "platform/app/LiveReload.h"
#include "platform/app/SceneEditor.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace rs {
namespace {

// One map for the whole process, created at first use, so reports can be set before Start. It is
// sorted by title, which keeps their order steady on screen.
std::map<std::string, std::string>& Reports() {
    static std::map<std::string, std::string> reports;
    return reports;
}

// Template files of the data ("templates/bots/GunBot.json"), sorted.
std::vector<std::string> TemplateFiles() {
    return Assets::List("templates", ".json");
}

// One editor per field, chosen by the shape of its written value; edits go back through the
// field's own reader, so they get the same checks as values from files.
bool EditField(Component& component, const FieldInfo& field) {
    nlohmann::json value = field.write(component);
    // ImGui shows the part before "##" but makes the widget's id from the whole label, so the
    // instance id keeps equally named fields of two components apart.
    const std::string label = field.name + "##" + std::to_string(component.GetInstanceID());
    bool changed = false;
    // The order of these tests matters: is_number() is also true for integers, so the integer case
    // has to come first or whole-number fields would get the float widget.
    if (value.is_boolean()) {
        bool v = value.get<bool>();
        changed = ImGui::Checkbox(label.c_str(), &v);
        value = v;
    } else if (value.is_number_integer()) {
        int v = value.get<int>();
        changed = ImGui::DragInt(label.c_str(), &v);
        value = v;
    } else if (value.is_number()) {
        float v = value.get<float>();
        changed = ImGui::DragFloat(label.c_str(), &v, 0.05f);
        value = v;
    } else if (value.is_array() && (value.size() == 3 || value.size() == 4) &&
               std::all_of(value.begin(), value.end(),
                           [](const nlohmann::json& x) { return x.is_number(); })) {
        float v[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < value.size(); ++i) {
            v[i] = value[i].get<float>();
        }
        changed = value.size() == 3 ? ImGui::DragFloat3(label.c_str(), v, 0.05f)
                                    : ImGui::DragFloat4(label.c_str(), v, 0.05f);
        for (size_t i = 0; i < value.size(); ++i) {
            value[i] = v[i];
        }
    } else if (value.is_string()) {
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "%s", value.get<std::string>().c_str());
        // Reports a change on Enter only, so half-typed text does not reach the field's reader.
        changed =
            ImGui::InputText(label.c_str(), buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue);
        value = std::string(buffer);
    } else {
        // Other shapes, such as objects, null or longer lists, are shown as text cut at 80
        // characters. `changed` stays false, so they are not written back.
        ImGui::TextDisabled("%s: %s", field.name.c_str(), value.dump().substr(0, 80).c_str());
    }
    if (changed) {
        LoadContext ctx;
        ctx.file = "overlay";
        ctx.world = &component.gameObject().world();
        field.read(component, value, ctx);
    }
    return changed;
}

} // namespace

DevOverlay::DevOverlay() = default;

DevOverlay::~DevOverlay() {
    Stop();
}

void DevOverlay::SetReport(const std::string& title, const std::string& text) {
    Reports()[title] = text;
}

bool DevOverlay::Start(SDL_Window* window, void* glContext) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // Without a file name ImGui neither loads nor saves window positions, so no imgui.ini appears
    // in the working folder.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    // The renderer is tried only if the SDL backend was set up. epoxy_is_desktop_gl() asks the
    // current GL context, so one must be current here; the answer picks the GLSL version line that
    // this kind of context accepts.
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) ||
        !ImGui_ImplOpenGL3_Init(epoxy_is_desktop_gl() ? "#version 330 core" : "#version 300 es")) {
        ImGui::DestroyContext();
        return false;
    }
    started_ = true;
    return true;
}

// The backends go before the ImGui context that they work with. Clearing started_ makes a second
// call do nothing, which the destructor relies on after an explicit Stop.
void DevOverlay::Stop() {
    if (started_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        started_ = false;
    }
}

// Returning true means that the overlay claims the event. ImGui is given every event while the
// panel is visible, but only mouse and keyboard events can be claimed, and only while ImGui wants
// that kind; others, such as finger events, return false.
bool DevOverlay::HandleEvent(const SDL_Event& event) {
    if (!started_ || !visible_) {
        return false;
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    const bool mouse = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                       event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEWHEEL;
    const bool keys = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
    return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

void DevOverlay::DrawObject(GameObject& object) {
    const std::string label = object.name + "##" + std::to_string(object.GetInstanceID());
    ImGuiTreeNodeFlags flags = object.transform().childCount() == 0 && object.components().empty()
                                   ? ImGuiTreeNodeFlags_Leaf
                                   : ImGuiTreeNodeFlags_None;
    // Push and pop both ask activeInHierarchy(), so the answer must not change between them. That
    // is why the checkbox that calls SetActive comes after the pop.
    if (!object.activeInHierarchy()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1.0f));
    }
    const bool open = ImGui::TreeNodeEx(label.c_str(), flags);
    if (!object.activeInHierarchy()) {
        ImGui::PopStyleColor();
    }
    if (!open) {
        return;
    }
    // This is the object's own flag, while the grey text follows its parents too, so a ticked
    // object can still be grey.
    bool active = object.activeSelf();
    if (ImGui::Checkbox(("active##" + label).c_str(), &active)) {
        object.SetActive(active);
        if (editor_) {
            editor_->MarkEdited(object, "active");
        }
    }
    ImGui::SameLine();
    ImGui::TextDisabled("tag %s, layer %d", object.tag().c_str(), object.layer());
    Vec3 p = object.transform().localPosition();
    // DragFloat3 writes three floats starting at p.x, so Vec3 has to store x, y and z next to each
    // other.
    if (ImGui::DragFloat3(("position##" + label).c_str(), &p.x, 0.05f)) {
        object.transform().SetLocalPosition(p);
        if (editor_) {
            editor_->MarkEdited(object, "position");
        }
    }
    for (const auto& component : object.components()) {
        const ComponentType* type = component->Type();
        const std::string name = (type ? type->name : std::string("component")) + "##" +
                                 std::to_string(component->GetInstanceID());
        if (ImGui::TreeNode(name.c_str())) {
            bool enabled = component->enabled();
            if (ImGui::Checkbox(("enabled##" + name).c_str(), &enabled)) {
                component->SetEnabled(enabled);
            }
            if (type) {
                for (const FieldInfo& field : type->fields) {
                    // EditField stands first because it also draws the widget; with editor_ tested
                    // first, the fields would vanish when there is no editor.
                    if (EditField(*component, field) && editor_) {
                        editor_->MarkEdited(*component, field);
                    }
                }
            }
            ImGui::TreePop();
        }
    }
    for (Transform* child : object.transform().children()) {
        DrawObject(child->gameObject());
    }
    ImGui::TreePop();
}

std::vector<KeyCode> DevOverlay::TakePressedKeys() {
    std::vector<KeyCode> keys;
    // The swap empties the list, so a press is handed out once.
    keys.swap(pressed_);
    return keys;
}

void DevOverlay::DrawLiveReloadErrors(Engine& engine) {
    const LiveReload* watch = engine.GetSystem<LiveReload>();
    if (!watch || watch->Errors().empty()) {
        return;
    }
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // The pivot (0, 1) pins the window's lower left corner 8 pixels from the viewport's left and
    // bottom edges, so it grows upward with more errors. The width leaves 8 pixels on either side
    // (720 gives 704), and height 0 fits the text.
    ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + 8, viewport->Pos.y + viewport->Size.y - 8),
                            ImGuiCond_Always, ImVec2(0, 1));
    ImGui::SetNextWindowSize(ImVec2(viewport->Size.x - 16, 0), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.85f);
    ImGui::Begin("Live reload: the scene has errors (the old one keeps running)", nullptr,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_AlwaysAutoResize);
    for (const std::string& e : watch->Errors()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.45f, 0.4f, 1.0f));
        ImGui::TextWrapped("%s", e.c_str());
        ImGui::PopStyleColor();
    }
    ImGui::End();
}

void DevOverlay::DrawEditor(Engine& engine) {
    if (!ImGui::CollapsingHeader("Scene file")) {
        return;
    }
    const std::string file = engine.ActiveSceneFile();
    ImGui::Text("%s, %zu unsaved edits", file.empty() ? "(no scene file)" : file.c_str(),
                editor_->PendingEdits());
    if (ImGui::Button("Save scene") && !file.empty()) {
        std::string error;
        std::vector<std::string> skipped;
        if (editor_->Save(error, skipped)) {
            status_ = "saved " + file;
            for (const std::string& s : skipped) {
                status_ += "\nnot saved: " + s;
            }
            Log::Info("overlay: " + status_);
        } else {
            status_ = "not saved: " + error;
            Log::Error("overlay: " + status_);
        }
    }
    // The list is read when this section is first open and then kept, so template files added
    // later do not show up while it holds entries.
    if (templates_.empty()) {
        templates_ = TemplateFiles();
    }
    if (ImGui::BeginCombo("template", chosenTemplate_.empty() ? "(choose)" : chosenTemplate_.c_str())) {
        for (const std::string& t : templates_) {
            if (ImGui::Selectable(t.c_str(), t == chosenTemplate_)) {
                chosenTemplate_ = t;
            }
        }
        ImGui::EndCombo();
    }
    ImGui::Checkbox("place at the next click", &placing_);
    if (!status_.empty()) {
        ImGui::TextWrapped("%s", status_.c_str());
    }
}

// editor_ must exist, so Draw has to have run once after Start. placing_ is cleared before
// anything can fail, so a click is used up even when nothing gets placed.
void DevOverlay::PlaceAtPointer(Vec2 pointer) {
    placing_ = false;
    const Camera* camera = Camera::main();
    if (!camera || chosenTemplate_.empty()) {
        status_ = "choose a template (and have a main camera) to place an object";
        return;
    }
    const Ray ray = camera->ScreenPointToRay(pointer);
    RaycastHit hit;
    Vec3 point{};
    if (Physics::Raycast(ray, hit, 1000.0f, Physics::kDefaultRaycastLayers, false)) {
        point = hit.point;
    } else if (std::abs(ray.direction.y) > 1e-4f && -ray.origin.y / ray.direction.y > 0.0f) {
        // Reached when the ray hits nothing within 1000 units. From height 10 with a direction y
        // of -0.5 the factor is 10 / 0.5 = 20, which brings y to 10 - 0.5 * 20 = 0. The condition
        // above refuses nearly level rays, whose factor would be huge, and a plane behind the
        // origin.
        point = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y); // the ground plane y = 0
    } else {
        status_ = "nothing under the pointer to place the object on";
        return;
    }
    std::string error;
    if (GameObject* added = editor_->AddFromTemplate(chosenTemplate_, point, error)) {
        status_ = "added " + added->name + " (save the scene to keep it)";
    } else {
        status_ = error;
    }
}

// Repeats the picture of the last Draw without a new ImGui frame. drewLastFrame_ is needed because
// ImGui keeps its old draw data after the overlay is hidden; GetDrawData() is null before the
// first Render.
void DevOverlay::DrawAgain() {
    if (started_ && drewLastFrame_ && ImGui::GetDrawData()) {
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }
}

void DevOverlay::Draw(Engine& engine) {
    if (!started_) {
        return;
    }
    if (!editor_) {
        editor_ = std::make_unique<SceneEditor>(engine);
    }
    const bool errors = engine.GetSystem<LiveReload>() && !engine.GetSystem<LiveReload>()->Errors().empty();
    drewLastFrame_ = visible_ || errors;
    if (!drewLastFrame_) {
        return;
    }
    // The backends go first: they give ImGui the screen size, time and input that its own NewFrame
    // uses.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    DrawLiveReloadErrors(engine);
    if (!visible_) {
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        return;
    }
    // FirstUseEver places the window once and then leaves it where the user drags it. As no
    // settings file is kept, the next run starts here again.
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 560), ImGuiCond_FirstUseEver);
    ImGui::Begin("Ringsquad (F1, or tap with three fingers)");
    const FrameTimings& t = engine.timings();
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::Text("%.0f fps   frame %.2f ms", static_cast<double>(io.Framerate), t.totalMs);
    ImGui::Text("physics %.2f ms (%d steps)  update %.2f ms", t.physicsMs, t.physicsSteps, t.updateMs);
    ImGui::Text("systems %.2f ms  render %.2f ms", t.systemsMs, t.renderMs);
    if (auto* render = engine.GetSystem<RenderSystem>()) {
        const RenderStats& stats = render->Stats();
        ImGui::Text("draw calls %u (shadow %u, scene %u, particles %u, ui %u)", stats.drawCalls,
                    stats.shadowDrawCalls, stats.sceneDrawCalls, stats.particleDrawCalls, stats.uiDrawCalls);
        ImGui::Text("visible %u, culled %u", stats.visibleItems, stats.culledItems);
    }
    ImGui::Text("objects %zu, components %zu, routines %zu", engine.world().ObjectCount(),
                engine.world().ComponentCount(), engine.world().Routines().Count());
    // The developer keys, for touch screens.
    static constexpr std::pair<KeyCode, const char*> kKeys[] = {
        {KeyCode::B, "B free unit"}, {KeyCode::K, "K remove"},          {KeyCode::S, "S add"},
        {KeyCode::G, "G save"},      {KeyCode::F11, "F11 full screen"},
    };
    for (const auto& [key, label] : kKeys) {
        if (key != KeyCode::B) {
            ImGui::SameLine();
        }
        if (ImGui::Button(label)) {
            pressed_.push_back(key);
        }
    }
    float scale = engine.time().timeScale;
    if (ImGui::SliderFloat("time scale", &scale, 0.0f, 2.0f)) {
        engine.time().timeScale = scale;
    }
    if (!Reports().empty() && ImGui::CollapsingHeader("Reports", ImGuiTreeNodeFlags_DefaultOpen)) {
        for (const auto& [title, text] : Reports()) {
            ImGui::TextWrapped("%s\n%s", title.c_str(), text.c_str());
        }
    }
    // Drawn before the tree, so an edit made in the tree in this frame reaches the unsaved count
    // and a save from the next frame on.
    DrawEditor(engine);
    if (ImGui::CollapsingHeader("Scene", ImGuiTreeNodeFlags_DefaultOpen)) {
        for (GameObject* root : engine.world().Roots()) {
            if (root) {
                DrawObject(*root);
            }
        }
    }
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace rs
