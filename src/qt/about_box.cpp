#include "qt/about_box.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

#include "qt/look.h"
#include "settings/about.h"

namespace furba::qt {

static QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowSystemMenuHint) {
  setModal(true);
  setWindowTitle(Q(about::kCaption));
  setFixedSize(302, 376);
  setFont(SystemFont());

  auto* panel = new BevelFrame(this, {8, 8, 281, 321}, false, true, true);
  auto* icon = new SvgPicture(QStringLiteral(":/icon.svg"), true, panel);
  icon->setGeometry(8, 8, 65, 57);
  const QFont bold = SansSerif11(true);
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
  // A title in black with a white edge at its upper left: the white text lies
  // one pixel up and left of the black one, which is drawn over it. The title
  // and the version reach further right than in the old layout: DejaVu's
  // letters are wider than those of the old 11-pixel font.
  MakeLabel(panel, {88, 16, 191, 13}, bold, left, Qt::white, {})->setText(Q(about::kProductName));
  MakeLabel(panel, {89, 17, 191, 13}, bold, left, Qt::black, {})->setText(Q(about::kProductName));
  MakeLabel(panel, {88, 40, 170, 13}, bold, left, Qt::black, {})->setText(Q(about::kVersion));
  MakeLabel(panel, {6, 72, 227, 13}, bold, left, Qt::white, {})->setText(Q(about::kCredit));
  MakeLabel(panel, {7, 73, 227, 13}, bold, left, Qt::black, {})->setText(Q(about::kCredit));
  MakeLabel(panel, {8, 112, 265, 97}, bold, left, Qt::black, {}, true)->setText(Q(about::kComments));
  MakeLabel(panel, {8, 208, 265, 105}, SystemFont(), left, palette().color(QPalette::WindowText), {}, true)
      ->setText(Q(about::kRules));

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setGeometry(111, 338, 77, 27);
  ok_->setFont(bold);
  ok_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  // The word list's licence, one click away beside the OK button.
  licence_ = new QPushButton(Q(about::kLicenceTitle).replace(QLatin1Char(' '), QLatin1Char('\n')), this);
  licence_->setGeometry(204, 338, 85, 27);
  QFont small = SansSerif11(false);
  small.setPixelSize(10);
  licence_->setFont(small);
  licence_->setAutoDefault(false);
  connect(licence_, &QPushButton::clicked, this, &AboutBox::ShowLicence);
  setTabOrder(ok_, licence_);
}

void AboutBox::ShowLicence() {
  QMessageBox box(QMessageBox::Information, Q(about::kLicenceTitle), Q(about::kLicence), QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  box.exec();
}

void AboutBox::Run() {
  ok_->setFocus();
  CentreOnScreen(this);
  exec();
}

}  // namespace furba::qt
