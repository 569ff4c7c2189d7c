// The dialogs of an article's picture and attached file: TfrmPic_M (store, shrink, delete the
// picture), TfrmPic_V (show it), TfrmPic_List (a page of thumbnails), TfrmWJ_Up (attach a file) and
// TfrmWJ_Do (copy the attached file out). Each opens modally for one article (the intent's
// articleId), by class name or through the functions below.
#pragma once

#include <QDialog>

#include "ui/Screens.h"
#include "views/MasterQueries.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace rx::views {

// 查看图片 of an article; 图片列表 of the articles the condition selects (empty: all).
void showPicture(const ui::ScreenContext& context, QWidget* parent, qint64 articleId);
void showPictureList(const ui::ScreenContext& context, QWidget* parent, const Condition& c);
// 图片管理 and 文件上传 of an article.
void managePicture(const ui::ScreenContext& context, QWidget* parent, qint64 articleId);
void uploadFile(const ui::ScreenContext& context, QWidget* parent, qint64 articleId);
// 文件下载: the dialog when the article has an attached file, else the message that it has none.
void downloadFile(const ui::ScreenContext& context, QWidget* parent, qint64 articleId);

}  // namespace rx::views

namespace rx {

class TfrmPic_V : public QDialog {
  Q_OBJECT
 public:
  TfrmPic_V(const ui::ScreenContext& context, QWidget* parent);
  QString picturePath;
  QLabel* Image1;
  void FormShow();
};

class TfrmPic_M : public QDialog {
  Q_OBJECT
 public:
  TfrmPic_M(const ui::ScreenContext& context, QWidget* parent);
  QString picturePath;
  QString pending;  // chosen with 打开, not stored yet
  QSize loaded;     // the stored picture as last shown; empty when none
  QLabel* Image1;
  QLineEdit* Edit1;  // 压缩比例
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button4;
  QPushButton* Button5;
  QPushButton* Button3;
  void myLoadImg();
  void Button1Click();  // 打开
  void Button2Click();  // 上传
  void Button4Click();  // 压缩
  void Button5Click();  // 删除
 private:
  ui::ScreenContext context_;
  qint64 id_ = 0;
};

class TfrmPic_List : public QDialog {
  Q_OBJECT
 public:
  TfrmPic_List(const ui::ScreenContext& context, QWidget* parent);
  views::Condition condition;
  void FormShow();
  void myClick(const QString& imageName);
  QWidget* page() const { return page_; }

 private:
  ui::ScreenContext context_;
  QScrollArea* scroll_;
  QWidget* page_;
};

class TfrmWJ_Up : public QDialog {
  Q_OBJECT
 public:
  TfrmWJ_Up(const ui::ScreenContext& context, QWidget* parent);
  qint64 articleId = 0;
  QLineEdit* Edit1;  // 文件路径
  QPushButton* Button1;
  QPushButton* BitBtn1;
  void Button1Click();
  void BitBtn1Click();

 private:
  ui::ScreenContext context_;
};

class TfrmWJ_Do : public QDialog {
  Q_OBJECT
 public:
  TfrmWJ_Do(const ui::ScreenContext& context, QWidget* parent);
  QString storedName;
  QLineEdit* Edit1;  // 下载路径
  QPushButton* Button1;
  QPushButton* BitBtn1;
  void Button1Click();
  void BitBtn1Click();

 private:
  ui::ScreenContext context_;
};

}  // namespace rx
