/*
 * Checks that an Engine built over in-memory settings reads the connections-per-server value
 * afresh for each operation it starts. For each face an engine is built with an override count.
 * Every step then writes a setting, opens an address that fails at once, runs a size check over
 * one row and retrieves two selected local files, checking the connection count each of these
 * took. The fixture holds the parts an engine face needs, declared before the shell controller and
 * setup state that take them.
 */
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <vector>

#include "core/harvest/headless_browser.h"
#include "core/lists/row_list.h"
#include "core/run/settings_keys.h"
#include "core/setup/setup_state.h"
#include "core/shell/shell_controller.h"
#include "support/memory_settings_store.h"
#include "support/operation_run.h"
#include "support/qt_gtest_print.h"
#include "support/quiet_shell_parts.h"
#include "support/scripted_prompter.h"
#include "support/wait_for.h"

namespace kelvane::testing {
namespace {

// An engine as a face builds it, over a settings store in memory.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    user_settings_.view = ViewMode::ElementsOnly;
  }

  // Two local files, both selected in the elements list, and a destination
  // of their own.
  void SelectTwoFiles(Engine& engine) {
    // Static, so each call gets a new destination (dest1, dest2, and so on) and one step's
    // retrieved files never meet an earlier step's.
    static int batch = 0;
    const QString dest = dir_.filePath(QStringLiteral("dest%1").arg(++batch));
    ASSERT_TRUE(QDir().mkpath(dest));
    user_settings_.destination = dest + u'/';
    RowList& rows = engine.workspace.elements_list;
    rows.Clear();
    for (const char* name : {"a.gif", "b.gif"}) {
      QFile file(dir_.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("GIF89a");
      file.close();
      rows.Append("file://" + file.fileName());
      rows.SetSelected(rows.Count() - 1, true);
    }
  }

  QTemporaryDir dir_;
  Operations operations_;
  UserSettings user_settings_;
  CurrentPage current_page_;
  MemorySettingsStore store_;
  ScriptedPrompter prompter_;
  NoGuard guard_;
  NoOpener opener_;
  // Members are built in declaration order, so shell_ must stay below the members it is given.
  ShellController shell_{operations_, user_settings_, current_page_, store_, prompter_, guard_,
                         opener_};
  HeadlessBrowser browser_;
  NoTypeIcons icons_;
  SetupStateOwner setup_state_{operations_, QString()};
};

// The window reads "Connections per server" anew for each crawl, size check
// and batch (Setup may have changed it meanwhile); kelvane-cli's override
// holds for all of them.
TEST_F(EngineTest, EachOperationTakesTheConnectionsAsTheyStandWhenItStarts) {
  struct Step {
    const char* setting;
    int expected;
  };
  struct Face {
    int override_count;
    std::vector<Step> steps;
  };
  // With override 0 each step's setting is taken as it stands (2, 5, 1); with override 3 the
  // settings 5 and 1 both give 3.
  const Face faces[] = {{0, {{"2", 2}, {"5", 5}, {"1", 1}}}, {3, {{"5", 3}, {"1", 3}}}};
  // Nothing listens on port 1 of the loopback: the crawl fails at once.
  const QString no_site = QStringLiteral("ftp://127.0.0.1:1/");
  for (const Face& face : faces) {
    Engine engine(EngineFace{shell_, browser_, icons_, setup_state_, face.override_count});
    for (const Step& step : face.steps) {
      SCOPED_TRACE(QStringLiteral("override %1, setting %2")
                       .arg(face.override_count)
                       .arg(step.setting)
                       .toStdString());
      store_.Set(QString(kKeyConnections), QString::fromLatin1(step.setting));
      EXPECT_EQ(engine.Connections(), step.expected);

      current_page_.address = no_site;
      std::optional<OperationResult> opened;
      // Single-shot, so this step's lambda, which refers to this step's own opened, is dropped
      // after one result and never fires in a later step.
      QObject::connect(
          &engine.connector.Opening(), &AddressOpen::Finished, &engine.connector,
          [&opened](const OperationResult& result) { opened = result; },
          Qt::SingleShotConnection);
      ASSERT_TRUE(engine.connector.OpenAddress());
      testing::WaitFor([&] { return opened.has_value(); }, "the open");
      EXPECT_TRUE(opened && opened->IsFailed());
      EXPECT_EQ(engine.crawler.Connections(), step.expected);

      engine.workspace.elements_list.Clear();
      engine.workspace.elements_list.Append("mailto:someone@example.org");
      RunToEnd(engine.sizes, "the size check");
      EXPECT_EQ(engine.ftp_sessions.LimitPerServer(), step.expected);

      SelectTwoFiles(engine);
      // Emptied first, so the count of 2 after the batch counts this batch's files alone.
      engine.workspace.files_list.Clear();
      ASSERT_TRUE(engine.queue.RetrieveSelected());
      EXPECT_EQ(engine.parallel.Connections(), step.expected);  // one connection included
      WaitFor([&engine] { return !engine.queue.Running(); }, "the batch of two files");
      EXPECT_EQ(engine.workspace.files_list.Count(), 2);
    }
  }
}

}  // namespace
}  // namespace kelvane::testing
