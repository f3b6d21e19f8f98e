// The server connection for scripts: the codec every game message is built and read with
// (host.QNBasicProtocolPack.QNProtocolBuf and .QNProtocolCommon; byte arrays cross as Lua
// strings, positions passed by reference come back as a second result), the basic client's
// state and sending, and the two server clients (host.KELLSClient, host.KELGSClient) that the
// scripts start with login.
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>

#include "net/connect_options.h"
#include "net/kel_gs_client.h"
#include "net/kel_ls_client.h"
#include "net/qn_basic_client.h"
#include "net/qn_protocol_buf.h"
#include "net/qn_protocol_common.h"
#include "script/bridge/bridge.h"

// One encoding object for the whole process.
KEL_SCRIPT_PROCESS_LIFETIME(QNBasicProtocolPack::QNUtf8Encoding);

namespace kel::bindings {

namespace {

// `v` as the `bits`-wide two's-complement value a put writes, when it is in the signed or the
// unsigned range of that width.
std::int32_t in_put_range(std::int64_t v, int bits, const char* op) {
  // Worked out in 64 bits because 1 << 32 does not fit in 32. For 8 bits the limits are -128 and
  // 255, for 16 bits -32768 and 65535, for 32 bits -2147483648 and 4294967295.
  const std::int64_t lowest = -(std::int64_t{1} << (bits - 1));
  const std::int64_t highest = (std::int64_t{1} << bits) - 1;
  // The accepted range joins the signed and the unsigned one, so a byte may be given either way:
  // 200 and -56 both stand for C8.
  if (v < lowest || v > highest) {
    // The callers run this check while evaluating the put's argument, so a value that fails leaves
    // the buffer and its position unchanged.
    throw std::out_of_range(std::string(op) + ": " + std::to_string(v) + " does not fit in " + std::to_string(bits) +
                            " bits (the signed or unsigned " + std::to_string(bits) + "-bit range, " +
                            std::to_string(lowest) + " to " + std::to_string(highest) + ")");
  }
  // Going through the unsigned types keeps the low 32 bits: 4294967295 becomes -1, which has the
  // same bit pattern, while 200 and -56 come out unchanged.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

// The options table a login call takes last: { verifyTimeout = seconds, maxFrameSize = bytes }.
// None at `idx` gives no options; anything else that is not such a table raises.
kel::net::ConnectOptions read_connect_options(lua_State* L, int idx, const char* op) {
  // Starts with the defaults of ConnectOptions; a field the table does not name keeps its default.
  kel::net::ConnectOptions options;
  // Covers both a call that leaves the argument out and one that passes nil.
  if (lua_isnoneornil(L, idx)) return options;
  const std::string where = std::string(op) + ": the options table";
  if (lua_type(L, idx) != LUA_TTABLE) throw std::invalid_argument(where + " is a " + luaL_typename(L, idx));
  // The loop below pushes keys and values, which would make an index relative to the top point at
  // another slot; the absolute one keeps naming the table.
  const int abs = lua_absindex(L, idx);
  // A nil key asks lua_next for the table's first entry.
  lua_pushnil(L);
  // Each round takes the previous key off the stack and pushes the next key and its value; at the
  // end nothing is pushed, so the stack is back at its height on entry.
  while (lua_next(L, abs) != 0) {
    // The type is tested first because lua_tostring turns a number key into a string in place,
    // which would confuse the next lua_next. The name is copied, so it outlives the pops below. A
    // key that is not a string gets a placeholder and ends up in the unknown-field branch.
    const std::string key = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : std::string("(a non-string key)");
    int isnum = 0;
    if (key == "verifyTimeout") {
      // Lua's conversion also takes a numeric string, so "5" counts as 5; for other types isnum
      // becomes 0.
      const lua_Number seconds = lua_tonumberx(L, -1, &isnum);
      // Written as !(seconds > 0) so that NaN is refused too, which seconds <= 0 would let
      // through. The upper limit refuses infinity and keeps the milliseconds at 86400000 or less.
      if (!isnum || !(seconds > 0) || seconds > 24 * 3600) {
        // Removes the value and the key before throwing, so the stack is left as it was found.
        lua_pop(L, 2);
        throw std::invalid_argument(where + ": verifyTimeout must be a number of seconds above 0 (at most a day)");
      }
      // Rounds up so that a tiny positive time does not become zero: 0.0004 seconds is 0.4 ms and
      // gives 1 ms, where cutting off would give 0. 1.5 seconds gives exactly 1500 ms.
      options.verifyTimeout = std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(seconds * 1000)));
    } else if (key == "maxFrameSize") {
      // Accepts a float with a whole value, such as 4096.0, but not 1.5, for which isnum is 0.
      const lua_Integer bytes = lua_tointegerx(L, -1, &isnum);
      // Compared in Lua's own integer width, before the cast below narrows the value to 32 bits.
      if (!isnum || bytes < 1 || bytes > std::numeric_limits<std::int32_t>::max()) {
        lua_pop(L, 2);
        throw std::invalid_argument(where + ": maxFrameSize must be a whole number of bytes from 1 to 2147483647");
      }
      options.maxFrameSize = static_cast<std::int32_t>(bytes);
    } else {
      // An unknown name is an error and not skipped, so a misspelling such as verifytimeout is
      // noticed instead of leaving the default in force.
      lua_pop(L, 2);
      throw std::invalid_argument(where + " has an unknown field " + key + " (known: verifyTimeout, maxFrameSize)");
    }
    // Takes off the value alone; the key must stay on top, since lua_next continues from it.
    lua_pop(L, 1);
  }
  return options;
}

using bridge::Pushed;
using QNBasicProtocolPack::QNBytes;
using QNBasicProtocolPack::QNProtocolBuf;
using QNBasicProtocolPack::QNProtocolCommon;
using QNBasicProtocolPack::QNUtf8Encoding;
using QNPackage::_AQNBasicClient;

// A view, not a copy: it is valid while the string's own bytes are, so a callee that needs them
// after the call has to copy them. The cast makes bytes from 80 to FF read as 128 to 255 even
// where char is signed.
std::span<const std::uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Lua copies the bytes, so the span may end right after the call. The length is passed explicitly,
// so zero bytes inside the block are kept. The returned count tells the bridge that one result is
// already on the stack.
Pushed push_bytes(lua_State* L, std::span<const std::uint8_t> bytes) {
  lua_pushlstring(L, reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return Pushed{1};
}

// Methods whose parameters and results cross unchanged are bound by member pointer; those that
// need a range check, a byte view or a nil case go through a lambda.
void bind_buffer(bridge::Binder& b) {
  // Text and bytes are both plain strings in Lua, so GetBytes and GetString each take a string and
  // return one; what differs is how the encoding treats the content.
  b.Class<QNUtf8Encoding>("QNBasicProtocolPack.QNUtf8Encoding", "The UTF-8 text encoding of the protocol's strings.")
      .property("name", "The encoding's name (\"utf-8\").",
                [](const QNUtf8Encoding& e) { return std::string(e.name()); })
      .method("GetByteCount", {"The number of bytes a text takes in UTF-8.", "text"},
              [](const QNUtf8Encoding& e, std::string_view s) { return static_cast<std::int64_t>(e.GetByteCount(s)); })
      .method("GetBytes", {"A text's UTF-8 bytes, as a string.", "text"},
              [](const QNUtf8Encoding& e, std::string_view s) { return e.GetBytes(s); })
      .method("GetString", {"The text of UTF-8 bytes (a string of bytes).", "bytes"},
              [](const QNUtf8Encoding& e, std::string_view s) { return e.GetString(bytes_of(s)); });

  // Reading and writing share one position. A script that writes with putInt and wants to read the
  // value back has to call resetPosition first, since the write has moved the position past the
  // four bytes.
  b.Class<QNProtocolBuf>("QNBasicProtocolPack.QNProtocolBuf",
                         "The byte buffer every server message is read from and built in: big-endian numbers, "
                         "length-prefixed strings, a read and write position.")
      // QNProtocolBuf(bytes): a buffer over a copy of the string's bytes, position 0.
      .constructor({"A buffer over a copy of the bytes (a string), at position 0.", "bytes"},
                   [](std::string_view bytes) {
                     // The copy is needed because the buffer can be written to and can outlive the
                     // call, while a Lua string is immutable and may be collected once nothing
                     // refers to it.
                     const auto span = bytes_of(bytes);
                     return std::make_shared<QNProtocolBuf>(QNBytes(span.begin(), span.end()));
                   })
      .function("allocate", {"An empty buffer with room for size bytes; nil for a negative size.", "size"},
                [](std::int32_t size) -> std::shared_ptr<QNProtocolBuf> {
                  // A negative size comes back as a null pointer, which is passed on as nil, so a
                  // script has to test the result before using it.
                  std::unique_ptr<QNProtocolBuf> buf = QNProtocolBuf::allocate(size);
                  // Hands ownership over to a shared pointer, the same kind of holder the
                  // constructor returns, so buffers from either source are held alike.
                  return buf ? std::shared_ptr<QNProtocolBuf>(std::move(buf)) : nullptr;
                })
      .static_property("g_EncodingObj", "The UTF-8 encoding the buffer's strings use.",
                       [] { return const_cast<QNUtf8Encoding*>(&QNProtocolBuf::g_EncodingObj); })
      .method<&QNProtocolBuf::getCurPos>("getCurPos", "The read and write position.")
      // The array as a string; nil once discarded.
      .method("getBuf", {"The buffer's bytes as a string; nil once discarded.", nullptr, "string?"},
              [](const QNProtocolBuf& buf, lua_State* L) {
                // Keeps two cases apart: nil means the array was discarded, an empty string means
                // an array without bytes.
                if (!buf.getBuf()) {
                  lua_pushnil(L);
                  return Pushed{1};
                }
                // The script gets a snapshot; later puts into the buffer do not show in a string
                // returned earlier.
                return push_bytes(L, buf.bytes());
              })
      .method<&QNProtocolBuf::resetPosition>("resetPosition", "Moves the position back to 0.")
      .method<&QNProtocolBuf::setPosition>("setPosition", {"Moves the position.", "position"})
      .method<&QNProtocolBuf::discard>("discard", "Drops the bytes; later reads and writes fail.")
      .method<&QNProtocolBuf::dispose>("dispose", "Drops the bytes and the buffer's state.")
      .method<&QNProtocolBuf::get>("get", "Reads a byte (0 to 255) and moves on.")
      .method<&QNProtocolBuf::getShort>("getShort", "Reads a 16-bit integer and moves on.")
      .method<&QNProtocolBuf::getInt>("getInt", "Reads a 32-bit integer and moves on.")
      .method<&QNProtocolBuf::getFloat>("getFloat", "Reads a 32-bit float and moves on.")
      .method<&QNProtocolBuf::getLong>("getLong", "Reads a 64-bit integer and moves on.")
      .method<&QNProtocolBuf::getDouble>("getDouble", "Reads a 64-bit float and moves on.")
      .method("getString",
              {"Reads a length-prefixed UTF-8 string and moves on; nil for a length of 0 or less; malformed UTF-8 "
               "is replaced; a length past the end is an error.",
               "", "string?"},
              [](QNProtocolBuf& buf, lua_State* L) {
                // Well-formed text goes from the array into the Lua string with no copy between.
                const std::optional<std::string_view> raw = buf.getStringBytes();
                // The view points into the buffer's array, so it is pushed before anything else
                // can change the buffer. No value means there is no string to return, and the
                // script sees nil, not an empty string.
                if (!raw) {
                  lua_pushnil(L);
                } else if (QNUtf8Encoding::IsValid(*raw)) {
                  // Pushed by length, so a zero character inside the text does not cut it short.
                  lua_pushlstring(L, raw->data(), raw->size());
                } else {
                  // Malformed bytes need a repaired copy, and the named local keeps that copy
                  // alive until Lua has taken its own. The read itself is already done, so the
                  // position ends up the same as for well-formed text.
                  const std::string text = QNProtocolBuf::g_EncodingObj.GetBytes(*raw);
                  lua_pushlstring(L, text.data(), text.size());
                }
                return Pushed{1};
              })
      .method("getByteBuffer",
              {"Reads a length-prefixed block of bytes (a string) and moves on; nil when it does not fit.", nullptr,
               "string?"},
              [](QNProtocolBuf& buf, lua_State* L) {
                // The block is an owned copy, held in this local until the push has copied it into
                // Lua. A block of length zero is still a value and arrives as an empty string,
                // unlike one that does not fit.
                std::optional<QNBytes> block = buf.getByteBuffer();
                if (!block) {
                  lua_pushnil(L);
                  return Pushed{1};
                }
                return push_bytes(L, *block);
              })
      // One rule for every width: a value in the signed or the unsigned range of the width is
      // written in two's complement (putInt(0xFFFFFFFF) writes FF FF FF FF); a wider one is an error.
      .method("put", {"Writes one byte (a value in the signed or unsigned 8-bit range).", "value"},
              [](QNProtocolBuf& buf, std::int64_t v) { buf.put(in_put_range(v, 8, "put")); })
      .method("putShort", {"Writes a 16-bit integer (a value in the signed or unsigned 16-bit range).", "value"},
              [](QNProtocolBuf& buf, std::int64_t v) { buf.putShort(in_put_range(v, 16, "putShort")); })
      .method("putInt", {"Writes a 32-bit integer (a value in the signed or unsigned 32-bit range).", "value"},
              [](QNProtocolBuf& buf, std::int64_t v) { buf.putInt(in_put_range(v, 32, "putInt")); })
      .method<&QNProtocolBuf::putFloat>("putFloat", {"Writes a 32-bit float.", "value"})
      .method<&QNProtocolBuf::putLong>("putLong", {"Writes a 64-bit integer.", "value"})
      .method<&QNProtocolBuf::putDouble>("putDouble", {"Writes a 64-bit float.", "value"})
      .method("putString", {"Writes a length-prefixed UTF-8 string (nil: an empty one).", "text"},
              [](QNProtocolBuf& buf, std::optional<std::string_view> s) { buf.putString(s.value_or("")); })
      .method("putByteBuffer", {"Writes a length-prefixed block of bytes (nil: an empty one).", "bytes"},
              [](QNProtocolBuf& buf, std::optional<std::string_view> bytes) {
                // Nil and an empty string write the same bytes, so the receiver cannot tell them
                // apart; a protocol that needs the difference has to send a flag of its own.
                buf.putByteBuffer(bytes_of(bytes.value_or("")));
              })
      .method("cpyByteBuffer", {"Writes the bytes alone, without a length.", "bytes"},
              [](QNProtocolBuf& buf, std::string_view bytes) { buf.cpyByteBuffer(bytes_of(bytes)); });
}

// Reads on a bare array (a string): the value and the moved position.
template <class R>
std::tuple<R, std::int32_t> read_at(R (*read)(std::span<const std::uint8_t>, std::int32_t&), std::string_view buf,
                                    std::int32_t idx) {
  // The reader moves idx through its reference parameter. idx is this function's own copy, so the
  // new position reaches the script through the tuple alone. The read is a statement of its own,
  // so idx has its final value when the result is built.
  R value = read(bytes_of(buf), idx);
  // Scripts chain reads by passing the second result back in: getInt at position 0 returns the
  // number and 4, and 4 is where the next read starts.
  return {std::move(value), idx};
}

// The readers on bare strings share read_at, which deduces the result type from the function it is
// given. The compressed forms work on a QNProtocolBuf, which carries its own position, so they are
// bound directly and return no position.
void bind_common(bridge::Binder& b) {
  // byte2int keeps the low 8 bits without a range check, unlike the buffer's puts: -1 gives 255,
  // 200 stays 200 and 256 gives 0. GetStringBufSize counts nil as an empty string, as putString
  // writes it, so the two agree when a script sizes a buffer in advance.
  b.Static("QNBasicProtocolPack.QNProtocolCommon",
           "Reads numbers and strings from a bare byte string, and the protocol's compressed integers.")
      .function("byte2int", {"A byte (-128 to 127) as 0 to 255.", "value"},
                [](std::int32_t value) { return QNProtocolCommon::byte2int(static_cast<std::uint8_t>(value)); })
      .function("get", {"The byte at a position of a byte string, and the position after it.", "bytes, position"},
                [](std::string_view buf, std::int32_t idx) { return read_at(&QNProtocolCommon::get, buf, idx); })
      .function("getShort",
                {"The 16-bit integer at a position of a byte string, and the position after it.", "bytes, position"},
                [](std::string_view buf, std::int32_t idx) { return read_at(&QNProtocolCommon::getShort, buf, idx); })
      .function("getInt",
                {"The 32-bit integer at a position of a byte string, and the position after it.", "bytes, position"},
                [](std::string_view buf, std::int32_t idx) { return read_at(&QNProtocolCommon::getInt, buf, idx); })
      .function("getFloat",
                {"The 32-bit float at a position of a byte string, and the position after it.", "bytes, position"},
                [](std::string_view buf, std::int32_t idx) { return read_at(&QNProtocolCommon::getFloat, buf, idx); })
      .function("getLong",
                {"The 64-bit integer at a position of a byte string, and the position after it.", "bytes, position"},
                [](std::string_view buf, std::int32_t idx) { return read_at(&QNProtocolCommon::getLong, buf, idx); })
      .function("getDouble",
                {"The 64-bit float at a position of a byte string, and the position after it.", "bytes, position"},
                [](std::string_view buf, std::int32_t idx) { return read_at(&QNProtocolCommon::getDouble, buf, idx); })
      .function(
          "getString",
          {"The length-prefixed string at a position of a byte string, and the position after it.", "bytes, position"},
          [](std::string_view buf, std::int32_t idx) { return read_at(&QNProtocolCommon::getString, buf, idx); })
      .function<&QNProtocolCommon::GetIntZipSize>("GetIntZipSize",
                                                  {"The number of bytes a 32-bit integer takes compressed.", "value"})
      .function<&QNProtocolCommon::GetLongZipSize>("GetLongZipSize",
                                                   {"The number of bytes a 64-bit integer takes compressed.", "value"})
      .function<&QNProtocolCommon::ZipPutIntIntoBuf>(
          "ZipPutIntIntoBuf",
          {"Writes a 32-bit integer compressed (its shortest form) into a buffer.", "buffer, value"})
      .function<&QNProtocolCommon::ZipPutLongIntoBuf>(
          "ZipPutLongIntoBuf", {"Writes a 64-bit integer compressed into a buffer.", "buffer, value"})
      .function<&QNProtocolCommon::ZipGetIntFromBuf>("ZipGetIntFromBuf",
                                                     {"Reads a compressed 32-bit integer from a buffer.", "buffer"})
      .function<&QNProtocolCommon::ZipGetLongFromBuf>("ZipGetLongFromBuf",
                                                      {"Reads a compressed 64-bit integer from a buffer.", "buffer"})
      .function(
          "GetStringBufSize",
          {"The number of bytes a string takes in a buffer, its length prefix included (nil: an empty one).", "text"},
          [](std::optional<std::string_view> s) { return QNProtocolCommon::GetStringBufSize(s.value_or("")); });
}

// Registers the two enums and the shared base class ahead of the two clients that name it as their
// base. None of the three classes is given a constructor; scripts reach a client through its
// Instance property.
void bind_clients(bridge::Binder& b) {
  using QNPackage::ClientStat;
  using QNPackage::DisconnectReason;
  // getClientStat returns one of these values, so scripts can compare states by name instead of by
  // number.
  b.Enum<ClientStat>("QNPackage.ClientStat", "A server connection's state.",
                     {{"NONE", ClientStat::NONE},
                      {"INIT", ClientStat::INIT},
                      {"CONNECTED", ClientStat::CONNECTED},
                      {"LOGIN", ClientStat::LOGIN},
                      {"DISCONNECTED", ClientStat::DISCONNECTED}});
  b.Enum<DisconnectReason>("QNPackage.DisconnectReason", "Why a server connection ended.",
                           {{"NONE", DisconnectReason::NONE},
                            {"DATA_EMPTY", DisconnectReason::DATA_EMPTY},
                            {"READING_ERROR", DisconnectReason::READING_ERROR},
                            {"READING_VERIFY_ERROR", DisconnectReason::READING_VERIFY_ERROR},
                            {"DISCONNECTED", DisconnectReason::DISCONNECTED}});

  // What both servers' clients have in common is bound once here: state, sending, the getters and
  // the frame limit. The limit can be changed until login, so a script that sets it through this
  // method has to check the boolean it returns.
  b.Class<_AQNBasicClient>("QNPackage._AQNBasicClient",
                           "A threaded TCP connection to a server, with the handshake and length-prefixed frames.")
      .property("serialzie", "Whether the connection is in use.", &_AQNBasicClient::serialzie)
      .property("isExit", "Whether the connection has been told to end.", &_AQNBasicClient::isExit)
      .method("login",
              {"Connects on a background thread, with a socket buffer of that size (default the client's).",
               "socketBufSize"},
              [](_AQNBasicClient& c, std::optional<std::int32_t> socketBufSize) {
                // Without a size the client's own default applies, so that number is not repeated
                // here and cannot drift from the client's.
                if (socketBufSize)
                  c.login(*socketBufSize);
                else
                  c.login();
              })
      .method<&_AQNBasicClient::logout>("logout", "Closes the connection.")
      // sendMes(bytes): one frame holding the bytes (built on a QNProtocolBuf).
      .method("sendMes", {"Sends one frame holding the bytes (a string, built with a QNProtocolBuf).", "bytes"},
              [](_AQNBasicClient& c, std::string_view bytes) { c.sendMes(bytes_of(bytes)); })
      .method<&_AQNBasicClient::getSocketID>("getSocketID", "The connection's id from the server.")
      .method<&_AQNBasicClient::getConnectIP>("getConnectIP", "The server's address.")
      .method<&_AQNBasicClient::getConnectPort>("getConnectPort", "The server's port.")
      .method<&_AQNBasicClient::getUserName>("getUserName", "The user name it logs in with.")
      .method<&_AQNBasicClient::getUserPassword>("getUserPassword", "The password it logs in with.")
      .method<&_AQNBasicClient::getClientType>("getClientType", "The kind of client it says it is.")
      .method<&_AQNBasicClient::getCustomMsg>("getCustomMsg", "The text it sends with the login.")
      .method<&_AQNBasicClient::getClientStat>("getClientStat",
                                               "The connection's state (a QNPackage.ClientStat value).")
      .method<&_AQNBasicClient::getBufLen>("getBufLen", "The size of its receive buffer.")
      .method<&_AQNBasicClient::getMaxFrameSize>("getMaxFrameSize", "The largest frame it accepts, in bytes.")
      // Before login only: afterwards false (logged), the running connection unchanged.
      .method<&_AQNBasicClient::setMaxFrameSize>(
          "setMaxFrameSize",
          {"Sets the largest frame it accepts, in bytes; before login only (afterwards false, nothing changes).",
           "size"});

  // login is a static function because Instance is nil until the first login, so there is no
  // object to call it on. Reconnect reuses what the last login was given, so it belongs after a
  // login.
  b.Class<KELLSClient, _AQNBasicClient>(
       "KELLSClient", "The login-server client; its events go to the scripts' table KELGC2LSProtocolDispather.")
      .static_property("Instance", "The login-server client, or nil before its first login.",
                       [] { return KELLSClient::Instance(); })
      .function(
          "login",
          {"Connects to the login server and logs in; the last argument may be an options table { verifyTimeout = "
           "seconds, maxFrameSize = bytes }.",
           "ip: string, port: integer, clientType: integer, userName: string?, password: string?, customMsg: string?, "
           "options: table?"},
          [](const std::string& ip, std::int32_t port, std::int32_t clientType, std::optional<std::string> userName,
             std::optional<std::string> password, std::optional<std::string> customMsg, lua_State* L) {
            // The six typed parameters take Lua arguments 1 to 6, so the table is argument 7; a
            // parameter added before it moves this number. Reading the options first means a bad
            // table raises before any connection is started.
            const kel::net::ConnectOptions options = read_connect_options(L, 7, "KELLSClient.login");
            // Missing texts are sent on as empty strings, so leaving out the user name and passing
            // "" come to the same.
            KELLSClient::login(ip, port, clientType, userName.value_or(""), password.value_or(""),
                               customMsg.value_or(""), options);
          })
      .function("Reconnect", "Connects again with the last login's details.", [] { KELLSClient::Reconnect(); });

  // Follows the login-server client, but with an id and a token in place of user name and password
  // and without a custom message, so its options table sits one argument earlier.
  b.Class<KELGSClient, _AQNBasicClient>(
       "KELGSClient", "The game-server client; its events go to the scripts' table KELGC2USProtocolDispather.")
      .static_property("Instance", "The game-server client, or nil before its first login.",
                       [] { return KELGSClient::Instance(); })
      .function("login",
                {"Connects to the game server and logs in; the last argument may be an options table { "
                 "verifyTimeout = seconds, maxFrameSize = bytes }.",
                 "ip: string, port: integer, clientType: integer, id: string?, token: string?, options: table?"},
                [](const std::string& ip, std::int32_t port, std::int32_t type, std::optional<std::string> id,
                   std::optional<std::string> token, lua_State* L) {
                  // Five typed parameters come first, which makes the table argument 6; the
                  // operation's name is passed along so that an error message says which login it
                  // came from.
                  const kel::net::ConnectOptions options = read_connect_options(L, 6, "KELGSClient.login");
                  KELGSClient::login(ip, port, type, id.value_or(""), token.value_or(""), options);
                })
      .function("Reconnect", "Connects again with the last login's details.", [] { KELGSClient::Reconnect(); });
}

}  // namespace

// The one function here that is visible outside the file; the three helpers sit in the unnamed
// namespace. The buffer is bound first, since the compressed-integer functions take one and the
// frames given to sendMes are built with it.
void BindNet(bridge::Binder& b) {
  bind_buffer(b);
  bind_common(b);
  bind_clients(b);
}

}  // namespace kel::bindings
