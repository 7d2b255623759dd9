/*
 * Turns PNG files into shared pictures, tracked by file and decode size in two tables: weak
 * references to living pictures, and futures of prefetched ones. Prefetch starts a decode on a
 * worker thread or, without workers, queues it for DecodeQueued to work off in time slices. Get
 * claims a prefetched result or decodes on the spot, and both Get and Wait first finish an entry
 * that is still queued. The mutex guards these tables and the queue but is not held while pixels
 * are decoded. The view scale and the noted drawing scales are used without it, so calls touching
 * them must not overlap.
 */
#include "platform/render/ImageDecoder.h"

#include "platform/engine/WorkerThreads.h"
#include "platform/render/PngRowDecoder.h"

#include <png.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

namespace Platform {

ImageDecoder& ImageDecoder::Instance() {
    static ImageDecoder decoder;
    return decoder;
}

ImageDecoder::ImageDecoder() : onWorkers_(WorkerThreadsAvailable()) {
#if defined(__GLIBC__)
    // Pixel buffers come and go with scenes. The C library would otherwise raise its mapping
    // threshold after the first freed picture and keep later ones in its heaps (one per decoding
    // thread), so memory freed at a scene change would never go back to the system.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

void ImageDecoder::ReturnFreedMemory() {
#if defined(__GLIBC__)
    // Hands free heap pages back to the system; with other C libraries the method does nothing.
    malloc_trim(0);
#endif
}

// Uses no member state, so workers can run it without the lock. A failure comes back as a null
// image with the message in error.
ImageDecoder::Decoded ImageDecoder::Decode(const std::filesystem::path& file, PictureSize size) {
    Decoded out;
    out.image = size.IsFull() ? DecodeFile(file, out.error) : DecodePngReduced(file, size, out.error);
    return out;
}

// Each size of a file is an entry of its own: "a.png" at full size, "a.png@512x256" when reduced.
std::string ImageDecoder::KeyOf(const std::filesystem::path& file, PictureSize size) {
    if (size.IsFull()) return file.string();
    return file.string() + '@' + std::to_string(size.width) + 'x' + std::to_string(size.height);
}

void ImageDecoder::SetViewScale(float scale) {
    scale = std::clamp(scale, 0.0f, 1.0f);
    // Compared with the last accepted scale, so a slow drift still takes effect once it adds up to
    // 1e-4.
    if (std::fabs(scale - viewScale_) < 1e-4f) return;
    viewScale_ = scale;
    // The notes were made under the old scale and no longer apply.
    drawnLarger_.clear();
    ++epoch_;
}

void ImageDecoder::NoteDrawnLarger(const Image& image, float scale) {
    // A picture not noted before starts at 0 here. With 0.5 noted, 0.4 changes nothing, while 0.7
    // replaces it and advances epoch_.
    float& noted = drawnLarger_[image.Id()];
    if (scale <= noted) return;
    noted = std::min(scale, 1.0f);
    ++epoch_;
}

float ImageDecoder::DrawnScaleOf(const Image& image) const {
    auto it = drawnLarger_.find(image.Id());
    return it == drawnLarger_.end() ? 0.0f : it->second;
}

// 100 pixels per unit is the neutral density, also assumed for zero or negative values. With a
// view scale of 0.5, a picture at 200 per unit needs 0.5 * 100 / 200 = 0.25 of its size; atLeast =
// 0.6 would raise that to 0.6.
PictureSize ImageDecoder::SizeForView(int width, int height, float pixelsPerUnit, float atLeast) const {
    const float view = viewScale_ * (pixelsPerUnit > 0.0f ? 100.0f / pixelsPerUnit : 1.0f);
    return DecodeSizeFor(width, height, std::max(view, atLeast));
}

std::shared_ptr<Image> ImageDecoder::DecodeFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = file.string() + ": missing PNG file";
        return nullptr;
    }
    // Straight into the picture's own buffer as RGBA: one decode, no conversion or copy after.
    png_image png{};
    // libpng refuses the structure unless the version is set before reading begins.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.string().c_str())) {
        error = file.string() + ": not a readable PNG (" + png.message + ")";
        return nullptr;
    }
    // The header alone says how much the pixels would take: a hostile or mistaken picture is
    // refused before a single pixel buffer is allocated.
    if (std::string problem = PictureSizeProblem(png.width, png.height); !problem.empty()) {
        error = file.string() + ": " + problem;
        png_image_free(&png);
        return nullptr;
    }
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer from the format: four bytes
    // per pixel here, whatever the file itself stores.
    png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        error = file.string() + ": not a readable PNG (" + png.message + ")";
        png_image_free(&png);
        return nullptr;
    }
    return Image::Adopt(static_cast<int>(png.width), static_cast<int>(png.height), std::move(pixels));
}

std::shared_ptr<const Image> ImageDecoder::Get(const std::filesystem::path& file, std::string& error,
                                               PictureSize size) {
    const std::string key = KeyOf(file, size);
    std::shared_future<Decoded> pending;
    {
        std::lock_guard lock(mutex_);
        if (auto it = alive_.find(key); it != alive_.end()) {
            if (auto image = it->second.lock()) {
                // The caller now holds the picture, so the prefetch entry need not keep it any
                // longer.
                prefetched_.erase(key);
                return image;
            }
        }
        if (auto it = prefetched_.find(key); it != prefetched_.end()) {
            // Copied before the entry is erased, so the result outlives it.
            pending = it->second.result;
            prefetched_.erase(it);
        }
    }
    // Has to come before pending.get(): a queued decode has no thread working on it, and get()
    // could wait forever. For a decode on a worker this finds nothing queued and returns.
    if (pending.valid()) DecodeQueuedNow(key);
    Decoded decoded = pending.valid() ? pending.get() : Decode(file, size);
    if (!decoded.image) {
        // Nothing is recorded for a failure, so the next Get of this file tries again.
        error = decoded.error;
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    // Prefetch already counted its decodes; only one made right here is added.
    if (!pending.valid()) ++decodes_;
    alive_[key] = decoded.image;
    return decoded.image;
}

void ImageDecoder::Prefetch(const std::filesystem::path& file, std::uint64_t generation, PictureSize size) {
    const std::string key = KeyOf(file, size);
    std::lock_guard lock(mutex_);
    if (auto it = prefetched_.find(key); it != prefetched_.end()) {
        // A first draw asking with generation 0 must not shorten a scene load's claim.
        it->second.generation = std::max(it->second.generation, generation);
        return;
    }
    if (auto it = alive_.find(key); it != alive_.end()) {
        if (auto image = it->second.lock()) {
            // Kept from now on, so that releasing an old holder cannot make the next draw decode.
            std::promise<Decoded> ready;
            // An already fulfilled promise lets a living picture sit in the same table as running
            // decodes, held by a strong reference.
            ready.set_value(Decoded{image, {}});
            prefetched_[key] = {ready.get_future().share(), generation};
            return;
        }
    }
    ++decodes_;
    if (onWorkers_) {
        // File and size are captured by value because the task may outlast the caller's arguments.
        // The last future of a std::async task waits for it when destroyed, so erasing an
        // unfinished entry lasts until its decode ends.
        prefetched_[key] = {std::async(std::launch::async, [file, size] { return Decode(file, size); }).share(),
                            generation};
        return;
    }
    // The two halves part here: prefetched_ gets the future for those who wait, queued_ the
    // promise for whoever decodes.
    auto promise = std::make_shared<std::promise<Decoded>>();
    prefetched_[key] = {promise->get_future().share(), generation};
    queued_[key] = {file, size, std::move(promise)};
    queueOrder_.push_back(key);
}

void ImageDecoder::SetDecodeOnWorkers(bool onWorkers) {
    std::lock_guard lock(mutex_);
    // Affects later prefetches only; what is already queued stays queued.
    onWorkers_ = onWorkers && WorkerThreadsAvailable();
}

// Taking the entry out under the lock makes this caller the sole owner of the promise, so it is
// fulfilled once; a second caller finds no entry and returns. Call it without holding the mutex,
// which it locks itself.
void ImageDecoder::DecodeQueuedNow(const std::string& key) {
    Queued queued;
    std::shared_ptr<PngRowDecoder> begun;
    {
        std::lock_guard lock(mutex_);
        auto it = queued_.find(key);
        if (it == queued_.end()) return;
        queued = std::move(it->second);
        queued_.erase(it);
        if (slicingKey_ == key) {
            // Rows already begun by DecodeQueued are taken over, so their work is not repeated.
            begun = std::move(slicing_);
            slicingKey_.clear();
        }
    }
    if (!begun) {
        queued.promise->set_value(Decode(queued.file, queued.size));
        return;
    }
    begun->Finish();
    Decoded out;
    out.image = begun->Take(out.error);
    queued.promise->set_value(std::move(out));
}

std::size_t ImageDecoder::DecodeQueued(std::chrono::steady_clock::duration budget) {
    const auto start = std::chrono::steady_clock::now();
    std::size_t done = 0;
    bool stepped = false;
    // The first step runs even with a zero budget, so repeated calls always get on with the queue.
    while (!stepped || std::chrono::steady_clock::now() - start < budget) {
        std::shared_ptr<PngRowDecoder> rows;
        std::string key;
        {
            std::lock_guard lock(mutex_);
            // A picture claimed or dropped meanwhile is no longer queued: its rows are forgotten,
            // and so are the keys of the queue it left.
            if (slicing_ && !queued_.contains(slicingKey_)) {
                slicing_.reset();
                slicingKey_.clear();
            }
            if (!slicing_) {
                while (!queueOrder_.empty() && !queued_.contains(queueOrder_.front())) queueOrder_.pop_front();
                if (queueOrder_.empty()) break;
                // The key leaves the order but stays in queued_ until the picture is finished, so
                // Get and Wait can still find and claim it.
                slicingKey_ = queueOrder_.front();
                queueOrder_.pop_front();
                const Queued& next = queued_.at(slicingKey_);
                slicing_ = std::make_shared<PngRowDecoder>(next.file, next.size);
            }
            // A second reference keeps the rows alive during the unlocked step, even if slicing_
            // is reset meanwhile.
            rows = slicing_;
            key = slicingKey_;
        }
        stepped = true;
        const auto spent = std::chrono::steady_clock::now() - start;
        // The remaining time never goes below zero: of a 4 ms budget with 1 ms spent, 3 ms are
        // left; with 6 ms spent, none. Unfinished rows stay in slicing_ for the next pass or call.
        if (!rows->Step(budget - std::min(budget, spent))) continue;
        // Finished: handed to whoever waits for it.
        DecodeQueuedNow(key);
        ++done;
    }
    return done;
}

// Also true for a picture that was never prefetched or is already claimed, and for a decode that
// failed: it says there is nothing to wait for, not that a picture exists.
bool ImageDecoder::IsReady(const std::filesystem::path& file, PictureSize size) {
    std::lock_guard lock(mutex_);
    auto it = prefetched_.find(KeyOf(file, size));
    return it == prefetched_.end() || it->second.result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Unlike Get, leaves the entry in place, so a later Get still claims the result.
void ImageDecoder::Wait(const std::filesystem::path& file, PictureSize size) {
    const std::string key = KeyOf(file, size);
    std::shared_future<Decoded> pending;
    {
        std::lock_guard lock(mutex_);
        auto it = prefetched_.find(key);
        if (it == prefetched_.end()) return;
        pending = it->second.result;
    }
    DecodeQueuedNow(key);
    pending.wait();
}

void ImageDecoder::DropPrefetchedBefore(std::uint64_t generation) {
    drawnLarger_.clear();
    std::lock_guard lock(mutex_);
    // The order matters: queued work is dropped by its missing prefetch entry, then the rows in
    // progress by their missing queue entry. With generation 3, entries of 0 to 2 go.
    std::erase_if(prefetched_, [generation](const auto& entry) { return entry.second.generation < generation; });
    std::erase_if(queued_, [this](const auto& entry) { return !prefetched_.contains(entry.first); });
    if (slicing_ && !queued_.contains(slicingKey_)) {
        slicing_.reset();
        slicingKey_.clear();
    }
    // Comes last because the entries erased above may have been the last holders of their
    // pictures.
    std::erase_if(alive_, [](const auto& entry) { return entry.second.expired(); });
}

// Counts decodes running on workers as well as those still queued.
std::size_t ImageDecoder::PendingCount() {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(prefetched_.begin(), prefetched_.end(), [](const auto& entry) {
        return entry.second.result.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    }));
}

std::size_t ImageDecoder::AliveCount() {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    // Expired entries stay in the table until DropPrefetchedBefore sweeps them, so the table's
    // size would count too many.
    for (const auto& [file, image] : alive_) n += image.expired() ? 0 : 1;
    return n;
}

std::size_t ImageDecoder::AliveBytes() {
    std::lock_guard lock(mutex_);
    std::size_t bytes = 0;
    for (const auto& [file, weak] : alive_) {
        // The temporary strong reference keeps the picture from being freed while its size is
        // read.
        if (auto image = weak.lock()) bytes += image->Pixels().size();
    }
    return bytes;
}

std::string PictureSizeProblem(std::uint64_t width, std::uint64_t height) {
    // Sides are checked first, so the product is formed only from sides within the limit. An empty
    // string means no problem.
    if (width <= ImageDecoder::kMaxPictureSide && height <= ImageDecoder::kMaxPictureSide &&
        width * height <= ImageDecoder::kMaxPicturePixels)
        return {};
    return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than the limit of " + std::to_string(ImageDecoder::kMaxPictureSide) + " pixels a side and " +
           std::to_string(ImageDecoder::kMaxPicturePixels) + " pixels in all";
}

// Reads just the first 24 bytes, without decoding. On failure width and height keep their old
// values.
bool ReadPngSize(const std::filesystem::path& file, int& width, int& height) {
    // Signature (8 bytes), IHDR length and type (8), then width and height, big-endian.
    std::array<unsigned char, 24> head{};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return false;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(head.data(), kSignature, 8) != 0 || std::memcmp(head.data() + 12, "IHDR", 4) != 0) return false;
    const auto be32 = [&](int at) {
        // Each byte is widened before shifting, since a byte of 0x80 or more shifted by 24 would
        // not fit a signed int. The bytes 00 00 02 80 give 2 * 256 + 128 = 640.
        return static_cast<std::uint32_t>(head[at]) << 24 | static_cast<std::uint32_t>(head[at + 1]) << 16 |
               static_cast<std::uint32_t>(head[at + 2]) << 8 | static_cast<std::uint32_t>(head[at + 3]);
    };
    const std::uint32_t w = be32(16), h = be32(20);
    // Larger values would not fit the int results.
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

} // namespace Platform
