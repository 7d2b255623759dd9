#include "platform/services/AssetBundleRequest.h"

#include "platform/services/AssetBundle.h"
#include "platform/services/AssetBundleCache.h"
#include "platform/services/Crc32.h"
#include "platform/services/Log.h"
#include "platform/services/Md5.h"

#include <fmt/format.h>

namespace Platform {

std::string BundleNameFromUrl(std::string_view url) {
    std::size_t end = url.find_first_of("?#");
    std::string_view path = url.substr(0, end);
    std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

AssetBundleRequest::AssetBundleRequest(const AssetBundleRequestDef& def, AssetBundleCache& cache)
    : cache_(cache), url_(def.url), name_(BundleNameFromUrl(def.url)), version_(def.version),
      checksum_(def.checksum) {
    if (!AssetBundleCache::IsValidName(name_)) {
        Fail(AssetBundleResult::InvalidRequest, "cannot fetch a bundle from '" + url_ + "': the address names no bundle");
        return;
    }
    if (!version_.IsZero() && cache_.IsCached(name_, version_)) {
        std::string error;
        bundle_ = cache_.Open(name_, version_, error);
        if (bundle_) {
            loadedFromCache_ = true;
            result_ = AssetBundleResult::Success;
            return;
        }
        // A damaged copy is dropped so that it is fetched again now and not found again later.
        Log::Warning("bundle cache: dropping a damaged copy of '" + name_ + "' version " + version_.ToString() + ": " +
                     error);
        (void)cache_.Remove(name_, version_);
    }
    std::string error;
    download_ = WebRequest::Create(url_, def.options, error);
    if (!download_) Fail(AssetBundleResult::InvalidRequest, error);
}

AssetBundleRequest::~AssetBundleRequest() = default;

bool AssetBundleRequest::IsNetworkError() const {
    return result_ == AssetBundleResult::NetworkError || result_ == AssetBundleResult::InvalidRequest ||
           result_ == AssetBundleResult::Cancelled;
}

void AssetBundleRequest::Fail(AssetBundleResult result, std::string error) {
    result_ = result;
    error_ = std::move(error);
    // Network and HTTP failures are reported by whoever waits; bad data and bad addresses are
    // content or server faults worth a line of their own.
    if (result == AssetBundleResult::DataError || result == AssetBundleResult::InvalidRequest) Log::Warning(error_);
}

void AssetBundleRequest::Poll() {
    if (IsDone()) return;
    download_->Poll();
    if (download_->IsDone()) FinishDownload();
}

void AssetBundleRequest::FinishDownload() {
    httpStatus_ = download_->HttpStatus();
    switch (download_->Result()) {
    case WebRequestResult::Success: break;
    case WebRequestResult::HttpError: Fail(AssetBundleResult::HttpError, download_->Error()); return;
    case WebRequestResult::Cancelled: Fail(AssetBundleResult::Cancelled, download_->Error()); return;
    default: Fail(AssetBundleResult::NetworkError, download_->Error()); return;
    }
    std::string bytes = download_->TakeBody();
    download_.reset();
    if (checksum_ != 0) {
        std::uint32_t actual = Crc32(bytes);
        if (actual != checksum_) {
            Fail(AssetBundleResult::DataError,
                 fmt::format("bundle from {}: checksum {:08x} differs from the expected {:08x}", url_, actual, checksum_));
            return;
        }
    }
    std::string error;
    // Opened from a copy so the original bytes can still be cached once they proved to be a bundle.
    bundle_ = AssetBundle::OpenBytes(bytes, url_, error);
    if (!bundle_) {
        Fail(AssetBundleResult::DataError, error);
        return;
    }
    if (version_.IsZero()) version_ = BundleVersion(Md5(bytes));
    if (!cache_.Store(name_, version_, bytes, error)) {
        Log::Warning("bundle cache: cannot keep '" + name_ + "' version " + version_.ToString() + ": " + error);
    }
    result_ = AssetBundleResult::Success;
}

void AssetBundleRequest::Cancel() {
    if (IsDone()) return;
    download_.reset();
    Fail(AssetBundleResult::Cancelled, url_ + ": cancelled");
}

void AssetBundleRequest::WaitForActivity(std::chrono::milliseconds maxWait) {
    if (!IsDone()) download_->WaitForActivity(maxWait);
}

std::unique_ptr<AssetBundle> AssetBundleRequest::TakeBundle() { return std::move(bundle_); }

const char* ToString(AssetBundleResult result) {
    switch (result) {
    case AssetBundleResult::InProgress: return "in progress";
    case AssetBundleResult::Success: return "success";
    case AssetBundleResult::NetworkError: return "network error";
    case AssetBundleResult::HttpError: return "HTTP error";
    case AssetBundleResult::DataError: return "bad bundle data";
    case AssetBundleResult::InvalidRequest: return "invalid request";
    case AssetBundleResult::Cancelled: return "cancelled";
    }
    return "unknown";
}

} // namespace Platform
