// "使用帮助": the help page built into the program, in a window of its own — the contents at the
// left, the page at the right, Back and Forward above. Each screen has a section whose anchor is
// the screen's class name, so F1 on a screen opens the page at that screen.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QUrl>

class QListWidget;
class QTextBrowser;
class QToolButton;

namespace rx {

class TfrmHelp : public QDialog {
  Q_OBJECT
 public:
  struct Section {
    QString anchor;
    QString title;
    int level = 2;  // 2: a chapter, 3: a section inside it
  };

  // Where the page is built into the program.
  static QUrl pageUrl();
  // The sections of the page (every h2 and h3 that carries an id), in page order.
  static QList<Section> sections();
  // Every anchor of the page: the sections' ids and the screens' anchors inside them.
  static QStringList anchors();
  // The help window of this parent, made when there is none yet; shown, raised and at the anchor
  // (the page's top for an empty or unknown one).
  static TfrmHelp* showAt(QWidget* parent, const QString& anchor);

  explicit TfrmHelp(QWidget* parent);
  void openAt(const QString& anchor);
  QString currentAnchor() const;

  QListWidget* lstContents;
  QTextBrowser* txtHelp;
  QToolButton* btnBack;
  QToolButton* btnForward;

 private:
  void markContents();
};

}  // namespace rx
