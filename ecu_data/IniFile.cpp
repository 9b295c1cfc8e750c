/*
 * Parses INI text into lines kept before the first section and a list of sections, each holding
 * its lines with raw text plus parsed key and value. Two maps index this by case-folded name:
 * sectionIndex_ points a section name at its first section, and each section's keys map points a
 * key at its first line. Reads go through FindLine, and writes through SectionFor and WriteString,
 * which rewrite a line's raw text. Text emits raw text only, so lines that were never written come
 * back byte for byte. LoadFromFile records the path that UpdateFile later writes to.
 */
#include "IniFile.h"

#include "ConfigFileFormat.h"
#include "DurableFile.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Only space and tab count as blanks; a CR at a line end is already stripped by SetText.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Case folding of Latin-1 letters, independent of the process locale.
std::string Fold(std::string_view s) {
  std::string out(s);
  for (char& ch : out) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // 0xC0 to 0xDE are the Latin-1 capitals apart from 0xD7, and each lies 0x20 below its lower
    // case, so 'A' (0x41) becomes 'a' (0x61) and 0xC9 becomes 0xE9.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) ch = static_cast<char>(c + 0x20);
  }
  return out;
}

std::string Unquote(std::string_view v) {
  // Quotes come off only when both ends hold the same quote character, so `"a'` and a lone `"`
  // stay as they are.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return std::string(v);
}

std::string Sanitized(std::string_view value) {
  std::string out(value);
  for (char& ch : out) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Tab is kept; every other C0 control and DEL becomes a blank, so "a\r\nb" is written as "a
    // b".
    if ((c < 0x20 && c != '\t') || c == 0x7F) ch = ' ';
  }
  return out;
}

}  // namespace

void IniFile::SetText(const QByteArray& text) {
  preamble_.clear();
  sections_.clear();
  sectionIndex_.clear();
  qsizetype start = 0;
  // Splitting on LF and dropping a CR just before it: "a\r\nb\n" gives "a" and "b", and a trailing
  // LF adds no empty line. Empty text gives no lines.
  while (start < text.size()) {
    qsizetype end = text.indexOf('\n', start);
    if (end < 0) end = text.size();
    qsizetype stop = end;
    if (stop > start && text[stop - 1] == '\r') --stop;
    AddLine(std::string_view(text.constData() + start, static_cast<size_t>(stop - start)));
    start = end + 1;
  }
  modified_ = false;
}

void IniFile::AddLine(std::string_view raw) {
  const std::string_view t = Trim(raw);
  // A line opening with '[' but lacking ']' is not a header and falls through to be read as a key
  // line. Text after ']' is ignored for the name but kept in header.
  if (!t.empty() && t.front() == '[') {
    const size_t close = t.find(']');
    if (close != std::string_view::npos) {
      Section s;
      s.header = std::string(raw);
      s.name = std::string(Trim(t.substr(1, close - 1)));
      // try_emplace keeps the first index, so a repeated section gets its own entry for output
      // while every lookup goes to the first one.
      sectionIndex_.try_emplace(Fold(s.name), sections_.size());
      sections_.push_back(std::move(s));
      return;
    }
  }
  // Before any header, even key=value lines are only kept as text.
  if (sections_.empty()) {
    preamble_.emplace_back(raw);
    return;
  }
  Section& s = sections_.back();
  Line line;
  line.raw = std::string(raw);
  const size_t eq = t.find('=');
  // Lines starting with ';' and lines like "=x" (empty key) are kept but never indexed.
  if (!t.empty() && t.front() != ';' && eq != std::string_view::npos) {
    line.key = std::string(Trim(t.substr(0, eq)));
    if (!line.key.empty()) {
      line.value = Unquote(Trim(t.substr(eq + 1)));
      // The first occurrence of a key wins; later duplicates stay as text only.
      s.keys.try_emplace(Fold(line.key), s.lines.size());
    }
  }
  s.lines.push_back(std::move(line));
}

QByteArray IniFile::Text() const {
  QByteArray out;
  // Every line, the last one included, gets CR LF; an empty document gives empty text.
  const auto put = [&out](const std::string& line) {
    out.append(line.data(), static_cast<qsizetype>(line.size()));
    out.append("\r\n", 2);
  };
  for (const std::string& line : preamble_) put(line);
  for (const Section& s : sections_) {
    put(s.header);
    for (const Line& line : s.lines) put(line.raw);
  }
  return out;
}

bool IniFile::LoadFromFile(const QString& path) {
  fileName_ = path;
  QByteArray bytes;
  // On a failed read the document is emptied but fileName_ stays set, so UpdateFile can still
  // create the file.
  const bool read = ReadWholeFile(path, &bytes, kMaxConfigFileSize);
  SetText(read ? bytes : QByteArray());
  return read;
}

bool IniFile::UpdateFile() const { return !fileName_.isEmpty() && WriteFileReplacing(fileName_, Text()); }

std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> names;
  for (size_t i = 0; i < sections_.size(); ++i) {
    // A section that appears twice is one section, named where it first appears.
    if (sectionIndex_.at(Fold(sections_[i].name)) == i) names.push_back(sections_[i].name);
  }
  return names;
}

bool IniFile::SectionExists(std::string_view section) const {
  return sectionIndex_.count(Fold(section)) != 0;
}

const IniFile::Line* IniFile::FindLine(std::string_view section, std::string_view key) const {
  const auto s = sectionIndex_.find(Fold(section));
  if (s == sectionIndex_.end()) return nullptr;
  const Section& sec = sections_[s->second];
  const auto k = sec.keys.find(Fold(key));
  return k == sec.keys.end() ? nullptr : &sec.lines[k->second];
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindLine(section, key) != nullptr;
}

std::optional<std::string> IniFile::ReadValue(std::string_view section, std::string_view key) const {
  const Line* line = FindLine(section, key);
  if (!line) return std::nullopt;
  return line->value;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  const Line* line = FindLine(section, key);
  return line ? line->value : std::string(def);
}

std::optional<int32_t> IniFile::ParseInteger(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  // The sign is taken once; "+-5" then fails at the digit check.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Stopping as soon as the magnitude passes 2147483648 keeps int64 from overflowing on long
    // digit strings. That bound still lets "-2147483648" through, while "2147483648" is refused at
    // the range check below.
    if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  const Line* line = FindLine(section, key);
  if (!line) return def;
  return ParseInteger(line->value).value_or(def);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // Any nonzero integer such as "2" reads as true; text like "yes" is not a number and gives def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

IniFile::Section& IniFile::SectionFor(std::string_view section) {
  const std::string folded = Fold(section);
  const auto s = sectionIndex_.find(folded);
  if (s != sectionIndex_.end()) return sections_[s->second];
  Section sec;
  sec.name = std::string(section);
  // A new section is spelled as the caller gave it and goes to the end of the document.
  sec.header = "[" + sec.name + "]";
  sectionIndex_.emplace(folded, sections_.size());
  sections_.push_back(std::move(sec));
  return sections_.back();
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Section& sec = SectionFor(section);
  const std::string folded = Fold(key);
  const std::string clean = Sanitized(value);
  auto k = sec.keys.find(folded);
  if (k == sec.keys.end()) {
    Line line;
    line.key = std::string(key);
    // A new key is appended at the end of its section under the caller's spelling; an existing key
    // keeps the spelling it was read with.
    k = sec.keys.emplace(folded, sec.lines.size()).first;
    sec.lines.push_back(std::move(line));
  }
  Line& line = sec.lines[k->second];
  // The whole raw line is rebuilt, so its former spacing and quoting are lost.
  line.raw = line.key + "=" + clean;
  // Read back exactly as a reader of the written text would see it.
  line.value = Unquote(Trim(clean));
  modified_ = true;
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  // std::to_string on an integer yields plain decimal regardless of locale, matching ParseInteger.
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}
