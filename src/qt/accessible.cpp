// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/accessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>

#include "qt/look.h"
#include "qt/mnemonic.h"

namespace furba::qt {
namespace {

// Gives Qt's accessibility layer its own descriptions of the application object, pictures, menus,
// menu items and list panes, and hides what is typed into password fields. Interfaces is the
// factory that chooses a description for an object; it returns null to leave the object to Qt.
// PopupMenu and MenuItem find each other through Qt's interface lookup, with the QAction standing
// for the item. The password half is separate: PasswordsUnread objects share a counter and a saved
// handler, and while one lives each change notice runs through Unread, which masks it if needed,
// and then PassOn.
class NamedApplication final : public QAccessibleApplication {
 public:
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return QStringLiteral("Фурба");
    return QAccessibleApplication::text(t);
  }
};

// The menu or menu bar an action lies in, if any.
QWidget* OwnerOf(const QAction* action) {
  // The first menu or bar that still lists the action wins, so an action placed in two menus is
  // reported under one of them.
  for (QObject* o : action->associatedObjects()) {
    auto* w = qobject_cast<QWidget*>(o);
    if ((qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w)) && w->actions().contains(action)) return w;
  }
  return nullptr;
}

// An item of a menu or of the menu bar, as it shows: a checkable item is a
// check box (AT-SPI knows no ticked menu item of Qt's), the name is the text
// before the tab without its underlined letter, the key after the tab (or
// the item's shortcut) is its accelerator.
class MenuItem final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  explicit MenuItem(QAction* action) : action_(action) {}

  // An item turns invalid when its action is destroyed or no longer lies in any menu or bar.
  bool isValid() const override { return action_ && OwnerOf(action_); }
  QObject* object() const override { return action_; }
  QWindow* window() const override {
    QWidget* owner = Owner();
    return owner ? owner->window()->windowHandle() : nullptr;
  }

  QAccessibleInterface* parent() const override {
    QWidget* owner = Owner();
    return owner ? QAccessible::queryAccessibleInterface(owner) : nullptr;
  }
  QAccessibleInterface* child(int index) const override {
    // The submenu is the one child an item can have, at index 0.
    if (index != 0 || !action_ || !action_->menu()) return nullptr;
    return QAccessible::queryAccessibleInterface(action_->menu());
  }
  int childCount() const override { return action_ && action_->menu() ? 1 : 0; }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && action_ && action_->menu() && child->object() == action_->menu() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QAccessibleInterface* menu = child(0);
    return menu && menu->rect().contains(x, y) ? menu : nullptr;
  }

  QString text(QAccessible::Text t) const override {
    if (!action_) return {};
    const QString shown = action_->text();
    // The text "&Open\tCtrl+O" has its tab at 5: the name is made from "&Open", the accelerator is
    // "Ctrl+O". Without a tab, tab is -1 and the whole text makes the name.
    const qsizetype tab = shown.indexOf(QLatin1Char('\t'));
    switch (t) {
      case QAccessible::Name:
        return WithoutMnemonic(tab < 0 ? shown : shown.left(tab));
      case QAccessible::Accelerator:
        if (tab >= 0) return shown.mid(tab + 1);
        return action_->shortcut().toString(QKeySequence::NativeText);
      default:
        return {};
    }
  }
  // Ignored: the texts follow the action alone.
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    QWidget* owner = Owner();
    // At most one of the two casts succeeds. The geometry is in the owner's coordinates, so it is
    // moved to the screen's, which accessibility rectangles use; an item without geometry gives an
    // empty rectangle.
    QRect r;
    if (auto* menu = qobject_cast<QMenu*>(owner)) r = menu->actionGeometry(action_);
    if (auto* bar = qobject_cast<QMenuBar*>(owner)) r = bar->actionGeometry(action_);
    if (!owner || r.isNull()) return {};
    return {owner->mapToGlobal(r.topLeft()), r.size()};
  }

  QAccessible::Role role() const override {
    if (!action_) return QAccessible::NoRole;
    if (action_->isSeparator()) return QAccessible::Separator;
    return action_->isCheckable() ? QAccessible::CheckBox : QAccessible::MenuItem;
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    QWidget* owner = Owner();
    // Without an action or owner the rest cannot be asked, so the state says only that the item is
    // invalid.
    if (!action_ || !owner) {
      s.invalid = true;
      return s;
    }
    if (!owner->isVisible() || !action_->isVisible()) s.invisible = true;
    if (action_->isSeparator() || !action_->isEnabled()) {
      s.disabled = true;
    } else {
      s.focusable = true;
    }
    // Items are not widgets and never hold Qt's keyboard focus; the owner's highlighted item is
    // reported as focused instead.
    if (auto* menu = qobject_cast<QMenu*>(owner); menu && menu->activeAction() == action_) s.focused = true;
    if (auto* bar = qobject_cast<QMenuBar*>(owner); bar && bar->activeAction() == action_) s.focused = true;
    if (owner->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, owner)) s.hotTracked = true;
    if (action_->menu()) s.hasPopup = true;
    s.checkable = action_->isCheckable();
    s.checked = action_->isChecked();
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    // The cast to the action base comes before the conversion to void*: the two bases lie at
    // different addresses, and a plain this would point to the wrong one.
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override {
    if (!action_ || !action_->isEnabled() || action_->isSeparator()) return {};
    if (action_->menu()) return {showMenuAction()};
    if (action_->isCheckable()) return {toggleAction()};
    return {pressAction()};
  }
  void doAction(const QString& name) override {
    // This test also turns away a destroyed or disabled action and a separator, so action_ is not
    // null below, and menu() is not null once the name is the show-menu one.
    if (!actionNames().contains(name)) return;
    if (name != showMenuAction()) {
      action_->trigger();
      return;
    }
    QMenu* menu = action_->menu();
    // Asking again while the submenu is open closes it. Otherwise the item is made the active one
    // in its bar or parent menu.
    if (menu->isVisible()) {
      menu->hide();
    } else if (auto* bar = qobject_cast<QMenuBar*>(Owner())) {
      bar->setActiveAction(action_);
    } else if (auto* parentMenu = qobject_cast<QMenu*>(Owner())) {
      parentMenu->setActiveAction(action_);
    }
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    if (!actionNames().contains(name)) return {};
    const QString key = text(QAccessible::Accelerator);
    return key.isEmpty() ? QStringList() : QStringList{key};
  }

 private:
  QWidget* Owner() const { return action_ ? OwnerOf(action_) : nullptr; }
  // Becomes null by itself when the action is destroyed, which can happen while this interface
  // still exists; hence the tests in the methods.
  QPointer<QAction> action_;
};

// A menu whose items are told apart by their actions, whatever their roles
// (Qt's own knows an item only as a menu item, and would lose a check box).
class PopupMenu final : public QAccessibleWidget {
 public:
  explicit PopupMenu(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

  int childCount() const override { return static_cast<int>(menu()->actions().size()); }
  QAccessibleInterface* child(int index) const override {
    // Separators count as children too, so an index here is the position in the menu's action
    // list, as in indexOfChild.
    const QList<QAction*> actions = menu()->actions();
    if (index < 0 || index >= actions.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(actions.at(index));
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    // An object that is no action casts to null, which is not in the list, and gives -1.
    return static_cast<int>(menu()->actions().indexOf(qobject_cast<QAction*>(child->object())));
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QAction* a = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
    return a && !a->isSeparator() ? QAccessible::queryAccessibleInterface(a) : nullptr;
  }
  QAccessibleInterface* parent() const override {
    // A submenu's parent is the item that opens it, the reverse of MenuItem::child. A menu that
    // hangs on no item keeps the parent Qt finds.
    if (QAction* a = menu()->menuAction(); a && OwnerOf(a)) return QAccessible::queryAccessibleInterface(a);
    return QAccessibleWidget::parent();
  }
  QString text(QAccessible::Text t) const override {
    QString own = QAccessibleWidget::text(t);
    // A name set on the widget itself goes before the menu's title.
    if (!own.isEmpty() || t != QAccessible::Name) return own;
    return WithoutMnemonic(menu()->title());
  }

 private:
  QMenu* menu() const { return static_cast<QMenu*>(object()); }
};

// A list's pane: a split pane (the one kind of container AT-SPI knows of
// Qt's that Orca does not search) named as the list it holds.
class Pane final : public QAccessibleWidget {
 public:
  explicit Pane(ListPane* pane) : QAccessibleWidget(pane, QAccessible::Splitter) {}
  QString text(QAccessible::Text t) const override {
    QString own = QAccessibleWidget::text(t);
    // The list's name is borrowed only when the pane has no name of its own and holds exactly one
    // child.
    if (!own.isEmpty() || t != QAccessible::Name || childCount() != 1) return own;
    return child(0)->text(QAccessible::Name);
  }
};

// Qt asks with the object's own class name first, then with those of its base classes. Qt owns the
// interface returned.
QAccessibleInterface* Interfaces(const QString& className, QObject* object) {
  if (object == qApp && className == QLatin1String("QApplication")) return new NamedApplication;
  if (auto* picture = dynamic_cast<SvgPicture*>(object)) return new QAccessibleWidget(picture, QAccessible::Graphic);
  // An action outside menus and menu bars gets no MenuItem.
  if (auto* action = qobject_cast<QAction*>(object); action && className == QLatin1String("QAction") && OwnerOf(action))
    return new MenuItem(action);
  if (auto* pane = qobject_cast<ListPane*>(object); pane && className == QLatin1String("furba::qt::ListPane"))
    return new Pane(pane);
  if (auto* menu = qobject_cast<QMenu*>(object); menu && className == QLatin1String("QMenu"))
    return new PopupMenu(menu);
  return nullptr;
}

// ---- password fields ----

int passwordsUnread = 0;
// The handler that was installed before Unread; null means there was none and Qt delivered the
// notices itself.
QAccessible::UpdateHandler passedOn = nullptr;

bool IsPassword(QObject* object) {
  auto* edit = qobject_cast<QLineEdit*>(object);
  // Every echo mode but Normal counts as a password, also one that shows nothing at all.
  return edit && edit->echoMode() != QLineEdit::Normal;
}

void Unread(QAccessibleEvent* event);

// Hands a notice on as Qt would have without this program's own handler.
void PassOn(QAccessibleEvent* event) {
  if (passedOn) {
    passedOn(event);
    return;
  }
  // With no earlier handler, Qt's own delivery runs only while none is installed. Unread is
  // therefore taken out for this one call; left in, it would be called again by
  // updateAccessibility without end.
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(Unread);
}

// The length stays that of the real text, so positions in the notices still fit.
QString Bullets(qsizetype n) { return QString(n, QChar(0x25CF)); }

void Unread(QAccessibleEvent* event) {
  QObject* object = event->object();
  if (!IsPassword(object)) {
    PassOn(event);
    return;
  }
  switch (event->type()) {
    case QAccessible::TextInserted: {
      const auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
      QAccessibleTextInsertEvent masked(object, e->changePosition(), Bullets(e->textInserted().size()));
      PassOn(&masked);
      return;
    }
    case QAccessible::TextRemoved: {
      const auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
      QAccessibleTextRemoveEvent masked(object, e->changePosition(), Bullets(e->textRemoved().size()));
      PassOn(&masked);
      return;
    }
    case QAccessible::TextUpdated: {
      const auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
      // Replacing two characters at position 4 by three is told as two bullets removed and three
      // inserted at position 4.
      QAccessibleTextUpdateEvent masked(object, e->changePosition(), Bullets(e->textRemoved().size()),
                                        Bullets(e->textInserted().size()));
      PassOn(&masked);
      return;
    }
    case QAccessible::ValueChanged: {
      const auto* e = static_cast<QAccessibleValueChangeEvent*>(event);
      QAccessibleValueChangeEvent masked(object, Bullets(e->value().toString().size()));
      PassOn(&masked);
      return;
    }
    // Other kinds of notice go on unchanged.
    default:
      PassOn(event);
      return;
  }
}

}  // namespace

void InstallAccessibility() {
  // The static's initialiser runs once, so further calls do not install the factory again.
  static const bool installed = (QAccessible::installFactory(Interfaces), true);
  (void)installed;
}

PasswordsUnread::PasswordsUnread() {
  // Only the step from 0 to 1 installs. A nested object doing so would save Unread itself as
  // passedOn, and PassOn would then call Unread for ever.
  if (passwordsUnread++ == 0) passedOn = QAccessible::installUpdateHandler(Unread);
}

PasswordsUnread::~PasswordsUnread() {
  // The last object to go puts the earlier handler back, whatever order they end in; a null one
  // returns delivery to Qt.
  if (--passwordsUnread == 0) {
    QAccessible::installUpdateHandler(passedOn);
    passedOn = nullptr;
  }
}

}  // namespace furba::qt
