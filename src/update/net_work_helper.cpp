/*
 * Runs a request as a routine that retries on failure and leaves its outcome in a handle. Get and
 * Post wrap the making of the request in a function, because each attempt needs a new one; Start
 * ties handle and routine together, and Request loops until an attempt succeeds or none is left.
 * The handle knows the attempt in flight through a weak pointer, so it does not keep a request
 * alive, while Abandon can still reach it.
 */
#include "update/net_work_helper.h"

#include "update/attempt_report.h"
#include "util/coroutine_ex.h"
#include "util/log.h"

namespace K4Engine {

namespace {
// Abandoning the routine aborts its request instead of letting it run on unseen.
struct AbortOnExit {
  std::shared_ptr<engine::WebRequest> request;
  ~AbortOnExit() {
    if (request && !request->isDone()) request->Abort();
  }
};
}  // namespace

std::shared_ptr<NetWorkHelper::NetworkHandle> NetWorkHelper::Get(const std::string& url, Callback callback,
                                                                 size_t maxResponseBytes) {
  return Start(
      url,
      [url, maxResponseBytes] {
        auto r = engine::WebRequest::Get(url);
        if (maxResponseBytes > 0)
          r->set_download_handler(std::make_shared<engine::DownloadHandlerBuffer>(maxResponseBytes));
        return r;
      },
      std::move(callback));
}

std::shared_ptr<NetWorkHelper::NetworkHandle> NetWorkHelper::Post(const std::string& url,
                                                                  const std::map<std::string, std::string>& data,
                                                                  Callback callback) {
  return Start(
      url, [url, data] { return engine::WebRequest::Post(url, data); }, std::move(callback));
}

std::shared_ptr<NetWorkHelper::NetworkHandle> NetWorkHelper::Start(std::string url, RequestFactory make,
                                                                   Callback callback) {
  auto handle = std::make_shared<NetworkHandle>();
  // Set before the routine starts, since its first steps run inside that call.
  handle->callback = std::move(callback);
  handle->m_Handler = K4Engine::CoroutineEx::Start(Request(handle, std::move(url), std::move(make)));
  return handle;
}

void NetWorkHelper::Abandon(const std::shared_ptr<NetworkHandle>& handle) {
  if (!handle) return;
  // The routine is stopped first, so that the abort cannot bring it back for another attempt.
  if (handle->m_Handler) handle->m_Handler->Stop();
  if (auto request = handle->m_Request.lock()) request->Abort();
}

engine::Routine NetWorkHelper::Request(std::shared_ptr<NetworkHandle> handle, std::string url, RequestFactory make) {
  handle->m_IsError = false;
  handle->m_IsDone = false;
  while (handle->m_RetryTime < kMaxAttempts) {
    AbortOnExit attempt{make()};
    attempt.request->set_idle_timeout(kIdleTimeout);
    attempt.request->set_timeout(RequestDeadline > 0 ? RequestDeadline : kDefaultDeadline);
    handle->m_Request = attempt.request;
    co_yield std::shared_ptr<engine::AsyncOperation>(attempt.request->SendWebRequest());
    handle->m_IsError = attempt.request->isNetworkError() || attempt.request->isHttpError();
    handle->m_Result = attempt.request->text();
    const std::string cause = handle->m_IsError ? kel::update::FailureCause(*attempt.request) : std::string();
    const std::string method = attempt.request->method();
    // Text, cause and method are copied by now; letting the request go here keeps it from being
    // held through the delay.
    attempt.request.reset();
    if (!handle->m_IsError) break;
    // m_RetryTime counts failures, so it is 0, 1 and 2 during attempts 1, 2 and 3.
    const bool last = handle->m_RetryTime + 1 >= kMaxAttempts;
    kel::update::ReportFailedAttempt(method, url, handle->m_RetryTime + 1, kMaxAttempts, cause,
                                     last ? "no attempt left" : "retrying in 0.5 s");
    K4Engine::Log::E("{0}: 访问失败， 正在进行第{1}次重试", url, handle->m_RetryTime);
    co_yield engine::WaitSeconds{kRetryDelay};
    ++handle->m_RetryTime;
  }
  if (handle->callback) {
    // Moved out before the call, so the handle no longer holds the function, nor what it captured,
    // while it runs.
    Callback callback = std::move(handle->callback);
    handle->callback = nullptr;
    callback(!handle->m_IsError, handle->m_Result);
  }
  // Set after the callback returns: code inside it can read the result but still sees IsDone()
  // false.
  handle->m_IsDone = true;
}

}  // namespace K4Engine
