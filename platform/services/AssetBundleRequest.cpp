/*
 * Fetches an asset bundle in steps driven by Poll, from the cache if a whole copy is there and
 * otherwise by a download that may continue an earlier one. The constructor settles the request or
 * starts the download. When the download ends, FinishDownload or KeepPartial moves its bytes into
 * a job, run on a worker or at once in the same poll, that leaves its outcome in a Finished.
 * TakeFinished then applies it on the polling thread, so the worker touches none of the request's
 * members. A shared flag tells the job to give up early.
 */
#include "platform/services/AssetBundleRequest.h"

#include "platform/engine/WorkerThreads.h"
#include "platform/services/AssetBundle.h"
#include "platform/services/AssetBundleCache.h"
#include "platform/services/Crc32.h"
#include "platform/services/Log.h"
#include "platform/services/Md5.h"

#include <fmt/format.h>

namespace Platform {

namespace {
std::atomic<bool> gFinishOnWorker{true};
} // namespace

void AssetBundleRequest::SetFinishOnWorkerThread(bool onWorker) { gFinishOnWorker = onWorker; }

// Takes the last path part without query or fragment: "/files/music.bundle?v=2" gives
// "music.bundle". An address ending in a slash gives an empty name, which the constructor refuses
// through IsValidName.
std::string BundleNameFromUrl(std::string_view url) {
    std::size_t end = url.find_first_of("?#");
    std::string_view path = url.substr(0, end);
    std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// May finish the request at once, as a failure or with a cached bundle, and then download_ stays
// null. Poll, Cancel and WaitForActivity therefore ask IsDone before anything else. The cache is
// held by reference and used by the jobs, so it must outlive the request.
AssetBundleRequest::AssetBundleRequest(const AssetBundleRequestDef& def, AssetBundleCache& cache)
    : cache_(cache), url_(def.url), name_(BundleNameFromUrl(def.url)), version_(def.version), checksum_(def.checksum) {
    if (!AssetBundleCache::IsValidName(name_)) {
        Fail(AssetBundleResult::InvalidRequest,
             "cannot fetch a bundle from '" + url_ + "': the address names no bundle");
        return;
    }
    // A zero version names no particular copy, so the cache is not searched for it and the bundle
    // is downloaded.
    if (!version_.IsZero() && cache_.IsCached(name_, version_)) {
        std::string error;
        bundle_ = cache_.Open(name_, version_, error);
        // A copy damaged on disk (one bit will do) would otherwise be used at every start.
        if (bundle_ && !bundle_->VerifyEntries(error)) bundle_.reset();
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
    // The start of an earlier download of this address that broke off is asked for no more.
    WebRequestOptions options = def.options;
    partial_ = cache_.FindPartial(name_);
    // Another address may end in the same bundle name, so the kept bytes count only if the whole
    // address matches. A start that already fills the body limit leaves no room for the rest.
    if (partial_ && (partial_->url != url_ || partial_->bytes >= options.maxBodyBytes)) partial_.reset();
    if (partial_) {
        options.resumeFrom = partial_->bytes;
        // Sent as the If-Range condition: a server whose content no longer matches the validator
        // answers with the whole body rather than the rest.
        options.ifRange = partial_->validator;
        // The limit is meant for the whole bundle: with a limit of 1000 and 400 bytes kept, the
        // rest may hold 600. The check above makes sure this does not go below zero.
        options.maxBodyBytes -= static_cast<std::size_t>(partial_->bytes);
    }
    std::string error;
    download_ = WebRequest::Create(url_, options, error);
    if (!download_) Fail(AssetBundleResult::InvalidRequest, error);
}

// What the worker hands back: the opened bundle, or why there is none.
struct AssetBundleRequest::Finished {
    AssetBundleResult result = AssetBundleResult::Success;
    std::string error;
    std::unique_ptr<AssetBundle> bundle;
    BundleVersion version;
    std::vector<std::string> warnings;
};

// The job holds a pointer to the cache, which is why the wait matters. A job started by
// KeepPartial does not look at the flag and runs to its end.
AssetBundleRequest::~AssetBundleRequest() {
    // The worker stops between its steps; the future's destructor waits for that.
    abandon_->store(true);
}

bool AssetBundleRequest::IsNetworkError() const {
    return result_ == AssetBundleResult::NetworkError || result_ == AssetBundleResult::InvalidRequest ||
           result_ == AssetBundleResult::Cancelled;
}

// Only records the outcome and does not stop a download or job, so callers return right after it.
void AssetBundleRequest::Fail(AssetBundleResult result, std::string error) {
    result_ = result;
    error_ = std::move(error);
    // Network and HTTP failures are reported by whoever waits; bad data and bad addresses are
    // content or server faults worth a line of their own.
    if (result == AssetBundleResult::DataError || result == AssetBundleResult::InvalidRequest) Log::Warning(error_);
}

// Has two phases: first the download is polled, then, once finishing_ is valid, only the job is
// looked at. Call it repeatedly until the request is done.
void AssetBundleRequest::Poll() {
    if (IsDone()) return;
    if (finishing_.valid()) {
        // Waiting for zero seconds only asks whether the job is ready. The pointer returned by get
        // lives until the end of the statement, so the reference stays good throughout
        // TakeFinished.
        if (finishing_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) TakeFinished(*finishing_.get());
        return;
    }
    download_->Poll();
    if (download_->IsDone()) FinishDownload();
}

void AssetBundleRequest::FinishDownload() {
    httpStatus_ = download_->HttpStatus();
    const std::optional<std::uint64_t> rangeStart = download_->RangeStart();
    // True only if the server continued exactly where the kept bytes end. With 400 kept, a range
    // from 400 is joined to them, an answer without a range is a whole new body, and a range from
    // 300 is refused below.
    const bool resumed = partial_ && rangeStart == partial_->bytes;
    switch (download_->Result()) {
    case WebRequestResult::Success: break;
    case WebRequestResult::HttpError:
        // 416: the kept start does not fit what the server has now.
        if (httpStatus_ == 416) cache_.RemovePartial(name_);
        Fail(AssetBundleResult::HttpError, download_->Error());
        return;
    case WebRequestResult::Cancelled: Fail(AssetBundleResult::Cancelled, download_->Error()); return;
    // The remaining results are downloads that broke off, and what arrived may be worth keeping.
    default: KeepPartial(resumed); return;
    }
    if (rangeStart && !resumed) {
        cache_.RemovePartial(name_);
        Fail(AssetBundleResult::DataError, url_ + ": the server sent bytes from " + std::to_string(*rangeStart) +
                                               " on, not the rest that was asked for");
        return;
    }
    // The body has to be taken out before the download is destroyed.
    ChunkedBytes bytes = download_->TakeBodyChunks();
    download_.reset();
    std::optional<PartialDownload> start = resumed ? partial_ : std::nullopt;
    const bool onWorker = gFinishOnWorker && WorkerThreadsAvailable();
    // The job gets its own copies of what it needs; only the cache and the abandon flag are
    // shared. The future must be kept in finishing_, because destroying it would wait for the job
    // there and then.
    finishing_ = std::async(onWorker ? std::launch::async : std::launch::deferred,
                            [bytes = std::move(bytes), abandon = abandon_, url = url_, name = name_, version = version_,
                             checksum = checksum_, cache = &cache_, start = std::move(start)]() mutable {
                                auto finished = std::make_shared<Finished>();
                                Finished& out = *finished;
                                // Joined and owned here, so that neither the copy nor freeing the body happens
                                // on the polling thread; a resumed download begins with the bytes kept before.
                                std::string body;
                                if (start) {
                                    std::optional<std::string> kept = cache->ReadPartial(name, *start, out.error);
                                    if (!kept) {
                                        // Without its start the downloaded rest is useless.
                                        // Dropping the kept file makes the next request begin from
                                        // the first byte.
                                        cache->RemovePartial(name);
                                        out.result = AssetBundleResult::NetworkError;
                                        return finished;
                                    }
                                    body = std::move(*kept);
                                }
                                body += std::move(bytes).Join();
                                // Whole now (or whole from the start): nothing is left to resume.
                                cache->RemovePartial(name);
                                // Zero means no checksum was given. The sum covers the joined
                                // body, so it also catches a kept start that does not belong to
                                // this rest. The partial is already gone by then, so a bad start
                                // is not used again.
                                if (checksum != 0) {
                                    std::uint32_t actual = Crc32(body);
                                    if (actual != checksum) {
                                        out.result = AssetBundleResult::DataError;
                                        out.error = fmt::format(
                                            "bundle from {}: checksum {:08x} differs from the expected {:08x}", url,
                                            actual, checksum);
                                        return finished;
                                    }
                                }
                                // Looked at before the costly opening and verifying, and again
                                // before the cache is written. A job that gives up returns with no
                                // bundle, though its result still says Success; Cancel has settled
                                // the request by then, so Poll does not take it.
                                if (abandon->load()) return finished;
                                // Opened from a copy so the original bytes can still be cached once they proved to be a
                                // bundle.
                                out.bundle = AssetBundle::OpenBytesQuietly(body, url, out.error, out.warnings);
                                // Every entry's CRC is checked before the bundle is kept: a damaged
                                // copy in the cache would be loaded at every later start.
                                if (!out.bundle || !out.bundle->VerifyEntries(out.error)) {
                                    // A bundle can open and still fail its entry check, so it is
                                    // dropped here and does not travel along with the error.
                                    out.bundle.reset();
                                    out.result = AssetBundleResult::DataError;
                                    return finished;
                                }
                                if (abandon->load()) return finished;
                                // Without a version the MD5 of the body becomes one, so the same
                                // bytes are stored under the same version each time.
                                out.version = version.IsZero() ? BundleVersion(Md5(body)) : version;
                                std::string error;
                                // Failing to store is only a warning: the bundle is already open
                                // from memory and the request still succeeds.
                                if (!cache->Store(name, out.version, body, error)) {
                                    out.warnings.push_back("bundle cache: cannot keep '" + name + "' version " +
                                                           out.version.ToString() + ": " + error);
                                }
                                return finished;
                            });
    // Deferred work runs here, in this poll.
    if (!onWorker) TakeFinished(*finishing_.get());
}

// Ends a broken-off download. The outcome is a network error in any case; what differs is whether
// the bytes are saved for the next request. Validator, error and body are read from the download
// before it is destroyed.
void AssetBundleRequest::KeepPartial(bool resumed) {
    ChunkedBytes bytes = download_->TakeBodyChunks();
    std::string error = download_->Error();
    PartialDownload partial{url_, download_->Validator(), 0};
    // Only a start the server can be asked to continue, for the same body, is worth keeping.
    const bool worthKeeping = !bytes.Empty() && !partial.validator.empty() && download_->AcceptsRanges() &&
                              (!resumed || partial.validator == partial_->validator);
    download_.reset();
    // Nothing is written in this case, and a start kept earlier stays on disk. If a resumed
    // download broke off before any new byte came, the next request can still use that start.
    if (!worthKeeping) {
        Fail(AssetBundleResult::NetworkError, std::move(error));
        return;
    }
    // If the server sent the body from its beginning, the older start is left out and the new
    // bytes replace it.
    std::optional<PartialDownload> start = resumed ? partial_ : std::nullopt;
    const bool onWorker = gFinishOnWorker && WorkerThreadsAvailable();
    finishing_ = std::async(onWorker ? std::launch::async : std::launch::deferred,
                            [bytes = std::move(bytes), error = std::move(error), partial = std::move(partial),
                             start = std::move(start), name = name_, cache = &cache_]() mutable {
                                auto finished = std::make_shared<Finished>();
                                finished->result = AssetBundleResult::NetworkError;
                                finished->error = std::move(error);
                                std::string kept;
                                std::string problem;
                                if (start) {
                                    std::optional<std::string> before = cache->ReadPartial(name, *start, problem);
                                    // The bytes just received do not begin the body, so they
                                    // cannot be kept alone. The request still reports the original
                                    // network error.
                                    if (!before) {
                                        cache->RemovePartial(name);
                                        return finished;
                                    }
                                    kept = std::move(*before);
                                }
                                kept += std::move(bytes).Join();
                                // Counts old and new bytes together: 400 kept plus 250 received
                                // gives 650, which is where the next request resumes.
                                partial.bytes = kept.size();
                                if (cache->StorePartial(name, partial, kept, problem))
                                    finished->error += "; the first " + std::to_string(kept.size()) +
                                                       " bytes are kept and the next start asks for the rest";
                                else
                                    finished->warnings.push_back("bundle cache: cannot keep the start of '" + name +
                                                                 "': " + problem);
                                return finished;
                            });
    // A deferred job runs inside get, so it has to be fetched here: Poll waits for `ready`, which
    // a deferred future does not report.
    if (!onWorker) TakeFinished(*finishing_.get());
}

// Runs on the polling thread, which is why the job's warnings are logged here and not where they
// arose.
void AssetBundleRequest::TakeFinished(Finished& finished) {
    for (const std::string& w : finished.warnings) Log::Warning(w);
    if (finished.result != AssetBundleResult::Success) {
        Fail(finished.result, std::move(finished.error));
        return;
    }
    bundle_ = std::move(finished.bundle);
    // For a request without a version this is the one computed from the body.
    version_ = finished.version;
    result_ = AssetBundleResult::Success;
}

// Returns without waiting for a running job. The future stays in finishing_, and a job past its
// last look at the flag may still store the bundle in the cache.
void AssetBundleRequest::Cancel() {
    if (IsDone()) return;
    abandon_->store(true);
    download_.reset();
    Fail(AssetBundleResult::Cancelled, url_ + ": cancelled");
}

// Blocks for at most `maxWait` and changes no state itself; the caller still has to call Poll to
// move the request on.
void AssetBundleRequest::WaitForActivity(std::chrono::milliseconds maxWait) {
    if (IsDone()) return;
    if (finishing_.valid()) {
        finishing_.wait_for(maxWait);
        return;
    }
    download_->WaitForActivity(maxWait);
}

// Hands over ownership, so a second call returns null.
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
    // Reached only by a value that is none of the enumerators above.
    return "unknown";
}

} // namespace Platform
