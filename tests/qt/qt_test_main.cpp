// SPDX-License-Identifier: GPL-3.0-or-later
// The window tests run on Qt's offscreen platform unless told otherwise.
#include <gtest/gtest.h>

#include <QApplication>

#include "qt/accessible.h"
#include "qt/startup.h"

static QtMessageHandler previousHandler = nullptr;

// The offscreen platform warns about every fixed-size window; nothing else is
// silenced.
static void Messages(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
  if (msg.contains(QStringLiteral("does not support propagateSizeHints"))) return;
  if (previousHandler) previousHandler(type, context, msg);
}

int main(int argc, char** argv) {
  previousHandler = qInstallMessageHandler(Messages);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Ф У Р Б А"));
  furba::qt::InstallAccessibility();
  // The standard buttons in Russian, as the program has them.
  furba::qt::InstallRussianButtons(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
