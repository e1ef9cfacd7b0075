// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window on screen: it shows TForm1's components and menu, and sends
// every event to its handler, after which it shows the components anew.
#include <QMainWindow>
#include <functional>
#include <vector>

#include "app/form1.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace furba::qt {

// A handler of TForm1 with its name, which the window's `handled` signal
// carries. FURBA_HANDLER(N2Click) makes one, so that the name is written once.
template <class Result>
struct Handler {
  const char* name;
  Result (TForm1::*run)();
};
template <class Result>
Handler(const char*, Result (TForm1::*)()) -> Handler<Result>;
#define FURBA_HANDLER(h) (::furba::qt::Handler{#h, &::furba::TForm1::h})
// The name alone, of a handler the window runs through a job of its own (a
// sound's end carries its result); it names a member of TForm1 or fails to
// compile.
#define FURBA_HANDLER_NAME(h) (static_cast<void>(&::furba::TForm1::h), #h)

class ListBoxView;
class MenuStyle;
class SvgPicture;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 636;
  static constexpr int kClientHeight = 441;

  explicit MainWindow(TForm1& form, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Runs one handler: Edit1's text first goes to its model, then the handler
  // runs, then the window shows the models anew. `name` is the handler's name.
  void Run(const char* name, const std::function<void()>& handler);
  // Runs a handler of TForm1 as Run does; `first` sets what it reads (a
  // list's chosen entry).
  void Run(Handler<void> handler, const std::function<void()>& first = {});
  // What refuses a typed word before the game sees it: true when `typed`
  // holds a letter the game cannot keep, which it has told the player
  // (QtDialogs::RefusedLetter). Without one every word goes to the game.
  void SetLetterCheck(std::function<bool(const QString& typed)> refused) { refusedLetter_ = std::move(refused); }
  // Shows every component from its model: captions, visibility, enabled
  // state, check marks, list entries, Edit1's text and the focus.
  void Refresh();

  // The widgets, for tests. Each is named after its model: label(4) is Label4.
  QWidget* client() const { return client_; }
  QLabel* label(int n) const;
  SvgPicture* image(int n) const;
  ListBoxView* listUser() const { return listUser_; }
  ListBoxView* listProg() const { return listProg_; }
  QLineEdit* edit1() const { return edit1_; }
  QPushButton* bitBtn1() const { return bitBtn1_; }
  // The action of a menu item (for a submenu: its menu's action).
  QAction* action(const TMenuItem& item) const;
  QMenu* menu(const TMenuItem& item) const;

 signals:
  // After each handler, with its name.
  void handled(const QString& name);

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct MenuBinding {
    TMenuItem* item;
    QAction* action;
    QMenu* menu;     // for a submenu
    QWidget* in;     // the menu (or the menu bar) the item lies in
    bool fixedText;  // N10 shows its own text
  };
  struct LabelBinding {
    const TLabel* model;
    QLabel* widget;
  };
  struct PictureBinding {
    const TImage* model;
    SvgPicture* widget;
  };
  QMenu* AddMenu(QMenu* parent, TMenuItem& item);
  QAction* AddItem(QMenu* menu, TMenuItem& item, Handler<void> click, bool checkable);
  bool Run(Handler<bool> handler);
  void BuildMenu();
  void BuildClient();
  void ShowMenuTexts();
  void ShowAccessibleNames();
  // After "Выбор Слова-Эталона": the keyboard goes to the list it shows.
  void KeyboardToReferenceList();
  void OpenFirstMenu();
  void PushEdit1();
  // Before the typed word is submitted (Enter, the button) in a game: its
  // letters pass the check, or the player is told and the word stays.
  bool RefusedTyped();
  void ShowFocus();
  QWidget* WidgetOf(Focus f) const;
  Focus FocusOf(const QWidget* w) const;

  TForm1& form_;
  QWidget* client_ = nullptr;
  std::vector<PictureBinding> images_;
  std::vector<LabelBinding> labels_;
  ListBoxView* listUser_ = nullptr;
  ListBoxView* listProg_ = nullptr;
  QLineEdit* edit1_ = nullptr;
  QPushButton* bitBtn1_ = nullptr;
  std::vector<MenuBinding> menuItems_;
  std::vector<std::vector<size_t>> menuGroups_;  // menuItems_ by the menu they lie in
  MenuStyle* menuStyle_ = nullptr;               // owned by this window
  QMetaObject::Connection focusWatch_;
  std::function<bool(const QString&)> refusedLetter_;
  int depth_ = 0;  // handlers running (a box's event loop can start another)
  bool refreshing_ = false;
};

}  // namespace furba::qt
