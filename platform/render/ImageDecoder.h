#pragma once

#include "platform/render/Image.h"
#include "platform/render/ReducedPicture.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Platform {

class PngRowDecoder;

/// Decodes PNG files once and shares the pictures by file while anything holds them. Decoding
/// can be started ahead on worker threads (Prefetch) so that a picture is ready when it is
/// first drawn; everything else, including waiting for a prefetch, happens on the caller's
/// (main) thread. A prefetched picture is kept until it is claimed with Get or dropped. Where
/// no worker threads can be started, a prefetch is queued instead and decoded on the main
/// thread between frames (DecodeQueued), a few rows at a time so that a large picture spreads
/// over several frames, or at once (what is left of it) when it is claimed or waited for.
class ImageDecoder {
public:
    /// The largest picture decoded: at most this many pixels a side and in all (128 MiB of
    /// pixels); a larger one is refused, from its header, with the file named.
    static constexpr std::uint32_t kMaxPictureSide = 8192;
    static constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{8192} * 4096;

    [[nodiscard]] static ImageDecoder& Instance();

    /// The picture of a PNG file: the shared one when it is alive, the prefetched one (waiting
    /// for its worker when needed), else decoded now. nullptr and a message on failure.
    [[nodiscard]] std::shared_ptr<const Image> Get(const std::filesystem::path& file, std::string& error,
                                                   PictureSize size = {});
    /// Starts decoding on a worker thread unless the picture is alive or already on its way;
    /// either way it is kept for a later Get. generation tags it for DropPrefetchedBefore.
    void Prefetch(const std::filesystem::path& file, std::uint64_t generation, PictureSize size = {});
    /// True when the prefetch of that file (at that size) has finished (or there is none).
    [[nodiscard]] bool IsReady(const std::filesystem::path& file, PictureSize size = {});
    /// Waits for the prefetch of that file (at that size) to finish (nothing when there is none).
    void Wait(const std::filesystem::path& file, PictureSize size = {});

    /// Output pixels per picture pixel for content made for the reference screen (1: full size).
    [[nodiscard]] float ViewScale() const { return viewScale_; }
    /// Sets the view scale (clamped to 0..1); a change forgets the notes below and moves Epoch().
    void SetViewScale(float scale);
    /// Notes that a reduced picture was drawn at `scale` of its file's pixels, more than it holds.
    void NoteDrawnLarger(const Image& image, float scale);
    /// The largest scale noted for that picture since the last change of scene or view scale (0: none).
    [[nodiscard]] float DrawnScaleOf(const Image& image) const;
    /// Moves whenever the view scale changes or a picture is noted drawn larger.
    [[nodiscard]] std::uint64_t Epoch() const { return epoch_; }
    /// The size to decode a picture of width x height (made at pixelsPerUnit) at for the view,
    /// or for `atLeast` of its pixels when that is more.
    [[nodiscard]] PictureSize SizeForView(int width, int height, float pixelsPerUnit = 100.0f,
                                          float atLeast = 0.0f) const;
    /// Decodes queued prefetches (only queued where there are no worker threads) in order, rows
    /// at a time, until the budget is spent; some rows at least when any is queued. A picture
    /// left unfinished goes on at the next call. Returns how many pictures were finished.
    std::size_t DecodeQueued(std::chrono::steady_clock::duration budget);
    /// Whether Prefetch starts worker threads (the default where threads exist) or queues.
    void SetDecodeOnWorkers(bool onWorkers);
    /// Forgets unclaimed prefetches of earlier generations (a load that was replaced), and the
    /// pictures noted drawn larger.
    void DropPrefetchedBefore(std::uint64_t generation);
    /// Decodes a PNG file into a new picture, outside the sharing; nullptr and a message naming
    /// the file when it is missing or broken. Safe on any thread.
    [[nodiscard]] static std::shared_ptr<Image> DecodeFile(const std::filesystem::path& file, std::string& error);
    /// Gives memory freed with released pictures back to the system (after a scene change).
    static void ReturnFreedMemory();
    /// Decodes started ahead that have not finished yet (tests and benchmarks).
    [[nodiscard]] std::size_t PendingCount();
    /// Pictures alive now and their bytes (tests and benchmarks).
    [[nodiscard]] std::size_t AliveCount();
    [[nodiscard]] std::size_t AliveBytes();
    /// Pictures decoded so far in this process (tests and benchmarks).
    [[nodiscard]] std::uint64_t DecodeCount() const { return decodes_; }

private:
    ImageDecoder();
    struct Decoded {
        std::shared_ptr<const Image> image;
        std::string error;
    };
    struct Prefetched {
        std::shared_future<Decoded> result;
        std::uint64_t generation = 0;
    };
    static Decoded Decode(const std::filesystem::path& file, PictureSize size);
    static std::string KeyOf(const std::filesystem::path& file, PictureSize size);
    // Decodes the queued prefetch of this key now, if there is one.
    void DecodeQueuedNow(const std::string& key);

    struct Queued {
        std::filesystem::path file;
        PictureSize size;
        std::shared_ptr<std::promise<Decoded>> promise;
    };

    std::mutex mutex_;
    std::map<std::string, std::weak_ptr<const Image>> alive_;
    std::map<std::string, Prefetched> prefetched_;
    std::map<std::string, Queued> queued_;
    std::deque<std::string> queueOrder_;
    // The queued picture under way across DecodeQueued calls (main thread only, as the queue).
    std::string slicingKey_;
    std::shared_ptr<PngRowDecoder> slicing_;
    std::uint64_t decodes_ = 0;
    bool onWorkers_ = true;
    float viewScale_ = 1.0f;
    std::uint64_t epoch_ = 1;
    std::map<std::uint64_t, float> drawnLarger_; // by picture id
};

/// Why a picture of this size is refused (see ImageDecoder::kMaxPictureSide); empty when it is not.
[[nodiscard]] std::string PictureSizeProblem(std::uint64_t width, std::uint64_t height);

/// Reads the width and height of a PNG file from its header without decoding it; false when
/// the file is not a PNG.
[[nodiscard]] bool ReadPngSize(const std::filesystem::path& file, int& width, int& height);

} // namespace Platform
