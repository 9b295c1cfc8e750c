/*
 * Reads a small name=value text list and looks values up by name; ModelDisplayName uses it to turn
 * a model code into a name. The content is decoded as UTF-8, or as Latin-1 if that fails, and
 * split into lines on any line-break style.
 */
#include "StatusTextList.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include "DurableFile.h"
#include "FileNoCase.h"

namespace {

// The list names a few dozen models: a larger file is not read.
constexpr qint64 kMaxStatusTextFileSize = qint64{1} << 20;

}  // namespace

void TStatusTextList::SetText(const QByteArray& content) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(content);
  // A single invalid UTF-8 sequence makes the whole content be read as Latin-1.
  if (utf8.hasError()) text = QString::fromLatin1(content);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  lines_ = text.split(QLatin1Char('\n'));
  // A final line break would leave an empty last line, so "a=1\n" gives one line.
  if (!lines_.isEmpty() && lines_.back().isEmpty()) lines_.removeLast();
}

bool TStatusTextList::LoadFromFile(const QString& path) {
  // Cleared first, so a failed read leaves an empty list.
  lines_.clear();
  QByteArray content;
  if (!ReadWholeFile(path, &content, kMaxStatusTextFileSize)) return false;
  SetText(content);
  return true;
}

QString TStatusTextList::Value(const QString& name) const {
  for (const QString& line : lines_) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    // The name is compared without case to everything before the first '='; the value is the rest,
    // so "A=b=c" gives "b=c" for "a". The first matching line wins.
    if (QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
  }
  return {};
}

QString StatusTextListPath(const QString& folder) {
  const QString name = QString::fromLatin1(kStatusTextFileName);
  const QString existing = ExistingFileNoCase(folder, name);
  // Uses an existing file whose name differs only in case, otherwise the name as written inside
  // the folder.
  return existing.isEmpty() ? QDir(folder).filePath(name) : existing;
}

QString ModelDisplayName(const QString& path, int modelCode) {
  TStatusTextList list;
  if (!QFile::exists(path) || !list.LoadFromFile(path)) return {};
  return list.Value(QString::number(modelCode));
}
