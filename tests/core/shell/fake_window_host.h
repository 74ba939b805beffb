/*
 * Implements WindowHost in memory for shell tests. Geometry, show state, tray, caption and font
 * are kept in public fields, which tests set beforehand and read afterwards. Each call that would
 * change the screen appends a short word to log, in call order. ShowNormal and ShowQuickHelp call
 * back into the ShellController during the call, as a real window would, so the shell must be able
 * to handle that reentry. The fake holds the shell by reference, so the shell must outlive it.
 */
#pragma once

#include <QStringList>

#include "core/shell/shell_controller.h"
#include "core/shell/window_host.h"

namespace kelvane::testing {

// A window as the shell sees it, with no pixels: it keeps the geometry and
// state it is given and logs what the shell asks of it.
class FakeWindowHost : public WindowHost {
 public:
  // Only a reference is kept; the ShellController must outlive this fake.
  explicit FakeWindowHost(ShellController& shell) : shell_(shell) {}

  TwipRect OuterGeometry() const override { return geometry; }
  // Every call is appended, repeats included, so tests can count moves as well as read the final
  // geometry.
  void SetOuterGeometry(const TwipRect& g) override {
    geometry = g;
    set_geometries.append(g);
  }
  // While maximised, the window shows maximized_geometry, while OuterGeometry still reports the
  // normal geometry.
  TwipRect PresentGeometry() const override {
    return state == WindowShowState::Maximized ? maximized_geometry : geometry;
  }
  WindowShowState ShowState() const override { return state; }
  void ShowMaximized() override {
    log.append("maximized");
    state = WindowShowState::Maximized;
  }
  // Restoring also unhides and runs a layout pass before returning, so the pass happens inside
  // this call.
  void ShowNormal() override {
    log.append("normal");
    state = WindowShowState::Normal;
    hidden = false;
    shell_.LayoutPass();  // the resize that restoring causes
  }
  void BringToFront() override { log.append("front"); }
  void CloseLater() override { log.append("close later"); }
  void HideWindow() override {
    log.append("hide");
    hidden = true;
  }
  // A fixed screen of 19200 by 10800, matching the default available area below.
  double ScreenWidth() const override { return 19200; }
  double ScreenHeight() const override { return 10800; }
  TwipRect AvailableArea() const override { return available; }
  TwipRect FrameMargins() const override { return frame; }
  // Follows the current height: the default 3000-high window puts the status bar at 2000.
  double StatusBarTop() const override { return geometry.height - 1000; }
  void SetCaption(const QString& text) override {
    log.append("caption");
    caption = text;
  }
  bool TrayAvailable() const override { return tray_available; }
  void SetTrayVisible(bool visible) override { tray_visible = visible; }
  void SetTrayToolTip(const QString& tip) override { tray_tip = tip; }
  QString ListFontName() const override { return font_name; }
  double ListFontSize() const override { return font_size; }
  void SetListFont(const QString& name, double size) override {
    font_name = name;
    font_size = size;
  }
  void ShowAddress(const QString& address) override { shown_address = address; }
  bool BrowserBusy() const override { return browser_busy; }
  void ShowSplash() override { log.append("splash"); }
  // The help reports itself loaded at once, inside this call.
  void ShowQuickHelp() override {
    log.append("quickhelp");
    shell_.QuickHelpLoaded();
  }
  void CloseToolWindows() override { log.append("close tools"); }
  void CloseSecondaryWindows() override { log.append("close secondary"); }

  // The default window is smaller than the layout minimum, so a layout pass will grow it.
  TwipRect geometry{0, 0, 3000, 3000};
  // A maximised window fills the width and leaves 300 of the screen height free.
  TwipRect maximized_geometry{0, 0, 19200, 10500};
  TwipRect available{0, 0, 19200, 10800};
  // No frame margins unless a test sets them.
  TwipRect frame;
  QList<TwipRect> set_geometries;
  WindowShowState state = WindowShowState::Normal;
  bool hidden = false;
  bool tray_available = true;
  bool tray_visible = true;
  QString tray_tip;
  QString caption;
  QString font_name = "Sans";
  double font_size = 9;
  QString shown_address;
  bool browser_busy = false;
  QStringList log;

 private:
  ShellController& shell_;
};

}  // namespace kelvane::testing
