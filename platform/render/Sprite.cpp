/*
 * Keeps a picture's pixels in step with how large it is shown, decoding a file only when its
 * pixels are asked for. Load checks the path, PNG header, size and sidecar and makes a sprite
 * without pixels; GetImage later fetches them through the shared ImageDecoder, at once or after a
 * worker has finished. Pixels from a file are replaced when a new decoder epoch calls for a larger
 * size, and dropped by ReleasePixels. The frame counter and worker switch are shared by all
 * sprites.
 */
#include "platform/render/Sprite.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/FieldReaders.h"
#include "platform/content/Registration.h"
#include "platform/render/ImageDecoder.h"
#include "platform/services/Log.h"

#include <algorithm>

namespace Platform {

namespace {
// Starts at 1, so a sprite whose last-used stamp is still 0 has never been asked for its image.
std::uint64_t& FrameCounter() {
    static std::uint64_t frame = 1;
    return frame;
}
bool& DecodeLargeOnWorkers() {
    static bool on = false;
    return on;
}
} // namespace

// Leaves file_ empty, which is how GetImage and ReleasePixels know there is nothing to decode
// again. A null image gives a size of 0 x 0.
Sprite::Sprite(std::shared_ptr<const Image> image, Vec2 pivot, float pixelsPerUnit, std::string path)
    : image_(std::move(image)), width_(image_ ? image_->Width() : 0), height_(image_ ? image_->Height() : 0),
      pivot_(pivot), pixelsPerUnit_(pixelsPerUnit > 0.0f ? pixelsPerUnit : kDefaultPixelsPerUnit),
      path_(std::move(path)) {}

Sprite::Sprite(std::filesystem::path file, int width, int height, Vec2 pivot, float pixelsPerUnit, std::string path)
    : file_(std::move(file)), width_(width), height_(height), pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0.0f ? pixelsPerUnit : kDefaultPixelsPerUnit), path_(std::move(path)) {}

const std::shared_ptr<const Image>& Sprite::GetImage() const {
    // Stamped before the early returns, so a sprite that is cached, failed or still waiting also
    // counts as used this frame.
    lastUsed_ = FrameCounter();
    if (file_.empty() || failed_) return image_;
    ImageDecoder& decoder = ImageDecoder::Instance();
    const std::uint64_t epoch = decoder.Epoch();
    if (image_ && seenEpoch_ == epoch) return image_;
    // Only ever raised here, so drawing the picture smaller later does not lower the size asked
    // for.
    if (image_) drawnScale_ = std::max(drawnScale_, decoder.DrawnScaleOf(*image_));
    PictureSize size = decoder.SizeForView(width_, height_, pixelsPerUnit_, drawnScale_);
    if (image_ && Holds(size)) {
        seenEpoch_ = epoch;
        return image_;
    }
    bool tookPending = false;
    if (DecodeLargeOnWorkers() && width_ * height_ >= kWorkerDecodePixels) {
        // Generation 0: an unclaimed decode goes with the next scene change. Until it is done,
        // the picture held (if any) is drawn. One decode at a time: a window being resized asks
        // for another size every frame.
        if (pending_) size = *pending_;
        decoder.Prefetch(file_, 0, size);
        if (!decoder.IsReady(file_, size)) {
            pending_ = size;
            return image_;
        }
        // Remembered before the reset because the finished decode may answer an older request:
        // with 540 pixels wide pending and 700 wanted now, the 540 picture is taken first and the
        // size compared again later.
        tookPending = pending_.has_value();
        pending_.reset();
    }
    std::string error;
    auto image = decoder.Get(file_, error, size);
    // A decode asked for frames ago may be short of what is wanted now: look again next time.
    seenEpoch_ = tookPending ? 0 : epoch;
    if (!image) {
        // Stays set, so later calls return early with whatever picture was held before, without
        // decoding or logging again.
        failed_ = true;
        Log::Error((path_.empty() ? file_.string() : path_) + ": the picture cannot be drawn (" + error + ")");
        return image_;
    }
    image_ = std::move(image);
    return image_;
}

bool Sprite::Holds(PictureSize size) const {
    // Full size is {0, 0}, which the comparison below would accept for any picture, so it needs
    // its own test.
    if (size.IsFull()) return !image_->IsReduced();
    // A pixel short is rounding, not a blurrier picture.
    return image_->Width() + 1 >= size.width && image_->Height() + 1 >= size.height;
}

void Sprite::ReleasePixels() const {
    if (file_.empty()) return;
    image_.reset();
    pending_.reset();
}

std::string Sprite::ThumbnailPathOf(const std::string& picturePath) {
    constexpr std::string_view kPng = ".png";
    // The length test comes first, since the subtraction would wrap round for a path shorter than
    // four characters. The match is case-sensitive: "a.PNG" becomes "a.PNG.thumb.png".
    if (picturePath.size() < kPng.size() ||
        picturePath.compare(picturePath.size() - kPng.size(), kPng.size(), kPng) != 0) {
        return picturePath + ".thumb.png";
    }
    return picturePath.substr(0, picturePath.size() - kPng.size()) + ".thumb.png";
}

void Sprite::SetDecodeLargePicturesOnWorkers(bool on) { DecodeLargeOnWorkers() = on; }

void Sprite::AdvanceFrame() { ++FrameCounter(); }

std::uint64_t Sprite::CurrentFrame() { return FrameCounter(); }

// Uses the file's full size, not that of the decoded image, so a reduced decode leaves the world
// size alone: 200 pixels at 100 per unit stay 2 units.
Vec2 Sprite::SizeUnits() const { return {width_ / pixelsPerUnit_, height_ / pixelsPerUnit_}; }

std::shared_ptr<Sprite> Sprite::Solid(int widthPixels, int heightPixels, Rgba colour, float pixelsPerUnit) {
    return std::make_shared<Sprite>(std::make_shared<Image>(widthPixels, heightPixels, colour), Vec2{0.5f, 0.5f},
                                    pixelsPerUnit);
}

namespace {
struct SidecarRecord {
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = Sprite::kDefaultPixelsPerUnit;

    static void Describe(Fields<SidecarRecord>& f) {
        f.Field("pivot", &SidecarRecord::pivot)
            .Field("pixelsPerUnit", &SidecarRecord::pixelsPerUnit, Above(0.0f, "a positive number"));
    }
};

// Reads "<file>.png.json" when there is one; a broken sidecar is an error, a missing one is not.
bool ReadSidecar(ContentDatabase& db, const std::string& path, SidecarRecord& sidecar, std::string& error) {
    const std::string file = path + ".json";
    std::string ignored;
    auto full = db.Resolve(file, ignored);
    std::error_code ec;
    // A path that does not resolve counts as no sidecar, and the record keeps its defaults.
    if (!full || !std::filesystem::is_regular_file(*full, ec)) return true;
    ContentReport report;
    BindContext ctx(report, file, &db);
    if (auto j = db.ReadJson(file, report)) ReadRecord(*j, sidecar, ctx, "");
    error = report.Text();
    return !report.HasErrors();
}
} // namespace

std::shared_ptr<Sprite> Sprite::Load(ContentDatabase& db, const std::string& path, std::string& error) {
    auto file = db.Resolve(path, error);
    if (!file) return nullptr;
    // Only the header is read here; the pixels wait until the picture is shown.
    int width = 0, height = 0;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec)) {
        error = path + ": missing PNG file";
        return nullptr;
    }
    if (!ReadPngSize(*file, width, height)) {
        error = path + ": not a readable PNG (no PNG header)";
        return nullptr;
    }
    // Checked at load, so an unacceptable size fails here with the content path rather than at the
    // first draw.
    if (std::string problem = PictureSizeProblem(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
        !problem.empty()) {
        error = path + ": " + problem;
        return nullptr;
    }
    SidecarRecord sidecar;
    if (!ReadSidecar(db, path, sidecar, error)) return nullptr;
    return std::make_shared<Sprite>(*file, width, height, sidecar.pivot, sidecar.pixelsPerUnit, path);
}

} // namespace Platform
