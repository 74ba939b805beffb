/*
 * Holds the texts and numbers that the status bar, progress bar and headers show, and emits a
 * signal after each change so the window can redraw. Status texts and progress lines pass through
 * the optional shown-text function before they are kept, so Status and ProgressLine return the
 * transformed form. The failure flag belongs to panel 1: SetFailure raises it after its write, and
 * any later write to panel 1 lowers it.
 */
#include "core/run/status_model.h"

#include <algorithm>

namespace kelvane {

StatusModel::StatusModel(QObject* parent)
    : QObject(parent),
      headers_{QStringLiteral("  Enter URL"), QStringLiteral("  Elements"),
               QStringLiteral("  Files Downloaded")} {}

QString StatusModel::Status(int panel) const {
  // Only panels 1 and 2 exist; any other number reads as empty here and is ignored by SetStatus.
  if (panel < 1 || panel > 2) return QString();
  return panels_[panel - 1];
}

void StatusModel::SetStatus(int panel, const QString& given_text) {
  if (panel < 1 || panel > 2) return;
  // Cleared before the write, so SetFailure must raise the flag again after calling this.
  if (panel == 1) failure_shown_ = false;
  const QString text = shown_text_ ? shown_text_(given_text) : given_text;
  panels_[panel - 1] = text;
  emit StatusChanged(panel, text);
}

void StatusModel::SetFailure(const QString& text) {
  SetStatus(1, text);
  failure_shown_ = true;
}

QString StatusModel::HeaderText(Header header) const { return headers_[int(header)]; }

void StatusModel::SetHeaderText(Header header, const QString& text) {
  headers_[int(header)] = text;
  emit HeaderChanged(header, text);
}

void StatusModel::SetProgress(int value) {
  // With a maximum of 100, a value of 150 is kept as 100 and -5 as 0.
  progress_value_ = std::clamp(value, 0, std::max(progress_maximum_, 0));
  emit ProgressChanged();
}

void StatusModel::SetProgressMaximum(int maximum) {
  progress_maximum_ = std::max(maximum, 0);
  // Lowering the maximum pulls the value down with it: a value of 80 under a new maximum of 50
  // becomes 50.
  progress_value_ = std::min(progress_value_, progress_maximum_);
  emit ProgressChanged();
}

void StatusModel::SetProgressLine(const QString& given_line) {
  const QString line = shown_text_ ? shown_text_(given_line) : given_line;
  // Compared after transforming, so a line that transforms to the current one emits nothing.
  if (line == progress_line_) return;
  progress_line_ = line;
  emit ProgressLineChanged(line);
  // An empty line is no line: the window gives its place back.
  if (progress_line_shown_ == !line.isEmpty()) return;
  progress_line_shown_ = !line.isEmpty();
  // This signal fires only when the line changes between empty and non-empty, not on every text
  // change.
  emit ProgressLineShownChanged(progress_line_shown_);
}

void StatusModel::SetProgressVisible(bool visible) {
  progress_visible_ = visible;
  emit ProgressChanged();
}

}  // namespace kelvane
