// SPDX-License-Identifier: GPL-3.0-or-later
// The one line written when no window can be opened, from what Qt said while
// it tried (its messages as Qt 6.4 words them).
#include <gtest/gtest.h>

#include "qt/startup.h"

namespace furba::qt {
namespace {

// Gives NoWindowText lists of messages and compares the one line it makes of them, which pins down
// which message wins when several were said. A missing module outweighs the X11 failures that
// follow it, while a Wayland module that was found but did not start gives way to the X11 line
// once xcb has failed too.
TEST(NoWindowTextTest, NamesTheWindowSystemAndItsPackage) {
  const QString noX11 = QString::fromUtf8(kNoDisplayText);
  const QString lead = QStringLiteral("Фурба: окно игры не открыть - ");
  const QString noModule = QStringLiteral("Could not find the Qt platform plugin \"%1\" in \"\"");
  // Said of a module that is present but did not start. For eglfs the line just names it; for xcb
  // and wayland the expected line is about the display instead.
  const QString noScreen = QStringLiteral(
      "Could not load the Qt platform plugin \"%1\" in \"\" even though it was found.");
  struct Case {
    const char* what;
    QStringList said;
    QString line;
  } cases[] = {
      {"no DISPLAY", {"could not connect to display ", noScreen.arg("xcb")}, noX11},
      {"nothing to go by", {}, noX11},
      {"the Wayland module missing",
       {noModule.arg("wayland")},
       lead + "нет модуля Qt для графической системы «wayland»: поставьте пакет qt6-wayland."},
      {"the Wayland module missing, X11 tried after it",
       {noModule.arg("wayland-egl"), "could not connect to display ", noScreen.arg("xcb")},
       lead + "нет модуля Qt для графической системы «wayland-egl»: поставьте пакет qt6-wayland."},
      {"the VNC module missing",
       {noModule.arg("vnc")},
       lead + "нет модуля Qt для графической системы «vnc»: поставьте пакет qt6-qpa-plugins."},
      {"a name Qt has no module of", {noModule.arg("nonesuch")}, lead + "Qt не знает графической системы «nonesuch»."},
      {"no Wayland compositor",
       {"Failed to create wl_display (No such file or directory)", noScreen.arg("wayland")},
       lead + "нет доступа к графическому экрану (WAYLAND_DISPLAY)."},
      {"Wayland, then no DISPLAY either", {noScreen.arg("wayland"), noScreen.arg("xcb")}, noX11},
      {"another module that would not start",
       {noScreen.arg("eglfs")},
       lead + "графическая система «eglfs» не запустилась."},
  };
  // The row's name goes into the failure message, because every row is checked on this same line.
  for (const auto& c : cases) EXPECT_EQ(NoWindowText(c.said), c.line) << c.what;
}

}  // namespace
}  // namespace furba::qt
