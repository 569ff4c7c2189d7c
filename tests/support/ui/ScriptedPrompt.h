// A prompt for tests: records every message, answers questions from a script, and lets a test
// drive each modal dialog instead of blocking in exec().
#pragma once

#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>

#include "report/Report.h"
#include "ui/Prompt.h"

namespace rx::test {

class ScriptedPrompt : public ui::Prompt {
 public:
  struct Shown {
    QString text;
    QString caption;
  };
  std::vector<Shown> messages;  // message() and question() texts, in order
  QStringList errors;
  std::deque<bool> answers;  // question() answers; No when empty
  // chooseFolder() answers (nullopt: cancelled) and the title of each chooser shown.
  std::deque<std::optional<QString>> folders;
  QStringList folderTitles;
  std::deque<QString> files;  // openFile() and saveFile() answers; empty: cancelled
  QStringList proposed;       // the path each save dialog proposed
  // Called with each dialog passed to exec(); its return value is exec()'s. Without a handler
  // the dialog is rejected.
  std::deque<std::function<int(QDialog*)>> dialogs;
  QList<QUrl> opened;
  bool browserWorks = true;             // openUrl()'s answer
  std::vector<report::Report> reports;  // showReport() instead of the preview, in order

  ScriptedPrompt() { ui::Prompt::set(this); }
  ~ScriptedPrompt() override { ui::Prompt::set(nullptr); }

  QString lastMessage() const { return messages.empty() ? QString() : messages.back().text; }

  void message(QWidget*, const QString& text, const QString& caption, Icon) override {
    messages.push_back({text, caption});
  }
  bool question(QWidget*, const QString& text, const QString& caption) override {
    messages.push_back({text, caption});
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
  void error(QWidget*, const QString& text) override { errors << text; }
  std::optional<QString> chooseFolder(QWidget*, const QString& title) override {
    folderTitles << title;
    if (folders.empty() || !folders.front().has_value()) {
      if (!folders.empty()) folders.pop_front();
      return std::nullopt;
    }
    const QString f = *folders.front();
    folders.pop_front();
    return f;
  }
  QString openFile(QWidget*, const QString&, const QString&) override { return nextFile(); }
  QString saveFile(QWidget*, const QString&, const QString& suggested, const QString&) override {
    proposed << suggested;
    return nextFile();
  }
  int exec(QDialog* dialog) override {
    if (dialogs.empty()) return QDialog::Rejected;
    auto handler = std::move(dialogs.front());
    dialogs.pop_front();
    return handler(dialog);
  }
  bool openUrl(const QUrl& url) override {
    opened << url;
    return browserWorks;
  }
  void showReport(QWidget*, const report::Report& report) override { reports.push_back(report); }
  int beeps = 0;
  void beep() override { ++beeps; }

 private:
  QString nextFile() {
    if (files.empty()) return {};
    QString f = files.front();
    files.pop_front();
    return f;
  }
};

}  // namespace rx::test
