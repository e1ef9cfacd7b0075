// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What assistive technology (a screen reader, over AT-SPI) reads of the
// program beyond each widget's own name.

namespace furba::qt {

// The application is named «Фурба» (its title's spaced letters would be spelt
// one by one), and the pictures are images with the names their widgets
// carry. Once, right after the application object is made, before anything
// asks for them.
void InstallAccessibility();

}  // namespace furba::qt
