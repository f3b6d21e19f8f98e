// HTTPS against a local TLS server whose certificates the test makes with openssl: a certificate
// from the certificate authority named as the CA file passes; a wrong name, an expired
// certificate, and a self-signed one without the CA file each fail with their cause.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

#include "engine/object/clock.h"
#include "engine/object/runtime.h"
#include "engine/web/web_request.h"
#include "engine/web/web_request_queue.h"
#include "support/frame_wait.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "update/assets_version_manager.h"

namespace {

using kel::test::TempDir;

// Certificates made once per test: a CA, and server certificates of each kind.
class Certificates {
 public:
  explicit Certificates(const TempDir& dir) : dir_(dir) {
    openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", dir / "ca.key", "-out", dir / "ca.pem",
             "-days", "30", "-subj", "/CN=kel test CA"});
    dir.write("ca.cnf", "[ca]\ndefault_ca = d\n[d]\ndatabase = " + dir / "index.txt" +
                            "\nnew_certs_dir = " + dir.str() + "\nserial = " + dir / "serial" +
                            "\ndefault_md = sha256\npolicy = p\ncopy_extensions = copy\nunique_subject = no\n"
                            "[p]\ncommonName = supplied\n");
    dir.write("index.txt", "");
    dir.write("serial", "1000\n");
  }

  // A server key and certificate for `san`, signed by the CA (valid now or, with `expired`, in
  // January 2020 only) or by itself.
  std::pair<std::string, std::string> server(const std::string& name, const std::string& san, bool expired,
                                             bool selfSigned) {
    const std::string key = dir_ / (name + ".key"), cert = dir_ / (name + ".pem"), csr = dir_ / (name + ".csr");
    const std::string ext = dir_.write(name + ".ext", "subjectAltName = " + san + "\n");
    if (selfSigned) {
      openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "30", "-subj",
               "/CN=" + name, "-addext", "subjectAltName = " + san});
      return {key, cert};
    }
    openssl({"req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr, "-subj", "/CN=" + name,
             "-addext", "subjectAltName = " + san});
    if (expired) {
      openssl({"ca", "-batch", "-config", dir_ / "ca.cnf", "-cert", dir_ / "ca.pem", "-keyfile", dir_ / "ca.key", "-in",
               csr, "-out", cert, "-startdate", "20200101000000Z", "-enddate", "20200201000000Z", "-notext"});
    } else {
      openssl({"x509", "-req", "-in", csr, "-CA", dir_ / "ca.pem", "-CAkey", dir_ / "ca.key", "-CAcreateserial", "-out",
               cert, "-days", "30", "-extfile", ext});
    }
    return {key, cert};
  }
  std::string ca() const { return dir_ / "ca.pem"; }

 private:
  static void openssl(std::vector<std::string> args) {
    args.insert(args.begin(), "openssl");
    const auto r = kel::test::run_process(args);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  }
  const TempDir& dir_;
};

// A TLS server on 127.0.0.1 answering every GET with "secure".
class TlsServer {
 public:
  TlsServer(const std::string& cert, const std::string& key) : server_(cert.c_str(), key.c_str()) {
    server_.Get(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~TlsServer() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }
  bool valid() { return server_.is_valid(); }

 private:
  httplib::SSLServer server_;
  int port_ = 0;
  std::thread thread_;
};

struct TlsCase {
  const char* what;
  const char* san;
  bool expired;
  bool selfSigned;
  bool withCaFile;
  const char* error;  // part of the request's error; empty: the request succeeds
};
const TlsCase kTlsCases[] = {
    {"a certificate from the CA", "IP:127.0.0.1", false, false, true, ""},
    {"a wrong name", "DNS:elsewhere.example", false, false, true, "certificate subject name"},
    {"an expired certificate", "IP:127.0.0.1", true, false, true, "certificate has expired"},
    {"a self-signed certificate without the CA file", "IP:127.0.0.1", false, true, false, "self-signed certificate"},
};

TEST(Https, TheCaFileDecidesWhichServersAreTrusted) {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  TempDir dir{"tls"};
  Certificates certs(dir);
  auto& queue = engine::WebRequestQueue::instance();
  int n = 0;
  for (const TlsCase& c : kTlsCases) {
    const auto [key, cert] = certs.server("server" + std::to_string(++n), c.san, c.expired, c.selfSigned);
    TlsServer server(cert, key);
    ASSERT_TRUE(server.valid()) << c.what;
    queue.set_ca_file(c.withCaFile ? certs.ca() : "");
    auto request = engine::WebRequest::Get(server.url() + "AssetsVersion.json");
    request->SendWebRequest();
    ASSERT_TRUE(kel::test::step_until(rt, [&] { return request->isDone(); })) << c.what;
    if (*c.error == '\0') {
      EXPECT_FALSE(request->isNetworkError()) << c.what << ": " << request->error();
      EXPECT_EQ(request->text(), "secure") << c.what;
      // The blocking client of the version check trusts the same file.
      EXPECT_TRUE(K4Engine::AssetsVersionManager::JudgeFileExist(server.url())) << c.what;
    } else {
      EXPECT_TRUE(request->isNetworkError()) << c.what;
      EXPECT_NE(request->error().find(c.error), std::string::npos) << c.what << ": " << request->error();
      EXPECT_FALSE(K4Engine::AssetsVersionManager::JudgeFileExist(server.url())) << c.what;
    }
  }
  queue.set_ca_file("");
}

}  // namespace
