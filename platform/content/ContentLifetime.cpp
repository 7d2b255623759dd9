// How long loaded assets stay: pictures a scene names are decoded ahead of its load, and what
// the loaded scenes no longer use is released after every scene change.
#include "platform/content/ContentDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/ImageDecoder.h"
#include "platform/render/Sprite.h"

#include <set>

namespace Platform {
namespace {

// Sprites drawn in this many of the last frames keep their pixels through a scene change
// (whatever the loading cover leaves visible, and the persistent screens).
constexpr std::uint64_t kKeepDrawnFrames = 2;

void CollectPictures(const ContentValue& j, std::set<std::string>& out) {
    if (j.IsString()) {
        const std::string& text = j.AsString();
        if (text.size() > 4 && text.compare(text.size() - 4, 4, ".png") == 0) out.insert(text);
    } else if (j.IsArray()) {
        for (const auto& child : j.Elements()) CollectPictures(child, out);
    } else if (j.IsObject()) {
        for (const auto& m : j.Members()) CollectPictures(m.value, out);
    }
}

} // namespace

void ContentDatabase::SetPreloadMode(PreloadMode mode) {
    preloadMode_ = mode;
    Sprite::SetDecodeLargePicturesOnWorkers(mode == PreloadMode::WaitAcrossFrames);
}

bool ContentDatabase::PrepareScene(const std::string& name) {
    // Without drawing nothing needs pixels: loads complete on the next frame as always.
    if (preloadMode_ == PreloadMode::None) return true;
    auto it = preloads_.find(name);
    if (it == preloads_.end()) {
        ScenePreload preload;
        preload.generation = ++preloadGeneration_;
        ContentReport ignored; // a broken scene is reported when it is built
        if (auto json = ReadJson("scenes/" + name + ".json", ignored)) {
            std::set<std::string> paths;
            CollectPictures(*json, paths);
            for (const std::string& path : paths) {
                std::string error;
                auto file = Resolve(path, error);
                std::error_code ec;
                if (!file || !std::filesystem::is_regular_file(*file, ec)) continue;
                // At the size its sprite will ask for in this window.
                int width = 0, height = 0;
                const PictureSize size =
                    ImageDecoder::Instance().ViewScale() < 1.0f && ReadPngSize(*file, width, height)
                        ? ImageDecoder::Instance().SizeForView(width, height)
                        : PictureSize{};
                ImageDecoder::Instance().Prefetch(*file, preload.generation, size);
                preload.pictures.push_back({*file, size.width, size.height});
            }
        }
        it = preloads_.emplace(name, std::move(preload)).first;
    }
    ScenePreload& preload = it->second;
    for (const auto& picture : preload.pictures) {
        const PictureSize size{picture.width, picture.height};
        if (ImageDecoder::Instance().IsReady(picture.file, size)) continue;
        if (preloadMode_ == PreloadMode::WaitAcrossFrames) return false;
        ImageDecoder::Instance().Wait(picture.file, size);
    }
    if (preloadMode_ != PreloadMode::WaitAcrossFrames) return true;
    // Decoded: their textures are made over the next frames, still behind the loading cover.
    FrameRenderer& renderer = engine_.Service<FrameRenderer>();
    if (preload.decoded.empty() && !preload.pictures.empty()) {
        for (const auto& picture : preload.pictures) {
            std::string error;
            if (auto image = ImageDecoder::Instance().Get(picture.file, error, {picture.width, picture.height})) {
                renderer.QueueUpload(image);
                preload.decoded.push_back(std::move(image));
            }
        }
    }
    // A renderer that stopped drawing (a hidden window) must not hold the load up for good.
    constexpr int kMostUploadFrames = 30;
    return !renderer.UploadsPending() || ++preload.waitedFrames > kMostUploadFrames;
}

void ContentDatabase::ScenesReplaced() {
    // Prefetches of the load that just completed wait for their first draw; older ones are
    // left over from loads that were replaced before they were shown.
    std::uint64_t newest = 0;
    lastPreloaded_.clear();
    for (auto& [scene, preload] : preloads_) {
        if (preload.generation < newest) continue;
        newest = preload.generation;
        lastPreloaded_ = std::move(preload.decoded);
    }
    preloads_.clear();
    ImageDecoder::Instance().DropPrefetchedBefore(newest);
    ReleaseUnused();
    ImageDecoder::ReturnFreedMemory();
}

std::size_t ContentDatabase::ReleaseUnused() {
    // Data assets can carry run-time state (a level's unlock flag), so they stay for the run.
    std::set<const void*> dataAssets;
    for (const auto& [key, asset] : cache_) {
        if (key.second == std::type_index(typeid(DataAsset))) dataAssets.insert(asset.get());
    }
    std::size_t dropped = 0;
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.use_count() == 1 && !dataAssets.count(it->second.get())) {
            it = cache_.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    const std::uint64_t frame = Sprite::CurrentFrame();
    for (const auto& [key, asset] : cache_) {
        if (key.second != std::type_index(typeid(Sprite))) continue;
        const auto& sprite = *static_cast<const Sprite*>(asset.get());
        if (sprite.HasPixels() && sprite.LastUsedFrame() + kKeepDrawnFrames < frame) sprite.ReleasePixels();
    }
    return dropped;
}

} // namespace Platform
