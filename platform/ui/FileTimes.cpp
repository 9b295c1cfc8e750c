#include "FileTimes.h"

#include <QFileInfo>

QDateTime FileCreationTime(const QString& path) {
  // From the file system's entry alone: opening a pipe would wait for a writer.
  const QFileInfo info(path);
  if (!info.isFile()) return {};
  const QDateTime birth = info.birthTime();
  return birth.isValid() ? birth : info.lastModified();
}
