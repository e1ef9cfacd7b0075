#pragma once
// The About box: the game's name, version and rules, and the word list's
// licence.
#include <QDialog>

class QLabel;
class QPushButton;

namespace furba::qt {

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit AboutBox(QWidget* parent);
  // Shows the box modally until it is closed.
  void Run();

  QPushButton* okButton() const { return ok_; }
  QPushButton* licenceButton() const { return licence_; }
  // Shows the word list's licence in a box of its own.
  void ShowLicence();

 private:
  QPushButton* ok_;
  QPushButton* licence_;
};

}  // namespace furba::qt
