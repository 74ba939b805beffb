#pragma once

#include <QString>
#include <optional>

namespace kelvane::testing {

// An authority made for one test run and a server certificate it signed,
// as PEM files.
struct TestCertificates {
  QString authority;  // the authority's certificate: what a client trusts
  QString cert;       // the server's certificate
  QString key;        // the server's private key
};

// Makes them with openssl in `dir`; the server's certificate names
// `alt_name` ("IP:127.0.0.1", "DNS:other.example"). nullopt with the reason
// in `error` when openssl fails.
std::optional<TestCertificates> MakeTestCertificates(const QString& dir, const QString& alt_name,
                                                     QString* error);

}  // namespace kelvane::testing
