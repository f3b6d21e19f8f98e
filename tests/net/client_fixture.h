// A stepped engine with the task manager's driver, a recording client and helpers that pump
// frames while real sockets do their work on the wall clock.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/qn_basic_client.h"
#include "support/task_scheduler_fixture.h"
#include "support/tcp_test_server.h"

namespace kel::test {

// Every callback, in order, as text; bodies as received. Callbacks check they run on the
// thread that made the client (the test's main thread).
class RecordingClient : public QNPackage::_AQNBasicClient {
 public:
  using _AQNBasicClient::_AQNBasicClient;
  RecordingClient(int port, std::string user = "user", std::string password = "secret", std::string custom = "hi",
                  int clientType = 7)
      : _AQNBasicClient("127.0.0.1", port, clientType, std::move(user), std::move(password), std::move(custom)) {}
  ~RecordingClient() override {
    if (std::this_thread::get_id() != main_thread) ++offMainThreadDestroys();
  }

  static std::atomic<int>& offMainThreadDestroys() {
    static std::atomic<int> n{0};
    return n;
  }

  void receiveMes(QNBytes m) override {
    note("receiveMes");
    bodies.push_back(m);
    if (onReceive) onReceive(bodies.back());
  }
  void InitFail() override { note("InitFail"); }
  void ConnectFail() override { note("ConnectFail"); }
  void LoginFail() override { note("LoginFail"); }
  void Disconnect(QNPackage::DisconnectReason r) override {
    note("Disconnect(" + std::to_string(static_cast<int>(r)) + ")");
  }
  void LoginSuc(const std::optional<std::string>& m) override { note(m ? "LoginSuc(" + *m + ")" : "LoginSuc(null)"); }
  bool _onInitConnection() override { return initAgrees; }

  // The callbacks other than receiveMes.
  std::vector<std::string> outcomes() const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e != "receiveMes") out.push_back(e);
    return out;
  }

  std::vector<std::string> events;
  std::vector<QNBytes> bodies;
  std::function<void(QNBytes&)> onReceive;
  bool initAgrees = true;
  std::chrono::steady_clock::time_point firstOutcomeAt{};
  int offThreadCalls = 0;

 private:
  void note(std::string e) {
    if (std::this_thread::get_id() != main_thread) ++offThreadCalls;
    if (e != "receiveMes" && firstOutcomeAt == std::chrono::steady_clock::time_point{})
      firstOutcomeAt = std::chrono::steady_clock::now();
    events.push_back(std::move(e));
  }
  std::thread::id main_thread = std::this_thread::get_id();
};

class ClientTest : public TaskSchedulerTest {
 protected:
  ~ClientTest() override {
    // Clients end silently, their threads stop, and the main thread lets them go.
    for (auto& c : clients_) c->logout();
    for (auto& c : clients_) EXPECT_TRUE(c->waitThreadsEnded(15000ms)) << "a client thread did not end";
    clients_.clear();
    step(3);
  }

  template <class C = RecordingClient, class... Args>
  std::shared_ptr<C> make(Args&&... args) {
    auto c = std::make_shared<C>(std::forward<Args>(args)...);
    clients_.push_back(c);
    return c;
  }

  // Steps frames until `done` or `timeout` of wall-clock time.
  bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10000ms) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      step();
      if (done()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return done();
  }
  // Pumps until the client's threads have ended and what they queued has run, so its events
  // are final.
  void settle(QNPackage::_AQNBasicClient& c, std::chrono::milliseconds timeout = 10000ms) {
    EXPECT_TRUE(pumpUntil([&] { return c.waitThreadsEnded(0ms); }, timeout)) << "client threads still running";
    step(4);
  }
  // The frames pass time too (wall clock) so that any stray callback would show up.
  void pumpFor(std::chrono::milliseconds time) {
    pumpUntil([] { return false; }, time);
  }

 private:
  std::vector<std::shared_ptr<QNPackage::_AQNBasicClient>> clients_;
};

}  // namespace kel::test
