#pragma once

namespace kelvane {

class Engine;
class MainWindow;
class HarvestBinding;
class ShellController;

// The page harvest over the main window: the engine's address box, connect
// step and elements list bound to the window's widgets, and the recent
// addresses kept between runs.
class HarvestWindowBinding {
 public:
  HarvestWindowBinding(MainWindow& window, Engine& engine);
  ~HarvestWindowBinding();
  HarvestWindowBinding(const HarvestWindowBinding&) = delete;
  HarvestWindowBinding& operator=(const HarvestWindowBinding&) = delete;

  HarvestBinding* binding;  // owned by the window

 private:
  ShellController& shell_;
};

}  // namespace kelvane
