#pragma once

#include <QObject>
#include <QPointer>

#include "core/retrieval/downloaded_files.h"
#include "gui/large_preview_window.h"

namespace kelvane {

class Engine;
class MainWindow;
class ImageView;
class PreviewState;
class RetrievalQueue;
class ShellController;
struct Workspace;

// The engine's retrieval in the main window: the Retrieve commands, the
// elements and address enabled states during a batch, the downloaded-files
// list, the thumbnail and the large preview window.
class RetrievalBinding : public QObject {
  Q_OBJECT

 public:
  RetrievalBinding(MainWindow& window, Engine& engine);

  RetrievalQueue& Queue() { return queue_; }
  PreviewState& Preview() { return preview_; }
  ImageView* Thumbnail() const { return thumbnail_; }
  LargePreviewWindow* LargeWindow() const { return large_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BindCommands();
  void BindLists();
  void BindThumbnail();
  void ShowThumbnail();
  void ShowLarge();

  MainWindow& window_;
  ShellController& shell_;
  Workspace& workspace_;
  PreviewState& preview_;
  RetrievalQueue& queue_;
  DownloadedFiles files_;
  ImageView* thumbnail_ = nullptr;
  QPointer<LargePreviewWindow> large_;
  bool preview_on_seen_ = true;
};

}  // namespace kelvane
