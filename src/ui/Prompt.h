// Every message box, question, file or folder chooser and modal dialog goes through this one
// interface. The program installs the real Qt dialogs; tests install a scripted prompt so that no
// test ever blocks in exec().
#pragma once

#include <QString>
#include <QUrl>
#include <optional>

class QWidget;
class QDialog;

namespace rx::report {
struct Report;
}

namespace rx::ui {

class Prompt {
 public:
  enum class Icon { None, Information, Warning, Critical, Question };

  virtual ~Prompt() = default;
  // A plain box with one OK button.
  virtual void message(QWidget* parent, const QString& text, const QString& caption = {},
                       Icon icon = Icon::None) = 0;
  // Yes/No with a question icon; No is the default button. True for Yes.
  virtual bool question(QWidget* parent, const QString& text, const QString& caption) = 0;
  // The application-wide error box (database errors and other failures).
  virtual void error(QWidget* parent, const QString& text) = 0;
  // A folder, or nothing when the user cancels.
  virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& title) = 0;
  virtual QString openFile(QWidget* parent, const QString& caption, const QString& filter) = 0;
  virtual QString saveFile(QWidget* parent, const QString& caption, const QString& suggestedName,
                           const QString& filter) = 0;
  // Shows a dialog modally and returns its result.
  virtual int exec(QDialog* dialog) = 0;
  // Opens an address in the desktop's default application (browser, spreadsheet, viewer).
  virtual bool openUrl(const QUrl& url) = 0;
  // Shows a prepared report in the print preview (print, page set-up, zoom, save as PDF).
  virtual void showReport(QWidget* parent, const report::Report& report) = 0;
  // The short error sound of a refused scan.
  virtual void beep();

  static Prompt& get();
  // Installs a prompt for the whole process (not owned); nullptr restores the default.
  static void set(Prompt* prompt);
};

// Opens a written export in the desktop's spreadsheet program; where there is none, tells the
// clerk where the file is.
void openExport(QWidget* parent, const QString& path);

// The real dialogs.
class QtPrompt : public Prompt {
 public:
  void message(QWidget* parent, const QString& text, const QString& caption, Icon icon) override;
  bool question(QWidget* parent, const QString& text, const QString& caption) override;
  void error(QWidget* parent, const QString& text) override;
  std::optional<QString> chooseFolder(QWidget* parent, const QString& title) override;
  QString openFile(QWidget* parent, const QString& caption, const QString& filter) override;
  QString saveFile(QWidget* parent, const QString& caption, const QString& suggestedName,
                   const QString& filter) override;
  int exec(QDialog* dialog) override;
  bool openUrl(const QUrl& url) override;
  void showReport(QWidget* parent, const report::Report& report) override;
};

// For runs without anyone at the screen (RONGXI_NONINTERACTIVE=1): messages go to standard error,
// questions are answered No, choosers are cancelled, dialogs are rejected, reports are named.
class StderrPrompt : public QtPrompt {
 public:
  void message(QWidget* parent, const QString& text, const QString& caption, Icon icon) override;
  bool question(QWidget* parent, const QString& text, const QString& caption) override;
  void error(QWidget* parent, const QString& text) override;
  std::optional<QString> chooseFolder(QWidget* parent, const QString& title) override;
  QString openFile(QWidget* parent, const QString& caption, const QString& filter) override;
  QString saveFile(QWidget* parent, const QString& caption, const QString& suggestedName,
                   const QString& filter) override;
  int exec(QDialog* dialog) override;
  bool openUrl(const QUrl& url) override;
  void showReport(QWidget* parent, const report::Report& report) override;
};

}  // namespace rx::ui
