/*
 * Binds a QTableView to an ElementTable and keeps the header's layout (order, widths, hidden
 * columns and sort indicator) in the settings as one base64 string under kKeyElementsColumns. The
 * constructor sets first-run defaults, overlays the stored state, and only then enables sorting.
 * Each header change restarts a 500 ms timer that saves the layout; the destructor saves a pending
 * change.
 */
#include "gui/element_table_binding.h"

#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

#include "core/lists/element_table.h"
#include "core/run/settings_keys.h"
#include "core/run/settings_store.h"

namespace kelvane {
namespace {

// Column widths of a first run, in characters of the list's font.
struct DefaultWidth {
  ElementTable::Column column;
  int characters;
};
// Multiplied by the font's average character width: at 7 pixels, Address starts 60 × 7 = 420
// pixels wide.
constexpr DefaultWidth kDefaultWidths[] = {
    {ElementTable::kAddress, 60}, {ElementTable::kName, 30},  {ElementTable::kFolder, 40},
    {ElementTable::kType, 6},     {ElementTable::kSize, 12},  {ElementTable::kHost, 20},
    {ElementTable::kModified, 20},
};

}  // namespace

ElementTableBinding::ElementTableBinding(QTableView& view, ElementTable& table,
                                         SettingsStore& store)
    : view_(view), table_(table), store_(store) {
  if (view_.model() != &table_) view_.setModel(&table_);
  QHeaderView* header = view_.horizontalHeader();
  header->setSectionsMovable(true);
  header->setSortIndicatorClearable(true);
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  SetDefaultColumns();
  RestoreColumns();
  // Enabled after the restore: enabling sorts by the indicator, now the stored one.
  view_.setSortingEnabled(true);
  save_timer_.setSingleShot(true);
  save_timer_.setInterval(500);
  connect(&save_timer_, &QTimer::timeout, this, &ElementTableBinding::SaveColumns);
  auto save_soon = [this] { save_timer_.start(); };
  connect(header, &QHeaderView::sectionMoved, this, save_soon);
  connect(header, &QHeaderView::sectionResized, this, save_soon);
  connect(header, &QHeaderView::sortIndicatorChanged, this, save_soon);
  connect(header, &QWidget::customContextMenuRequested, this,
          &ElementTableBinding::ShowHeaderMenu);
  view_.installEventFilter(this);
  FitRowHeight();
}

ElementTableBinding::~ElementTableBinding() {
  if (save_timer_.isActive()) SaveColumns();
}

void ElementTableBinding::SetDefaultColumns() {
  QHeaderView* header = view_.horizontalHeader();
  const int character = view_.fontMetrics().averageCharWidth();
  for (const DefaultWidth& width : kDefaultWidths)
    header->resizeSection(width.column, width.characters * character);
  // ShowNameAndFolder(false) shows Address and also starts the save timer, so the defaults reach
  // the settings half a second later, including after a stored state is dropped.
  header->setSortIndicator(ElementTable::kOrderFound, Qt::AscendingOrder);
  ShowNameAndFolder(false);
}

void ElementTableBinding::RestoreColumns() {
  // With no stored state, the defaults just set stay in place.
  const QString stored = store_.Read(kKeyElementsColumns, QString());
  if (stored.isEmpty()) return;
  // A state that does not fit this table (another count of columns) is dropped.
  if (!view_.horizontalHeader()->restoreState(QByteArray::fromBase64(stored.toLatin1())) ||
      view_.horizontalHeader()->count() != ElementTable::kColumnCount)
    SetDefaultColumns();
}

void ElementTableBinding::SaveColumns() {
  // Stopped so that a direct call, such as the destructor's, is not followed by a second save when
  // the timer fires.
  save_timer_.stop();
  store_.Write(kKeyElementsColumns,
               QString::fromLatin1(view_.horizontalHeader()->saveState().toBase64()));
}

void ElementTableBinding::ShowNameAndFolder(bool name_and_folder) {
  QHeaderView* header = view_.horizontalHeader();
  // Address and the Name and Folder pair are opposites: exactly one side is hidden at a time.
  header->setSectionHidden(ElementTable::kAddress, name_and_folder);
  header->setSectionHidden(ElementTable::kName, !name_and_folder);
  header->setSectionHidden(ElementTable::kFolder, !name_and_folder);
  save_timer_.start();
}

bool ElementTableBinding::NameAndFolderShown() const {
  // Since ShowNameAndFolder hides Address exactly when it shows Name and Folder, Address being
  // hidden is enough to tell which view is on.
  return view_.horizontalHeader()->isSectionHidden(ElementTable::kAddress);
}

void ElementTableBinding::ShowHeaderMenu(const QPoint& position) {
  QMenu menu(&view_);
  menu.setObjectName(QStringLiteral("elementsColumnsMenu"));
  QAction* names = menu.addAction(QStringLiteral("Name and Folder instead of Address"));
  names->setCheckable(true);
  names->setChecked(NameAndFolderShown());
  // The menu is a local object: exec blocks until it closes, and then the menu and its actions are
  // destroyed.
  connect(names, &QAction::toggled, this, &ElementTableBinding::ShowNameAndFolder);
  QAction* found = menu.addAction(QStringLiteral("Order Found"));
  connect(found, &QAction::triggered, this, [this] {
    // Sets the same indicator as the defaults; because sorting is enabled, the view re-sorts by
    // the order found.
    view_.horizontalHeader()->setSortIndicator(ElementTable::kOrderFound, Qt::AscendingOrder);
  });
  menu.exec(view_.horizontalHeader()->mapToGlobal(position));
}

void ElementTableBinding::FitRowHeight() {
  // Four pixels more than the font's line height: 16-pixel lines give 20-pixel rows.
  view_.verticalHeader()->setDefaultSectionSize(view_.fontMetrics().height() + 4);
}

bool ElementTableBinding::eventFilter(QObject* watched, QEvent* event) {
  // A font change on the view refits the row height; the event is still passed on.
  if (watched == &view_ && event->type() == QEvent::FontChange) FitRowHeight();
  return false;
}

}  // namespace kelvane
