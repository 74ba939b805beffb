/*
 * Fixture that runs the built kelvane-cli with its settings folder and home in fresh temporary
 * directories. It also supplies dest_ and work_ for downloads and input files. Run goes through
 * RunCli and flags an exit code of -1. StartCli starts a process the test itself drives.
 */
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "support/cli_run.h"

namespace kelvane::testing {

// Runs the built kelvane-cli with the user's settings and program folder moved
// into temporary directories.
class KelvaneCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config_.isValid() && home_.isValid() && dest_.isValid() && work_.isValid());
    ASSERT_TRUE(QFile::exists(CliBinary())) << CliBinary().toStdString();
  }

  void StartCli(QProcess& process, const QStringList& arguments) {
    process.setProcessEnvironment(CliEnvironment(config_.path(), home_.path()));
    process.start(CliBinary(), arguments);
    ASSERT_TRUE(process.waitForStarted());
  }

  CliResult Run(const QStringList& arguments) {
    CliResult result = RunCli(arguments, config_.path(), home_.path());
    EXPECT_NE(result.exit_code, -1) << arguments.join(' ').toStdString();
    return result;
  }

  QString WritePage(const QByteArray& bytes) {
    const QString path = work_.filePath("page.html");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  // Empty lines are dropped, so trailing newlines don't count as lines.
  static QStringList Lines(const QString& text) { return text.split('\n', Qt::SkipEmptyParts); }

  QTemporaryDir config_;
  QTemporaryDir home_;
  QTemporaryDir dest_;
  QTemporaryDir work_;
};

}  // namespace kelvane::testing
