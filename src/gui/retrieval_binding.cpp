/*
 * Connects the retrieval queue, the preview state and the downloaded-files helper to the main
 * window: shell commands, list selections, keys on the files list, the thumbnail and the large
 * preview window. The constructor does the wiring in three steps and then installs an FTP password
 * asker. After that, work runs only through these handlers and signal connections.
 */
#include "gui/retrieval_binding.h"

#include <QComboBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QTableView>
#include <QVBoxLayout>

#include "core/shell/shell_controller.h"
#include "engine/engine.h"
#include "gui/image_view.h"
#include "gui/large_preview_window.h"
#include "gui/list_selection_sync.h"
#include "gui/main_window.h"

namespace kelvane {

RetrievalBinding::RetrievalBinding(MainWindow& window, Engine& engine)
    : window_(window),
      shell_(engine.shell),
      workspace_(engine.workspace),
      preview_(engine.preview),
      queue_(engine.queue),
      files_(shell_.RunningOperations(), shell_.Status(), workspace_, shell_.Prompts(),
             shell_.Opener(), preview_) {
  BindCommands();
  BindLists();
  BindThumbnail();
  // A login row whose password neither the crawl nor ~/.netrc knows: a password box.
  workspace_.ftp_credentials.SetAsker([this](const QString& user_at_host) -> std::optional<QString> {
    bool accepted = false;
    const QString password = QInputDialog::getText(
        &window_, QStringLiteral("Kelvane!"), QStringLiteral("Password for ") + user_at_host,
        QLineEdit::Password, QString(), &accepted);
    if (!accepted) return std::nullopt;
    return password;
  });
}

void RetrievalBinding::BindCommands() {
  Commands& commands = shell_.Command();
  commands.SetHandler(Commands::Operation::RetrieveSelected,
                      [this] { queue_.RetrieveSelected(); });
  commands.SetHandler(Commands::Operation::RetrieveManually, [this] { queue_.RetrieveManually(); });
  commands.SetHandler(Commands::Operation::RetryFailed, [this] { queue_.RetryFailed(); });
  // The queue's state enables or disables parts of the window through these signals: Retry Failed,
  // the elements list and the address box.
  connect(&queue_, &RetrievalQueue::HasFailedChanged, &window_, &MainWindow::SetFailedToRetry);
  commands.SetHandler(Commands::Operation::DeleteFile, [this] { files_.DeleteCommand(); });
  commands.SetHandler(Commands::Operation::LargePreview,
                      [this] { preview_.LargePreviewCommand(); });
  connect(&preview_, &PreviewState::ShowLargeRequested, this, &RetrievalBinding::ShowLarge);
  connect(&queue_, &RetrievalQueue::ElementsListEnabledChanged, window_.ElementsView(),
          &QWidget::setEnabled);
  connect(&queue_, &RetrievalQueue::AddressBoxEnabledChanged, window_.AddressBox(),
          &QWidget::setEnabled);
}

void RetrievalBinding::BindLists() {
  ListSelectionSync::Attach(*window_.ElementsView(), workspace_.elements_list);
  QListView* files = window_.FilesView();
  ListSelectionSync::Attach(*files, workspace_.files_list);
  // The clicked index is dropped; the files helper works from the list's current row, which
  // ListSelectionSync keeps.
  connect(files, &QListView::clicked, this, [this] { files_.RowClicked(); });
  connect(files, &QListView::doubleClicked, this, [this] { files_.RowDoubleClicked(); });
  connect(&workspace_.files_list, &RowList::CurrentRowChanged, this,
          [this] { files_.CurrentRowMoved(); });
  // The filter sees key presses on the files view before the view handles them.
  files->installEventFilter(this);
}

bool RetrievalBinding::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_.FilesView() || event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  // Delete and Backspace both send the helper's Delete key and are consumed, so the view does
  // nothing more with them.
  if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
    files_.KeyDown(DownloadedFiles::Key::Delete);
    return true;
  }
  return false;  // the view moves its current row, and the preview follows
}

void RetrievalBinding::BindThumbnail() {
  // The thumbnail fills the frame's picture holder.
  auto* holder = window_.findChild<QLabel*>(QStringLiteral("preview_picture"));
  // The image view is a child of the label it replaces and fills it through a layout with no
  // margins.
  thumbnail_ = new ImageView(holder);
  thumbnail_->setObjectName(QStringLiteral("preview_picture_view"));
  thumbnail_->SetStretchToFit(true);
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(thumbnail_);
  connect(thumbnail_, &ImageView::Clicked, &preview_, &PreviewState::ThumbnailClicked);
  connect(&preview_, &PreviewState::Changed, this, &RetrievalBinding::ShowThumbnail);
  // MenusChanged fires for any menu change, so the last seen setting is kept and the preview is
  // toggled only when preview_on has actually flipped.
  preview_on_seen_ = shell_.Settings().preview_on;
  connect(&shell_, &ShellController::MenusChanged, this, [this] {
    if (shell_.Settings().preview_on == preview_on_seen_) return;
    preview_on_seen_ = shell_.Settings().preview_on;
    preview_.PreviewToggled();
  });
  // The first paint comes from the preview state as it is now, before any Changed signal.
  ShowThumbnail();
}

void RetrievalBinding::ShowThumbnail() {
  // The back colour is the active highlight when the preview asks for the title-bar colour, and
  // the window colour otherwise.
  const bool title_bar = preview_.ThumbnailBackColor() == PreviewState::kTitleBarColour;
  const QPalette& colours = thumbnail_->palette();
  thumbnail_->SetBackColor(title_bar ? colours.color(QPalette::Active, QPalette::Highlight)
                                     : colours.color(QPalette::Window));
  // The file is set again only when its name differs, so a colour-only change does not reload the
  // same picture.
  if (thumbnail_->FileName() != preview_.ThumbnailFile()) {
    thumbnail_->SetFileName(preview_.ThumbnailFile());
  }
}

void RetrievalBinding::ShowLarge() {
  // The large window is created once, on first request, with the main window as parent, then shown
  // and raised again on later requests. Registering it means CloseToolWindows closes it too.
  if (large_ == nullptr) {
    large_ = new LargePreviewWindow(preview_, &window_);
    window_.RegisterToolWindow(large_);
  }
  large_->show();
  large_->raise();
}

}  // namespace kelvane
