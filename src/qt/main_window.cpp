// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <new>

#include "qt/guard.h"
#include "qt/list_view.h"
#include "qt/look.h"
#include "qt/mnemonic.h"
#include "qt/text.h"

namespace furba::qt {

// The name a screen reader says: the title's spaced letters would be spelt.
static const QString kSpokenName = QStringLiteral("Фурба");

MainWindow::MainWindow(TForm1& form, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      form_(form) {
  setWindowTitle(FromCp1251(TForm1::kCaption));
  setAccessibleName(kSpokenName);
  setWindowIcon(AppIcon());
  setFont(SystemFont());
  BuildClient();
  BuildMenu();
  // The client area keeps its size and the window follows it and the menu bar.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // The player moved the focus: the model follows. Focus moves made by a
    // handler's boxes or by Refresh itself are not the player's.
    if (depth_ > 0 || refreshing_) return;
    const Focus f = FocusOf(now);
    if (f != Focus::None) form_.ActiveControl = f;
  });
  Refresh();
  adjustSize();
  CentreOnScreen(this);
}

// The widgets going away move the focus: that is no longer the player's.
MainWindow::~MainWindow() { disconnect(focusWatch_); }

namespace {

// A component's model with its name, which its widget takes.
template <class Model>
struct Named {
  const Model& model;
  QString name;
};
template <class Model>
Named(const Model&, QString) -> Named<Model>;

}  // namespace

void MainWindow::BuildClient() {
  client_ = new QWidget(this);
  client_->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client_);

  // Pictures and labels in creation order, which is their drawing order; the
  // lists, the edit box and the button lie above them. Each widget is made from
  // its model and named after it: FURBA_MODEL(Label1) gives both.
#define FURBA_MODEL(member) (Named{form_.member, QStringLiteral(#member)})
  auto picture = [this](Named<TImage> model, const char* res, QPoint at) {
    auto* p = new SvgPicture(QString::fromLatin1(res), false, client_);
    p->setObjectName(model.name);
    p->setGeometry(QRect(at, p->pictureSize()));
    images_.push_back({&model.model, p});
    return p;
  };
  const QFont sys = SystemFont();
  const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignTop;
  auto label = [&](Named<TLabel> model, QRect r, Qt::Alignment a, QColor text, QColor back) {
    QLabel* l = MakeLabel(client_, r, sys, a, text, back);
    l->setObjectName(model.name);
    labels_.push_back({&model.model, l});
  };
  picture(FURBA_MODEL(Image1), ":/background.svg", {0, 0})->resize(kClientWidth, kClientHeight);  // unscaled, clipped
  picture(FURBA_MODEL(Image2), ":/scroll.svg", {16, 80})->resize(289, 345);
  image(1)->setAccessibleName(QStringLiteral("Сова на ветке"));
  image(2)->setAccessibleName(QStringLiteral("Свиток"));
  label(FURBA_MODEL(Label1), {224, 8, 305, 25}, centre, Qt::black, kLime);
  label(FURBA_MODEL(Label2), {32, 392, 241, 16}, centre, Qt::black, Qt::white);
  label(FURBA_MODEL(Label3), {360, 352, 241, 16}, centre, Qt::black, Qt::white);
  picture(FURBA_MODEL(Image3), ":/clock.svg", {232, 40})->setAccessibleName(QStringLiteral("Будильник"));
  label(FURBA_MODEL(Label4), {252, 104, 44, 17}, Qt::AlignLeft | Qt::AlignTop, kRed, {});
  label(FURBA_MODEL(Label5), {16, 384, 313, 41}, centre, Qt::white, {});
  label(FURBA_MODEL(Label6), {248, 80, 44, 16}, centre, Qt::black, {});
#undef FURBA_MODEL

  listUser_ = new ListBoxView(form_.ListUser, 16, client_);
  listUser_->setGeometry(360, 88, 249, 265);
  listUser_->setAccessibleName(QStringLiteral("Ваши слова"));
  edit1_ = new QLineEdit(client_);
  edit1_->setAccessibleName(QStringLiteral("Ваше слово"));
  edit1_->setGeometry(360, 64, 249, 24);
  edit1_->setMaxLength(static_cast<int>(kMaxWord));
  listProg_ = new ListBoxView(form_.ListProg, 16, client_);
  listProg_->setGeometry(24, 104, 249, 289);
  bitBtn1_ = new QPushButton(client_);
  bitBtn1_->setGeometry(344, 392, 281, 33);
  bitBtn1_->setIcon(DocumentIcon());
  bitBtn1_->setAutoDefault(false);
  setTabOrder(listUser_, edit1_);
  setTabOrder(edit1_, listProg_);
  setTabOrder(listProg_, bitBtn1_);

  connect(edit1_, &QLineEdit::textEdited, this, [this] { PushEdit1(); });
  connect(listUser_, &ListBoxView::chosen, this,
          [this](int row) { Run(FURBA_HANDLER(ListUserClick), [&] { form_.ListUser.itemIndex = row; }); });
  connect(listProg_, &ListBoxView::chosen, this,
          [this](int row) { Run(FURBA_HANDLER(ListProgClick), [&] { form_.ListProg.itemIndex = row; }); });
  connect(bitBtn1_, &QPushButton::clicked, this, [this] {
    if (!RefusedTyped()) Run(FURBA_HANDLER(BitBtn1Click));
  });
}

QLabel* MainWindow::label(int n) const {
  for (const auto& b : labels_)
    if (b.widget->objectName() == QStringLiteral("Label%1").arg(n)) return b.widget;
  return nullptr;
}

SvgPicture* MainWindow::image(int n) const {
  for (const auto& b : images_)
    if (b.widget->objectName() == QStringLiteral("Image%1").arg(n)) return b.widget;
  return nullptr;
}

QMenu* MainWindow::AddMenu(QMenu* parent, TMenuItem& item) {
  QMenu* m = parent ? parent->addMenu(FromCp1251(item.caption)) : menuBar()->addMenu(FromCp1251(item.caption));
  m->setFont(SystemFont());
  m->setStyle(menuStyle_);
  menuItems_.push_back({&item, m->menuAction(), m, parent ? static_cast<QWidget*>(parent) : menuBar(), false});
  return m;
}

QAction* MainWindow::AddItem(QMenu* menu, TMenuItem& item, Handler<void> click, bool checkable) {
  QAction* a = menu ? menu->addAction(FromCp1251(item.caption)) : menuBar()->addAction(FromCp1251(item.caption));
  if (!item.shortcut.empty()) a->setShortcut(QKeySequence(FromCp1251(item.shortcut)));
  a->setCheckable(checkable);
  TMenuItem* model = &item;
  connect(a, &QAction::triggered, this, [this, a, click, model] {
    // The check mark is the model's: undo Qt's own toggle before the handler.
    if (a->isCheckable()) a->setChecked(model->checked);
    if (model == &form_.N10 && RefusedTyped()) return;
    Run(click);
  });
  menuItems_.push_back({&item, a, nullptr, menu ? static_cast<QWidget*>(menu) : menuBar(), false});
  return a;
}

namespace {

// The menu is at most this deep: the menu bar, a menu, a submenu.
constexpr int kMenuDepths = 3;

// One row of the menu: what it is, how deep it lies (0 on the menu bar, 1 in a
// menu, 2 in a submenu), its item's model and, for a command, its handler.
struct MenuRow {
  enum class Kind : uint8_t { Submenu, Command, Check, Separator } kind;
  int depth;
  TMenuItem TForm1::*item;
  Handler<void> click{};
};

// The menu from top to bottom.
using Kind = MenuRow::Kind;
constexpr MenuRow kMenuRows[] = {
    {Kind::Submenu, 0, &TForm1::N1},  // Игра
    {Kind::Command, 1, &TForm1::N2, FURBA_HANDLER(N2Click)},
    {Kind::Command, 1, &TForm1::N8, FURBA_HANDLER(N8Click)},
    {Kind::Command, 1, &TForm1::N10, FURBA_HANDLER(N10Click)},
    {Kind::Command, 1, &TForm1::N9, FURBA_HANDLER(N9Click)},
    {Kind::Submenu, 0, &TForm1::N12},  // Подготовка
    {Kind::Command, 1, &TForm1::N14, FURBA_HANDLER(N14Click)},
    {Kind::Submenu, 0, &TForm1::N13},  // Настройка
    {Kind::Command, 1, &TForm1::N4, FURBA_HANDLER(N4Click)},
    {Kind::Command, 1, &TForm1::N3, FURBA_HANDLER(N3Click)},
    {Kind::Command, 1, &TForm1::N24, FURBA_HANDLER(N24Click)},
    {Kind::Separator, 1, &TForm1::N18},
    {Kind::Check, 1, &TForm1::N19, FURBA_HANDLER(N19Click)},
    {Kind::Check, 1, &TForm1::N20, FURBA_HANDLER(N20Click)},
    {Kind::Check, 1, &TForm1::N21, FURBA_HANDLER(N21Click)},
    {Kind::Separator, 1, &TForm1::N7},
    {Kind::Check, 1, &TForm1::N22, FURBA_HANDLER(N22Click)},
    {Kind::Command, 1, &TForm1::N23, FURBA_HANDLER(N23Click)},
    {Kind::Submenu, 1, &TForm1::N11},  // the reference list
    {Kind::Command, 2, &TForm1::N15, FURBA_HANDLER(N15Click)},
    {Kind::Command, 2, &TForm1::N16, FURBA_HANDLER(N16Click)},
    {Kind::Command, 2, &TForm1::N17, FURBA_HANDLER(N17Click)},
    {Kind::Command, 0, &TForm1::N5, FURBA_HANDLER(N5Click)},  // ?
};

// Every row lies in a menu the rows before it opened (or on the menu bar), a
// submenu leaves room for its items, a separator lies in a menu and an item
// that runs something names its handler.
template <size_t N>
consteval bool WellNested(const MenuRow (&rows)[N]) {
  int open = 0;  // how deep the next row may lie
  for (const MenuRow& row : rows) {
    if (row.depth < 0 || row.depth > open) return false;
    const bool runs = row.kind == Kind::Command || row.kind == Kind::Check;
    if (runs != (row.click.name != nullptr)) return false;
    if (row.kind == Kind::Separator && row.depth == 0) return false;
    if (row.kind == Kind::Submenu && row.depth + 1 >= kMenuDepths) return false;
    open = row.kind == Kind::Submenu ? row.depth + 1 : row.depth;
  }
  return true;
}
static_assert(WellNested(kMenuRows), "a menu row lies outside the menus before it");

}  // namespace

void MainWindow::BuildMenu() {
  menuStyle_ = new MenuStyle();
  menuStyle_->setParent(this);
  menuBar()->setFont(SystemFont());
  // The menu each depth adds to; the menu bar's is none. The table's nesting
  // is checked when it compiles, so every index here is in range.
  std::array<QMenu*, kMenuDepths> under{};
  for (const MenuRow& row : kMenuRows) {
    TMenuItem& item = form_.*row.item;
    QMenu* parent = under.at(static_cast<size_t>(row.depth));
    switch (row.kind) {
      case Kind::Submenu:
        under.at(static_cast<size_t>(row.depth) + 1) = AddMenu(parent, item);
        break;
      case Kind::Command:
        AddItem(parent, item, row.click, false);
        break;
      case Kind::Check:
        AddItem(parent, item, row.click, true);
        break;
      case Kind::Separator:
        parent->addSeparator();
        break;
    }
  }
  // Enter submits the typed word wherever the focus is in the window. Its item
  // shows the key instead of the separator line its model describes.
  QAction* enter = action(form_.N10);
  enter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  for (auto& b : menuItems_)
    if (b.item == &form_.N10) b.fixedText = true;
  // Each menu's items get their letters together, so that none clash.
  for (size_t i = 0; i < menuItems_.size(); ++i) {
    auto group = std::find_if(menuGroups_.begin(), menuGroups_.end(), [&](const std::vector<size_t>& g) {
      return menuItems_[g.front()].in == menuItems_[i].in;
    });
    if (group == menuGroups_.end())
      menuGroups_.push_back({i});
    else
      group->push_back(i);
  }
  connect(action(form_.N14), &QAction::triggered, this, [this] { KeyboardToReferenceList(); });

  // F10 opens the first menu, as do Shift+F10 and the Menu key; from there the
  // arrows and Enter reach every item.
  auto* openMenu = new QAction(this);
  openMenu->setShortcuts(
      {QKeySequence(Qt::Key_F10), QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)});
  addAction(openMenu);
  connect(openMenu, &QAction::triggered, this, [this] { OpenFirstMenu(); });
  menuBar()->installEventFilter(this);
}

// While the menu bar holds the keyboard, Enter is its own: it runs the
// highlighted item ("?") instead of the Enter item of the window.
bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == menuBar() && e->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(e);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && menuBar()->activeAction() != nullptr) {
      e->accept();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

// The menu bar's keyboard mode, in which the bar holds the keyboard while its
// menus are open, the arrows walk the menus and the keyboard goes back where
// it was when they close, is the one Alt+letter gives; a screen reader follows
// each menu and item by that focus. Qt lets a program open a menu only without
// it, but Escape in an open menu leaves the bar in keyboard mode with that
// menu's title highlighted, and Down then opens it at its first item: F10
// goes that way.
void MainWindow::OpenFirstMenu() {
  QMenuBar* bar = menuBar();
  if (bar->activeAction() != nullptr) return;
  QAction* first = action(form_.N1);
  bar->setActiveAction(first);
  QMenu* menu = first->menu();
  if (!menu->isVisible()) return;
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(menu, &escape);
  if (bar->hasFocus() && bar->activeAction() == first) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(bar, &down);
  }
  // Without the keyboard mode the menu opens as it can.
  if (!menu->isVisible()) bar->setActiveAction(first);
}

void MainWindow::KeyboardToReferenceList() {
  if (form_.Playing() || !form_.Choosing() || !form_.ListProg.visible) return;
  form_.ActiveControl = Focus::ListProg;
  listProg_->ToFirstRow();
  Refresh();
}

QAction* MainWindow::action(const TMenuItem& item) const {
  for (const auto& b : menuItems_)
    if (b.item == &item) return b.action;
  return nullptr;
}

QMenu* MainWindow::menu(const TMenuItem& item) const {
  for (const auto& b : menuItems_)
    if (b.item == &item) return b.menu;
  return nullptr;
}

// The word box's refusal quotes the letter as the player typed it: the
// game's own would quote the word as the game holds it, the letter lost.
bool MainWindow::RefusedTyped() {
  if (depth_ > 0 || !form_.Playing() || !refusedLetter_) return false;
  return refusedLetter_(edit1_->text());
}

void MainWindow::PushEdit1() { form_.Edit1.text = ToCp1251Word(edit1_->text()); }

void MainWindow::Run(Handler<void> handler, const std::function<void()>& first) {
  TForm1& form = form_;
  Run(handler.name, [&form, &handler, &first] {
    if (first) first();
    (form.*handler.run)();
  });
}

bool MainWindow::Run(Handler<bool> handler) {
  bool result = false;  // a handler that failed answered nothing
  TForm1& form = form_;
  Run(handler.name, [&form, &handler, &result] { result = (form.*handler.run)(); });
  return result;
}

void MainWindow::Run(const char* name, const std::function<void()>& handler) {
  // Inside another handler (a tick while a box waits) the model's text is the
  // newer one: the outer handler may have changed it.
  if (depth_ == 0) PushEdit1();
  const bool outermost = depth_ == 0;
  ++depth_;
  Platform& platform = form_.platform();
  Guarded(platform.beeper, platform.dialogs, [&] {
    // Before a command computes any path: the data folder where it is now.
    if (outermost) form_.FollowDataFolder();
    handler();
  });
  --depth_;
  Refresh();
  emit handled(QString::fromLatin1(name));
}

QWidget* MainWindow::WidgetOf(Focus f) const {
  switch (f) {
    case Focus::Edit1:
      return edit1_;
    case Focus::ListUser:
      return listUser_;
    case Focus::ListProg:
      return listProg_;
    case Focus::BitBtn1:
      return bitBtn1_;
    case Focus::None:
      break;
  }
  return nullptr;
}

Focus MainWindow::FocusOf(const QWidget* w) const {
  for (Focus f : {Focus::Edit1, Focus::ListUser, Focus::ListProg, Focus::BitBtn1})
    if (w && w == WidgetOf(f)) return f;
  return Focus::None;
}

void MainWindow::ShowFocus() {
  // The menus have the keyboard while they are open (a tick comes meanwhile);
  // it comes back when they close.
  if (QApplication::activePopupWidget() != nullptr || focusWidget() == menuBar()) return;
  QWidget* w = WidgetOf(form_.ActiveControl);
  if (!w || !w->isEnabled() || !w->isVisibleTo(this) || focusWidget() == w) return;
  w->setFocus(Qt::OtherFocusReason);
}

void MainWindow::Refresh() {
  refreshing_ = true;
  for (const auto& [model, widget] : labels_) {
    const QString text = FromCp1251(model->caption);
    if (widget->text() != text) widget->setText(text);
    widget->setVisible(model->visible);
    widget->setEnabled(model->enabled);
  }
  for (const auto& [model, widget] : images_) widget->setVisible(model->visible);

  listUser_->Show();
  listProg_->Show();

  // Edit1 shows the model's text; what the player typed is the model's already.
  if (ToCp1251Word(edit1_->text()) != form_.Edit1.text) edit1_->setText(FromCp1251(form_.Edit1.text));
  edit1_->setVisible(form_.Edit1.visible);
  edit1_->setEnabled(form_.Edit1.enabled);

  const QString caption = FromCp1251(form_.BitBtn1.caption);
  if (bitBtn1_->text() != caption) bitBtn1_->setText(caption);
  bitBtn1_->setVisible(form_.BitBtn1.visible);
  bitBtn1_->setEnabled(form_.BitBtn1.enabled);

  ShowMenuTexts();
  for (const auto& b : menuItems_) {
    if (b.action->isCheckable()) b.action->setChecked(b.item->checked);
    b.action->setEnabled(b.item->enabled);
  }

  ShowAccessibleNames();
  ShowFocus();
  refreshing_ = false;
}

// The captions are the models'; only the underlined letters are the window's.
void MainWindow::ShowMenuTexts() {
  for (const auto& group : menuGroups_) {
    QStringList captions;
    for (size_t i : group)
      captions << (menuItems_[i].fixedText ? FromCp1251(TForm1::kN10Text + "\t" + menuItems_[i].item->shortcut)
                                           : FromCp1251(menuItems_[i].item->caption));
    const QStringList texts = WithMnemonics(captions);
    for (size_t k = 0; k < group.size(); ++k) {
      const MenuBinding& b = menuItems_[group[k]];
      const QString& text = texts[static_cast<qsizetype>(k)];
      if (b.menu) {
        if (b.menu->title() != text) b.menu->setTitle(text);
      } else if (b.action->text() != text) {
        b.action->setText(text);
      }
    }
  }
}

// What a screen reader says for the lists and labels: what each shows, with
// its value. The left list holds the reference list (in file order) or, once a
// game has begun, the program's words (sorted).
void MainWindow::ShowAccessibleNames() {
  auto name = [](QWidget* w, const QString& what, const QString& value) {
    const QString n = value.isEmpty() ? what : QStringLiteral("%1: %2").arg(what, value);
    if (w->accessibleName() != n) w->setAccessibleName(n);
  };
  auto caption = [this](int n) { return label(n)->text(); };
  const QString left = form_.ListProg.items.Sorted() ? QStringLiteral("Слова программы")
                                                     : QStringLiteral("Слова-Эталоны");
  name(listProg_, left, {});
  name(label(1), QStringLiteral("Слово-Эталон"), caption(1));
  name(label(2), left, caption(2));
  name(label(3), QStringLiteral("Ваши слова"), caption(3));
  const QString hours = caption(6);
  name(label(4), QStringLiteral("Время игры"), hours.isEmpty() ? caption(4) : hours + QLatin1Char(' ') + caption(4));
  name(label(6), QStringLiteral("Часы игры"), hours);
  // The word box tells the reference word of the game, which the keyboard
  // reaches it with when the game starts.
  const QString reference = form_.Playing() ? QStringLiteral("Слово-Эталон: %1").arg(caption(1)) : QString();
  if (edit1_->accessibleDescription() != reference) edit1_->setAccessibleDescription(reference);
}

void MainWindow::closeEvent(QCloseEvent* e) {
  if (!Run(FURBA_HANDLER(FormCloseQuery))) {
    e->ignore();
    return;
  }
  Run(FURBA_HANDLER(FormDestroy));
  e->accept();
}

}  // namespace furba::qt
