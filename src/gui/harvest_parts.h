#pragma once

namespace kelvane {

class Engine;
class FrmMain;
class HarvestBinding;
class ShellController;

// The page harvest over the main window: the engine's address box, connect
// step and elements list bound to the window's widgets, and the recent
// addresses kept between runs.
class HarvestParts {
 public:
  HarvestParts(FrmMain& window, Engine& engine);
  ~HarvestParts();
  HarvestParts(const HarvestParts&) = delete;
  HarvestParts& operator=(const HarvestParts&) = delete;

  HarvestBinding* binding;  // owned by the window

 private:
  ShellController& shell_;
};

}  // namespace kelvane
