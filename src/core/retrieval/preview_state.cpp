/*
 * Keeps the file, caption and fit mode behind the thumbnail and the large preview, and emits
 * Changed after each change so that the views can read them again through the getters. Retrieval,
 * list clicks and the preview toggle set the thumbnail's file. The large window's file follows it
 * only while large_open_ is set, which LargeLoaded turns on and LargeClosed turns off. The large
 * window's geometry, in twips, is read from the settings store when it loads and written back when
 * it closes.
 */
#include "core/retrieval/preview_state.h"

#include <algorithm>

#include "core/retrieval/retrieval_texts.h"
#include "core/run/setting_forms.h"
#include "core/run/settings_keys.h"
#include "core/run/settings_store.h"
#include "core/run/user_settings.h"

namespace kelvane {
namespace {

// The fallback is both the store's default text and the value's starting point, so it stays unless
// ConvertNumber writes a value.
double ReadNumber(const SettingsStore& store, const QString& key, double fallback) {
  double value = fallback;
  ConvertNumber(store.Read(key, NumberText(fallback)), &value);
  return value;
}

}  // namespace

PreviewState::PreviewState(const UserSettings& settings, SettingsStore& store,
                           QObject* parent)
    : QObject(parent), settings_(settings), store_(store), large_caption_(kPreviewCaption) {}

quint32 PreviewState::ThumbnailBackColor() const {
  return settings_.preview_on ? kTitleBarColour : kWindowColour;
}

// The thumbnail takes the path even while preview is off; a closed large window is not touched and
// takes the file at its next LargeLoaded.
void PreviewState::ShowRetrieved(const QString& path) {
  thumbnail_file_ = path;
  if (large_open_) large_file_ = path;
  emit Changed();
}

// The caption names the file only while the window is open; LargeLoaded sets it back to the plain
// caption.
void PreviewState::ShowListed(const QString& name, const QString& path) {
  thumbnail_file_ = path;
  if (large_open_) {
    large_caption_ = kPreviewCaption + QStringLiteral(" (") + name + u')';
    large_file_ = thumbnail_file_;
  }
  emit Changed();
}

// hidden_file_ is cleared too, so turning preview on again cannot bring back a file whose row was
// deleted.
void PreviewState::ClearViews() {
  thumbnail_file_.clear();
  hidden_file_.clear();
  if (large_open_) large_file_.clear();
  emit Changed();
}

// Runs after the flag has changed. When preview comes back on, the hidden file returns only if the
// thumbnail is still empty, so a file retrieved meanwhile is kept.
void PreviewState::PreviewToggled() {
  if (!settings_.preview_on) {
    hidden_file_ = thumbnail_file_;
    thumbnail_file_.clear();
  } else if (thumbnail_file_.isEmpty()) {
    thumbnail_file_ = hidden_file_;
  }
  emit Changed();
}

void PreviewState::ToggleLargeScale() {
  large_fits_ = !large_fits_;
  emit Changed();
}

void PreviewState::ThumbnailClicked() {
  if (settings_.preview_on) emit ShowLargeRequested();
}

// Unlike ThumbnailClicked, this also points the large window at the thumbnail's file and emits
// Changed.
void PreviewState::LargePreviewCommand() {
  if (!settings_.preview_on) return;
  emit ShowLargeRequested();
  large_file_ = thumbnail_file_;
  emit Changed();
}

// For example, with no image on a 19200 by 14400 screen and a stored 1800 by 1350 size, the window
// opens with top 6525 and left 8700 unless a position was stored.
TwipRect PreviewState::LargeLoaded(double screen_width, double screen_height, QSizeF image) {
  large_open_ = true;
  large_caption_ = kPreviewCaption;
  large_file_ = thumbnail_file_;
  TwipRect geometry;
  const QSizeF fitted = LargeWindowSize(image, QSizeF(screen_width, screen_height));
  if (fitted.isEmpty()) {
    geometry.width =
        ReadNumber(store_, kKeyPreviewWidth, kDefaultPreviewWidth.toString().toDouble());
    geometry.height =
        ReadNumber(store_, kKeyPreviewHeight, kDefaultPreviewHeight.toString().toDouble());
  } else {
    geometry.width = fitted.width();
    geometry.height = fitted.height();
  }
  geometry.top = ReadNumber(store_, kKeyPreviewTop, screen_height / 2 - geometry.height / 2);
  geometry.left = ReadNumber(store_, kKeyPreviewLeft, screen_width / 2 - geometry.width / 2);
  emit Changed();
  return geometry;
}

// An empty size means a width or height of zero or less, so there is nothing to divide by. For
// example, 24000 by 6000 on a 19200 by 14400 screen gives a scale of min(1, 0.64, 1.92) = 0.64 and
// a window of 15362 by 3842; 600 by 400 keeps a scale of 1 and grows from 602 by 402 to the
// smallest size.
QSizeF PreviewState::LargeWindowSize(QSizeF image, QSizeF screen) {
  if (image.isEmpty()) return QSizeF();
  constexpr double kMostOfScreen = 0.8;
  const QSizeF smallest(kLargeSmallestWidth, kLargeSmallestHeight);  // 120 by 90 pixels
  const double scale = std::min({1.0, kMostOfScreen * screen.width() / image.width(),
                                 kMostOfScreen * screen.height() / image.height()});
  // The view sits one twip inside the window on each side (LargeImageRect).
  const QSizeF window = image * scale + QSizeF(2, 2);
  return window.expandedTo(smallest);
}

// The one-twip inset on each side is the 2 that LargeWindowSize adds to each dimension.
TwipRect PreviewState::LargeImageRect(double outer_width, double outer_height) {
  return TwipRect{1, 1, outer_width - 2, outer_height - 2};
}

// Changed is not emitted. The stored size is used only when LargeLoaded has no image size, while
// the stored position is always used.
void PreviewState::LargeClosed(const TwipRect& normal_geometry) {
  large_open_ = false;
  store_.Write(kKeyPreviewTop, NumberText(normal_geometry.top));
  store_.Write(kKeyPreviewLeft, NumberText(normal_geometry.left));
  store_.Write(kKeyPreviewHeight, NumberText(normal_geometry.height));
  store_.Write(kKeyPreviewWidth, NumberText(normal_geometry.width));
}

}  // namespace kelvane
