// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/accessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>

#include "qt/look.h"

namespace furba::qt {
namespace {

// Answers Qt's requests for accessibility interfaces through a registered factory, which covers
// the application object and the SvgPicture widgets; the application's interface replaces the name
// alone.
class NamedApplication final : public QAccessibleApplication {
 public:
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return QStringLiteral("Фурба");
    return QAccessibleApplication::text(t);
  }
};

QAccessibleInterface* Interfaces(const QString& className, QObject* object) {
  if (object == qApp && className == QLatin1String("QApplication")) return new NamedApplication;
  if (auto* picture = dynamic_cast<SvgPicture*>(object)) return new QAccessibleWidget(picture, QAccessible::Graphic);
  // Null leaves the object to Qt's other factories.
  return nullptr;
}

}  // namespace

void InstallAccessibility() {
  // The static's initializer runs once, so repeated calls add no second factory.
  static const bool installed = (QAccessible::installFactory(Interfaces), true);
  (void)installed;
}

}  // namespace furba::qt
