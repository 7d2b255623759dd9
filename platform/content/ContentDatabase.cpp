/*
 * Turns JSON files under a content root into scenes, object trees, templates and data assets.
 * Paths pass through Resolve and ReadJson; TreeBuilder then creates the objects of a description
 * and binds their components and references in a second pass. Problems gather in a ContentReport,
 * and a tree with errors is destroyed again instead of being handed out half built. Loaded assets
 * are shared through cache_, which SetRoot empties along with the project settings. Instantiate
 * runs the creation hooks of what it built, while the scene builders pass the new components back
 * to their caller.
 */
#include "platform/content/ContentDatabase.h"

#include "platform/content/ContentJson.h"
#include "platform/content/FieldReaders.h"
#include "platform/content/NearestName.h"
#include "platform/content/Registration.h"
#include "platform/content/TemplateLoops.h"
#include "platform/content/TypeRegistry.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/render/Sprite.h"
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
    // Points into the parsed document, which therefore has to outlive Bind.
    const ContentValue* json;
    std::string pointer;
};

// Builds in two passes so that a component may refer to an object described later in the same
// file. Errors do not stop the work: they go to the context's report, and the caller decides from
// that report whether to keep or destroy what was made.
class TreeBuilder {
public:
    TreeBuilder(Engine& engine, ContentDatabase& db, Scene& scene, BindContext& ctx)
        : engine_(engine), db_(db), scene_(scene), ctx_(ctx) {}

    // Returns nullptr when the description is not an object; Bind then finds nothing pending.
    GameObject* Build(const ContentValue& j, Transform* parent, const std::string& ptr) {
        GameObject* root = CreateObjects(j, parent, ptr);
        Bind();
        return root;
    }

    /// The root objects of a scene file, which share one reference table.
    void BuildRoots(const ContentValue& objects, const std::string& ptr) {
        for (std::size_t i = 0; i < objects.Size(); ++i)
            CreateObjects(objects[i], nullptr, ptr + "/" + std::to_string(i));
        // Runs after the last root is created, so components under one root can refer to objects
        // under another.
        Bind();
    }

    // Components in the order they were attached: a parent's come before those of its children.
    std::vector<Component*> created;
    // Every object made, children included, so that a caller can undo a failed build.
    std::vector<GameObject*> objects;

private:
    // Components and references once every object of the file exists.
    void Bind() {
        // Names stand in for ids where they are unique; explicit ids win.
        for (auto& [n, obj] : nameOnly_) {
            // With two objects named "Crate" the count is 2 and neither gets an entry, so a
            // reference to "Crate" is reported as ambiguous. A name equal to another object's
            // explicit id leaves that id alone.
            if (ctx_.nameCounts[n] == 1 && !ctx_.ids.count(n)) ctx_.ids[n] = obj;
        }
        for (auto& p : pending_) AddComponents(p);
        // Run last, when the ids are complete and all components are attached. A fixup must not
        // queue another one, as growing the vector would invalidate this loop.
        for (auto& fix : ctx_.fixups) fix();
        ctx_.fixups.clear();
    }

    static constexpr const char* kObjectKeys[] = {"name",     "id",    "active",   "layer",     "position",
                                                  "rotation", "scale", "children", "components"};

    // Creates an object and, by recursion, its children, parent first. Components are left for
    // Bind, but the name, id, transform, layer and active state are set here.
    GameObject* CreateObjects(const ContentValue& j, Transform* parent, const std::string& ptr) {
        if (!j.IsObject()) {
            ctx_.Error(ptr, Expected("an object description", j));
            return nullptr;
        }
        for (const auto& m : j.Members()) {
            // An unknown member is an error but the object is still created, so one run can report
            // several mistakes.
            if (std::find_if(std::begin(kObjectKeys), std::end(kObjectKeys),
                             [&](const char* k) { return m.key == k; }) == std::end(kObjectKeys)) {
                ctx_.Error(
                    JsonPointerChild(ptr, m.key),
                    "unknown object member \"" + m.key + "\"" +
                        DidYouMean(m.key, std::vector<std::string>(std::begin(kObjectKeys), std::end(kObjectKeys))));
            }
        }
        // Unnamed objects are counted under this name too: a single one can be referenced as
        // "GameObject", two cannot.
        std::string name = "GameObject";
        if (j.Contains("name")) ReadValue(j["name"], name, ctx_, ptr + "/name");
        GameObject& o = engine_.CreateGameObjectInScene(name, scene_, parent);
        objects.push_back(&o);
        ctx_.nameCounts[name]++;
        // Remembers the first object of a name; later ones just raise the count, which is enough
        // to rule the name out in Bind.
        if (ctx_.nameCounts[name] == 1) nameOnly_[name] = &o;
        if (j.Contains("id")) {
            std::string id;
            ReadValue(j["id"], id, ctx_, ptr + "/id");
            // An empty id counts as none. On a duplicate, emplace leaves the first owner in place
            // and the second is reported.
            if (!id.empty() && !ctx_.ids.emplace(id, &o).second) ctx_.Error(ptr + "/id", "duplicate id \"" + id + "\"");
        }
        ReadTransform(j, o, ptr);
        if (j.Contains("layer")) ReadLayer(j["layer"], o, ptr + "/layer");
        if (j.Contains("active")) {
            bool active = true;
            ReadValue(j["active"], active, ctx_, ptr + "/active");
            o.SetActive(active);
        }
        // Queued before the children are visited, which gives the parent-first order in which
        // components are attached.
        pending_.push_back({&o, &j, ptr});
        if (j.Contains("children")) {
            const auto& children = j["children"];
            if (!children.IsArray()) {
                ctx_.Error(ptr + "/children", Expected("an array of objects", children));
            } else {
                for (std::size_t i = 0; i < children.Size(); ++i) {
                    CreateObjects(children[i], &o.GetTransform(), ptr + "/children/" + std::to_string(i));
                }
            }
        }
        return &o;
    }

    // Sets local values, relative to the parent. A member that is absent leaves the new object's
    // own value untouched.
    void ReadTransform(const ContentValue& j, GameObject& o, const std::string& ptr) {
        Transform& t = o.GetTransform();
        if (j.Contains("position")) {
            Vec3 p;
            ReadValue(j["position"], p, ctx_, ptr + "/position");
            t.SetLocalPosition(p);
        }
        if (j.Contains("rotation")) {
            Quat q;
            ReadValue(j["rotation"], q, ctx_, ptr + "/rotation");
            t.SetLocalRotation(q);
        }
        if (j.Contains("scale")) {
            const auto& s = j["scale"];
            // One number scales all three axes: 2 gives (2, 2, 2).
            if (s.IsNumber()) {
                float f = 1.0f;
                ReadValue(s, f, ctx_, ptr + "/scale");
                t.SetLocalScale({f, f, f});
            } else {
                Vec3 v = Vec3::One();
                if (s.IsArray() && s.Size() == 2) v.z = 1.0f;
                Vec3 read = v;
                ReadValue(s, read, ctx_, ptr + "/scale");
                // A pair scales x and y and keeps the depth, so [2, 3] gives (2, 3, 1). It is set
                // after reading, so the result does not depend on what the reader does with z.
                if (s.IsArray() && s.Size() == 2) read.z = 1.0f;
                t.SetLocalScale(read);
            }
        }
    }

    // Accepts a layer name, looked up by LayerByName, or a number. The object's layer is left as
    // it was when the name is unknown or the number is out of range.
    void ReadLayer(const ContentValue& j, GameObject& o, const std::string& ptr) {
        if (j.IsString()) {
            int layer = db_.LayerByName(j.AsString());
            if (layer < 0) return ctx_.Error(ptr, "unknown object layer \"" + j.AsString() + "\"");
            o.SetLayer(layer);
            return;
        }
        int layer = 0;
        ReadValue(j, layer, ctx_, ptr);
        if (layer < 0 || layer >= kLayerCount) return ctx_.Error(ptr, "object layer must be 0-31, got " + j.Dump());
        o.SetLayer(layer);
    }

    // Second pass for one object. A faulty component is reported and skipped, and the loop goes on
    // to the next so that its mistakes are found too.
    void AddComponents(const PendingObject& p) {
        const ContentValue& j = *p.json;
        if (!j.Contains("components")) return;
        const auto& comps = j["components"];
        std::string base = p.pointer + "/components";
        if (!comps.IsArray()) return ctx_.Error(base, Expected("an array of components", comps));
        for (std::size_t i = 0; i < comps.Size(); ++i) {
            const auto& c = comps[i];
            std::string ptr = base + "/" + std::to_string(i);
            if (!c.IsObject() || !c.Contains("type") || !c["type"].IsString()) {
                ctx_.Error(ptr, Expected("a component {\"type\": ...}", c));
                continue;
            }
            std::string typeName = c["type"].AsString();
            const ComponentType* type = TypeRegistry::Instance().FindComponent(typeName);
            if (!type) {
                ctx_.Error(ptr + "/type", "unknown component type \"" + typeName + "\"" +
                                              DidYouMean(typeName, TypeRegistry::Instance().ComponentNames()));
                continue;
            }
            // A type can be registered without a create function; calling an empty one would
            // throw.
            if (!type->create) {
                ctx_.Error(ptr + "/type", "component type \"" + typeName + "\" cannot be created from content");
                continue;
            }
            Component& comp = p.object->Attach(type->create(), type->executionOrder, typeName, false);
            // Recorded before the fields are read, so the list also holds components whose fields
            // turn out wrong; the callers drop it when there were errors.
            created.push_back(&comp);
            for (const auto& m : c.Members()) {
                if (m.key == "type") continue;
                std::string fptr = JsonPointerChild(ptr, m.key);
                // Handled here for all component types, ahead of the field lookup, so a type's own
                // field named "enabled" would never be reached.
                if (m.key == "enabled") {
                    bool enabled = true;
                    ReadValue(m.value, enabled, ctx_, fptr);
                    comp.SetEnabled(enabled);
                    continue;
                }
                const FieldEntry<Component>* field = type->FindField(m.key);
                if (!field) {
                    std::vector<std::string> names{"enabled"};
                    for (const auto& f : type->fields) names.push_back(f.name);
                    ctx_.Error(fptr, "unknown field \"" + m.key + "\" of " + typeName + DidYouMean(m.key, names));
                    continue;
                }
                field->read(comp, m.value, ctx_, fptr);
            }
            // Checks presence alone; a required field with a bad value has already gone through
            // its reader above.
            for (const auto& f : type->fields) {
                if (f.required && !c.Contains(f.name)) ctx_.Error(ptr, "missing \"" + f.name + "\" of " + typeName);
            }
        }
    }

    Engine& engine_;
    ContentDatabase& db_;
    Scene& scene_;
    BindContext& ctx_;
    std::vector<PendingObject> pending_;
    // First object seen under each name, a candidate for ids until Bind has checked that the name
    // is unique.
    std::map<std::string, GameObject*> nameOnly_;
};

// Judges the text of the path without touching the disk. Whole path parts are compared, so
// "a/../b" is refused even though it would stay inside, while "a..b" is accepted.
bool IsSafeContentPath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
    if (path.size() > 1 && path[1] == ':') return false; // drive letters
    std::filesystem::path p(path);
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return true;
}

} // namespace

// Checks the outer shape of the file and that it does not contain itself. The object inside is not
// built here, so mistakes in its members or components come up when the template is instantiated.
std::shared_ptr<Template> Template::Load(ContentDatabase& db, const std::string& path, std::string& error) {
    ContentReport report;
    auto json = db.ReadJson(path, report);
    if (!json) {
        error = report.Text();
        return nullptr;
    }
    if (!json->IsObject() || !json->Contains("object")) {
        error = path + ": /: a template {\"object\": {...}} expected";
        return nullptr;
    }
    for (const auto& m : json->Members()) {
        if (m.key != "object")
            report.Add(path, JsonPointerChild("", m.key), "unknown member \"" + m.key + "\" of a template");
    }
    if (report.HasErrors()) {
        error = report.Text();
        return nullptr;
    }
    // A template that would build itself again (directly or through others) would instantiate
    // copies without end: refused here, once, instead of overflowing the stack at every use.
    if (std::optional<TemplateLoop> loop = FindTemplateLoop(db, path)) {
        error = path + ": " + loop->pointer + ": the template instantiates itself (" + loop->ChainText() + ")";
        return nullptr;
    }
    auto t = std::make_shared<Template>();
    t->path = path;
    // Kept as JSON: each Instantiate builds a fresh tree from it.
    t->object = (*json)["object"];
    return t;
}

// Lets a field ask for a particular kind of data asset. The file is loaded as a plain DataAsset
// and isA then decides whether it fits; one that does not fit stays cached as a DataAsset and can
// still serve other fields.
void RegisterDataAssetType(std::type_index wanted, std::function<bool(const DataAsset&)> isA) {
    TypeRegistry::Instance().AddAssetLoader(wanted,
                                            [isA = std::move(isA)](ContentDatabase& db, const std::string& path,
                                                                   std::string& error) -> std::shared_ptr<void> {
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
                                                // The void pointer holds the address of the
                                                // DataAsset, so it has to be cast back to DataAsset
                                                // before any derived type.
                                                return asset;
                                            });
}

ContentDatabase::ContentDatabase(Engine& engine) : engine_(engine) {}

ContentDatabase::~ContentDatabase() {
    // Another database may have become the source since SetRoot; that one must stay.
    if (engine_.Scenes().source_ == this) engine_.Scenes().SetSource(nullptr);
    // The setting belongs to Sprite as a whole and would otherwise outlive the database that uses
    // this mode.
    if (preloadMode_ == PreloadMode::WaitAcrossFrames) Sprite::SetDecodeLargePicturesOnWorkers(false);
}

// Cached entries are keyed by paths relative to the root, so under a new root they would name
// different files. Assets still held elsewhere live on through their shared pointers. A reference
// obtained from Project() is invalid afterwards.
void ContentDatabase::SetRoot(const std::filesystem::path& root) {
    root_ = root;
    project_.reset();
    cache_.clear();
    engine_.Scenes().SetSource(this);
}

// Reads project.json on first use and keeps the result. The file has to exist under the root
// itself; one present in an overlay alone does not count.
const ContentValue& ContentDatabase::Project() {
    if (!project_) {
        ContentReport report;
        // Stored before reading, so a broken file leaves empty settings and its errors are logged
        // once, not at every call.
        project_ = ContentValue::EmptyObject();
        if (std::filesystem::exists(root_ / "project.json")) {
            if (auto j = ReadJson("project.json", report); j && j->IsObject()) {
                project_ = *j;
            } else if (j) {
                report.Add("project.json", "", Expected("an object", *j));
            }
        }
        for (const auto& e : report.Errors()) Log::Error(e);
    }
    return *project_;
}

// A missing key yields the fallback silently, a value of the wrong kind yields it with a logged
// error.
std::string ContentDatabase::ProjectText(const std::string& key, const std::string& fallback) {
    const auto& project = Project();
    const ContentValue* value = project.Find(key);
    if (!value) return fallback;
    if (!value->IsString()) {
        Log::Error("project.json: " + JsonPointerChild("", key) + ": " + Expected("a text", *value) + "; using \"" +
                   fallback + "\"");
        return fallback;
    }
    return value->AsString();
}

// Reads the file afresh instead of using Project(), whose errors go to the log and not to this
// report. The file and both members looked at here are optional.
void ContentDatabase::CheckProject(ContentReport& report) {
    if (!std::filesystem::exists(root_ / "project.json")) return;
    auto j = ReadJson("project.json", report);
    if (!j) return;
    if (!j->IsObject()) return report.Add("project.json", "", Expected("an object", *j));
    if (const ContentValue* boot = j->Find("bootScene")) {
        if (!boot->IsString()) {
            report.Add("project.json", "/bootScene", Expected("a scene name", *boot));
        } else if (!HasScene(boot->AsString())) {
            report.Add("project.json", "/bootScene", "no scene \"" + boot->AsString() + "\"");
        }
    }
    if (const ContentValue* layers = j->Find("layers")) {
        if (!layers->IsObject()) {
            report.Add("project.json", "/layers", Expected("an object of layer numbers", *layers));
        } else {
            for (const auto& [name, v] : layers->Members()) {
                // The integer test comes first, so 2.5 is refused, and the range is checked on the
                // 64-bit value before anything narrows it.
                if (!v.IsInteger() || v.AsInt64() < 0 || v.AsInt64() >= kLayerCount) {
                    report.Add("project.json", JsonPointerChild("/layers", name),
                               "an object layer 0-" + std::to_string(kLayerCount - 1) + " expected, got " + v.Dump());
                }
            }
        }
    }
}

// The project's table wins over the built-in names: {"UI": 7} moves UI to layer 7. An entry out of
// range is passed over, so {"UI": -1} still gives the built-in 5. An unknown name gives -1.
int ContentDatabase::LayerByName(const std::string& name) {
    static const std::map<std::string, int> kBuiltIn = {{"Default", 0}, {"UI", 5}};
    const auto& project = Project();
    const ContentValue& layer = project["layers"][name];
    if (layer.IsInteger() && layer.AsInt64() >= 0 && layer.AsInt64() < kLayerCount) {
        return static_cast<int>(layer.AsInt64());
    }
    auto it = kBuiltIn.find(name);
    return it == kBuiltIn.end() ? -1 : it->second;
}

// The root is searched first, then the overlays in order. A returned path need not exist: when the
// file is nowhere, the path under the root comes back and reading it fails later.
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

// When the path is refused or the file cannot be read, the report gets an entry under the content
// path, not the full disk path.
std::optional<ContentValue> ContentDatabase::ReadJson(const std::string& path, ContentReport& report) const {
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

// Takes a bare name such as "Town", without folder or extension, and looks under the root alone,
// not in the overlays.
bool ContentDatabase::HasScene(const std::string& name) const {
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return false;
    return std::filesystem::is_regular_file(root_ / "scenes" / (name + ".json"));
}

std::vector<std::string> ContentDatabase::SceneNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code passed in, a missing scenes folder gives an empty list instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(root_ / "scenes", ec)) {
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    }
    // Directory order is unspecified; sorting makes the list stable.
    std::sort(names.begin(), names.end());
    return names;
}

// Builds one tree below parent, or as a root when parent is null. On success its components are
// appended to created; on failure created is untouched and nullptr is returned. The creation hooks
// are left to the caller.
GameObject* ContentDatabase::BuildTree(const ContentValue& object, const std::string& file, const std::string& pointer,
                                       Scene& scene, Transform* parent, std::vector<Component*>& created,
                                       ContentReport& report) {
    BindContext ctx{report, file, this};
    ctx.objectRefsAllowed = true;
    ctx.strictAssets = strictAssets_;
    // The caller's report may already hold errors, so new ones are recognised by the count having
    // changed.
    std::size_t before = report.Reported();
    TreeBuilder builder(engine_, *this, scene, ctx);
    GameObject* root = builder.Build(object, parent, pointer);
    if (report.Reported() != before) {
        for (GameObject* o : builder.objects) {
            // Children have a parent and go with the tree's root. The root is tested by itself
            // because it has a parent too when the tree was built below one.
            if (o->IsAlive() && (!o->GetTransform().Parent() || o == root)) engine_.DestroyImmediate(*o);
        }
        return nullptr;
    }
    created.insert(created.end(), builder.created.begin(), builder.created.end());
    return root;
}

// The file follows from the scene's name: a scene "Town" is read from "scenes/Town.json".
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

// Fills the scene completely or leaves none of its new objects behind. Unlike BuildTree, it
// replaces the contents of created.
bool ContentDatabase::BuildSceneJson(const ContentValue& json, const std::string& file, Scene& into,
                                     std::vector<Component*>& created, std::string& error) {
    ContentReport report;
    if (!json.IsObject() || !json.Contains("objects") || !json["objects"].IsArray()) {
        error = file + ": /: a scene {\"objects\": [...]} expected";
        return false;
    }
    BindContext ctx{report, file, this};
    ctx.objectRefsAllowed = true;
    ctx.strictAssets = strictAssets_;
    for (const auto& m : json.Members()) {
        // Reported without returning, so these errors appear together with those of the objects.
        if (m.key != "objects") ctx.Error(JsonPointerChild("", m.key), "unknown member \"" + m.key + "\" of a scene");
    }
    TreeBuilder builder(engine_, *this, into, ctx);
    builder.BuildRoots(json["objects"], "/objects");
    // The report was made in this call, so any error in it comes from this scene.
    if (report.HasErrors()) {
        for (GameObject* o : builder.objects) {
            if (o->IsAlive() && !o->GetTransform().Parent()) engine_.DestroyImmediate(*o);
        }
        error = report.Text();
        return false;
    }
    created = std::move(builder.created);
    return true;
}

// Builds the scene for real in a scratch scene, lets inspect look at it, and destroys it. The
// components are not passed to the creation hooks. The roots are gone once this returns, so
// inspect must not keep the pointers.
void ContentDatabase::CheckScene(const std::string& name, ContentReport& report,
                                 const std::function<void(const std::vector<GameObject*>& roots)>& inspect) {
    Scene scratch(name, false);
    std::vector<Component*> created;
    std::string error;
    if (!BuildScene(engine_, scratch, created, error)) {
        std::size_t start = 0;
        // The error is one text with a line per problem, each already carrying its place; the
        // lines are added one by one so that they count as separate errors.
        while (start <= error.size()) {
            std::size_t end = error.find('\n', start);
            std::string line = error.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty()) report.AddFormatted(line);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return;
    }
    // A separate list, because destroying the objects changes the scene's own.
    std::vector<GameObject*> roots = scratch.RootObjects();
    if (inspect) inspect(roots);
    for (GameObject* r : roots) engine_.DestroyImmediate(*r);
}

std::shared_ptr<void> ContentDatabase::LoadAsset(std::type_index type, const std::string& path, std::string& error) {
    // The type is part of the key, so one file can be cached under several requested types.
    auto key = std::make_pair(path, type);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    const AssetLoader* loader = TypeRegistry::Instance().FindAssetLoader(type);
    if (!loader) {
        error = "no loader for the asset type of \"" + path + "\"";
        return nullptr;
    }
    std::string resolveError;
    // Refuses a bad path before any loader sees it; the resolved path itself is not needed, as
    // loaders take the content path.
    if (!Resolve(path, resolveError)) {
        error = resolveError;
        return nullptr;
    }
    auto asset = (*loader)(*this, path, error);
    // Failures are not cached, so a later request tries again. The entry is looked up afresh
    // because the loader may itself have added assets to the cache.
    if (asset) cache_[key] = asset;
    return asset;
}

std::shared_ptr<DataAsset> ContentDatabase::LoadDataAsset(const std::string& path, ContentReport& report) {
    // Filed under DataAsset whatever the concrete type, so fields asking for different types share
    // one object.
    auto key = std::make_pair(path, std::type_index(typeid(DataAsset)));
    if (auto it = cache_.find(key); it != cache_.end()) return std::static_pointer_cast<DataAsset>(it->second);
    // If a refers to b and b back to a, the inner request for a finds its path here and fails
    // instead of recursing without end.
    if (loadingDataAssets_.count(path)) {
        report.Add(path, "", "the asset refers back to itself through its references");
        return nullptr;
    }
    auto json = ReadJson(path, report);
    if (!json) return nullptr;
    loadingDataAssets_.insert(path);
    // Takes the path out of the set on every way out of the function; a path left behind would
    // make the next load look like a loop.
    struct Unmark {
        std::set<std::string>& set;
        std::string path;
        ~Unmark() { set.erase(path); }
    } unmark{loadingDataAssets_, path};
    if (!json->IsObject() || !json->Contains("type") || !(*json)["type"].IsString()) {
        report.Add(path, "", "a data asset {\"type\": ..., fields} expected");
        return nullptr;
    }
    std::string typeName = (*json)["type"].AsString();
    const AssetType* type = TypeRegistry::Instance().FindAsset(typeName);
    if (!type) {
        report.Add(path, "/type",
                   "unknown asset type \"" + typeName + "\"" +
                       DidYouMean(typeName, TypeRegistry::Instance().AssetNames()));
        return nullptr;
    }
    std::unique_ptr<DataAsset> asset = type->create();
    asset->name_ = std::filesystem::path(path).stem().string();
    asset->path_ = path;
    BindContext ctx{report, path, this};
    ctx.strictAssets = strictAssets_;
    std::size_t before = report.Reported();
    ReadFields(type->fields, *json, *asset, ctx, "", {"type"});
    for (auto& f : ctx.fixups) f();
    // Compares counts because the report may have come with earlier errors. A faulty asset is
    // dropped and not cached.
    if (report.Reported() != before) return nullptr;
    // Runs before the asset is cached, while its path is still marked: asking for the same path
    // from inside OnLoaded would be reported as a loop.
    asset->OnLoaded();
    std::shared_ptr<DataAsset> shared(std::move(asset));
    cache_[key] = shared;
    return shared;
}

// Builds a copy of the template in the parent's scene, or in the active scene without a parent.
// Errors are logged and give nullptr.
GameObject* ContentDatabase::Instantiate(const Template& tmpl, Vec3 position, Quat rotation, Transform* parent) {
    ContentReport report;
    std::vector<Component*> created;
    Scene& scene = parent ? *parent->GetGameObject().GetScene() : engine_.Scenes().ActiveScene();
    GameObject* root = BuildTree(tmpl.object, tmpl.path, "/object", scene, parent, created, report);
    if (!root) {
        for (const auto& e : report.Errors()) Log::Error(e);
        return nullptr;
    }
    // Replaces the position and rotation written in the template's root; its scale stays.
    root->GetTransform().SetPosition(position);
    root->GetTransform().SetRotation(rotation);
    // Last, so that the hooks find the object at its final place.
    engine_.RunCreationHooks(std::move(created));
    return root;
}

// Needs a current engine that has a ContentDatabase service.
GameObject* Instantiate(const Template& tmpl, Vec3 position, Quat rotation, Transform* parent) {
    return Engine::Current().Service<ContentDatabase>().Instantiate(tmpl, position, rotation, parent);
}

} // namespace Platform
