// The abstract TCP client both server connections derive from. It connects on background
// threads, sends the verify frame first, takes the server's first frame as the login result,
// splits the stream into length-prefixed frames, queues outgoing frames for a sending thread,
// and hands every event and received frame to the main thread through the task manager, where
// the subclass's callbacks run. Every end of an attempt or a connection is reported by exactly
// one callback, except after logout(), which ends it silently.
//
// A client object connects once and must be owned by a std::shared_ptr: its threads keep it
// alive while they run and hand their hold back to the main thread when they end, so the
// object is always destroyed on the main thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "net/client_stat.h"
#include "net/connect_options.h"
#include "net/disconnect_reason.h"
#include "net/frame_splitter.h"
#include "net/message_pool.h"
#include "net/qn_protocol_structure.h"
#include "net/tcp_connection.h"

namespace kel::net {
class TcpConnectAttempt;
}

namespace QNPackage {

class QNBasicClientMesDealMonoTask;

class _AQNBasicClient : public std::enable_shared_from_this<_AQNBasicClient> {
 public:
  using QNBytes = QNBasicProtocolPack::QNBytes;
  static constexpr std::int32_t kDefaultSocketBufSize = 1048576;
  // The connection thread waits this long after the connecting thread started, then at most
  // kConnectWait more for it to finish.
  static constexpr std::chrono::milliseconds kConnectPause{500};
  static constexpr std::chrono::milliseconds kConnectWait{5000};

  _AQNBasicClient(std::string _connectIP, std::int32_t _connectPort, std::int32_t _clientType, std::string _username,
                  std::string _userPassword, std::string _customMsg);
  // A new, unconnected client with the six login values of `_obj`.
  _AQNBasicClient(const _AQNBasicClient& _obj);
  _AQNBasicClient& operator=(const _AQNBasicClient&) = delete;
  virtual ~_AQNBasicClient();

  std::int32_t serialzie() const { return _m_iSerialize; }
  bool isExit() const { return _m_bExit.load(); }

  // Starts connecting with reads of 1 MiB.
  void login() { login(kDefaultSocketBufSize); }
  // Starts the connection thread; does nothing if it was started before (a client connects
  // once). A read size below 1 takes the default.
  void login(std::int32_t _socketBufSize);
  // Ends the connection or the attempt: no callback follows (except the one failure an attempt
  // still being made reports when its wait ends) and the state does not change. Never blocks.
  void logout();
  // Queues a frame holding the message's full package. Ignored for none.
  void sendMes(const QNBasicProtocolPack::_IQNProtocolStructure* _mes);
  // Queues a frame holding the bytes as they are (built on a QNProtocolBuf).
  void sendMes(std::span<const std::uint8_t> _mes);
  // Clears `_recList` and moves every queued frame body into it in arrival order.
  void popRecMsg(std::vector<QNBytes>* _recList);

  std::int64_t getSocketID() const { return _m_lSocketID.load(); }
  const std::string& getConnectIP() const { return _m_sConnectIP; }
  std::int32_t getConnectPort() const { return _m_iConnectPort; }
  const std::string& getUserName() const { return _m_sUserName; }
  const std::string& getUserPassword() const { return _m_sUserPassword; }
  std::int32_t getClientType() const { return _m_iClientType; }
  const std::string& getCustomMsg() const { return _m_sCustomMsg; }
  std::shared_ptr<kel::net::TcpConnection> getConnectClient() const;
  ClientStat getClientStat() const { return _m_eClientStat.load(); }
  std::int32_t getBufLen() const { return _m_iBufLen; }
  // Where the bodies' arrays come from; a receiveMes that wraps its body here hands the memory
  // back for the next bodies when the message is let go.
  const std::shared_ptr<kel::net::MessagePool>& messagePool() const { return _m_messagePool; }

  // Settings, read by the connection thread when it starts. Set once login() was called, they
  // would race with that thread: they are then refused (logged, false) and change nothing.
  // Frames announcing more than this many bytes end the connection (READING_ERROR) unread.
  bool setMaxFrameSize(std::int32_t bytes);
  std::int32_t getMaxFrameSize() const { return _m_iMaxFrameSize; }
  // When positive, a server that has not answered the verify frame this long after the
  // connection was made fails the login (LoginFail). 0 waits as long as the connection lasts.
  bool setVerifyTimeout(std::chrono::milliseconds timeout);
  std::chrono::milliseconds getVerifyTimeout() const { return _m_verifyTimeout; }
  // Both of the above, for the options that are given; false when login() was called already.
  bool setOptions(const kel::net::ConnectOptions& options);
  static constexpr std::chrono::milliseconds kDefaultVerifyTimeout{15000};

  // Waits until the client's connection and sending threads have ended; true when they have.
  bool waitThreadsEnded(std::chrono::milliseconds timeout) const;

  // Callbacks, run on the main thread.
  virtual void receiveMes(QNBytes _mes) = 0;
  virtual void InitFail() = 0;
  virtual void ConnectFail() = 0;
  virtual void LoginFail() = 0;
  virtual void Disconnect(DisconnectReason _reason) = 0;
  // The server's custom message; none when the verify result carried only the socket id.
  virtual void LoginSuc(const std::optional<std::string>& _customRetMsg) = 0;
  // Runs on the connection thread before it connects; false reports InitFail.
  virtual bool _onInitConnection() = 0;

 private:
  friend class QNBasicClientMesDealMonoTask;

  static void _threadMain(std::shared_ptr<_AQNBasicClient> self, void (_AQNBasicClient::*body)());
  void _receiveThreadFun();
  void _receiveLoop(const std::shared_ptr<kel::net::TcpConnection>& conn);
  void _sendThreadFun();
  void initSendThread();
  bool _adoptConnection(int fd);
  void _onReceiveMes(QNBytes _mes);
  void _flushReceived();
  void _onDisconnect(DisconnectReason _reason);
  void _popQueuedSendMsgs(std::vector<QNBytes>& into);
  void _queueFrame(QNBytes frame);
  void _postErr(void (_AQNBasicClient::*callback)());
  // Hands queued bodies to receiveMes on the main thread, for up to `rounds` takes of the queue;
  // nothing while LoginSuc has yet to run, or once logout() was called.
  void _deliverReceived(std::vector<QNBytes>& scratch, int rounds);

  static inline std::atomic<std::int32_t> _g_serialize{1};

  const std::int32_t _m_iSerialize;
  std::atomic<std::int64_t> _m_lSocketID{0};
  const std::string _m_sConnectIP;
  const std::int32_t _m_iConnectPort;
  const std::int32_t _m_iClientType;
  const std::string _m_sUserName;
  const std::string _m_sUserPassword;
  const std::string _m_sCustomMsg;
  std::atomic<bool> _m_bExit{false};
  std::thread _m_tConnectThread;
  std::thread _m_tSendThread;
  std::shared_ptr<kel::net::TcpConnection> _m_tcConnectClient;  // under _m_connLock
  std::atomic<ClientStat> _m_eClientStat{ClientStat::NONE};
  std::int32_t _m_iBufLen = kDefaultSocketBufSize;
  std::vector<QNBytes> _m_lSendMesList;       // under _m_sendLock
  std::condition_variable _m_evSendMesEvent;  // signalled while the send queue is not empty
  std::vector<QNBytes> _m_lReceivedMesList;   // under _m_receivedLock
  std::vector<QNBytes> _m_lReceivedBatch;     // the connection thread's, bodies of the current read

  // Written only before login() (under _m_loginLock), read by the connection thread it starts.
  std::int32_t _m_iMaxFrameSize = kel::net::FrameSplitter::kDefaultMaxFrameSize;
  std::chrono::milliseconds _m_verifyTimeout = kDefaultVerifyTimeout;
  std::atomic<bool> _m_bLoginSucPending{false};
  std::atomic<bool> _m_bLoggedOut{false};  // bodies still queued are dropped
  std::vector<QNBytes> _m_lFinalMsgList;   // the main thread's, for delivery before Disconnect
  std::shared_ptr<QNBasicClientMesDealMonoTask> _m_mesDealTask;
  const std::shared_ptr<kel::net::MessagePool> _m_messagePool = kel::net::MessagePool::Make();
  std::shared_ptr<kel::net::TcpConnectAttempt> _m_connectAttempt;  // under _m_connLock

  mutable std::mutex _m_connLock;
  std::mutex _m_sendLock;
  std::mutex _m_receivedLock;
  std::mutex _m_loginLock;
  bool _m_bLoginStarted = false;  // under _m_loginLock
  // The count of running threads, held apart from the client: a thread ends by handing the
  // client to the main thread and only then counts itself out, when it may no longer touch it.
  struct LiveThreads {
    std::mutex lock;
    std::condition_variable ended;
    int count = 0;  // under lock
    void add();
    void remove();
  };
  std::shared_ptr<LiveThreads> _m_liveThreads = std::make_shared<LiveThreads>();
};

}  // namespace QNPackage
