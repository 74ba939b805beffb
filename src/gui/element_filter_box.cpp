/*
 * Puts a line edit on the elements header and keeps it placed by watching the header's resizes.
 * Its text reaches the table's filter 200 ms after the last key, or at once on Enter. After each
 * change, the count header is refreshed whenever a filter is or was on. An invalid filter turns
 * the text red and shows the error as the tooltip.
 */
#include "gui/element_filter_box.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>

#include "core/lists/element_list.h"
#include "core/lists/element_table.h"
#include "gui/twip_units.h"

namespace kelvane {
namespace {

// The header's right end is the progress bar's (2655 twips wide, 200 from the
// edge); the box stops short of it.
constexpr double kRightReserve = 2655 + 200 + 120;
// In pixels: the box is at most 260 wide, and never wider than a third of the header.
constexpr int kWidestBox = 260;

}  // namespace

ElementFilterBox::ElementFilterBox(QLabel& header, ElementTable& table, ElementList& elements,
                                   QWidget& window)
    : QObject(&header),
      header_(header),
      table_(table),
      elements_(elements),
      edit_(new QLineEdit(&header)) {
  edit_->setObjectName(QStringLiteral("elements_filter"));
  edit_->setPlaceholderText(QStringLiteral("Filter: text, *.jpg or /regex/  (Ctrl+Shift+F)"));
  edit_->setClearButtonEnabled(true);
  // The header's white-on-grey is not for typing in.
  const QPalette plain = QApplication::palette(edit_);
  // Each listed role takes the application's colour for a line edit, so the header's colours do
  // not reach the box.
  QPalette colours = edit_->palette();
  for (const auto role : {QPalette::Text, QPalette::Base, QPalette::Window, QPalette::WindowText,
                          QPalette::PlaceholderText, QPalette::Highlight,
                          QPalette::HighlightedText})
    colours.setColor(role, plain.color(role));
  edit_->setPalette(colours);
  QFont font = edit_->font();
  font.setBold(false);
  edit_->setFont(font);
  auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+F")), &window);
  connect(shortcut, &QShortcut::activated, edit_, [this] {
    edit_->setFocus(Qt::ShortcutFocusReason);
    edit_->selectAll();
  });
  // A million rows are filtered in a blink, but not at every key typed.
  typing_pause_.setSingleShot(true);
  typing_pause_.setInterval(200);
  connect(&typing_pause_, &QTimer::timeout, this, &ElementFilterBox::ApplyNow);
  // Each keystroke restarts the single-shot timer, so the filter runs once, 200 ms after the last
  // key.
  connect(edit_, &QLineEdit::textChanged, &typing_pause_, qOverload<>(&QTimer::start));
  connect(edit_, &QLineEdit::returnPressed, this, &ElementFilterBox::ApplyNow);
  // Rows found while a filter is on are counted as they come.
  connect(&table_, &ElementTable::ShownCountChanged, this, [this] {
    // Only while filtered; otherwise this signal leaves the header alone.
    if (table_.Filtered()) elements_.UpdateCountHeader();
  });
  header_.installEventFilter(this);
  Place();
}

void ElementFilterBox::ApplyNow() {
  typing_pause_.stop();
  const bool was_filtered = table_.Filtered();
  table_.SetFilter(edit_->text());
  // Also refreshed when a filter was on and has just been cleared, so the header stops showing a
  // filtered count.
  if (was_filtered || table_.Filtered()) elements_.UpdateCountHeader();
  ShowValidity();
}

void ElementFilterBox::ShowValidity() {
  const bool valid = table_.Filter().IsValid();
  edit_->setToolTip(valid ? QString() : table_.Filter().Error());
  QPalette colours = edit_->palette();
  colours.setColor(QPalette::Text,
                   valid ? QApplication::palette(edit_).color(QPalette::Text) : QColor(Qt::red));
  edit_->setPalette(colours);
}

void ElementFilterBox::Place() {
  // For example, an 800-pixel header puts the box's right edge ToPixels(2975) in from its end, and
  // the width becomes min(260, 266) = 260.
  const int right = header_.width() - ToPixels(kRightReserve);
  const int width = qMin(kWidestBox, header_.width() / 3);
  // Inset one pixel at the top and bottom, and never less than one pixel high.
  edit_->setGeometry(right - width, 1, width, qMax(header_.height() - 2, 1));
}

bool ElementFilterBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &header_ && event->type() == QEvent::Resize) Place();
  // Returning false lets the header handle its own resize as usual.
  return false;
}

}  // namespace kelvane
