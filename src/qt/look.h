// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The look shared by the windows: fonts, colours, pictures and bevels.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QProxyStyle>
#include <QString>
#include <QWidget>

class QSvgRenderer;

namespace furba::qt {

// "System" 13 px, a heavy font: DejaVu Sans Bold at the same pixel height.
QFont SystemFont();
// "MS Sans Serif" 11 px: DejaVu Sans at the same pixel height.
QFont SansSerif11(bool bold);

inline const QColor kLime{0x00, 0xFF, 0x00};
inline const QColor kBlue{0x00, 0x00, 0xFF};
inline const QColor kRed{0xFF, 0x00, 0x00};

// A picture drawn from an SVG resource at its own size (left and top aligned,
// clipped to the widget) or stretched over the widget; rendered for the
// screen's device pixel ratio, so it stays sharp on HiDPI screens.
class SvgPicture : public QWidget {
 public:
  SvgPicture(const QString& resource, bool stretch, QWidget* parent);
  QSize pictureSize() const { return natural_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString resource_;
  bool stretch_;
  QSize natural_;
  QPixmap cache_;
};

// The program's icon in the sizes a window manager asks for.
QIcon AppIcon();
// The 16 x 16 document glyph, with its greyed picture for the disabled state.
QIcon DocumentIcon();

// A fixed-size label with plain text (never read as markup).
QLabel* MakeLabel(QWidget* parent, QRect place, const QFont& font, Qt::Alignment align, QColor text,
                  QColor background /* invalid = transparent */, bool wrap = false);

// A bevelled frame: `outerRaised`/`innerRaised` give the two one-pixel rims
// (a bevel box has only the outer one).
class BevelFrame : public QWidget {
 public:
  BevelFrame(QWidget* parent, QRect place, bool outerRaised, bool hasInner, bool innerRaised);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool outerRaised_, hasInner_, innerRaised_;
};

// The style of the menus: a check item that is not checked draws no mark at
// all (no empty box), as the old menus did.
class MenuStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
};

}  // namespace furba::qt

namespace furba::qt {
// Places a window at the centre of its screen.
void CentreOnScreen(QWidget* window);
}  // namespace furba::qt
