// One HTTP GET or POST with up to three attempts, 0.5 s of game time apart, and the response
// text handed back through a handle that callers poll once a frame, or through a callback (a
// script function, through the script bridge).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/object/routine.h"
#include "engine/web/web_request.h"
#include "util/coroutine_handler.h"

namespace K4Engine {

class NetWorkHelper {
 public:
  using Callback = std::function<void(bool ok, const std::string& text)>;

  class NetworkHandle {
   public:
    // Told once when the request ends, then released.
    Callback callback;
    // The routine that performs the request; stopping it abandons the request.
    const std::shared_ptr<K4Engine::CoroutineHandler>& Handler() const { return m_Handler; }
    bool IsDone() const { return m_IsDone; }
    // The last attempt ended with a network error or an error status.
    bool IsError() const { return m_IsError; }
    // The response text of the last attempt (also of an error response).
    const std::string& Result() const { return m_Result; }
    // Attempts that failed so far.
    int32_t m_RetryTime = 0;

   private:
    friend class NetWorkHelper;
    std::shared_ptr<K4Engine::CoroutineHandler> m_Handler;
    std::weak_ptr<engine::WebRequest> m_Request;  // the attempt in flight
    bool m_IsDone = false;
    bool m_IsError = false;
    std::string m_Result;
  };

  // Starts a GET of `url`; its first attempt is queued before this returns. With a limit, a
  // longer response fails the attempt.
  static std::shared_ptr<NetworkHandle> Get(const std::string& url, Callback callback = {},
                                            size_t maxResponseBytes = 0);
  // The same with a POST of `data` as URL-encoded form fields.
  static std::shared_ptr<NetworkHandle> Post(const std::string& url, const std::map<std::string, std::string>& data,
                                             Callback callback = {});
  // Stops the handle's routine and aborts its attempt in flight: the callback is never called.
  static void Abandon(const std::shared_ptr<NetworkHandle>& handle);

  static constexpr int kMaxAttempts = 3;
  static constexpr double kRetryDelay = 0.5;  // seconds of game time
  static constexpr double kIdleTimeout = 30;  // seconds without a byte before an attempt fails
  static constexpr double kDefaultDeadline = 30;
  // Seconds one attempt may take from start to end, however its bytes trickle in (a server
  // sending 2 bytes a second never trips the idle time-out). The boot sets it from the
  // configuration; 0 or less takes the default.
  static inline double RequestDeadline = kDefaultDeadline;

 private:
  using RequestFactory = std::function<std::shared_ptr<engine::WebRequest>()>;
  static std::shared_ptr<NetworkHandle> Start(std::string url, RequestFactory make, Callback callback);
  static engine::Routine Request(std::shared_ptr<NetworkHandle> handle, std::string url, RequestFactory make);
};

}  // namespace K4Engine
