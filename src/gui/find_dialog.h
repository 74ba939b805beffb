#pragma once

#include <QDialog>

#include "core/outputs/finder.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kelvane {

// The find window: a search text, "FIND ALL", OK (then "Next") and Cancel.
// Every rule is FindWindowLogic's; the window shows it and forwards gestures.
class FindDialog : public QDialog {
  Q_OBJECT

 public:
  // Opens 500 twips right of and below `main_window` (twips, outer geometry).
  FindDialog(Finder& finder, const TwipRect& main_window, QWidget* parent = nullptr);

  // Showing selects the search text (after the dialog has settled its focus).
  void setVisible(bool visible) override;

 protected:
  // Every way of closing ends here.
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OkClicked();

  FindWindowLogic logic_;
  QLineEdit* search_text_ = nullptr;
  QCheckBox* find_all_box_ = nullptr;
  QPushButton* ok_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  bool closed_ = false;
};

}  // namespace kelvane
