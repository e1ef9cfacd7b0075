// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/look.h"

#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QSvgRenderer>

// The pictures are compiled into this library; a static library needs them
// registered by hand.
int qInitResources_furba();

namespace furba::qt {

// The static local runs the registration once, on the first call. Call this before opening any
// ":/" path, as RenderSvg and SvgPicture's constructor do.
static void EnsureResources() {
  static const int once = qInitResources_furba();
  (void)once;
}

QFont SystemFont() {
  QFont f(QStringLiteral("DejaVu Sans"));
  // The size is in pixels, not points, so text keeps its height in the fixed pixel layouts
  // whatever the screen's DPI.
  f.setPixelSize(13);
  f.setBold(true);
  return f;
}

QFont SansSerif11(bool bold) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(11);
  f.setBold(bold);
  return f;
}

static QPixmap RenderSvg(const QString& resource, QSize size, qreal dpr) {
  EnsureResources();
  QSvgRenderer renderer(resource);
  // The image is measured in device pixels: 16 x 16 at a ratio of 1.5 gives 24 x 24.
  QImage image((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised memory, which would show wherever the drawing leaves gaps.
  image.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is moved from.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p);
  }
  QPixmap pm = QPixmap::fromImage(std::move(image));
  // With the ratio set, a 32-pixel pixmap at 2 counts as 16 wide; without it, it would be drawn at
  // twice its size.
  pm.setDevicePixelRatio(dpr);
  return pm;
}

SvgPicture::SvgPicture(const QString& resource, bool stretch, QWidget* parent)
    : QWidget(parent), resource_(resource), stretch_(stretch) {
  EnsureResources();
  // Read here, so that pictureSize() can already be used to place the widget before its first
  // paint.
  natural_ = QSvgRenderer(resource).defaultSize();
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SvgPicture::paintEvent(QPaintEvent*) {
  const qreal dpr = devicePixelRatioF();
  const QSize want = stretch_ ? size() : natural_;
  // A new ratio, or a new size of a stretched picture, renders anew. Sizes are compared rounded:
  // 289 wide at 1.5 becomes 434 pixels, which is 289.33 back and still matches 289.
  if (cache_.isNull() || cache_.devicePixelRatio() != dpr || cache_.deviceIndependentSize().toSize() != want)
    cache_ = RenderSvg(resource_, want, dpr);
  QPainter p(this);
  p.drawPixmap(0, 0, cache_);
}

QIcon AppIcon() {
  QIcon icon;
  for (int s : {16, 24, 32, 48, 64, 128}) icon.addPixmap(RenderSvg(QStringLiteral(":/icon.svg"), {s, s}, 1));
  return icon;
}

QIcon DocumentIcon() {
  QIcon icon;
  for (qreal dpr : {1.0, 2.0}) {
    icon.addPixmap(RenderSvg(QStringLiteral(":/document.svg"), {16, 16}, dpr), QIcon::Normal);
    icon.addPixmap(RenderSvg(QStringLiteral(":/document-disabled.svg"), {16, 16}, dpr), QIcon::Disabled);
  }
  return icon;
}

QLabel* MakeLabel(QWidget* parent, QRect place, const QFont& font, Qt::Alignment align, QColor text, QColor background,
                  bool wrap) {
  auto* l = new QLabel(parent);
  l->setGeometry(place);
  l->setFixedSize(place.size());
  l->setFont(font);
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(align);
  l->setWordWrap(wrap);
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, text);
  // An invalid colour leaves the fill off, so whatever lies beneath the label shows through.
  if (background.isValid()) {
    pal.setColor(QPalette::Window, background);
    l->setAutoFillBackground(true);
  }
  l->setPalette(pal);
  return l;
}

BevelFrame::BevelFrame(QWidget* parent, QRect place, bool outerRaised, bool hasInner, bool innerRaised)
    : QWidget(parent), outerRaised_(outerRaised), hasInner_(hasInner), innerRaised_(innerRaised) {
  setGeometry(place);
}

void BevelFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor light = palette().color(QPalette::Light);
  const QColor dark = palette().color(QPalette::Dark);
  // The bottom and right lines come second, so their colour takes the two corners shared with the
  // left and top lines.
  auto rim = [&](QRect r, bool raised) {
    p.setPen(raised ? light : dark);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(raised ? dark : light);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  };
  const QRect r = rect();
  rim(r, outerRaised_);
  // One pixel in on each side: a 100 x 50 frame gets a 98 x 48 inner rim.
  if (hasInner_) rim(r.adjusted(1, 1, -1, -1), innerRaised_);
}

void MenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
  // The cast gives null for an option of another type, hence the test of item below.
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (element == CE_MenuItem && item && item->checkType != QStyleOptionMenuItem::NotCheckable && !item->checked) {
    // Drawn as an item without a mark; its text stays in the column of the
    // checked ones.
    QStyleOptionMenuItem unmarked(*item);
    unmarked.checkType = QStyleOptionMenuItem::NotCheckable;
    QProxyStyle::drawControl(element, &unmarked, painter, widget);
    return;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

}  // namespace furba::qt

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace furba::qt {
void CentreOnScreen(QWidget* window) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // Centres within the area left free by panels: 640 x 480 in 1920 x 1040 at the origin goes to
  // (640, 280). The window needs its final size first.
  window->move(
      QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(), screen->availableGeometry()).topLeft());
}
}  // namespace furba::qt
