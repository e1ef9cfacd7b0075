// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box: the game's name, version and rules, and a link to the word
// list's licence.
#include <QDialog>

class QLabel;
class QPushButton;

namespace furba::qt {

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  // The panel's colour: the old desktop's button face, on which the white
  // edges of the title and the credit line show.
  static constexpr QRgb kPanelColour = 0xC0C0C0;

  explicit TAboutBox(QWidget* parent);
  // Shows the box modally until it is closed.
  void Run();

  QPushButton* okButton() const { return ok_; }
  QLabel* licenceLink() const { return licence_; }
  QWidget* panel() const { return panel_; }
  // Shows the word list's licence in a box of its own; OK has the focus again
  // once it is closed.
  void ShowLicence();

 private:
  QWidget* panel_;
  QPushButton* ok_;
  QLabel* licence_;
};

}  // namespace furba::qt
