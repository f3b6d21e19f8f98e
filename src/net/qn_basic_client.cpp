/*
 * Runs one client connection with a connecting and receiving thread and a sending thread, and
 * hands the results to tasks of the task manager. The receiving thread connects, sends the verify
 * frame and splits what it reads; the first frame is taken as the verify result and later ones are
 * queued as messages. The state decides how a frame is treated and which callback an ending leads
 * to. _m_bExit stops both threads, while _m_bLoggedOut also silences messages, LoginSuc and
 * Disconnect. A client connects once, and its options must be set before login.
 */
#include "net/qn_basic_client.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <exception>
#include <limits>

#include "engine/base/logger.h"
#include "net/c2s_basic_client_verify_info.h"
#include "net/protocol_error.h"
#include "net/qn_basic_client_err_mono_task.h"
#include "net/qn_basic_client_mes_deal_mono_task.h"
#include "net/qn_basic_client_obj_delegate_mono_task.h"
#include "net/qn_protocol_buf.h"
#include "net/s2c_basic_client_verify_result.h"
#include "net/tcp_connect_attempt.h"
#include "tasks/qn_mono_task_mgr.h"

namespace QNPackage {

namespace {

// Holds a client for the main thread, where the task manager drops it after running the task:
// a thread ending never destroys its client itself.
struct QNBasicClientReleaseMonoTask final : _IQNBaseMonoTask {
  explicit QNBasicClientReleaseMonoTask(std::shared_ptr<_AQNBasicClient> c) : client(std::move(c)) {}
  void deal() override { client.reset(); }
  std::shared_ptr<_AQNBasicClient> client;
};

// Rethrowing is the way to reach the message of an exception that was caught by catch (...).
std::string describe(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

_AQNBasicClient::_AQNBasicClient(std::string _connectIP, std::int32_t _connectPort, std::int32_t _clientType,
                                 std::string _username, std::string _userPassword, std::string _customMsg)
    : _m_iSerialize(_g_serialize.fetch_add(1)),
      _m_sConnectIP(std::move(_connectIP)),
      _m_iConnectPort(_connectPort),
      _m_iClientType(_clientType),
      _m_sUserName(std::move(_username)),
      _m_sUserPassword(std::move(_userPassword)),
      _m_sCustomMsg(std::move(_customMsg)) {}

// Takes over only the six constructor values: the copy gets its own serial number and shares no
// connection, thread, queue or option with the original.
_AQNBasicClient::_AQNBasicClient(const _AQNBasicClient& _obj)
    : _AQNBasicClient(_obj._m_sConnectIP, _obj._m_iConnectPort, _obj._m_iClientType, _obj._m_sUserName,
                      _obj._m_sUserPassword, _obj._m_sCustomMsg) {}

_AQNBasicClient::~_AQNBasicClient() {
  // Threads hold the client while they run, so by now they have ended or are returning.
  for (std::thread* t : {&_m_tConnectThread, &_m_tSendThread}) {
    if (!t->joinable()) continue;
    // A thread cannot join itself, so if the last reference goes on one of the client's own
    // threads, that thread is detached.
    if (t->get_id() == std::this_thread::get_id())
      t->detach();
    else
      t->join();
  }
}

std::shared_ptr<kel::net::TcpConnection> _AQNBasicClient::getConnectClient() const {
  std::lock_guard lock(_m_connLock);
  return _m_tcConnectClient;
}

// Returns false if a thread is still counted when the timeout runs out. The counter is a shared
// object, so a thread can still report its end after the client is gone.
bool _AQNBasicClient::waitThreadsEnded(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(_m_liveThreads->lock);
  return _m_liveThreads->ended.wait_for(lock, timeout, [&] { return _m_liveThreads->count == 0; });
}

void _AQNBasicClient::LiveThreads::add() {
  std::lock_guard guard(lock);
  ++count;
}

void _AQNBasicClient::LiveThreads::remove() {
  {
    std::lock_guard guard(lock);
    --count;
  }
  ended.notify_all();
}

// Entry point of both threads. The counter is copied out before self is moved into the release
// task, and it is lowered last, so whoever sees zero knows that the release tasks are already
// queued.
void _AQNBasicClient::_threadMain(std::shared_ptr<_AQNBasicClient> self, void (_AQNBasicClient::*body)()) {
  ((*self).*body)();
  std::shared_ptr<LiveThreads> live = self->_m_liveThreads;
  QNMonoTaskMgr::instance().addMonoTask(std::make_shared<QNBasicClientReleaseMonoTask>(std::move(self)));
  live->remove();
}

// Shares _m_loginLock with login, so options are either set completely before the connection
// thread starts or refused. Fields left empty keep their present value.
bool _AQNBasicClient::setOptions(const kel::net::ConnectOptions& options) {
  std::lock_guard lock(_m_loginLock);
  if (_m_bLoginStarted) {
    engine::log().warning("_AQNBasicClient: connection options set after login() are ignored (" + _m_sConnectIP + ":" +
                          std::to_string(_m_iConnectPort) + "); give them to the login call");
    return false;
  }
  if (options.maxFrameSize) _m_iMaxFrameSize = *options.maxFrameSize;
  if (options.verifyTimeout) _m_verifyTimeout = *options.verifyTimeout;
  return true;
}

bool _AQNBasicClient::setMaxFrameSize(std::int32_t bytes) {
  kel::net::ConnectOptions options;
  options.maxFrameSize = bytes;
  return setOptions(options);
}

bool _AQNBasicClient::setVerifyTimeout(std::chrono::milliseconds timeout) {
  kel::net::ConnectOptions options;
  options.verifyTimeout = timeout;
  return setOptions(options);
}

// Works once per client; further calls return without effect, even after a logout. The outcome is
// reported later through the callbacks, including a failure to start the thread.
void _AQNBasicClient::login(std::int32_t _socketBufSize) {
  std::lock_guard lock(_m_loginLock);
  if (_m_bLoginStarted) return;
  // weak_from_this yields null for a client without a shared owner, where shared_from_this would
  // throw.
  std::shared_ptr<_AQNBasicClient> self = weak_from_this().lock();
  if (!self) {
    engine::log().error("_AQNBasicClient.login: the client must be owned by a std::shared_ptr");
    return;
  }
  _m_bLoginStarted = true;
  _m_iBufLen = _socketBufSize >= 1 ? _socketBufSize : kDefaultSocketBufSize;
  _m_mesDealTask = std::make_shared<QNBasicClientMesDealMonoTask>(self);
  QNMonoTaskMgr::instance().addNextFrameTask(_m_mesDealTask);
  // Counted before the thread exists, so waitThreadsEnded cannot see zero while it is starting;
  // the catch below takes the count back if no thread was made.
  _m_liveThreads->add();
  try {
    _m_tConnectThread = std::thread(&_AQNBasicClient::_threadMain, self, &_AQNBasicClient::_receiveThreadFun);
  } catch (const std::exception& e) {
    _m_liveThreads->remove();
    engine::log().error(std::string("_AQNBasicClient.login: cannot start the connection thread: ") + e.what());
    _m_bExit = true;
    _postErr(&_AQNBasicClient::ConnectFail);
  }
}

// Sets the flags before taking _m_connLock. _adoptConnection tests _m_bExit under that lock, so a
// connection being made is either already stored and taken here, or turned down there. Threads are
// told to stop but not waited for.
void _AQNBasicClient::logout() {
  _m_bLoggedOut = true;
  _m_bExit = true;
  std::shared_ptr<kel::net::TcpConnection> conn;
  std::shared_ptr<kel::net::TcpConnectAttempt> attempt;
  {
    std::lock_guard lock(_m_connLock);
    conn = std::move(_m_tcConnectClient);
    _m_tcConnectClient.reset();
    attempt = _m_connectAttempt;
  }
  // Closed and interrupted outside the lock, so other users of _m_connLock are not held up.
  if (conn) conn->close();
  if (attempt) attempt->interrupt();
  { std::lock_guard lock(_m_sendLock); }
  // The empty locked section just before makes sure the sender is either already waiting, and gets
  // this signal, or has yet to test _m_bExit and sees it set. Without it the signal could fall
  // between the test and the wait.
  _m_evSendMesEvent.notify_all();
}

void _AQNBasicClient::sendMes(const QNBasicProtocolPack::_IQNProtocolStructure* _mes) {
  if (!_mes) return;
  const std::int32_t full = _mes->GetFullPackBufSize();
  // Four bytes are left for the length prefix, so the total still fits in 32 bits.
  if (full < 0 || full > std::numeric_limits<std::int32_t>::max() - 4) {
    engine::log().error("_AQNBasicClient.sendMes: a message of " + std::to_string(full) + " bytes cannot be framed");
    return;
  }
  QNBasicProtocolPack::QNProtocolBuf buf(QNBytes(static_cast<std::size_t>(full) + 4));
  // The prefix counts the two order bytes and the body but not itself: a 10-byte body gives a
  // prefix of 12 and a frame of 16 bytes.
  buf.putInt(full);
  _mes->makeFullPackage(&buf);
  _queueFrame(buf.takeBuf());
}

// Frames the bytes as they are, adding a length but no order bytes; the verify message goes out
// this way.
void _AQNBasicClient::sendMes(std::span<const std::uint8_t> _mes) {
  if (_mes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    engine::log().error("_AQNBasicClient.sendMes: " + std::to_string(_mes.size()) +
                        " bytes do not fit in a frame's 32-bit length");
    return;
  }
  QNBytes frame(_mes.size() + 4);
  QNBasicProtocolPack::QNProtocolBuf buf(std::move(frame));
  buf.putInt(static_cast<std::int32_t>(_mes.size()));
  buf.cpyByteBuffer(_mes);
  _queueFrame(buf.takeBuf());
}

void _AQNBasicClient::_queueFrame(QNBytes frame) {
  {
    // The exit flag is tested under the lock that logout passes through, so nothing is queued once
    // logout has got past it.
    std::lock_guard lock(_m_sendLock);
    // A client whose connection has ended never sends again: do not let the queue grow.
    if (_m_bExit) return;
    _m_lSendMesList.push_back(std::move(frame));
  }
  _m_evSendMesEvent.notify_one();
}

void _AQNBasicClient::popRecMsg(std::vector<QNBytes>* _recList) {
  if (!_recList) return;
  _recList->clear();
  std::lock_guard lock(_m_receivedLock);
  // The caller's emptied vector becomes the new queue, so its capacity is reused and the lock is
  // held only for a swap.
  _recList->swap(_m_lReceivedMesList);
}

// The call goes through a pointer to a virtual member, so the derived class's override runs. The
// task holds the client until then.
void _AQNBasicClient::_postErr(void (_AQNBasicClient::*callback)()) {
  std::shared_ptr<_AQNBasicClient> self = shared_from_this();
  QNMonoTaskMgr::instance().addMonoTask(
      std::make_shared<QNBasicClientErrMonoTask>([self, callback] { ((*self).*callback)(); }));
}

bool _AQNBasicClient::_adoptConnection(int fd) {
  std::lock_guard lock(_m_connLock);
  // A logout while the connection was being made: the late connection is not wanted.
  if (_m_bExit) return false;
  // Turns off Nagle's algorithm, so small frames are not held back to be merged with later ones.
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  _m_tcConnectClient = std::make_shared<kel::net::TcpConnection>(fd);
  _m_eClientStat = ClientStat::CONNECTED;
  return true;
}

// Body of the connection thread: asks for agreement, makes the connection, then stays in
// _receiveLoop until it ends. A refusal or a standard exception from _onInitConnection leads to
// InitFail and no connection is tried.
void _AQNBasicClient::_receiveThreadFun() {
  bool agreed = false;
  try {
    agreed = _onInitConnection();
  } catch (const std::exception& e) {
    engine::log().error(std::string("_onInitConnection failed: ") + e.what());
  }
  if (!agreed) {
    _postErr(&_AQNBasicClient::InitFail);
    return;
  }
  // Set before the attempt starts, because _adoptConnection moves the state on to CONNECTED from
  // the attempt's side.
  _m_eClientStat = ClientStat::INIT;

  std::shared_ptr<kel::net::TcpConnectAttempt> attempt;
  try {
    // The attempt gets a weak reference: the client stores the attempt, so a strong one would make
    // the two keep each other alive.
    std::weak_ptr<_AQNBasicClient> weak = weak_from_this();
    attempt = std::make_shared<kel::net::TcpConnectAttempt>(_m_sConnectIP, _m_iConnectPort, [weak](int fd) {
      // The connection thread holds the client until it has given the attempt up, so the
      // client is alive whenever the attempt still adopts.
      std::shared_ptr<_AQNBasicClient> client = weak.lock();
      return client && client->_adoptConnection(fd);
    });
    {
      std::lock_guard lock(_m_connLock);
      _m_connectAttempt = attempt;
    }
    if (_m_bExit) attempt->interrupt();  // a logout before the attempt could be reached
    kel::net::TcpConnectAttempt::start(attempt);
    attempt->waitStarted();
    attempt->sleepFor(kConnectPause);
    attempt->waitFinished(kConnectWait);
    attempt->abandon();
  } catch (const std::exception& e) {
    engine::log().error(std::string("Connect ") + _m_sConnectIP + ":" + std::to_string(_m_iConnectPort) +
                        " Fail Mes: " + e.what());
  }
  {
    std::lock_guard lock(_m_connLock);
    _m_connectAttempt.reset();
  }

  std::shared_ptr<kel::net::TcpConnection> conn = getConnectClient();
  // Covers a failed or timed-out attempt as well as a logout just after adoption, which has
  // already taken the connection away. Still in INIT, this ends in ConnectFail.
  if (!conn || _m_eClientStat != ClientStat::CONNECTED) {
    logout();
    _onDisconnect(DisconnectReason::NONE);
    return;
  }
  _receiveLoop(conn);
}

// Reads until the stream ends, fails or is logged out. The exchange on _m_bExit lets one ending be
// reported: if logout set the flag first, neither DATA_EMPTY nor READING_ERROR follows.
void _AQNBasicClient::_receiveLoop(const std::shared_ptr<kel::net::TcpConnection>& conn) {
  try {
    kel::net::FrameSplitter splitter(2 * static_cast<std::size_t>(_m_iBufLen), _m_iMaxFrameSize,
                                     static_cast<std::size_t>(_m_iBufLen));
    std::vector<QNBytes> spareArrays;  // this thread's share of the pool's arrays
    initSendThread();
    BasicServer::C2S_BasicClientVerifyInfo verify(_m_iClientType, _m_sUserName, _m_sUserPassword, _m_sCustomMsg);
    // Only queued here; the sending thread started above writes it.
    sendMes(verify.makePackage());

    const auto verifyDeadline = std::chrono::steady_clock::now() + _m_verifyTimeout;
    while (!_m_bExit) {
      if (_m_verifyTimeout.count() > 0 && _m_eClientStat == ClientStat::CONNECTED) {
        // One deadline covers the whole verify answer, however many reads it takes: with 5000 ms
        // allowed and part of a frame arriving after 1200 ms, the next wait lasts at most 3800 ms.
        // A timeout of zero or less turns the check off.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(verifyDeadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !conn->waitReadable(static_cast<int>(left.count()))) {
          if (_m_eClientStat != ClientStat::CONNECTED) continue;
          engine::log().warning("Connect " + _m_sConnectIP + ":" + std::to_string(_m_iConnectPort) +
                                " Fail Mes: no verify result within " + std::to_string(_m_verifyTimeout.count()) +
                                " ms");
          logout();
          _onDisconnect(DisconnectReason::READING_VERIFY_ERROR);
          break;
        }
      }
      std::span<std::uint8_t> room = splitter.prepare(static_cast<std::size_t>(_m_iBufLen));
      const std::size_t n = conn->readSome(room);
      // Zero bytes mean the stream has ended; the state then decides between LoginFail and
      // Disconnect.
      if (n == 0) break;
      splitter.commit(n);
      splitter.splitViews(
          [&](std::span<const std::uint8_t> body) { _onReceiveMes(_m_messagePool->Take(body, spareArrays)); });
      // Once per read, so many small frames cost one lock.
      _flushReceived();
    }
    if (!_m_bExit.exchange(true)) _onDisconnect(DisconnectReason::DATA_EMPTY);
    conn->close();
  } catch (...) {
    const std::string why = describe(std::current_exception());
    try {
      // A bad length throws out of splitViews after the frames before it were collected, and this
      // still queues them.
      _flushReceived();  // the whole frames before the failure
    } catch (...) {
    }
    if (!_m_bExit.exchange(true)) {
      engine::log().warning("Connection " + _m_sConnectIP + ":" + std::to_string(_m_iConnectPort) + " ended: " + why);
      _onDisconnect(DisconnectReason::READING_ERROR);
    }
    conn->close();
  }
}

// Runs on the connection thread for each frame. An unreadable verify result ends the login, and
// frames behind it in the same read are dropped because the state is then DISCONNECTED.
void _AQNBasicClient::_onReceiveMes(QNBytes _mes) {
  switch (_m_eClientStat.load()) {
    case ClientStat::LOGIN:
      // Collected per read and queued under one lock (_flushReceived).
      _m_lReceivedBatch.push_back(std::move(_mes));
      break;
    case ClientStat::CONNECTED: {
      BasicServer::S2C_BasicClientVerifyResult result;
      try {
        result.readPackage(std::move(_mes));
      } catch (const kel::net::ProtocolError& e) {
        engine::log().warning("Connect " + _m_sConnectIP + ":" + std::to_string(_m_iConnectPort) +
                              " Fail Mes: unreadable verify result: " + e.what());
        logout();
        _onDisconnect(DisconnectReason::READING_VERIFY_ERROR);
        return;
      }
      _m_lSocketID = result.getSocketID();
      // Set before the state becomes LOGIN, so no message can be queued while delivery is still
      // open; the task below clears it just before LoginSuc.
      _m_bLoginSucPending = true;
      _m_eClientStat = ClientStat::LOGIN;
      std::shared_ptr<_AQNBasicClient> self = shared_from_this();
      QNMonoTaskMgr::instance().addMonoTask(
          std::make_shared<QNBasicClientOBjDelegateMonoTask<std::optional<std::string>>>(
              [self](std::optional<std::string> msg) {
                self->_m_bLoginSucPending = false;
                if (!self->_m_bLoggedOut) self->LoginSuc(msg);  // nothing follows a logout
              },
              result.getCustomRetMsg()));
      break;
    }
    default: break;  // dropped
  }
}

// Each round takes the whole queue at once, and messages arriving meanwhile wait for the next
// round, so rounds limits the work of one call. While LoginSuc is pending the queue is left
// untouched.
void _AQNBasicClient::_deliverReceived(std::vector<QNBytes>& scratch, int rounds) {
  if (_m_bLoginSucPending) return;  // a script always hears of the login first
  for (int round = 0; round < rounds; ++round) {
    popRecMsg(&scratch);
    if (scratch.empty()) break;
    for (auto& body : scratch) {
      // Tested for each message, because receiveMes may itself lead to a logout; the rest of the
      // batch is then discarded.
      if (_m_bLoggedOut) break;
      try {
        // Caught per message, so one failing handler does not cost the messages behind it.
        receiveMes(std::move(body));
      } catch (const std::exception& e) {
        engine::log().error(std::string("receiveMes failed: ") + e.what());
      } catch (...) {
        engine::log().error("receiveMes failed with an unknown error");
      }
    }
    scratch.clear();
  }
}

void _AQNBasicClient::_flushReceived() {
  if (_m_lReceivedBatch.empty()) return;
  std::lock_guard lock(_m_receivedLock);
  // An empty queue takes the batch by swapping; otherwise the batch is appended, which keeps the
  // order of arrival.
  if (_m_lReceivedMesList.empty()) {
    _m_lReceivedMesList.swap(_m_lReceivedBatch);
  } else {
    for (auto& body : _m_lReceivedBatch) _m_lReceivedMesList.push_back(std::move(body));
    _m_lReceivedBatch.clear();
  }
}

// Chooses the callback from the state reached, so it must run before the state is overwritten at
// the end.
void _AQNBasicClient::_onDisconnect(DisconnectReason _reason) {
  switch (_m_eClientStat.load()) {
    case ClientStat::NONE:
    case ClientStat::INIT: _postErr(&_AQNBasicClient::ConnectFail); break;
    case ClientStat::CONNECTED:
      // Before the login is confirmed, a read error counts as ConnectFail, while an ended stream
      // or a verify failure counts as LoginFail.
      _postErr(_reason == DisconnectReason::READING_ERROR ? &_AQNBasicClient::ConnectFail
                                                          : &_AQNBasicClient::LoginFail);
      break;
    case ClientStat::LOGIN:
    case ClientStat::DISCONNECTED:
      // logout removes the connection, so an ending after it posts no Disconnect.
      if (getConnectClient()) {
        std::shared_ptr<_AQNBasicClient> self = shared_from_this();
        // What the server sent before it went is delivered first: a parting message is not lost.
        QNMonoTaskMgr::instance().addMonoTask(std::make_shared<QNBasicClientOBjDelegateMonoTask<DisconnectReason>>(
            [self](DisconnectReason r) {
              // The practically unlimited number of rounds empties the queue before Disconnect is
              // called.
              self->_deliverReceived(self->_m_lFinalMsgList, std::numeric_limits<int>::max());
              if (!self->_m_bLoggedOut) self->Disconnect(r);  // nothing follows a logout
            },
            _reason));
      }
      break;
  }
  _m_eClientStat = ClientStat::DISCONNECTED;
}

void _AQNBasicClient::initSendThread() {
  _m_liveThreads->add();
  try {
    _m_tSendThread = std::thread(&_AQNBasicClient::_threadMain, shared_from_this(), &_AQNBasicClient::_sendThreadFun);
  } catch (...) {
    // Balances the add above when no thread was started; the exception then goes to _receiveLoop,
    // which treats it as a reading error.
    _m_liveThreads->remove();
    throw;
  }
}

void _AQNBasicClient::_popQueuedSendMsgs(std::vector<QNBytes>& into) {
  std::unique_lock lock(_m_sendLock);
  // The 100 ms limit matters when _receiveLoop ends by itself: it sets _m_bExit without
  // signalling, and the sender notices at the next timeout.
  _m_evSendMesEvent.wait_for(lock, std::chrono::milliseconds(100),
                             [&] { return !_m_lSendMesList.empty() || _m_bExit.load(); });
  // The passed vector must be empty, or its old frames would be queued again; _sendThreadFun
  // clears it after each write.
  into.swap(_m_lSendMesList);
}

void _AQNBasicClient::_sendThreadFun() {
  std::shared_ptr<kel::net::TcpConnection> conn = getConnectClient();
  if (!conn || !conn->connected() || _m_bExit) return;
  std::vector<QNBytes> batch;
  while (!_m_bExit) {
    _popQueuedSendMsgs(batch);
    // Fetched anew for each batch, since logout may have taken the connection away during the
    // wait; frames still in the batch are then dropped.
    std::shared_ptr<kel::net::TcpConnection> current = getConnectClient();
    if (!current || !current->connected()) return;
    if (batch.empty()) continue;
    try {
      // Everything queued goes out together: one system call for many small frames.
      current->writeFrames(batch);
    } catch (const std::exception&) {
      return;  // the connection thread notices the broken connection itself
    }
    batch.clear();
  }
}

}  // namespace QNPackage
