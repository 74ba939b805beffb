#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "core/run/twips.h"

namespace kelvane {

// What the shell needs of the main window and the desktop: geometry in twips,
// the tray icon and the small windows that start-up and shutdown show or close.
class WindowHost {
 public:
  virtual ~WindowHost() = default;

  // The window's outer geometry; while minimised or maximised, the geometry
  // it has in the normal state.
  virtual TwipRect OuterGeometry() const = 0;
  virtual void SetOuterGeometry(const TwipRect& geometry) = 0;
  // The geometry the window has now, maximised or not: the panes fill it.
  virtual TwipRect PresentGeometry() const { return OuterGeometry(); }
  virtual WindowShowState ShowState() const = 0;
  // Back to the normal state, and shown if hidden.
  virtual void ShowNormal() = 0;
  virtual void ShowMaximized() {}
  // Shown, not minimised, raised above other windows and given the focus.
  virtual void BringToFront() { ShowNormal(); }
  virtual void HideWindow() = 0;
  // Closes the window as the user would, once the current event has returned.
  virtual void CloseLater() {}
  virtual double ScreenWidth() const = 0;
  virtual double ScreenHeight() const = 0;
  // The part of the window's screen that panels and docks leave free.
  virtual TwipRect AvailableArea() const { return TwipRect{0, 0, ScreenWidth(), ScreenHeight()}; }
  // The free part of every screen, and where the pointer is: a first start
  // opens the window on the screen the user works on.
  virtual QList<TwipRect> ScreenAreas() const { return {AvailableArea()}; }
  virtual TwipPoint PointerPosition() const {
    const TwipRect area = AvailableArea();
    return TwipPoint{area.left + area.width / 2, area.top + area.height / 2};
  }
  // How much wider and taller the frame the window manager draws makes the window.
  virtual TwipRect FrameMargins() const { return TwipRect{}; }
  // The height the address box needs for its font and style.
  virtual double AddressBoxHeight() const { return 315; }
  // The status bar's top in the window's client coordinates.
  virtual double StatusBarTop() const = 0;
  virtual void SetCaption(const QString& caption) = 0;

  virtual bool TrayAvailable() const = 0;
  virtual void SetTrayVisible(bool visible) = 0;
  virtual void SetTrayToolTip(const QString& tip) = 0;

  virtual QString ListFontName() const = 0;
  virtual double ListFontSize() const = 0;
  virtual void SetListFont(const QString& name, double point_size) = 0;
  virtual void ShowAddress(const QString& address) = 0;
  virtual bool BrowserBusy() const = 0;

  // The splash window, modal for one second.
  virtual void ShowSplash() = 0;
  virtual void ShowQuickHelp() = 0;  // modal
  // The large preview and the find window, whose closing writes their settings.
  virtual void CloseToolWindows() = 0;
  // The setup, About and quick help windows.
  virtual void CloseSecondaryWindows() = 0;
};

}  // namespace kelvane
