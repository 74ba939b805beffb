#include "core/address/ftp_credentials.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

TEST(FtpCredentials, PasswordIsFoundOnlyForTheSameUserHostAndPort) {
  FtpCredentials credentials;
  credentials.Remember("Alice", "Files.Example", 2121, "s3cret");
  EXPECT_EQ(credentials.PasswordFor("Alice", "files.example", 2121), "s3cret");
  EXPECT_FALSE(credentials.PasswordFor("alice", "files.example", 2121));
  EXPECT_FALSE(credentials.PasswordFor("Alice", "files.example", 21));
  EXPECT_FALSE(credentials.PasswordFor("Alice", "other.example", 2121));
}

}  // namespace
}  // namespace kelvane
