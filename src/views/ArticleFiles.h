// An article's picture (with its thumbnail) and its attached file, kept as files beside the
// program and named after the article's ID: Image/12.jpg, Image/12.jpg_YS.jpg, Files/12.pdf, the
// database holding only the attached file's extension and size (UAFiles).
//
// Every operation either does all it says or throws rx::Error and leaves the files and the record
// as they were: new files are written under a temporary name and then renamed over the old ones;
// a picture that is not a readable JPEG is refused before anything is touched.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include "data/Db.h"

namespace rx::views {

inline constexpr int kThumbnailSide = 200;

QString picturePath(const QString& appPath, qint64 id);
QString thumbnailPath(const QString& picture);  // picture + "_YS.jpg"

// Decodes a JPEG file; throws rx::Error with a message naming the file when it is missing, not a
// JPEG or corrupt.
QImage decodeJpeg(const QString& path);
// The image as a JPEG file's bytes, at full quality. Throws rx::Error when it cannot be encoded.
QByteArray encodeJpeg(const QImage& image);
// The picture stretched into side × side (the aspect ratio is not kept).
QImage thumbnailOf(const QImage& picture, int side = kThumbnailSide);
// p percent of each side, remainders dropped.
QSize shrunkSize(QSize size, int percent);

// Stores the JPEG file as the article's picture and makes its thumbnail, both replacing the old
// ones together. Creates the Image folder when missing.
void uploadPicture(const QString& appPath, qint64 id, const QString& source);
// Re-encodes the stored picture at percent of its size; the thumbnail stays. Returns the new size.
QSize shrinkPicture(const QString& picture, int percent);
// Deletes the picture and its thumbnail; false when there was no picture.
bool deletePicture(const QString& picture);

// Sizes are kept in megabytes with two decimals, as a number.
double megabytes(qint64 bytes);

// The path of a stored attached-file name inside the Files folder. A name that could lead out of
// the folder (a path separator, "..", a drive) is refused with rx::Error.
QString storedFilePath(const QString& appPath, const QString& storedName);

// Attaches the file to the article: copies it to Files/<id>.<extension> (creating the folder) and
// writes the article's UAFiles row, in one transaction with the copy.
void attachFile(Db& db, const QString& appPath, qint64 id, const QString& source);

enum class Download { Done, TargetExists };
// Copies the stored file into the folder. An existing file of that name is replaced only when
// replace is set; otherwise TargetExists is returned and nothing is written.
Download downloadFile(const QString& appPath, const QString& storedName, const QString& folder,
                      bool replace);

}  // namespace rx::views
