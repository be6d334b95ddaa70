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

#include "platform/Engine.h"
#include "platform/LoadContext.h"
#include "platform/render/RenderSystem.h"

namespace rs {
namespace {

std::map<std::string, std::string>& Reports() {
    static std::map<std::string, std::string> reports;
    return reports;
}

// One editor per field, chosen by the shape of its written value; edits go back through the
// field's own reader, so they get the same checks as values from files.
void EditField(Component& component, const FieldInfo& field) {
    nlohmann::json value = field.write(component);
    const std::string label = field.name + "##" + std::to_string(component.GetInstanceID());
    bool changed = false;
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
        changed =
            ImGui::InputText(label.c_str(), buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue);
        value = std::string(buffer);
    } else {
        ImGui::TextDisabled("%s: %s", field.name.c_str(), value.dump().substr(0, 80).c_str());
    }
    if (changed) {
        LoadContext ctx;
        ctx.file = "overlay";
        ctx.world = &component.gameObject().world();
        field.read(component, value, ctx);
    }
}

} // namespace

DevOverlay::~DevOverlay() {
    Stop();
}

void DevOverlay::SetReport(const std::string& title, const std::string& text) {
    Reports()[title] = text;
}

bool DevOverlay::Start(SDL_Window* window, void* glContext) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) ||
        !ImGui_ImplOpenGL3_Init(epoxy_is_desktop_gl() ? "#version 330 core" : "#version 300 es")) {
        ImGui::DestroyContext();
        return false;
    }
    started_ = true;
    return true;
}

void DevOverlay::Stop() {
    if (started_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        started_ = false;
    }
}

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
    bool active = object.activeSelf();
    if (ImGui::Checkbox(("active##" + label).c_str(), &active)) {
        object.SetActive(active);
    }
    ImGui::SameLine();
    ImGui::TextDisabled("tag %s, layer %d", object.tag().c_str(), object.layer());
    Vec3 p = object.transform().localPosition();
    if (ImGui::DragFloat3(("position##" + label).c_str(), &p.x, 0.05f)) {
        object.transform().SetLocalPosition(p);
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
                    EditField(*component, field);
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
    keys.swap(pressed_);
    return keys;
}

void DevOverlay::Draw(Engine& engine) {
    if (!started_ || !visible_) {
        return;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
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
