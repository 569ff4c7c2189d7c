/*
 * Stores an article's picture, thumbnail and attached file as files beside the program and copies
 * them in and out. Each writer builds the content under the target's name plus ".new" and only
 * then renames it over the target with std::filesystem::rename. On failure the helpers remove what
 * they wrote and throw rx::Error with a message naming the file and, where there is one, the
 * system's reason. attachFile also writes the UAFiles row inside a Transaction that commits only
 * after the rename.
 */
#include "views/ArticleFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <cmath>
#include <filesystem>

#include "data/Error.h"

namespace rx::views {

namespace {

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// On Windows the path goes through wide characters so that names outside the local code page
// survive; elsewhere toStdString gives UTF-8.
std::filesystem::path fsPath(const QString& p) {
#ifdef _WIN32
  return std::filesystem::path(p.toStdWString());
#else
  return std::filesystem::path(p.toStdString());
#endif
}

void makeFolder(const QString& folder) {
  if (!QDir().mkpath(folder))
    throw Error(QStringLiteral("文件夹 %1 不能创建！").arg(shown(folder)));
}

// Replaces target by from in one step (the old target stays until the new one is in place).
void renameOver(const QString& from, const QString& target) {
  // The error_code overload reports failure here instead of throwing std::filesystem_error, so it
  // can be turned into rx::Error with the system's message.
  std::error_code ec;
  std::filesystem::rename(fsPath(from), fsPath(target), ec);
  if (ec)
    throw Error(QStringLiteral("文件 %1 不能写入！").arg(shown(target)),
                QString::fromStdString(ec.message()));
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() ||
      !f.flush()) {
    // The reason is taken before the file is closed and removed, so the message carries the write
    // error.
    const QString why = f.errorString();
    f.close();
    QFile::remove(path);
    throw Error(QStringLiteral("文件 %1 不能写入！").arg(shown(path)), why);
  }
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("文件 %1 不能读取！").arg(shown(path)), f.errorString());
  QByteArray bytes = f.readAll();
  // readAll returns whatever it got even on a read error, so the device's error state is checked
  // separately.
  if (f.error() != QFileDevice::NoError)
    throw Error(QStringLiteral("文件 %1 不能读取！").arg(shown(path)), f.errorString());
  return bytes;
}

// Copies a file of any size to path a piece at a time (an attached file may be larger than the
// memory), and returns its size. A failure removes what was written.
qint64 copyFile(const QString& source, const QString& path) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("文件 %1 不能读取！").arg(shown(source)), in.errorString());
  QFile out(path);
  // Closes and deletes the partial output, then returns the Error for the caller to throw, so
  // every failure path cleans up the same way.
  const auto failed = [&](const QString& message, const QString& why) {
    out.close();
    QFile::remove(path);
    return Error(message, why);
  };
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw failed(QStringLiteral("文件 %1 不能写入！").arg(shown(path)), out.errorString());
  // Pieces of 1 << 20 = 1,048,576 bytes, so memory use stays fixed whatever the file's size.
  constexpr qint64 kPiece = 1 << 20;
  QByteArray piece(kPiece, Qt::Uninitialized);
  qint64 total = 0;
  for (;;) {
    const qint64 n = in.read(piece.data(), kPiece);
    if (n < 0)
      throw failed(QStringLiteral("文件 %1 不能读取！").arg(shown(source)), in.errorString());
    // read returns 0 at end of file and −1 on error, so the loop ends only on a clean end.
    if (n == 0) break;
    if (out.write(piece.constData(), n) != n)
      throw failed(QStringLiteral("文件 %1 不能写入！").arg(shown(path)), out.errorString());
    total += n;
  }
  if (!out.flush())
    throw failed(QStringLiteral("文件 %1 不能写入！").arg(shown(path)), out.errorString());
  return total;
}

QImage decodeJpegBytes(const QByteArray& bytes, const QString& path) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader r(&buffer, "jpeg");
  // With autodetection off the bytes are decoded as JPEG or not at all, so a PNG named .jpg is
  // refused.
  r.setAutoDetectImageFormat(false);
  QImage image;
  // A JPEG starts with the SOI marker; the plugin would otherwise try to read anything.
  if (bytes.startsWith("\xFF\xD8")) image = r.read();
  if (image.isNull())
    throw Error(QStringLiteral("文件 %1 不是有效的 JPEG 图片！").arg(shown(path)), r.errorString());
  return image;
}

QString temporaryName(const QString& path) { return path + QStringLiteral(".new"); }

}  // namespace

QByteArray encodeJpeg(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter w(&buffer, "jpeg");
  w.setQuality(100);
  if (!w.write(image)) throw Error(QStringLiteral("图片不能编码为 JPEG！"), w.errorString());
  return bytes;
}

QString picturePath(const QString& appPath, qint64 id) {
  return QDir(appPath).filePath(QStringLiteral("Image/%1.jpg").arg(id));
}

QString thumbnailPath(const QString& picture) { return picture + QStringLiteral("_YS.jpg"); }

QImage decodeJpeg(const QString& path) { return decodeJpegBytes(readFile(path), path); }

QImage thumbnailOf(const QImage& picture, int side) {
  return picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Multiplies in 64 bits so that width × percent cannot overflow int. For example, 1023 × 50 / 100
// = 511, with the half pixel dropped.
QSize shrunkSize(QSize size, int percent) {
  return {static_cast<int>(qint64(size.width()) * percent / 100),
          static_cast<int>(qint64(size.height()) * percent / 100)};
}

void uploadPicture(const QString& appPath, qint64 id, const QString& source) {
  const QByteArray bytes = readFile(source);
  const QImage image = decodeJpegBytes(bytes, source);  // refused before anything is written
  const QByteArray thumb = encodeJpeg(thumbnailOf(image));
  const QString picture = picturePath(appPath, id);
  const QString thumbnail = thumbnailPath(picture);
  makeFolder(QFileInfo(picture).absolutePath());
  const QString newPicture = temporaryName(picture);
  const QString newThumbnail = temporaryName(thumbnail);
  // Both new files are written before any old file is touched, and a failure removes both
  // temporaries.
  try {
    writeFile(newPicture, bytes);
    writeFile(newThumbnail, thumb);
  } catch (...) {
    QFile::remove(newPicture);
    QFile::remove(newThumbnail);
    throw;
  }
  // The old picture is kept aside until the thumbnail is in place too, so that a failure between
  // the two renames puts it back.
  const QString old = picture + QStringLiteral(".old");
  const bool hadPicture = QFileInfo::exists(picture);
  try {
    if (hadPicture) renameOver(picture, old);
    try {
      renameOver(newPicture, picture);
      renameOver(newThumbnail, thumbnail);
    } catch (...) {
      // A failure after the old picture was moved aside removes whatever now stands at the
      // picture's name and moves the old picture back.
      QFile::remove(picture);
      if (hadPicture) renameOver(old, picture);
      throw;
    }
  } catch (...) {
    QFile::remove(newPicture);
    QFile::remove(newThumbnail);
    throw;
  }
  if (hadPicture) QFile::remove(old);
}

QSize shrinkPicture(const QString& picture, int percent) {
  const QImage image = decodeJpeg(picture);
  const QSize size = shrunkSize(image.size(), percent);
  // Percent 0, or 1 on a 50-pixel-wide picture (50 × 1 / 100 = 0), gives an empty size and leaves
  // the file as it was.
  if (size.isEmpty()) throw Error(QStringLiteral("压缩比例 %1% 太小，图片没有改变！").arg(percent));
  const QByteArray bytes =
      encodeJpeg(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  const QString tmp = temporaryName(picture);
  writeFile(tmp, bytes);
  try {
    renameOver(tmp, picture);
  } catch (...) {
    QFile::remove(tmp);
    throw;
  }
  return size;
}

bool deletePicture(const QString& picture) {
  if (!QFileInfo::exists(picture)) return false;
  const QString thumbnail = thumbnailPath(picture);
  // The thumbnail first: a picture without thumbnail still shows, the reverse would not.
  if (QFileInfo::exists(thumbnail) && !QFile::remove(thumbnail))
    throw Error(QStringLiteral("文件 %1 不能删除！").arg(shown(thumbnail)));
  if (!QFile::remove(picture))
    throw Error(QStringLiteral("文件 %1 不能删除！").arg(shown(picture)));
  return true;
}

double megabytes(qint64 bytes) {
  // Rounds to two decimals: 1,572,864 bytes gives 1.5, and 1,000,000 bytes (0.9537…) gives 0.95.
  return std::round(static_cast<double>(bytes) / 1024.0 / 1024.0 * 100.0) / 100.0;
}

QString storedFilePath(const QString& appPath, const QString& storedName) {
  // The ':' check refuses a drive prefix. ".." is refused anywhere in the name, not only as a
  // whole path part, so "a..pdf" is refused as well.
  const bool unsafe = storedName.isEmpty() || storedName.contains(QLatin1Char('/')) ||
                      storedName.contains(QLatin1Char('\\')) ||
                      storedName.contains(QLatin1Char(':')) ||
                      storedName.contains(QStringLiteral("..")) || storedName.contains(QChar(0));
  if (unsafe) throw Error(QStringLiteral("文件名 %1 不合法，不能使用！").arg(storedName));
  return QDir(appPath).filePath(QStringLiteral("Files/") + storedName);
}

void attachFile(Db& db, const QString& appPath, qint64 id, const QString& source) {
  const QFileInfo info(source);
  const QString extension = info.suffix();
  // The stored name is built from the ID and the source's last suffix: 12 and report.pdf give
  // Files/12.pdf, and a source without a suffix gives "12.".
  const QString target = storedFilePath(appPath, QStringLiteral("%1.%2").arg(id).arg(extension));
  makeFolder(QFileInfo(target).absolutePath());
  const QString tmp = temporaryName(target);
  // The copy is made before the transaction starts, and the byte count it returns is the size that
  // gets recorded.
  const qint64 bytes = copyFile(source, tmp);
  try {
    Transaction tx(db);
    const ResultSet rs =
        db.query(QStringLiteral("SELECT AID, FType, FSize FROM UAFiles WHERE (AID = ?)"), {id});
    const double size = megabytes(bytes);
    if (!rs.empty())
      db.exec(QStringLiteral("UPDATE UAFiles SET FType = ?, FSize = ? WHERE (AID = ?)"),
              {extension, size, id});
    else
      db.exec(QStringLiteral("INSERT INTO UAFiles (AID, FType, FSize) VALUES (?, ?, ?)"),
              {id, extension, size});
    // The rename comes before commit, so if it fails the Transaction is never committed and the
    // temporary file is removed.
    renameOver(tmp, target);
    tx.commit();
  } catch (...) {
    QFile::remove(tmp);
    throw;
  }
}

Download downloadFile(const QString& appPath, const QString& storedName, const QString& folder,
                      bool replace) {
  const QString source = storedFilePath(appPath, storedName);
  const QString target = QDir(folder).filePath(storedName);
  if (!replace && QFileInfo::exists(target)) return Download::TargetExists;
  const QString tmp = temporaryName(target);
  // copyFile removes its own partial output on failure; only the rename needs cleanup here.
  copyFile(source, tmp);
  try {
    renameOver(tmp, target);
  } catch (...) {
    QFile::remove(tmp);
    throw;
  }
  return Download::Done;
}

}  // namespace rx::views
