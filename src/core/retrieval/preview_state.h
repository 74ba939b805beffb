#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>

#include "core/run/twips.h"

namespace kelvane {

struct UserSettings;
class SettingsStore;

// What the two image views show: the thumbnail of the main window and the
// large preview window. The views only display this.
class PreviewState : public QObject {
  Q_OBJECT

 public:
  // The thumbnail's background while preview is on: the active title bar's
  // system colour; while it is off the window's own background, so that no
  // black box stands where no preview is wanted.
  static constexpr quint32 kTitleBarColour = 0x80000002u;
  static constexpr quint32 kWindowColour = 0x8000000Fu;
  // The large window's least size, twips.
  static constexpr double kLargeSmallestWidth = 1800;
  static constexpr double kLargeSmallestHeight = 1350;

  PreviewState(const UserSettings& settings, SettingsStore& store, QObject* parent = nullptr);

  QString ThumbnailFile() const { return thumbnail_file_; }
  quint32 ThumbnailBackColor() const;
  QString LargeFile() const { return large_file_; }
  // Whether the large preview window is open.
  bool LargeOpen() const { return large_open_; }
  QString LargeCaption() const { return large_caption_; }

  // A retrieval stored `path`: the thumbnail shows it whether or not preview
  // is on, the large window while it is open.
  void ShowRetrieved(const QString& path);
  // A click in the downloaded-files list on `name`, stored at `path`.
  void ShowListed(const QString& name, const QString& path);
  // The downloaded-files list has no file to show (its rows were deleted):
  // both views empty.
  void ClearViews();

  // The preview toggle has changed the flag: turning it off empties the
  // thumbnail, turning it on shows the last image again.
  void PreviewToggled();
  // The large window fits the image to itself (never enlarging it) unless
  // the user asked for its own size (1:1), where the window scrolls.
  bool LargeFits() const { return large_fits_; }
  void ToggleLargeScale();
  // Thumbnail click and the Large Image Preview command: ask for the large
  // window when preview is on.
  void ThumbnailClicked();
  void LargePreviewCommand();

  // The large window's load: the geometry to open with, in twips. Its size
  // follows the image (see LargeWindowSize), or without one the stored size;
  // it opens where it was last closed, or centred on the screen.
  TwipRect LargeLoaded(double screen_width, double screen_height, QSizeF image = QSizeF());
  // The large window's outer size for an image of `image` on a screen of
  // `screen`, all in twips: the image's own size, shrunk with its proportions
  // to at most 80 % of the screen each way, and never smaller than a window
  // whose caption stays readable. Without an image (empty size): empty.
  static QSizeF LargeWindowSize(QSizeF image, QSizeF screen);
  // Where the view goes inside a window of this outer size.
  static TwipRect LargeImageRect(double outer_width, double outer_height);
  // The large window's close, with its geometry in the normal state.
  void LargeClosed(const TwipRect& normal_geometry);

 signals:
  void Changed();
  void ShowLargeRequested();

 private:
  void SetLargeFile(const QString& path);

  const UserSettings& settings_;
  SettingsStore& store_;
  QString thumbnail_file_;
  QString hidden_file_;  // the thumbnail's file while preview is off
  bool large_fits_ = true;
  bool large_open_ = false;
  QString large_file_;
  QString large_caption_;
};

}  // namespace kelvane
