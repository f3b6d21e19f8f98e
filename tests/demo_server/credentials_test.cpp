// What the demo's login and game servers trust: the accounts file (password hashes only) and the
// tokens the login server signs for the game server.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "accounts.h"
#include "session_token.h"
#include "support/temp_dir.h"

namespace {

using kel::demo::Accounts;
using kel::demo::SessionKey;

// Checks the two proofs of identity in their written form: account lines made by Accounts::Line
// and read back by Accounts::Load, and tokens issued by one SessionKey and checked by the same or
// another. Files pass through a temporary folder, so a round trip covers the format as well as the
// objects. The time is handed to Check as a plain number, so expiry is tested without waiting.
TEST(DemoCredentials, AnAccountLineChecksItsPasswordAndHoldsNoPassword) {
  kel::test::TempDir dir("accounts");
  std::string error;
  const auto line = Accounts::Line("hero", "open sesame", error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->find("open sesame"), std::string::npos);
  const auto path = (dir.path() / "accounts.txt").string();
  // The comment, the blank line and the "\r\n" ending must all be tolerated: size() below has to
  // be 1 and the password still has to match.
  std::ofstream(path) << "# comment\n\n" << *line << "\r\n";
  const auto accounts = Accounts::Load(path, error);
  ASSERT_TRUE(accounts) << error;
  EXPECT_EQ(accounts->size(), 1u);
  EXPECT_TRUE(accounts->Check("hero", "open sesame"));
  // The trailing space makes it a different password, so input must not be trimmed.
  EXPECT_FALSE(accounts->Check("hero", "open sesame "));
  EXPECT_FALSE(accounts->Check("nobody", "open sesame"));
  EXPECT_FALSE(Accounts::Line("bad name", "x", error));
}

TEST(DemoCredentials, MalformedAccountFilesNameTheLine) {
  kel::test::TempDir dir("accounts");
  const auto path = (dir.path() / "accounts.txt").string();
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"hero plaintext-password\n", "accounts.txt:1: expected NAME HASH"},
      {"# c\nhe/ro $argon2id$x\n", "accounts.txt:2: expected NAME HASH"},
      {"hero $argon2id$x extra\n", "accounts.txt:1: expected NAME HASH"},
      {"hero $argon2id$x\nhero $argon2id$y\n", "accounts.txt:2: the account hero is listed twice"},
  };
  for (const auto& c : cases) {
    // Opening the stream truncates the file, so each row is loaded alone.
    std::ofstream(path) << c.text;
    std::string error;
    EXPECT_FALSE(Accounts::Load(path, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(DemoCredentials, TokensHoldOnlyForTheirAccountUnderTheirKeyUntilTheyExpire) {
  kel::test::TempDir dir("key");
  std::string error;
  const auto keyPath = (dir.path() / "session.key").string();
  const auto key = SessionKey::LoadOrCreate(keyPath, error);
  ASSERT_TRUE(key) << error;
  struct stat st {};
  ASSERT_EQ(::stat(keyPath.c_str(), &st), 0);
  // The mask drops the file type bits. 0600 leaves reading and writing to the owner and nothing to
  // group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The file exists by now, so this call has to read the key back. A new key here would make the
  // check by `again` fail.
  const auto again = SessionKey::LoadOrCreate(keyPath, error);
  ASSERT_TRUE(again);
  const auto other = SessionKey::LoadOrCreate((dir.path() / "other.key").string(), error);
  ASSERT_TRUE(other);

  // The expiry itself is already too late: the token holds at 999 and is refused at 1000.
  const std::string token = key->Issue("hero", 1000);
  EXPECT_EQ(again->Check(token, 999), "hero") << "the same key file reads back the same key";
  EXPECT_FALSE(key->Check(token, 1000)) << "expired";
  EXPECT_FALSE(other->Check(token, 999)) << "another key";
  std::string forged = token;
  // "vill" is as long as "hero", so only the name changes and the expiry and mac stay as issued.
  forged.replace(0, 4, "vill");
  EXPECT_FALSE(key->Check(forged, 999)) << "another account under the same mac";
  std::string later = key->Issue("hero", 1000);
  // find gives the dot before the expiry and + 1 steps over it, so "1000" becomes "9999" in place.
  later.replace(later.find(".1000.") + 1, 4, "9999");
  EXPECT_FALSE(key->Check(later, 999)) << "a later expiry under the same mac";
  for (const char* bad : {"", ".", "hero", "hero.1000", "hero.1000.zz", "hero.x.00"})
    EXPECT_FALSE(key->Check(bad, 0)) << bad;

  std::ofstream(dir.path() / "short.key") << "abc";
  EXPECT_FALSE(SessionKey::LoadOrCreate((dir.path() / "short.key").string(), error));
  EXPECT_NE(error.find("is not 32 bytes"), std::string::npos) << error;
}

}  // namespace
