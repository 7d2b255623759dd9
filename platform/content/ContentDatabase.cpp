#include "platform/content/ContentDatabase.h"

#include "platform/content/ContentJson.h"
#include "platform/content/FieldReaders.h"
#include "platform/content/Registration.h"
#include "platform/content/TypeRegistry.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <map>
#include <set>

namespace Platform {
namespace {

// One object description of a file, created in the first pass and filled in the second.
struct PendingObject {
    GameObject* object;
    const nlohmann::json* json;
    std::string pointer;
};

class TreeBuilder {
public:
    TreeBuilder(Engine& engine, ContentDatabase& db, Scene& scene, BindContext& ctx)
        : engine_(engine), db_(db), scene_(scene), ctx_(ctx) {}

    GameObject* Build(const nlohmann::json& j, Transform* parent, const std::string& ptr) {
        GameObject* root = CreateObjects(j, parent, ptr);
        // Names stand in for ids where they are unique; explicit ids win.
        for (auto& [n, obj] : nameOnly_) {
            if (ctx_.nameCounts[n] == 1 && !ctx_.ids.count(n)) ctx_.ids[n] = obj;
        }
        for (auto& p : pending_) AddComponents(p);
        for (auto& fix : ctx_.fixups) fix();
        ctx_.fixups.clear();
        return root;
    }

    std::vector<Component*> created;
    std::vector<GameObject*> objects;

private:
    static constexpr const char* kObjectKeys[] = {"name",     "id",    "active",   "layer",     "position",
                                                  "rotation", "scale", "children", "components"};

    GameObject* CreateObjects(const nlohmann::json& j, Transform* parent, const std::string& ptr) {
        if (!j.is_object()) {
            ctx_.Error(ptr, Expected("an object description", j));
            return nullptr;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::find_if(std::begin(kObjectKeys), std::end(kObjectKeys),
                             [&](const char* k) { return it.key() == k; }) == std::end(kObjectKeys)) {
                ctx_.Error(ptr + "/" + it.key(), "unknown object member \"" + it.key() + "\"");
            }
        }
        std::string name = "GameObject";
        if (j.contains("name")) ReadValue(j["name"], name, ctx_, ptr + "/name");
        GameObject& o = engine_.CreateGameObjectInScene(name, scene_, parent);
        objects.push_back(&o);
        ctx_.nameCounts[name]++;
        if (ctx_.nameCounts[name] == 1) nameOnly_[name] = &o;
        if (j.contains("id")) {
            std::string id;
            ReadValue(j["id"], id, ctx_, ptr + "/id");
            if (!id.empty() && !ctx_.ids.emplace(id, &o).second) ctx_.Error(ptr + "/id", "duplicate id \"" + id + "\"");
        }
        ReadTransform(j, o, ptr);
        if (j.contains("layer")) ReadLayer(j["layer"], o, ptr + "/layer");
        if (j.contains("active")) {
            bool active = true;
            ReadValue(j["active"], active, ctx_, ptr + "/active");
            o.SetActive(active);
        }
        pending_.push_back({&o, &j, ptr});
        if (j.contains("children")) {
            const auto& children = j["children"];
            if (!children.is_array()) {
                ctx_.Error(ptr + "/children", Expected("an array of objects", children));
            } else {
                for (std::size_t i = 0; i < children.size(); ++i) {
                    CreateObjects(children[i], &o.GetTransform(), ptr + "/children/" + std::to_string(i));
                }
            }
        }
        return &o;
    }

    void ReadTransform(const nlohmann::json& j, GameObject& o, const std::string& ptr) {
        Transform& t = o.GetTransform();
        if (j.contains("position")) {
            Vec3 p;
            ReadValue(j["position"], p, ctx_, ptr + "/position");
            t.SetLocalPosition(p);
        }
        if (j.contains("rotation")) {
            Quat q;
            ReadValue(j["rotation"], q, ctx_, ptr + "/rotation");
            t.SetLocalRotation(q);
        }
        if (j.contains("scale")) {
            const auto& s = j["scale"];
            if (s.is_number()) {
                float f = 1.0f;
                ReadValue(s, f, ctx_, ptr + "/scale");
                t.SetLocalScale({f, f, f});
            } else {
                Vec3 v = Vec3::One();
                if (s.is_array() && s.size() == 2) v.z = 1.0f;
                Vec3 read = v;
                ReadValue(s, read, ctx_, ptr + "/scale");
                if (s.is_array() && s.size() == 2) read.z = 1.0f;
                t.SetLocalScale(read);
            }
        }
    }

    void ReadLayer(const nlohmann::json& j, GameObject& o, const std::string& ptr) {
        if (j.is_string()) {
            int layer = db_.LayerByName(j.get<std::string>());
            if (layer < 0) return ctx_.Error(ptr, "unknown object layer \"" + j.get<std::string>() + "\"");
            o.SetLayer(layer);
            return;
        }
        int layer = 0;
        ReadValue(j, layer, ctx_, ptr);
        if (layer < 0 || layer >= kLayerCount) return ctx_.Error(ptr, "object layer must be 0-31, got " + j.dump());
        o.SetLayer(layer);
    }

    void AddComponents(const PendingObject& p) {
        const nlohmann::json& j = *p.json;
        if (!j.contains("components")) return;
        const auto& comps = j["components"];
        std::string base = p.pointer + "/components";
        if (!comps.is_array()) return ctx_.Error(base, Expected("an array of components", comps));
        for (std::size_t i = 0; i < comps.size(); ++i) {
            const auto& c = comps[i];
            std::string ptr = base + "/" + std::to_string(i);
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                ctx_.Error(ptr, Expected("a component {\"type\": ...}", c));
                continue;
            }
            std::string typeName = c["type"].get<std::string>();
            const ComponentType* type = TypeRegistry::Instance().FindComponent(typeName);
            if (!type) {
                ctx_.Error(ptr + "/type", "unknown component type \"" + typeName + "\"");
                continue;
            }
            if (!type->create) {
                ctx_.Error(ptr + "/type", "component type \"" + typeName + "\" cannot be created from content");
                continue;
            }
            Component& comp = p.object->Attach(type->create(), type->executionOrder, typeName, false);
            created.push_back(&comp);
            for (auto it = c.begin(); it != c.end(); ++it) {
                std::string fptr = ptr + "/" + it.key();
                if (it.key() == "type") continue;
                if (it.key() == "enabled") {
                    bool enabled = true;
                    ReadValue(it.value(), enabled, ctx_, fptr);
                    comp.SetEnabled(enabled);
                    continue;
                }
                const FieldEntry<Component>* field = type->FindField(it.key());
                if (!field) {
                    ctx_.Error(fptr, "unknown field \"" + it.key() + "\" of " + typeName);
                    continue;
                }
                field->read(comp, it.value(), ctx_, fptr);
            }
        }
    }

    Engine& engine_;
    ContentDatabase& db_;
    Scene& scene_;
    BindContext& ctx_;
    std::vector<PendingObject> pending_;
    std::map<std::string, GameObject*> nameOnly_;
};

bool IsSafeContentPath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
    if (path.size() > 1 && path[1] == ':') return false; // drive letters
    std::filesystem::path p(path);
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return true;
}

const AssetLoaderRegistration<Template> kTemplateLoader([](ContentDatabase& db, const std::string& path,
                                                           std::string& error) -> std::shared_ptr<Template> {
    ContentReport report;
    auto json = db.ReadJson(path, report);
    if (!json) {
        error = report.Text();
        return nullptr;
    }
    if (!json->is_object() || !json->contains("object")) {
        error = path + ": /: a template {\"object\": {...}} expected";
        return nullptr;
    }
    auto t = std::make_shared<Template>();
    t->path = path;
    t->object = (*json)["object"];
    return t;
});

} // namespace

void RegisterDataAssetType(std::type_index wanted, std::function<bool(const DataAsset&)> isA) {
    TypeRegistry::Instance().AddAssetLoader(
        wanted, [isA](ContentDatabase& db, const std::string& path, std::string& error) -> std::shared_ptr<void> {
            ContentReport report;
            auto asset = db.LoadDataAsset(path, report);
            if (!asset) {
                error = report.Text();
                return nullptr;
            }
            if (!isA(*asset)) {
                error = "asset " + path + " is not of the type this field needs";
                return nullptr;
            }
            return asset;
        });
}

ContentDatabase::ContentDatabase(Engine& engine) : engine_(engine) {}

ContentDatabase::~ContentDatabase() {
    if (engine_.Scenes().source_ == this) engine_.Scenes().SetSource(nullptr);
}

void ContentDatabase::SetRoot(const std::filesystem::path& root) {
    root_ = root;
    project_.reset();
    cache_.clear();
    engine_.Scenes().SetSource(this);
}

const nlohmann::json& ContentDatabase::Project() {
    if (!project_) {
        ContentReport report;
        project_ = nlohmann::json::object();
        if (std::filesystem::exists(root_ / "project.json")) {
            if (auto j = ReadJson("project.json", report); j && j->is_object()) {
                project_ = *j;
            } else if (j) {
                report.Add("project.json", "", Expected("an object", *j));
            }
        }
        for (const auto& e : report.Errors()) Log::Error(e);
    }
    return *project_;
}

std::string ContentDatabase::ProjectText(const std::string& key, const std::string& fallback) {
    const auto& project = Project();
    auto it = project.find(key);
    if (it == project.end()) return fallback;
    if (!it->is_string()) {
        Log::Error("project.json: " + JsonPointerChild("", key) + ": " + Expected("a text", *it) + "; using \"" +
                   fallback + "\"");
        return fallback;
    }
    return it->get<std::string>();
}

void ContentDatabase::CheckProject(ContentReport& report) {
    if (!std::filesystem::exists(root_ / "project.json")) return;
    auto j = ReadJson("project.json", report);
    if (!j) return;
    if (!j->is_object()) return report.Add("project.json", "", Expected("an object", *j));
    if (auto boot = j->find("bootScene"); boot != j->end()) {
        if (!boot->is_string()) {
            report.Add("project.json", "/bootScene", Expected("a scene name", *boot));
        } else if (!HasScene(boot->get<std::string>())) {
            report.Add("project.json", "/bootScene", "no scene \"" + boot->get<std::string>() + "\"");
        }
    }
    if (auto layers = j->find("layers"); layers != j->end()) {
        if (!layers->is_object()) {
            report.Add("project.json", "/layers", Expected("an object of layer numbers", *layers));
        } else {
            for (auto it = layers->begin(); it != layers->end(); ++it) {
                const auto& v = it.value();
                if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() >= kLayerCount) {
                    report.Add("project.json", JsonPointerChild("/layers", it.key()),
                               "an object layer 0-" + std::to_string(kLayerCount - 1) + " expected, got " + v.dump());
                }
            }
        }
    }
}

int ContentDatabase::LayerByName(const std::string& name) {
    static const std::map<std::string, int> kBuiltIn = {{"Default", 0}, {"UI", 5}};
    const auto& project = Project();
    if (project.contains("layers") && project["layers"].is_object() && project["layers"].contains(name) &&
        project["layers"][name].is_number_integer() && project["layers"][name].get<std::int64_t>() >= 0 &&
        project["layers"][name].get<std::int64_t>() < kLayerCount) {
        return project["layers"][name].get<int>();
    }
    auto it = kBuiltIn.find(name);
    return it == kBuiltIn.end() ? -1 : it->second;
}

std::optional<std::filesystem::path> ContentDatabase::Resolve(const std::string& path, std::string& error) const {
    if (!IsSafeContentPath(path)) {
        error = "\"" + path + "\" is not a path inside the content folder";
        return std::nullopt;
    }
    std::filesystem::path inContent = root_ / path;
    std::error_code ec;
    if (!std::filesystem::exists(inContent, ec)) {
        for (const auto& overlay : overlays_) {
            if (std::filesystem::exists(overlay / path, ec)) return overlay / path;
        }
    }
    return inContent;
}

std::optional<nlohmann::json> ContentDatabase::ReadJson(const std::string& path, ContentReport& report) const {
    std::string error;
    auto full = Resolve(path, error);
    if (!full) {
        report.Add(path, "", error);
        return std::nullopt;
    }
    auto text = ReadWholeFile(*full, error);
    if (!text) {
        report.Add(path, "", "missing file");
        return std::nullopt;
    }
    return ParseContentJson(*text, path, report);
}

bool ContentDatabase::HasScene(const std::string& name) const {
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return false;
    return std::filesystem::is_regular_file(root_ / "scenes" / (name + ".json"));
}

std::vector<std::string> ContentDatabase::SceneNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(root_ / "scenes", ec)) {
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

GameObject* ContentDatabase::BuildTree(const nlohmann::json& object, const std::string& file,
                                       const std::string& pointer, Scene& scene, Transform* parent,
                                       std::vector<Component*>& created, ContentReport& report) {
    BindContext ctx{report, file, this};
    ctx.objectRefsAllowed = true;
    ctx.strictAssets = strictAssets_;
    std::size_t before = report.Errors().size();
    TreeBuilder builder(engine_, *this, scene, ctx);
    GameObject* root = builder.Build(object, parent, pointer);
    if (report.Errors().size() != before) {
        for (GameObject* o : builder.objects) {
            if (o->IsAlive() && (!o->GetTransform().Parent() || o == root)) engine_.DestroyImmediate(*o);
        }
        return nullptr;
    }
    created.insert(created.end(), builder.created.begin(), builder.created.end());
    return root;
}

bool ContentDatabase::BuildScene(Engine& engine, Scene& into, std::vector<Component*>& created, std::string& error) {
    (void)engine;
    std::string file = "scenes/" + into.Name() + ".json";
    ContentReport report;
    auto json = ReadJson(file, report);
    if (!json) {
        error = report.Text();
        return false;
    }
    return BuildSceneJson(*json, file, into, created, error);
}

bool ContentDatabase::BuildSceneJson(const nlohmann::json& json, const std::string& file, Scene& into,
                                     std::vector<Component*>& created, std::string& error) {
    ContentReport report;
    if (!json.is_object() || !json.contains("objects") || !json["objects"].is_array()) {
        error = file + ": /: a scene {\"objects\": [...]} expected";
        return false;
    }
    // All objects of the file share one reference table, so build them as one tree pass each
    // but resolve references across the whole file.
    BindContext ctx{report, file, this};
    ctx.objectRefsAllowed = true;
    ctx.strictAssets = strictAssets_;
    TreeBuilder builder(engine_, *this, into, ctx);
    nlohmann::json wrapper = {{"name", "__scene__"}, {"children", json["objects"]}};
    GameObject* holder = builder.Build(wrapper, nullptr, "");
    if (report.HasErrors()) {
        if (holder) engine_.DestroyImmediate(*holder);
        // Error pointers name the scene's own layout: /children/N stands for /objects/N.
        std::string text;
        for (auto e : report.Errors()) {
            auto pos = e.find(": /children/");
            if (pos != std::string::npos) e.replace(pos, 12, ": /objects/");
            text += (text.empty() ? "" : "\n") + e;
        }
        error = text;
        return false;
    }
    // Lift the scene's objects out of the holder so they are the scene's roots.
    std::vector<Transform*> roots = holder->GetTransform().Children();
    for (Transform* r : roots) r->SetParent(nullptr, false);
    engine_.DestroyImmediate(*holder);
    created = std::move(builder.created);
    return true;
}

void ContentDatabase::CheckScene(const std::string& name, ContentReport& report) {
    Scene scratch(name, false);
    std::vector<Component*> created;
    std::string error;
    if (!BuildScene(engine_, scratch, created, error)) {
        std::size_t start = 0;
        while (start <= error.size()) {
            std::size_t end = error.find('\n', start);
            std::string line = error.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty()) report.AddFormatted(line);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return;
    }
    std::vector<GameObject*> roots = scratch.RootObjects();
    for (GameObject* r : roots) engine_.DestroyImmediate(*r);
}

std::shared_ptr<void> ContentDatabase::LoadAsset(std::type_index type, const std::string& path, std::string& error) {
    auto key = std::make_pair(path, type);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    const AssetLoader* loader = TypeRegistry::Instance().FindAssetLoader(type);
    if (!loader) {
        error = "no loader for the asset type of \"" + path + "\"";
        return nullptr;
    }
    std::string resolveError;
    if (!Resolve(path, resolveError)) {
        error = resolveError;
        return nullptr;
    }
    auto asset = (*loader)(*this, path, error);
    if (asset) cache_[key] = asset;
    return asset;
}

std::shared_ptr<DataAsset> ContentDatabase::LoadDataAsset(const std::string& path, ContentReport& report) {
    auto key = std::make_pair(path, std::type_index(typeid(DataAsset)));
    if (auto it = cache_.find(key); it != cache_.end()) return std::static_pointer_cast<DataAsset>(it->second);
    if (loadingDataAssets_.count(path)) {
        report.Add(path, "", "the asset refers back to itself through its references");
        return nullptr;
    }
    auto json = ReadJson(path, report);
    if (!json) return nullptr;
    loadingDataAssets_.insert(path);
    struct Unmark {
        std::set<std::string>& set;
        std::string path;
        ~Unmark() { set.erase(path); }
    } unmark{loadingDataAssets_, path};
    if (!json->is_object() || !json->contains("type") || !(*json)["type"].is_string()) {
        report.Add(path, "", "a data asset {\"type\": ..., fields} expected");
        return nullptr;
    }
    std::string typeName = (*json)["type"].get<std::string>();
    const AssetType* type = TypeRegistry::Instance().FindAsset(typeName);
    if (!type) {
        report.Add(path, "/type", "unknown asset type \"" + typeName + "\"");
        return nullptr;
    }
    std::unique_ptr<DataAsset> asset = type->create();
    asset->name_ = std::filesystem::path(path).stem().string();
    asset->path_ = path;
    BindContext ctx{report, path, this};
    ctx.strictAssets = strictAssets_;
    std::size_t before = report.Errors().size();
    ReadFields(type->fields, *json, *asset, ctx, "", {"type"});
    for (auto& f : ctx.fixups) f();
    if (report.Errors().size() != before) return nullptr;
    asset->OnLoaded();
    std::shared_ptr<DataAsset> shared(std::move(asset));
    cache_[key] = shared;
    return shared;
}

GameObject* ContentDatabase::Instantiate(const Template& tmpl, Vec3 position, Quat rotation, Transform* parent) {
    ContentReport report;
    std::vector<Component*> created;
    Scene& scene = parent ? *parent->GetGameObject().GetScene() : engine_.Scenes().ActiveScene();
    GameObject* root = BuildTree(tmpl.object, tmpl.path, "/object", scene, parent, created, report);
    if (!root) {
        for (const auto& e : report.Errors()) Log::Error(e);
        return nullptr;
    }
    root->GetTransform().SetPosition(position);
    root->GetTransform().SetRotation(rotation);
    engine_.RunCreationHooks(std::move(created));
    return root;
}

GameObject* Instantiate(const Template& tmpl, Vec3 position, Quat rotation, Transform* parent) {
    return Engine::Current().Service<ContentDatabase>().Instantiate(tmpl, position, rotation, parent);
}

} // namespace Platform
