#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>

#include "core/run/command_state.h"

namespace kelvane {

class ShellController;

// Where the menus and the toolbar lead. The operations themselves live in
// their own components; these slots are the entry points the window calls.
class Commands : public QObject {
  Q_OBJECT

 public:
  // The operations that components attach to the entry points below.
  enum class Operation {
    Connect, Previous, Next, Stop, RetrieveSelected, RetrieveManually, RetryFailed, OpenFile,
    ExportList, SaveEmail, Find, FindNext, DeleteFile, LargePreview, Count
  };

  explicit Commands(ShellController& shell, QObject* parent = nullptr);

  // Attaches the operation that an entry point runs; an entry point without one does nothing.
  void SetHandler(Operation operation, std::function<void()> handler);

  void ToolbarClicked(ToolbarButton button);

 public slots:
  void Connect();
  void GoBack();
  void GoForward();
  void StopAction();
  void RetrieveSelected();
  void RetrieveManually();
  // The items that failed in the last batch, once more.
  void RetryFailed();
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
  // Operations that must not start inside another one.
  static bool StartsWork(Operation operation);
  // Shows the wait message when another operation runs; true when it does.
  bool RefusedWhileBusy();
  void Run(Operation operation);

  ShellController& shell_;
  std::array<std::function<void()>, size_t(Operation::Count)> handlers_;
};

}  // namespace kelvane
