// Replacing and clearing the background picture: success only when the picture really is there
// (or gone), and a failure never costs the picture that was there.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "master/Background.h"

namespace rx::master {
namespace {

class Background : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString target = dir.filePath("bj.jpg");

  QString picture(const char* name, const char* format, QColor colour) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, format));
    return path;
  }
  QString file(const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  static QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(Background, AReadablePictureReplacesTheOldOneWholly) {
  const QString red = picture("red.jpg", "JPEG", Qt::red);
  const QString blue = picture("blue.jpg", "JPEG", Qt::blue);
  ASSERT_FALSE(replaceBackground(red, target));
  EXPECT_EQ(bytes(target), bytes(red));
  ASSERT_FALSE(replaceBackground(blue, target));
  EXPECT_EQ(bytes(target), bytes(blue));
  // Nothing is left beside it from the way it was written.
  EXPECT_EQ(QDir(dir.path()).entryList({"bj.jpg*"}, QDir::Files), QStringList({"bj.jpg"}));
  // Choosing the background itself changes nothing.
  EXPECT_FALSE(replaceBackground(target, target));
  EXPECT_EQ(bytes(target), bytes(blue));
}

TEST_F(Background, WhatIsNotAReadableJpegIsRefusedAndTheOldPictureStays) {
  const QString old = picture("old.jpg", "JPEG", Qt::green);
  ASSERT_FALSE(replaceBackground(old, target));
  QByteArray jpeg = bytes(old);
  const struct {
    const char* what;
    QString path;
  } cases[] = {
      {"text named .jpg", file("notes.jpg", "这不是图片")},
      {"an empty file", file("empty.jpg", "")},
      {"a PNG named .jpg", picture("png.jpg", "PNG", Qt::red)},
      {"a JPEG header with nothing after it", file("cut.jpg", jpeg.left(20))},
      {"a file that is not there", dir.filePath("missing.jpg")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto failed = replaceBackground(c.path, target);
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->startsWith("背景图保存失败！")) << failed->toStdString();
    EXPECT_EQ(bytes(target), jpeg);
  }
}

TEST_F(Background, ACopyThatCannotBeWrittenIsReportedAsFailed) {
  const QString red = picture("red.jpg", "JPEG", Qt::red);
  const auto failed = replaceBackground(red, dir.filePath("no-such-folder/bj.jpg"));
  ASSERT_TRUE(failed);
  EXPECT_TRUE(failed->startsWith("背景图保存失败！")) << failed->toStdString();
}

TEST_F(Background, ClearingRemovesThePictureAndReportsWhatItCannotRemove) {
  EXPECT_FALSE(clearBackground(target));  // no picture: already clear
  ASSERT_FALSE(replaceBackground(picture("red.jpg", "JPEG", Qt::red), target));
  EXPECT_FALSE(clearBackground(target));
  EXPECT_FALSE(QFile::exists(target));
  // Something that cannot be removed as a file stays, and the clerk is told so.
  ASSERT_TRUE(QDir(dir.path()).mkpath("bj.jpg/inside"));
  const auto failed = clearBackground(target);
  ASSERT_TRUE(failed);
  EXPECT_TRUE(failed->startsWith("背景图清除失败！")) << failed->toStdString();
  EXPECT_TRUE(QFileInfo::exists(target));
}

}  // namespace
}  // namespace rx::master
