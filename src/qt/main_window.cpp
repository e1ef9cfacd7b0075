// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <new>

#include "qt/guard.h"
#include "qt/list_view.h"
#include "qt/look.h"
#include "qt/text.h"

namespace furba::qt {

static const QString kTitle = QStringLiteral("Ф У Р Б А");

MainWindow::MainWindow(TForm1& form, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      form_(form) {
  setWindowTitle(kTitle);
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

void MainWindow::BuildClient() {
  client_ = new QWidget(this);
  client_->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client_);

  // Pictures and labels in creation order, which is their drawing order; the
  // lists, the edit box and the button lie above them.
  auto picture = [this](const char* res, QPoint at) {
    auto* p = new SvgPicture(QString::fromLatin1(res), false, client_);
    p->setGeometry(QRect(at, p->pictureSize()));
    images_.push_back(p);
    return p;
  };
  const QFont sys = SystemFont();
  const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignTop;
  auto label = [&](QRect r, Qt::Alignment a, QColor text, QColor back) {
    labels_.push_back(MakeLabel(client_, r, sys, a, text, back));
  };
  picture(":/background.svg", {0, 0})->resize(kClientWidth, kClientHeight);  // unscaled, clipped
  picture(":/scroll.svg", {16, 80})->resize(289, 345);
  label({224, 8, 305, 25}, centre, Qt::black, kLime);                             // Label1
  label({32, 392, 241, 16}, centre, Qt::black, Qt::white);                        // Label2
  label({360, 352, 241, 16}, centre, Qt::black, Qt::white);                       // Label3
  picture(":/clock.svg", {232, 40});                                               // Image3
  label({252, 104, 44, 17}, Qt::AlignLeft | Qt::AlignTop, kRed, {});               // Label4
  label({16, 384, 313, 41}, centre, Qt::white, {});                                // Label5
  label({248, 80, 44, 16}, centre, Qt::black, {});                                 // Label6
  // Image order: 1 background, 2 scroll, 3 clock.

  listUser_ = new ListBoxView(form_.ListUser, 16, client_);
  listUser_->setGeometry(360, 88, 249, 265);
  edit1_ = new QLineEdit(client_);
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
  connect(listUser_, &ListBoxView::chosen, this, [this](int row) {
    Run("ListUserClick", [&] {
      form_.ListUser.itemIndex = row;
      form_.ListUserClick();
    });
  });
  connect(listProg_, &ListBoxView::chosen, this, [this](int row) {
    Run("ListProgClick", [&] {
      form_.ListProg.itemIndex = row;
      form_.ListProgClick();
    });
  });
  connect(bitBtn1_, &QPushButton::clicked, this, [this] { Run("BitBtn1Click", [this] { form_.BitBtn1Click(); }); });
}

QMenu* MainWindow::AddMenu(QMenu* parent, TMenuItem& item) {
  QMenu* m = parent ? parent->addMenu(FromCp1251(item.caption)) : menuBar()->addMenu(FromCp1251(item.caption));
  m->setFont(SystemFont());
  m->setStyle(menuStyle_);
  menuItems_.push_back({&item, m->menuAction(), m, false});
  return m;
}

QAction* MainWindow::AddItem(QMenu* menu, TMenuItem& item, std::function<void()> click, const char* name,
                             bool checkable) {
  QAction* a = menu ? menu->addAction(FromCp1251(item.caption)) : menuBar()->addAction(FromCp1251(item.caption));
  if (!item.shortcut.empty()) a->setShortcut(QKeySequence(QString::fromStdString(item.shortcut)));
  a->setCheckable(checkable);
  TMenuItem* model = &item;
  connect(a, &QAction::triggered, this, [this, a, handler = std::move(click), name, model] {
    // The check mark is the model's: undo Qt's own toggle before the handler.
    if (a->isCheckable()) a->setChecked(model->checked);
    Run(name, handler);
  });
  menuItems_.push_back({&item, a, nullptr, false});
  return a;
}

void MainWindow::BuildMenu() {
  menuStyle_ = new MenuStyle();
  menuStyle_->setParent(this);
  menuBar()->setFont(SystemFont());
  TForm1& f = form_;
  QMenu* game = AddMenu(nullptr, f.N1);
  AddItem(game, f.N2, [this] { form_.N2Click(); }, "N2Click");
  AddItem(game, f.N8, [this] { form_.N8Click(); }, "N8Click");
  // Enter submits the typed word wherever the focus is in the window. Its item
  // shows the key instead of the separator line its model describes.
  QAction* enter = AddItem(game, f.N10, [this] { form_.N10Click(); }, "N10Click");
  enter->setText(QStringLiteral("Вставить слово\tEnter"));
  enter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  menuItems_.back().fixedText = true;
  AddItem(game, f.N9, [this] { form_.N9Click(); }, "N9Click");

  QMenu* prep = AddMenu(nullptr, f.N12);
  AddItem(prep, f.N14, [this] { form_.N14Click(); }, "N14Click");

  QMenu* setup = AddMenu(nullptr, f.N13);
  AddItem(setup, f.N4, [this] { form_.N4Click(); }, "N4Click");
  AddItem(setup, f.N3, [this] { form_.N3Click(); }, "N3Click");
  AddItem(setup, f.N24, [this] { form_.N24Click(); }, "N24Click");
  setup->addSeparator();  // N18
  AddItem(setup, f.N19, [this] { form_.N19Click(); }, "N19Click", true);
  AddItem(setup, f.N20, [this] { form_.N20Click(); }, "N20Click", true);
  AddItem(setup, f.N21, [this] { form_.N21Click(); }, "N21Click", true);
  setup->addSeparator();  // N7
  AddItem(setup, f.N22, [this] { form_.N22Click(); }, "N22Click", true);
  AddItem(setup, f.N23, [this] { form_.N23Click(); }, "N23Click");
  QMenu* refList = AddMenu(setup, f.N11);
  AddItem(refList, f.N15, [this] { form_.N15Click(); }, "N15Click");
  AddItem(refList, f.N16, [this] { form_.N16Click(); }, "N16Click");
  AddItem(refList, f.N17, [this] { form_.N17Click(); }, "N17Click");

  AddItem(nullptr, f.N5, [this] { form_.N5Click(); }, "N5Click");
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

void MainWindow::PushEdit1() {
  form_.Edit1.text = ToCp1251Word(edit1_->text());
}

void MainWindow::Run(const char* name, const std::function<void()>& handler) {
  // Inside another handler (a tick while a box waits) the model's text is the
  // newer one: the outer handler may have changed it.
  if (depth_ == 0) PushEdit1();
  ++depth_;
  Platform& platform = form_.platform();
  Guarded(platform.beeper, platform.dialogs, &platform.cursor, handler);
  --depth_;
  Refresh();
  emit handled(QString::fromLatin1(name));
}

QWidget* MainWindow::WidgetOf(Focus f) const {
  switch (f) {
    case Focus::Edit1: return edit1_;
    case Focus::ListUser: return listUser_;
    case Focus::ListProg: return listProg_;
    case Focus::BitBtn1: return bitBtn1_;
    case Focus::None: break;
  }
  return nullptr;
}

Focus MainWindow::FocusOf(const QWidget* w) const {
  for (Focus f : {Focus::Edit1, Focus::ListUser, Focus::ListProg, Focus::BitBtn1})
    if (w && w == WidgetOf(f)) return f;
  return Focus::None;
}

void MainWindow::ShowFocus() {
  QWidget* w = WidgetOf(form_.ActiveControl);
  if (!w || !w->isEnabled() || !w->isVisibleTo(this) || focusWidget() == w) return;
  w->setFocus(Qt::OtherFocusReason);
}

void MainWindow::Refresh() {
  refreshing_ = true;
  const TLabel* models[] = {&form_.Label1, &form_.Label2, &form_.Label3, &form_.Label4,
                            &form_.Label5, &form_.Label6};
  for (size_t i = 0; i < labels_.size(); ++i) {
    const QString text = FromCp1251(models[i]->caption);
    if (labels_[i]->text() != text) labels_[i]->setText(text);
    labels_[i]->setVisible(models[i]->visible);
    labels_[i]->setEnabled(models[i]->enabled);
  }
  const TImage* pictures[] = {&form_.Image1, &form_.Image2, &form_.Image3};
  for (size_t i = 0; i < images_.size(); ++i) images_[i]->setVisible(pictures[i]->visible);

  listUser_->Show();
  listProg_->Show();

  // Edit1 shows the model's text; what the player typed is the model's already.
  if (ToCp1251Word(edit1_->text()) != form_.Edit1.text)
    edit1_->setText(FromCp1251(form_.Edit1.text));
  edit1_->setVisible(form_.Edit1.visible);
  edit1_->setEnabled(form_.Edit1.enabled);

  const QString caption = FromCp1251(form_.BitBtn1.caption);
  if (bitBtn1_->text() != caption) bitBtn1_->setText(caption);
  bitBtn1_->setVisible(form_.BitBtn1.visible);
  bitBtn1_->setEnabled(form_.BitBtn1.enabled);

  for (const auto& b : menuItems_) {
    if (!b.fixedText) {
      const QString text = FromCp1251(b.item->caption);
      if (b.menu) {
        if (b.menu->title() != text) b.menu->setTitle(text);
      } else if (b.action->text() != text) {
        b.action->setText(text);
      }
    }
    if (b.action->isCheckable()) b.action->setChecked(b.item->checked);
    b.action->setEnabled(b.item->enabled);
  }

  ShowFocus();
  refreshing_ = false;
}

void MainWindow::closeEvent(QCloseEvent* e) {
  bool mayClose = false;
  Run("FormCloseQuery", [&] { mayClose = form_.FormCloseQuery(); });
  if (!mayClose) {
    e->ignore();
    return;
  }
  Run("FormDestroy", [this] { form_.FormDestroy(); });
  e->accept();
}

}  // namespace furba::qt
