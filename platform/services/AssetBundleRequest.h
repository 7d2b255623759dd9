#pragma once

#include "platform/services/AssetBundleCache.h"
#include "platform/services/BundleVersion.h"
#include "platform/services/WebRequest.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>

namespace Platform {

class AssetBundle;
class AssetBundleCache;

/// What to fetch; copied at creation.
struct AssetBundleRequestDef {
    /// http, https or file address; its last path part (without query) is the bundle's name in
    /// the cache.
    std::string url;
    /// The wanted version. A cached version loads from the cache without the network; the
    /// all-zero version always downloads and is cached under the MD5 of the bytes.
    BundleVersion version;
    /// CRC-32 of the bundle file's bytes; 0 means no check.
    std::uint32_t checksum = 0;
    WebRequestOptions options;
};

enum class AssetBundleResult {
    InProgress,
    Success,
    NetworkError, ///< no connection, time-out, truncated download
    HttpError, ///< the server answered with an error status
    DataError, ///< downloaded, but not a zip archive or the checksum differs; nothing is cached
    InvalidRequest, ///< an unsupported address or one that names no bundle
    Cancelled,
};

/// Fetches one asset bundle through the cache: polled once per frame like WebRequest, and
/// destroying it before it is done aborts the download. The cache must outlive the request.
/// Once the bytes are in, the finishing work (checksum, opening the archive, its MD5, the cache
/// write) runs on a worker thread, so that no poll holds a frame; a later poll hands out the
/// result on the calling thread. A bundle is cached only after it opened and every entry's CRC
/// held. A download from an http(s) server that breaks off (a time-out on a slow line) keeps what
/// arrived in the cache when the server serves byte ranges, and the next request for the address
/// asks only for the rest ("Range" with "If-Range"), so a slow line completes over several starts.
class AssetBundleRequest {
public:
    AssetBundleRequest(const AssetBundleRequestDef& def, AssetBundleCache& cache);
    ~AssetBundleRequest();
    AssetBundleRequest(const AssetBundleRequest&) = delete;
    AssetBundleRequest& operator=(const AssetBundleRequest&) = delete;

    /// Advances the download without blocking; does nothing once done.
    void Poll();
    /// Aborts an unfinished download (result Cancelled).
    void Cancel();
    /// Blocks up to `maxWait` for socket activity; tests and tools only, never in a frame.
    void WaitForActivity(std::chrono::milliseconds maxWait);

    [[nodiscard]] bool IsDone() const { return result_ != AssetBundleResult::InProgress; }
    [[nodiscard]] AssetBundleResult Result() const { return result_; }
    /// No connection, a time-out, a truncated download, an unusable address or a cancellation.
    [[nodiscard]] bool IsNetworkError() const;
    [[nodiscard]] bool IsHttpError() const { return result_ == AssetBundleResult::HttpError; }
    [[nodiscard]] long HttpStatus() const { return httpStatus_; }
    /// Empty on success; otherwise what failed, naming the address.
    [[nodiscard]] const std::string& Error() const { return error_; }
    /// True when the bundle came from the cache without the network.
    [[nodiscard]] bool IsLoadedFromCache() const { return loadedFromCache_; }
    /// The bundle's name in the cache (from the address).
    [[nodiscard]] const std::string& GetName() const { return name_; }
    /// The version the loaded bundle is cached under (the MD5 of its bytes for an all-zero request).
    [[nodiscard]] const BundleVersion& GetVersion() const { return version_; }
    /// Hands out the loaded bundle once; null before success, after a failure or when taken.
    [[nodiscard]] std::unique_ptr<AssetBundle> TakeBundle();

    /// Where the finishing work of later requests runs: on a worker thread (the default, so that
    /// no frame is held), or in the poll that receives the last bytes. Headless runs step frames
    /// as fast as they can, without a frame to hold, and want a bundle to complete at the same
    /// frame on every run, so they finish in the poll.
    static void SetFinishOnWorkerThread(bool onWorker);

private:
    struct Finished;
    void Fail(AssetBundleResult result, std::string error);
    void FinishDownload();
    /// After a download broke off: keeps what arrived (on the worker) to be resumed next time.
    void KeepPartial(bool resumed);
    void TakeFinished(Finished& finished);

    AssetBundleCache& cache_;
    std::string url_;
    std::string name_;
    BundleVersion version_;
    std::uint32_t checksum_ = 0;
    std::unique_ptr<WebRequest> download_;
    /// The kept start of an earlier download that this request asked the rest of.
    std::optional<PartialDownload> partial_;
    std::shared_ptr<std::atomic<bool>> abandon_ = std::make_shared<std::atomic<bool>>(false);
    std::future<std::shared_ptr<Finished>> finishing_;
    std::unique_ptr<AssetBundle> bundle_;
    std::string error_;
    long httpStatus_ = 0;
    bool loadedFromCache_ = false;
    AssetBundleResult result_ = AssetBundleResult::InProgress;
};

/// Text form of a result for log lines.
[[nodiscard]] const char* ToString(AssetBundleResult result);

/// The bundle name an address refers to: its last path part, without query or fragment.
[[nodiscard]] std::string BundleNameFromUrl(std::string_view url);

} // namespace Platform
