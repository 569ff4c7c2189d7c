#include "master/Background.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

namespace rx::master {

namespace {

QString saveFailed(const QString& why) { return QStringLiteral("背景图保存失败！%1").arg(why); }

}  // namespace

std::optional<QString> replaceBackground(const QString& chosen, const QString& target) {
  QFile source(chosen);
  if (!source.open(QIODevice::ReadOnly))
    return saveFailed(QStringLiteral("无法读取文件“%1”：%2").arg(chosen, source.errorString()));
  const QByteArray bytes = source.readAll();
  source.close();
  // The main window shows whatever decodes; a file that does not is refused here, while the old
  // picture is still in place.
  QImageReader reader(chosen);
  reader.setDecideFormatFromContent(true);
  if (QImageReader::imageFormat(chosen) != "jpeg" || reader.read().isNull())
    return saveFailed(QStringLiteral("“%1”不是可以读取的 JPG 图片。").arg(chosen));
  if (QFileInfo(chosen).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
    return std::nullopt;  // it is the background already
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
    return saveFailed(QStringLiteral("无法写入“%1”：%2").arg(target, out.errorString()));
  return std::nullopt;
}

std::optional<QString> clearBackground(const QString& target) {
  QFile file(target);
  if (!file.exists() || file.remove()) return std::nullopt;
  return QStringLiteral("背景图清除失败！无法删除“%1”：%2").arg(target, file.errorString());
}

}  // namespace rx::master
