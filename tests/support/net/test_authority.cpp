/*
 * Makes a throwaway certificate authority with OpenSSL and issues server certificates from it.
 * Keys and certificates are kept as PEM text between calls; issuing or installing parses them back
 * into OpenSSL objects that live just for that call. One builder makes both the self-signed
 * authority and the server certificates, and a failed check throws. The authority's certificate
 * also goes to a file in a temporary folder, which SSL_CERT_FILE can name for clients in this
 * process and lasts as long as the authority object.
 */
#include "tests/support/net/test_authority.h"

#include <arpa/inet.h>
#include <unistd.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace qlm_test::net {
namespace {

struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Certificate = std::unique_ptr<X509, CertificateDeleter>;
using Bio = std::unique_ptr<BIO, BioDeleter>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test authority: ") + what + " failed");
}

Key new_key() {
  Key key(EVP_EC_gen("P-256"));
  check(key != nullptr, "making a key");
  return key;
}

// The pointer leads into the BIO's own buffer, which has no promised terminator, so the bytes are
// copied by length before the BIO is freed.
std::string drain(BIO* bio) {
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(length));
}

std::string pem_of(EVP_PKEY* key) {
  Bio bio(BIO_new(BIO_s_mem()));
  check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "writing a key");
  return drain(bio.get());
}

std::string pem_of(X509* certificate) {
  Bio bio(BIO_new(BIO_s_mem()));
  check(PEM_write_bio_X509(bio.get(), certificate) == 1, "writing a certificate");
  return drain(bio.get());
}

Key read_key(const std::string& pem) {
  Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  check(key != nullptr, "reading a key");
  return key;
}

Certificate read_certificate(const std::string& pem) {
  Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  Certificate certificate(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
  check(certificate != nullptr, "reading a certificate");
  return certificate;
}

void add_extension(X509* certificate, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // Gives the extension code both certificates: \"hash\" is computed from the subject's key, while
  // \"keyid:always\" is taken from the issuer.
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  check(extension != nullptr, "making an extension");
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

// A certificate for `subject_key`, signed by `issuer_key` (and `issuer`, or itself when null).
Certificate make_certificate(EVP_PKEY* subject_key, const std::string& common_name, EVP_PKEY* issuer_key,
                             X509* issuer, bool authority, const std::vector<std::string>& names) {
  static long serial = 1;
  Certificate certificate(X509_new());
  check(certificate != nullptr, "making a certificate");
  X509_set_version(certificate.get(), 2);
  // The process id in the upper bits keeps serials of test processes running side by side apart:
  // process 1000 starts at 1000 * 65536 + 1 = 65536001.
  ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial++ + (static_cast<long>(getpid()) << 16));
  // Starts an hour in the past, so a clock slightly behind still finds the certificate valid; it
  // ends seven days from now.
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 7 * 24 * 3600);
  // Must come before the extensions, since the subject key identifier is a hash of this key.
  X509_set_pubkey(certificate.get(), subject_key);
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(common_name.c_str()),
                             -1, -1, 0);
  // A self-signed certificate takes its own subject as issuer, so the subject has to be filled in
  // by now.
  X509_set_issuer_name(certificate.get(), issuer != nullptr ? X509_get_subject_name(issuer) : name);
  X509* signer = issuer != nullptr ? issuer : certificate.get();
  if (authority) {
    add_extension(certificate.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(certificate.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Server certificates copy this identifier into their authority key identifier, so the
    // authority needs it before it can issue.
    add_extension(certificate.get(), signer, NID_subject_key_identifier, "hash");
  } else {
    add_extension(certificate.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    add_extension(certificate.get(), signer, NID_ext_key_usage, "serverAuth");
    std::string alternatives;
    for (const std::string& entry : names) {
      unsigned char address[16];
      const bool ip = inet_pton(AF_INET, entry.c_str(), address) == 1 || inet_pton(AF_INET6, entry.c_str(), address) == 1;
      if (!alternatives.empty()) alternatives += ",";
      alternatives += (ip ? "IP:" : "DNS:") + entry;
    }
    if (!alternatives.empty()) add_extension(certificate.get(), signer, NID_subject_alt_name, alternatives);
    add_extension(certificate.get(), signer, NID_authority_key_identifier, "keyid:always");
  }
  // Comes last because the signature covers all the fields and extensions set above.
  check(X509_sign(certificate.get(), issuer_key, EVP_sha256()) > 0, "signing a certificate");
  return certificate;
}

}  // namespace

TestAuthority::TestAuthority(std::vector<std::string> server_names) {
  const Key key = new_key();
  const Certificate certificate = make_certificate(key.get(), "Quillmere test authority", key.get(), nullptr, true, {});
  certificate_pem_ = pem_of(certificate.get());
  key_pem_ = pem_of(key.get());

  // A mutable string, because mkdtemp writes the name it chose over the X's.
  std::string folder = (std::filesystem::temp_directory_path() / "quillmere-authority-XXXXXX").string();
  check(mkdtemp(folder.data()) != nullptr, "making a folder");
  folder_ = folder;
  certificate_file_ = folder_ / "authority.pem";
  std::ofstream(certificate_file_) << certificate_pem_;

  // Needs both PEM members set, as issue() reads the authority's key and certificate from them.
  server_ = issue(server_names);
}

TestAuthority::~TestAuthority() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

Issued TestAuthority::issue(const std::vector<std::string>& names) const {
  const Key authority_key = read_key(key_pem_);
  const Certificate authority = read_certificate(certificate_pem_);
  const Key key = new_key();
  const Certificate certificate =
      make_certificate(key.get(), names.empty() ? "server" : names.front(), authority_key.get(), authority.get(), false, names);
  return {.certificate_pem = pem_of(certificate.get()), .key_pem = pem_of(key.get())};
}

void TestAuthority::install(ssl_ctx_st* context, const Issued& issued) {
  const Certificate certificate = read_certificate(issued.certificate_pem);
  const Key key = read_key(issued.key_pem);
  // The context takes its own references, so the local objects may be freed on return. With the
  // certificate in first, OpenSSL refuses a key that does not belong to it.
  check(SSL_CTX_use_certificate(context, certificate.get()) == 1, "installing a certificate");
  check(SSL_CTX_use_PrivateKey(context, key.get()) == 1, "installing a key");
}

// The variable belongs to the whole process, so this affects all its threads. The old value is
// copied because setenv may invalidate getenv's pointer, and the flag tells an unset variable from
// an empty one. The authority should outlive this object, as its destructor removes the file named
// here.
TrustAuthority::TrustAuthority(const TestAuthority& authority) {
  if (const char* old = std::getenv("SSL_CERT_FILE")) {
    had_value_ = true;
    old_value_ = old;
  }
  setenv("SSL_CERT_FILE", authority.certificate_file().c_str(), 1);
}

TrustAuthority::~TrustAuthority() {
  if (had_value_) setenv("SSL_CERT_FILE", old_value_.c_str(), 1);
  else unsetenv("SSL_CERT_FILE");
}

}  // namespace qlm_test::net
