// A maintenance screen opened as the frame opens it (through the screen registry), with a scripted
// prompt and helpers that drive it by object name.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "support/ui/ScriptedPrompt.h"
#include "support/TestDb.h"
#include "ui/LookupCombo.h"
#include "master/ui/MaintenanceScreen.h"
#include "ui/ResultGrid.h"

namespace rx::test {

class ScreenFixture : public ::testing::Test {
 protected:
  ScreenFixture();
  ~ScreenFixture() override;

  // Opens a screen by class name; it is the frame's open list screen.
  ui::MaintenanceScreen* open(const QString& className);
  QString cell(int row, const QString& field) const;
  int rows() const;
  void type(const char* objectName, const QString& text);
  void click(const char* objectName);
  QString focused() const;
  // The enabled and shown state of every control, as the state requires.
  void expectState(ui::MaintenanceScreen::State s) const;

  TestDb t;
  ScriptedPrompt prompt;
  ui::ScreenContext context;
  QPointer<ui::MaintenanceScreen> screen;
};

}  // namespace rx::test
