// A web server whose certificate no trusted authority vouches for: refused
// with its reason, trusted through the file of extra certificates, through
// the fingerprint question, and asked about again once its certificate changed.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTemporaryDir>

#include "core/run/settings_keys.h"
#include "core/run/trusted_fingerprints.h"
#include "platform/retrieval/retrieval_rig.h"
#include "platform/tls_trust.h"
#include "support/http_test_server.h"
#include "support/memory_settings_store.h"
#include "support/test_certificates.h"

namespace kelvane {
namespace {

using testing::HttpTestServer;
using testing::RetrievalRig;

QString Fingerprint(const HttpTestServer& server) {
  return QString::fromLatin1(
      server.Certificates().value(0).digest(QCryptographicHash::Sha256).toHex());
}

TEST(CertificateTrustRetrieval, RefusedThenTrustedByFileByAnswerAndAskedAgainWhenChanged) {
  QTemporaryDir dir;
  QString error;
  const auto made = testing::MakeTestCertificates(dir.path(), "IP:127.0.0.1", &error);
  ASSERT_TRUE(made) << error.toStdString();
  HttpTestServer server;
  ASSERT_TRUE(server.StartTlsWith(made->cert, made->key, &error)) << error.toStdString();
  server.WriteFile("a.bin", "over tls");

  testing::MemorySettingsStore store;
  QString extra_file;
  TlsTrust trust([&extra_file] { return extra_file; });
  trust.SetFingerprintStore(
      [&store] { return store.Read(kKeyTrustedCertificates, kDefaultTrustedCertificates); },
      [&store](const QString& trusted) { store.Write(kKeyTrustedCertificates, trusted); });
  RetrievalRig rig;
  rig.trust = &trust;
  const QString address = server.Url("/a.bin").toString();

  // Nobody to ask (kelvane-cli): refused, with the reason.
  const testing::EndedItem refused = rig.RetrieveOne(address);
  EXPECT_EQ(refused.outcome, Outcome::Failed);
  EXPECT_TRUE(refused.cause.contains("certificate")) << refused.cause.toStdString();
  EXPECT_TRUE(rig.prompter.AskedBoxes().isEmpty());

  extra_file = made->authority;
  EXPECT_EQ(rig.RetrieveOne(address).outcome, Outcome::Done);
  extra_file.clear();

  // The window asks; No refuses, Yes trusts and keeps the host's fingerprint.
  trust.SetAsker([&rig](const QString& question) {
    return rig.prompter.Message(question, Prompter::Buttons::YesNo, "Kelvane!") ==
           Prompter::Answer::Yes;
  });
  const QString question = "Trust this certificate for 127.0.0.1? (SHA-256 fingerprint " +
                           FingerprintText(Fingerprint(server)) + ")";
  rig.prompter.QueueAnswer(Prompter::Answer::No);
  EXPECT_EQ(rig.RetrieveOne(address).outcome, Outcome::Failed);
  rig.prompter.QueueAnswer(Prompter::Answer::Yes);
  EXPECT_EQ(rig.RetrieveOne(address).outcome, Outcome::Done);
  EXPECT_EQ(rig.prompter.AskedTexts(), (QStringList{question, question}));
  EXPECT_EQ(store.Read(kKeyTrustedCertificates, ""), "127.0.0.1 " + Fingerprint(server));
  // Kept: a later run trusts it without asking.
  TlsTrust later;
  later.SetFingerprintStore(
      [&store] { return store.Read(kKeyTrustedCertificates, kDefaultTrustedCertificates); },
      [&store](const QString& trusted) { store.Write(kKeyTrustedCertificates, trusted); });
  RetrievalRig again;
  again.trust = &later;
  later.SetAsker([&again](const QString& question) {
    return again.prompter.Message(question, Prompter::Buttons::YesNo, "Kelvane!") ==
           Prompter::Answer::Yes;
  });
  EXPECT_EQ(again.RetrieveOne(address).outcome, Outcome::Done);
  EXPECT_TRUE(again.prompter.AskedBoxes().isEmpty());

  // The same host with another certificate is asked about again.
  HttpTestServer changed;
  ASSERT_TRUE(changed.StartTls(&error)) << error.toStdString();
  changed.WriteFile("b.bin", "changed");
  again.prompter.QueueAnswer(Prompter::Answer::No);
  EXPECT_EQ(again.RetrieveOne(changed.Url("/b.bin").toString()).outcome, Outcome::Failed);
  ASSERT_EQ(again.prompter.AskedTexts().size(), 1);
  EXPECT_TRUE(again.prompter.AskedTexts().last().contains(FingerprintText(Fingerprint(changed))));
  EXPECT_EQ(store.Read(kKeyTrustedCertificates, ""), "127.0.0.1 " + Fingerprint(server));
}

}  // namespace
}  // namespace kelvane
