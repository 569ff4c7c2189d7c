/*
 * Exercises the article picture and attachment file functions against a temporary application
 * folder. Pictures are copied to Image/<id>.jpg with a 200 by 200 thumbnail beside them, then
 * shrunk in place or deleted. Attachments are copied to Files/<id>.<ext> with a UAFiles record
 * whose size is in megabytes. Failures must throw Error and leave the stored files and records as
 * they were. A forked child copies a file larger than the memory it may use.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/Error.h"
#include "data/Lookups.h"
#include "support/MemoryLimit.h"
#include "support/TestDb.h"
#include "views/ArticleFiles.h"

namespace rx::views {
namespace {

// Saves a solid-colour JPEG at quality 100 and returns its path, so the call can be passed
// straight to an upload.
QString writeJpeg(const QString& path, QSize size, QColor color = Qt::red) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  EXPECT_TRUE(image.save(path, "jpeg", 100));
  return path;
}

// Reads a whole file, recording a test failure that names the path when it cannot be opened.
QByteArray bytesOf(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

// ASSERT inside a void helper returns only from the helper; the calling test carries on after a
// failed open.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Each test gets its own empty temporary folder, so none starts with an Image or Files folder;
// app() gives that folder with a trailing slash for joining folder names onto.
class ArticleFiles : public ::testing::Test {
 protected:
  QTemporaryDir home;
  QString app() const { return home.path() + QLatin1Char('/'); }
  QString file(const QString& name) const { return QDir(home.path()).filePath(name); }
};

// 800 by 200 with the left 400 columns blue: a stretch to 200 square keeps blue in columns 0 to 99
// on every row, where a crop or padding would not.
TEST_F(ArticleFiles, ThumbnailOfAWidePictureIsSqueezedToTwoHundredSquare) {
  QImage wide(800, 200, QImage::Format_RGB32);
  wide.fill(Qt::white);
  for (int x = 0; x < 400; ++x)
    for (int y = 0; y < 200; ++y) wide.setPixel(x, y, qRgb(0, 0, 255));  // left half blue
  const QImage t = thumbnailOf(wide);
  EXPECT_EQ(t.size(), QSize(200, 200));
  // Stretched, not cropped or padded: the left half stays blue from top to bottom.
  EXPECT_GT(qBlue(t.pixel(50, 5)), 200);
  EXPECT_GT(qBlue(t.pixel(50, 195)), 200);
  EXPECT_LT(qRed(t.pixel(50, 100)), 60);
  EXPECT_GT(qRed(t.pixel(150, 100)), 200);
}

TEST_F(ArticleFiles, UploadCreatesTheImageFolderAndStoresPictureAndThumbnail) {
  const QString src = writeJpeg(file("a.jpg"), {640, 320});
  // Id 12 gives Image/12.jpg; the thumbnail path is the picture path with _YS.jpg appended.
  uploadPicture(app(), 12, src);
  const QString picture = picturePath(app(), 12);
  EXPECT_TRUE(picture.endsWith("Image/12.jpg"));
  EXPECT_EQ(bytesOf(picture), bytesOf(src));  // a copy of the chosen file
  EXPECT_EQ(thumbnailPath(picture), picture + "_YS.jpg");
  EXPECT_EQ(decodeJpeg(thumbnailPath(picture)).size(), QSize(200, 200));
  // Exactly the picture and its thumbnail, so nothing used while writing them is left behind.
  EXPECT_EQ(QDir(app() + "Image").entryList(QDir::Files).size(), 2);  // no temporary left
}

TEST_F(ArticleFiles, UploadReplacesPictureAndThumbnailTogether) {
  uploadPicture(app(), 3, writeJpeg(file("red.jpg"), {300, 300}, Qt::red));
  const QString picture = picturePath(app(), 3);
  // The second file is 500 by 100 and blue; its thumbnail, still stretched to 200 square, is blue
  // at the centre, so it was remade along with the picture.
  uploadPicture(app(), 3, writeJpeg(file("blue.jpg"), {500, 100}, Qt::blue));
  EXPECT_EQ(decodeJpeg(picture).size(), QSize(500, 100));
  const QImage thumb = decodeJpeg(thumbnailPath(picture));
  EXPECT_GT(qBlue(thumb.pixel(100, 100)), 200);
  EXPECT_LT(qRed(thumb.pixel(100, 100)), 60);
}

TEST_F(ArticleFiles, ANonJpegOrCorruptFileIsRefusedAndChangesNothing) {
  uploadPicture(app(), 5, writeJpeg(file("good.jpg"), {100, 80}));
  const QString picture = picturePath(app(), 5);
  const QByteArray before = bytesOf(picture);
  const QByteArray thumbBefore = bytesOf(thumbnailPath(picture));

  // Four files that are no JPEG: PNG content under a .jpg name, the first 20 bytes of a real JPEG,
  // plain text, and a file that does not exist.
  QImage png(50, 50, QImage::Format_RGB32);
  png.fill(Qt::green);
  ASSERT_TRUE(png.save(file("x.jpg"), "png"));  // a PNG under a .jpg name
  QByteArray truncated = bytesOf(file("good.jpg")).left(20);
  writeBytes(file("cut.jpg"), truncated);
  writeBytes(file("text.jpg"), "not a picture");
  for (const char* name : {"x.jpg", "cut.jpg", "text.jpg", "missing.jpg"}) {
    SCOPED_TRACE(name);
    try {
      uploadPicture(app(), 5, file(name));
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      // The error must name the refused file.
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(name)) << e.what();
    }
    // Id 5's picture and thumbnail must be byte for byte what they were before the refused upload.
    EXPECT_EQ(bytesOf(picture), before);
    EXPECT_EQ(bytesOf(thumbnailPath(picture)), thumbBefore);
  }
  EXPECT_EQ(QDir(app() + "Image").entryList(QDir::Files).size(), 2);
}

TEST_F(ArticleFiles, ShrinkingTwiceAtHalfLeavesAQuarterRoundedDownEachTime) {
  // 401 by 203 at 50 percent: 200.5 by 101.5 rounds down to 200 by 101, and the next halving to
  // 100 by 50.
  uploadPicture(app(), 7, writeJpeg(file("p.jpg"), {401, 203}));
  const QString picture = picturePath(app(), 7);
  const QByteArray thumb = bytesOf(thumbnailPath(picture));
  EXPECT_EQ(shrinkPicture(picture, 50), QSize(200, 101));
  EXPECT_EQ(shrinkPicture(picture, 50), QSize(100, 50));
  EXPECT_EQ(decodeJpeg(picture).size(), QSize(100, 50));
  EXPECT_EQ(bytesOf(thumbnailPath(picture)), thumb);      // the thumbnail stays
  // shrunkSize only computes the size: 150 percent of 100 by 50 is 150 by 75.
  EXPECT_EQ(shrunkSize({100, 50}, 150), QSize(150, 75));  // above 100 enlarges
  // Zero percent is refused, and the picture keeps its size.
  EXPECT_THROW(shrinkPicture(picture, 0), Error);
  EXPECT_EQ(decodeJpeg(picture).size(), QSize(100, 50));
}

TEST_F(ArticleFiles, DeleteRemovesBothAndSaysWhetherThereWasAPicture) {
  uploadPicture(app(), 8, writeJpeg(file("p.jpg"), {40, 40}));
  const QString picture = picturePath(app(), 8);
  EXPECT_TRUE(deletePicture(picture));
  EXPECT_FALSE(QFileInfo::exists(picture));
  EXPECT_FALSE(QFileInfo::exists(thumbnailPath(picture)));
  // A second delete finds no picture and returns false.
  EXPECT_FALSE(deletePicture(picture));
}

TEST_F(ArticleFiles, FailuresAreReportedNotPassedOffAsSuccess) {
  // The Image "folder" is a file: nothing can be stored below it.
  writeBytes(file("Image"), "x");
  EXPECT_THROW(uploadPicture(app(), 1, writeJpeg(file("p.jpg"), {40, 40})), Error);
  test::TestDb t;
  writeBytes(file("Files"), "x");
  EXPECT_THROW(attachFile(t.db(), app(), 1, file("p.jpg")), Error);
  EXPECT_TRUE(t.db().query("select * from UAFiles").empty());  // the record rolled back
  // Downloading into a folder that does not exist fails aloud.
  QDir(app()).remove("Files");
  // Files is now a real folder holding 1.txt, so the only failure left is the missing target
  // folder.
  ASSERT_TRUE(QDir(app()).mkpath("Files"));
  writeBytes(file("Files/1.txt"), "x");
  EXPECT_THROW(downloadFile(app(), "1.txt", file("no/such/folder"), false), Error);
}

TEST_F(ArticleFiles, AttachingAnotherExtensionSwitchesTheRecordAndSizesAreNumbers) {
  test::TestDb t;
  // 3 * 1024 * 1024 / 2 bytes is 1.5 MB, which FSize must hold as the number 1.5.
  writeBytes(file("a.pdf"), QByteArray(3 * 1024 * 1024 / 2, 'a'));  // 1.5 MB
  attachFile(t.db(), app(), 4, file("a.pdf"));
  Lookups look(t.db());
  EXPECT_EQ(look.myRetAF("4"), "4.pdf");
  EXPECT_EQ(bytesOf(file("Files/4.pdf")).size(), 3 * 1024 * 1024 / 2);
  EXPECT_DOUBLE_EQ(t.db().query("select FSize from UAFiles where AID=4").real(0, "FSize"), 1.5);

  writeBytes(file("b.pdf"), "same extension, new content");
  attachFile(t.db(), app(), 4, file("b.pdf"));
  EXPECT_EQ(bytesOf(file("Files/4.pdf")), "same extension, new content");
  // A 27-byte file is stored as 0 MB, so FSize holds a rounded size, not one exact to the byte.
  EXPECT_DOUBLE_EQ(t.db().query("select FSize from UAFiles where AID=4").real(0, "FSize"), 0);

  writeBytes(file("c.docx"), "doc");
  // A new extension repoints the single UAFiles row of article 4 to 4.docx, while the earlier
  // 4.pdf stays on disk.
  attachFile(t.db(), app(), 4, file("c.docx"));
  EXPECT_EQ(look.myRetAF("4"), "4.docx");
  EXPECT_EQ(t.db().query("select * from UAFiles where AID=4").size(), 1);
  EXPECT_TRUE(QFileInfo::exists(file("Files/4.pdf")));  // left, no longer referenced

  // Sizes of a thousand megabytes and more stay numbers.
  EXPECT_DOUBLE_EQ(megabytes(qint64(1536) * 1024 * 1024), 1536.0);
  // 1234567 MB divided by 100 is 12345.67, so two decimals survive even at this size.
  EXPECT_DOUBLE_EQ(megabytes(qint64(1234567) * 1024 * 1024 / 100), 12345.67);
}

// An attached file may be larger than the memory the program can take: attaching and downloading
// copy it a piece at a time. Shown in a child process whose address space is held to what it uses
// plus less than the file's size.
TEST_F(ArticleFiles, AttachAndDownloadCopyAFileLargerThanTheMemoryLeft) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer reserves address space of its own";
#else
  RX_FILE_ONLY();
  test::TestDb t;
  // A 40 MB file against 16 MB of headroom, so reading the whole file at once cannot fit.
  constexpr qint64 kSize = 40 << 20;
  constexpr qint64 kHeadroom = 16 << 20;
  {
    QFile big(file("big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    const QByteArray mb(1 << 20, 'x');
    for (qint64 done = 0; done < kSize; done += mb.size()) ASSERT_EQ(big.write(mb), mb.size());
  }
  ASSERT_TRUE(QDir(app()).mkpath("out"));
  const QString dbPath = t.dbPath();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves by _exit, which runs no destructors, so the copied fixture cannot remove the
  // temporary folder the parent still checks; the child opens its own connection to the database
  // file.
  if (child == 0) {
    int code = 0;
    try {
      auto db = Db::open(dbPath, test::kKey);
      // Exit 2 means the limit could not be set and 1 that attaching or downloading threw; the
      // parent accepts only 0.
      if (!test::limitMemoryToCurrentPlus(kHeadroom)) ::_exit(2);
      attachFile(*db, app(), 4, file("big.bin"));
      downloadFile(app(), "4.bin", file("out"), false);
    } catch (...) {
      code = 1;
    }
    ::_exit(code);
  }
  EXPECT_EQ(test::exitCodeOf(child), 0);
  EXPECT_EQ(QFileInfo(file("Files/4.bin")).size(), kSize);
  EXPECT_EQ(QFileInfo(file("out/4.bin")).size(), kSize);
  // 40 MB is exactly 40 in FSize.
  EXPECT_DOUBLE_EQ(t.db().query("select FSize from UAFiles where AID=4").real(0, "FSize"), 40);
#endif
}

TEST_F(ArticleFiles, AStoredNameNeverLeadsOutOfTheFilesFolder) {
  EXPECT_TRUE(storedFilePath(app(), "12.pdf").endsWith("/Files/12.pdf"));
  // Each bad name would leave Files or name no file: empty, parent steps, separators of either
  // kind, a drive prefix, an absolute path, and a name with two dots in a row.
  for (const char* bad :
       {"", "../12.pdf", "..", "a/b.pdf", "a\\b.pdf", "C:evil.pdf", "/etc/passwd", "12..pdf"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(storedFilePath(app(), bad), Error);
  }
  ASSERT_TRUE(QDir(app()).mkpath("out"));
  // downloadFile checks the stored name the same way before copying anything.
  EXPECT_THROW(downloadFile(app(), "../secret", file("out"), false), Error);
}

TEST_F(ArticleFiles, DownloadOntoAnExistingFileAsksBeforeReplacing) {
  ASSERT_TRUE(QDir(app()).mkpath("Files"));
  ASSERT_TRUE(QDir(app()).mkpath("out"));
  writeBytes(file("Files/9.txt"), "stored");
  // An existing target is left alone with TargetExists unless replacing is allowed; passing true
  // overwrites it.
  EXPECT_EQ(downloadFile(app(), "9.txt", file("out"), false), Download::Done);
  EXPECT_EQ(bytesOf(file("out/9.txt")), "stored");
  writeBytes(file("out/9.txt"), "clerk's own");
  writeBytes(file("Files/9.txt"), "stored, newer");
  EXPECT_EQ(downloadFile(app(), "9.txt", file("out"), false), Download::TargetExists);
  EXPECT_EQ(bytesOf(file("out/9.txt")), "clerk's own");
  EXPECT_EQ(downloadFile(app(), "9.txt", file("out"), true), Download::Done);
  EXPECT_EQ(bytesOf(file("out/9.txt")), "stored, newer");
}

}  // namespace
}  // namespace rx::views
