// The codec as the game scripts use it: byte arrays as strings, the byte-exact forms, nil for
// none, positions by reference as a second result, and failures as script errors.
#include <gtest/gtest.h>

#include "script/lua_env.h"
#include "support/script_test_support.h"

namespace {

using kel::test::LuaError;
using kel::test::RunLua;

// Helpers every chunk below starts with.
constexpr const char* kPrelude = R"lua(
P = host.QNBasicProtocolPack
Buf, Common = P.QNProtocolBuf, P.QNProtocolCommon
function hex(s)
  return (s:gsub(".", function(c) return string.format("%02X ", c:byte()) end)):sub(1, -2)
end
function written(size, write)
  local b = Buf.allocate(size)
  write(b)
  assert(b:getCurPos() == size, "wrote " .. b:getCurPos() .. " of " .. size)
  return hex(b:getBuf())
end
)lua";

class ProtocolBufScript : public ::testing::Test {
 protected:
  void run(const std::string& code) { RunLua(env, std::string(kPrelude) + code); }
  std::string error(const std::string& code) { return LuaError(env, std::string(kPrelude) + code); }
  K4Engine::LuaEnv env;
};

TEST_F(ProtocolBufScript, WritesTheWireFormsByteForByte) {
  run(R"lua(
    local cases = {
      {2, function(b) Common.ZipPutIntIntoBuf(b, 5) end, "01 05"},
      {3, function(b) Common.ZipPutIntIntoBuf(b, 0) end, "02 00 00"},
      {3, function(b) Common.ZipPutIntIntoBuf(b, 255) end, "02 00 FF"},
      {5, function(b) Common.ZipPutIntIntoBuf(b, 32767) end, "04 00 00 7F FF"},
      {5, function(b) Common.ZipPutIntIntoBuf(b, -32768) end, "04 FF FF 80 00"},
      {9, function(b) Common.ZipPutLongIntoBuf(b, 2147483647) end, "08 00 00 00 00 7F FF FF FF"},
      {4, function(b) b:putFloat(1.5) end, "3F C0 00 00"},
      {8, function(b) b:putDouble(-2) end, "C0 00 00 00 00 00 00 00"},
      {8, function(b) b:putLong(-2) end, "FF FF FF FF FF FF FF FE"},
      {5, function(b) b:putString("abc") end, "00 03 61 62 63"},
      {4, function(b) b:putString("\u{E9}") end, "00 02 C3 A9"},
      {2, function(b) b:putString("") end, "00 00"},
      {2, function(b) b:putString(nil) end, "00 00"},
      {7, function(b) b:putByteBuffer("\1\2\3") end, "00 00 00 03 01 02 03"},
      {4, function(b) b:putByteBuffer(nil) end, "00 00 00 00"},
      {3, function(b) b:cpyByteBuffer("\0\255\7") end, "00 FF 07"},
      {3, function(b) b:put(1); b:putShort(0x1234) end, "01 12 34"},
      -- One rule for every width: signed or unsigned range, two's complement.
      {4, function(b) b:putInt(0xFFFFFFFF) end, "FF FF FF FF"},
      {4, function(b) b:putInt(-2147483648) end, "80 00 00 00"},
      {2, function(b) b:putShort(0xFFFF) end, "FF FF"},
      {2, function(b) b:putShort(-32768) end, "80 00"},
      {2, function(b) b:put(255); b:put(-128) end, "FF 80"},
    }
    for i, c in ipairs(cases) do
      local got = written(c[1], c[2])
      assert(got == c[3], "case " .. i .. ": " .. got .. " ~= " .. c[3])
    end
    assert(Common.GetStringBufSize("\u{E9}") == 4 and Common.GetStringBufSize(nil) == 2)
    assert(Common.GetIntZipSize(255) == 3 and Common.GetLongZipSize(2147483647) == 9)
  )lua");
}

TEST_F(ProtocolBufScript, ReadsBackWithNilForNoneAndZeroesPastTheEnd) {
  run(R"lua(
    local b = Buf("\0\0\0\3\1\2\3\0\2hi\0\0\7\0\0\0\42")
    assert(b:getByteBuffer() == "\1\2\3")
    assert(b:getString() == "hi")
    assert(b:getString() == nil, "an empty string reads back as nil")
    assert(Common.ZipGetIntFromBuf(b) == 42, "tag 7 reads the int after it")
    local pos = b:getCurPos()
    assert(b:getInt() == 0 and b:get() == 0 and b:getCurPos() == pos, "numbers past the end read 0")
    assert(Buf.allocate(0) == nil and Buf.allocate(-1) == nil)
    assert(Buf.allocate(2):getBuf() == "\0\0")
    b:discard()
    assert(b:getBuf() == nil and b:getCurPos() == 0)
    assert(P.QNProtocolBuf.g_EncodingObj.name == "utf-8")
    assert(P.QNProtocolBuf.g_EncodingObj:GetBytes("a\255") == "a\u{FFFD}")
  )lua");
}

TEST_F(ProtocolBufScript, BareArrayReadsGiveTheMovedPositionAsASecondResult) {
  run(R"lua(
    local s = "\18\52\0\0\1\0\0\2hi"
    local v, idx = Common.getShort(s, 0)
    assert(v == 0x1234 and idx == 2)
    v, idx = Common.getInt(s, idx)
    assert(v == 256 and idx == 6)
    v, idx = Common.getString(s, idx)
    assert(v == "hi" and idx == 10)
    v, idx = Common.get(s, idx)
    assert(v == 0 and idx == 10)
    assert(Common.byte2int(255) == 255)
  )lua");
}

TEST_F(ProtocolBufScript, FailuresAreScriptErrorsThatSayWhat) {
  EXPECT_NE(error("Buf('\\0\\9ab'):getString()").find("count 9 runs past the end"), std::string::npos);
  EXPECT_NE(error("Buf.allocate(3):putInt(1)").find("4 bytes do not fit at position 0 of a 3-byte buffer"),
            std::string::npos);
  EXPECT_NE(error("Buf.allocate(40000):putString(string.rep('x', 32768))")
                .find("32768 bytes; the string form carries at most 32767"),
            std::string::npos);
  EXPECT_NE(error("Buf.allocate(4):putInt(1 << 40)").find("32-bit"), std::string::npos);
  // Past both ranges of the width, for every width.
  EXPECT_NE(error("Buf.allocate(4):putInt(1 << 32)").find("putInt: 4294967296 does not fit in 32 bits"),
            std::string::npos);
  // 2^32 as a script writes it (a float with an integer value) is the same number.
  EXPECT_NE(error("Buf.allocate(4):putInt(2^32)").find("putInt: 4294967296 does not fit in 32 bits"),
            std::string::npos);
  EXPECT_NE(error("Buf.allocate(4):putInt(-2147483649)").find("does not fit in 32 bits"), std::string::npos);
  EXPECT_NE(error("Buf.allocate(2):putShort(65536)").find("putShort: 65536 does not fit in 16 bits"),
            std::string::npos);
  EXPECT_NE(error("Buf.allocate(1):put(256)")
                .find("put: 256 does not fit in 8 bits (the signed or unsigned 8-bit "
                      "range, -128 to 255)"),
            std::string::npos);
  // A refused write changed nothing.
  run(R"lua(
    local b = Buf.allocate(5)
    b:setPosition(2)
    assert(not pcall(b.putInt, b, 7))
    assert(b:getCurPos() == 2 and b:getBuf() == "\0\0\0\0\0")
  )lua");
}

}  // namespace
