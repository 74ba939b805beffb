#pragma once

#include <QObject>
#include <QString>

namespace kelvane {

class ShellController;

// Where the menus and the toolbar lead. The operations themselves live in
// their own components; these slots are the entry points the window calls.
class Commands : public QObject {
  Q_OBJECT

 public:
  explicit Commands(ShellController& shell, QObject* parent = nullptr);

  // Routes a toolbar click by the button's name; unknown names do nothing.
  void ToolbarClicked(const QString& name);

 public slots:
  void Connect();
  void GoHistory(const QString& direction);  // "P" back, "N" forward
  void StopAction();
  void RetrieveSelected();
  void RetrieveManually();
  void OpenFile();
  void ExportList();
  void SaveEmail();
  void Find();
  void FindNext();
  void DeleteFile();
  void LargePreview();
  void Setup(bool modal);
  void Support();

 signals:
  // The setup window is the gui's to show.
  void SetupRequested(bool modal);

 private:
  ShellController& shell_;
};

}  // namespace kelvane
