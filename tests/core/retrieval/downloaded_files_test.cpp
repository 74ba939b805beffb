// The downloaded-files list: previews on a click, the desktop on a double-click,
// and the deletion walk with its questions.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/lists/downloaded_file.h"
#include "core/lists/workspace.h"
#include "core/retrieval/downloaded_files.h"
#include "core/retrieval/preview_state.h"
#include "core/run/operations.h"
#include "core/run/shell_opener.h"
#include "core/run/status_model.h"
#include "core/run/user_settings.h"
#include "support/memory_settings_store.h"
#include "support/scripted_prompter.h"

namespace kelvane {
namespace {

using Answer = Prompter::Answer;
using testing::MemorySettingsStore;
using testing::ScriptedPrompter;

class RecordingOpener : public ShellOpener {
 public:
  bool Open(const QString& target) override {
    opened.append(target);
    return QFile::exists(target);
  }
  QStringList opened;
};

// Four files a.gif to d.gif retrieved into a fresh directory and listed.
class DownloadedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    user_settings_.destination = dir_.path() + u'/';
    for (const char* name : {"a.gif", "b.gif", "c.gif", "d.gif"}) {
      QFile file(user_settings_.destination + name);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      AddDownloadedFile(workspace_.files_list,
                        DownloadedFile{name, user_settings_.destination + name});
    }
    status_.SetHeaderText(StatusModel::Header::Files, "  Files Downloaded (4)");
    preview_.ShowRetrieved(user_settings_.destination + "d.gif");
  }

  void Select(std::initializer_list<int> rows) {
    for (int row : rows) workspace_.files_list.SetSelected(row, true);
  }
  QStringList Rows() const {
    QStringList rows;
    for (int i = 0; i < workspace_.files_list.Count(); ++i) rows << workspace_.files_list.Text(i);
    return rows;
  }
  bool Exists(const QString& name) const {
    return QFile::exists(user_settings_.destination + name);
  }

  QTemporaryDir dir_;
  Operations operations_;
  UserSettings user_settings_;
  StatusModel status_;
  Workspace workspace_;
  ScriptedPrompter prompter_;
  RecordingOpener opener_;
  MemorySettingsStore store_;
  PreviewState preview_{user_settings_, store_};
  DownloadedFiles files_{operations_, status_, workspace_, prompter_, opener_, preview_};
};

TEST_F(DownloadedFilesTest, SeveralSelectedAskOnceAndYesDeletesThemAll) {
  Select({0, 2, 3});
  prompter_.QueueAnswer(Answer::Yes);
  files_.KeyDown(DownloadedFiles::Key::Delete);
  EXPECT_EQ(prompter_.AskedTexts(), QStringList{"Delete all selected files?"});
  EXPECT_EQ(Rows(), QStringList{"b.gif"});
  EXPECT_FALSE(Exists("a.gif") || Exists("c.gif") || Exists("d.gif"));
  EXPECT_TRUE(Exists("b.gif"));
  EXPECT_EQ(status_.HeaderText(StatusModel::Header::Files), "  Files Downloaded (1)");
  EXPECT_EQ(preview_.ThumbnailFile(), "");
}

TEST_F(DownloadedFilesTest, SeveralSelectedNoOrCancelKeepEverythingAndThePreview) {
  for (Answer answer : {Answer::No, Answer::Cancel}) {
    preview_.ShowRetrieved(user_settings_.destination + "d.gif");
    Select({1, 2});
    prompter_.QueueAnswer(answer);
    files_.KeyDown(DownloadedFiles::Key::Delete);
    EXPECT_EQ(Rows().size(), 4);
    EXPECT_TRUE(Exists("b.gif") && Exists("c.gif"));
    EXPECT_EQ(preview_.ThumbnailFile(), user_settings_.destination + "d.gif");
  }
}

// After a deletion the views show the current row's file; a file kept (No)
// keeps the picture shown, whatever the rows that went.
TEST_F(DownloadedFilesTest, AfterADeletionThePreviewFollowsTheCurrentRow) {
  const QString d = user_settings_.destination;
  workspace_.files_list.SetCurrentRow(1);
  files_.CurrentRowMoved();
  ASSERT_EQ(preview_.ThumbnailFile(), d + "b.gif");

  Select({1});
  prompter_.QueueAnswer(Answer::No);
  files_.DeleteCommand();
  EXPECT_EQ(preview_.ThumbnailFile(), d + "b.gif");

  prompter_.QueueAnswer(Answer::Yes);
  files_.DeleteCommand();
  ASSERT_EQ(Rows(), (QStringList{"a.gif", "c.gif", "d.gif"}));
  EXPECT_EQ(preview_.ThumbnailFile(), "");  // the current row went with its file

  workspace_.files_list.SetCurrentRow(2);
  files_.CurrentRowMoved();
  Select({0});
  prompter_.QueueAnswer(Answer::Yes);
  files_.DeleteCommand();
  EXPECT_EQ(Rows(), (QStringList{"c.gif", "d.gif"}));
  EXPECT_EQ(preview_.ThumbnailFile(), d + "d.gif");  // still current, one row up
}

TEST_F(DownloadedFilesTest, OneSelectedIsNamedInTheQuestion) {
  struct Case {
    Answer answer;
    bool deleted;
  };
  for (const Case& c : {Case{Answer::Cancel, false}, Case{Answer::No, false},
                        Case{Answer::Yes, true}}) {
    workspace_.files_list.DeselectAll();
    Select({1});
    prompter_.QueueAnswer(c.answer);
    files_.DeleteCommand();
    EXPECT_EQ(prompter_.AskedTexts().last(), "Delete b.gif ?");
    EXPECT_EQ(!Exists("b.gif"), c.deleted);
    EXPECT_EQ(!Rows().contains("b.gif"), c.deleted);
  }
  EXPECT_EQ(Rows(), (QStringList{"a.gif", "c.gif", "d.gif"}));
}

TEST_F(DownloadedFilesTest, AFileThatCannotGoIsReportedAndTheWalkGoesOn) {
  // A non-empty directory of that name resists deletion even for root.
  ASSERT_TRUE(QFile::remove(user_settings_.destination + "b.gif"));
  ASSERT_TRUE(QDir().mkpath(user_settings_.destination + "b.gif/inside"));
  ASSERT_TRUE(QFile::remove(user_settings_.destination + "c.gif"));  // gone outside the program
  Select({0, 1, 2, 3});
  prompter_.QueueAnswer(Answer::Yes);
  files_.KeyDown(DownloadedFiles::Key::Delete);
  EXPECT_EQ(prompter_.AskedTexts(),
            (QStringList{"Delete all selected files?", "Unable to delete file: b.gif"}));
  EXPECT_EQ(Rows(), QStringList{"b.gif"});
  EXPECT_FALSE(Exists("a.gif") || Exists("d.gif"));
}

TEST_F(DownloadedFilesTest, DeletionWorksRightAfterAStop) {
  operations_.RequestStop();
  Select({0});
  prompter_.QueueAnswer(Answer::Yes);
  files_.DeleteCommand();
  EXPECT_FALSE(Exists("a.gif"));
}

TEST_F(DownloadedFilesTest, OtherKeysAndMovesLeaveTheFilesAloneAndThePreviewFollows) {
  Select({0});
  files_.KeyDown(DownloadedFiles::Key::Other);
  EXPECT_EQ(preview_.ThumbnailFile(), user_settings_.destination + "d.gif");
  EXPECT_TRUE(prompter_.AskedTexts().isEmpty());
  EXPECT_EQ(Rows().size(), 4);

  preview_.LargeLoaded(19200, 14400);
  for (int row : {2, 3, 0}) {
    workspace_.files_list.SetCurrentRow(row);
    files_.CurrentRowMoved();
    EXPECT_EQ(preview_.ThumbnailFile(), user_settings_.destination + Rows().at(row));
    EXPECT_EQ(preview_.LargeFile(), preview_.ThumbnailFile());
    EXPECT_EQ(preview_.LargeCaption(), "Preview (" + Rows().at(row) + ")");
  }
}

TEST_F(DownloadedFilesTest, ClickPreviewsTheFileAndKeepsAFailure) {
  files_.RowClicked();  // no current row
  EXPECT_EQ(preview_.ThumbnailFile(), user_settings_.destination + "d.gif");

  preview_.LargeLoaded(1000, 1000);  // the large preview opens
  workspace_.files_list.SetCurrentRow(1);
  status_.SetFailure("ERROR : 550 No such file");
  files_.RowClicked();
  EXPECT_EQ(preview_.ThumbnailFile(), user_settings_.destination + "b.gif");
  EXPECT_EQ(preview_.LargeFile(), user_settings_.destination + "b.gif");
  EXPECT_EQ(preview_.LargeCaption(), "Preview (b.gif)");
  EXPECT_EQ(status_.Status(1), "ERROR : 550 No such file");

  status_.SetStatus(1, "Cancelled");
  files_.RowClicked();
  EXPECT_EQ(status_.Status(1), "Done");
}

// A row remembers where its file was stored: after the destination changed,
// the row still means that file, never one of the same name in the new place.
TEST_F(DownloadedFilesTest, RowsMeanTheFileWhereItWasStoredWhateverTheDestinationNow) {
  const QString first_place = user_settings_.destination;
  QTemporaryDir other;
  user_settings_.destination = other.path() + u'/';
  QFile same_name(user_settings_.destination + "c.gif");
  ASSERT_TRUE(same_name.open(QIODevice::WriteOnly));
  same_name.close();

  workspace_.files_list.SetCurrentRow(2);
  files_.RowDoubleClicked();
  EXPECT_EQ(opener_.opened, QStringList{first_place + "c.gif"});

  Select({2});
  prompter_.QueueAnswer(Answer::Yes);
  files_.DeleteCommand();
  EXPECT_FALSE(QFile::exists(first_place + "c.gif"));
  EXPECT_TRUE(QFile::exists(user_settings_.destination + "c.gif"));
  EXPECT_EQ(status_.HeaderText(StatusModel::Header::Files), "  Files Downloaded (3)");
}

}  // namespace
}  // namespace kelvane
