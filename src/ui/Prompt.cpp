/*
 * Implements the prompt seam. A process-wide pointer picks the installed prompt and falls back to
 * one static QtPrompt, so every caller reaches dialogs through Prompt::get(). QtPrompt maps each
 * call onto a Qt message box, file dialog or desktop service, and titles boxes with the
 * application name when no caption is given. StderrPrompt overrides each call to write a line to
 * standard error and give the cancelled or negative answer, except openUrl, which reports success.
 */
#include "ui/Prompt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <cstdio>

#include "report/Report.h"
#include "ui/ReportPreview.h"

namespace rx::ui {

namespace {
// The default is a function-local static, so it is built on first use rather than during static
// initialisation.
QtPrompt& defaultPrompt() {
  static QtPrompt p;
  return p;
}
// Not owned; set(nullptr) makes get() fall back to the default.
Prompt* current = nullptr;

QString appTitle() { return QApplication::applicationName(); }
}  // namespace

Prompt& Prompt::get() { return current ? *current : defaultPrompt(); }
void Prompt::set(Prompt* prompt) { current = prompt; }

void Prompt::beep() { QApplication::beep(); }

void openExport(QWidget* parent, const QString& path) {
  Prompt& p = Prompt::get();
  // A successful open ends here; when openUrl returns false, the clerk is told where the file is
  // instead.
  if (p.openUrl(QUrl::fromLocalFile(path))) return;
  p.message(parent,
            QStringLiteral("已导出到 ") + QDir::toNativeSeparators(path) +
                QStringLiteral("\n没有能打开它的程序，请到该文件夹中打开。"),
            QStringLiteral("Excel"), Prompt::Icon::Information);
}

void QtPrompt::message(QWidget* parent, const QString& text, const QString& caption, Icon icon) {
  QMessageBox box(parent);
  box.setWindowTitle(caption.isEmpty() ? appTitle() : caption);
  box.setText(text);
  switch (icon) {
    case Icon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case Icon::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case Icon::Critical:
      box.setIcon(QMessageBox::Critical);
      break;
    case Icon::Question:
      box.setIcon(QMessageBox::Question);
      break;
    case Icon::None:
      break;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

bool QtPrompt::question(QWidget* parent, const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::Question, caption.isEmpty() ? appTitle() : caption, text,
                  QMessageBox::Yes | QMessageBox::No, parent);
  // No is the default button, so Enter alone answers No.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void QtPrompt::error(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, appTitle(), text);
}

std::optional<QString> QtPrompt::chooseFolder(QWidget* parent, const QString& title) {
  const QString dir = QFileDialog::getExistingDirectory(parent, title);
  // The dialog gives an empty path when the user cancels; that becomes nullopt.
  if (dir.isEmpty()) return std::nullopt;
  return dir;
}

QString QtPrompt::openFile(QWidget* parent, const QString& caption, const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString QtPrompt::saveFile(QWidget* parent, const QString& caption, const QString& suggestedName,
                           const QString& filter) {
  return QFileDialog::getSaveFileName(parent, caption, suggestedName, filter);
}

// Blocks in the dialog's own event loop until it closes, then returns its result code.
int QtPrompt::exec(QDialog* dialog) { return dialog->exec(); }

bool QtPrompt::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

void QtPrompt::showReport(QWidget* parent, const report::Report& report) {
  ReportPreview preview(report, parent);
  preview.exec();
}

void StderrPrompt::message(QWidget*, const QString& text, const QString& caption, Icon) {
  std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(caption), qUtf8Printable(text));
}

bool StderrPrompt::question(QWidget*, const QString& text, const QString& caption) {
  // Always answers false, so a run with nobody at the screen takes the No branch of every
  // question.
  std::fprintf(stderr, "[%s] %s -> 否\n", qUtf8Printable(caption), qUtf8Printable(text));
  return false;
}

void StderrPrompt::error(QWidget*, const QString& text) {
  std::fprintf(stderr, "[错误] %s\n", qUtf8Printable(text));
}

std::optional<QString> StderrPrompt::chooseFolder(QWidget*, const QString&) { return std::nullopt; }
QString StderrPrompt::openFile(QWidget*, const QString&, const QString&) { return {}; }
QString StderrPrompt::saveFile(QWidget*, const QString&, const QString&, const QString&) {
  return {};
}
// Returns Rejected at once, so callers take their cancel path without ever blocking.
int StderrPrompt::exec(QDialog*) { return QDialog::Rejected; }
bool StderrPrompt::openUrl(const QUrl& url) {
  std::fprintf(stderr, "[打开] %s\n", qUtf8Printable(url.toString()));
  // Returns true so openExport treats the file as opened and shows no message.
  return true;
}

void StderrPrompt::showReport(QWidget*, const report::Report& report) {
  std::fprintf(stderr, "[打印] %s (%d 页)\n", qUtf8Printable(report.jobName()),
               static_cast<int>(report.pages.size()));
}

}  // namespace rx::ui
