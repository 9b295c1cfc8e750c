#pragma once
// Reader of the real-time trace files that the configuration editor records. Line 1 must start
// with "Ver." and two integers, the second being the format; line 2 holds the column titles and
// is skipped; every further line is one record of 15 numbers (format 1) or 18 (any other
// format), separated by blanks or tabs, read with the C library's %d and %f rules but never
// with the process locale; what follows the last of them after a blank is not read, but the
// last number must end at a blank or at the line end ("0x10" is no number there, as it is none
// in any other column). A record that does not give exactly that many numbers makes the whole
// file invalid, and so does a line longer than kLongestLine (a record is some hundred bytes).
// A line end after the last record is accepted.
//
// The one exception is the last line when no line end follows it: a recording cut short (a
// power cut, a kill, a copy cut off) ends inside its last record, and every record before it is
// whole. Such a line is left out when it is the beginning of a record: no record as it stands,
// but made one by the numbers it lacks, so every number on it is whole but the last, which may
// be cut itself ("12." of "12.3", "1e-" of "1e-05", "-" of "-45"), in any column. A last line
// ending in a carriage return was finished (its line end had begun) and is read as any other.
// A last line with anything else on it is as invalid as any other line. A record cut inside its
// last number where that still reads as a number gives every number and is read as it stands:
// nothing in the file tells it from a shorter number.
//
// The file is read once, block by block, and its records parsed as they come (on several
// threads for a long trace): no copy of its text is kept. The values are reserved from the
// file's size at once; a file whose values the chart could not hold is refused before anything
// is reserved for it.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "HeldArray.h"
#include "MinMaxPyramid.h"

struct TTracePoint {
  double x = 0;  // s
  double y = 0;
};

// One plotted trace: its title text, the fixed suffix of its title and its colour (0xBBGGRR).
struct TTraceSeriesInfo {
  int textId = 0;
  const char* suffix = "";
  uint32_t colour = 0;
};

class TTraceFile {
 public:
  enum class Status { Missing, Unreadable, TooLarge, Invalid, Ok };
  static constexpr int kSeries = 15;
  static constexpr int kSeriesFormat1 = 12;
  static const std::array<TTraceSeriesInfo, kSeries> kSeriesInfo;
  // The longest line a trace file may hold, line end left out.
  static constexpr size_t kLongestLine = size_t(1) << 16;

  // Reads the file at path; Missing when it does not exist, TooLarge (nothing read) when it is
  // larger than MaxBytes(). The file is read `blockBytes` at a time (0: a part of text for each
  // thread that parses); a line too long is refused as soon as more than kLongestLine of it
  // has been read, so the reader never holds more than a block and the longest line.
  static TTraceFile Read(const QString& path, size_t blockBytes = 0);
  // The largest trace file the chart takes: one whose values, at the most records its size
  // allows, fit in a quarter of the machine's memory and in the address space.
  static qint64 MaxBytes();
  // Reads the bytes of a trace file.
  static TTraceFile Parse(const QByteArray& content);

  // How many conversions of `kinds` ('i' an integer, 'f' a real, 's' an integer not stored)
  // a line gives, each after optional blanks; -1 when the line ends before the first one
  // (the C library's end of input). Stored values go to out (at least as many as kinds holds);
  // end, when given, receives where the last conversion ended (0 before any).
  static int ScanNumbers(std::string_view line, std::string_view kinds, double* out, size_t* end = nullptr);
  // Whether line is one record of kinds: every number, the last one ending at a blank or at the
  // line end. The numbers go to out.
  static bool ScanRecord(std::string_view line, std::string_view kinds, double* out);
  // Whether the last line of a file, with no line end after it, is a record of kinds cut short
  // (see above): some ending completes it to a record.
  static bool IsCutRecord(std::string_view line, std::string_view kinds);
  // The format number of a first line "Ver. <n> <format> ...", or none when it does not give one.
  static std::optional<int> HeaderFormat(std::string_view line);

  Status status = Status::Missing;
  // The file's size in bytes (also when it is refused as too large).
  qint64 bytes = 0;
  int format = 0;
  int records = 0;
  // The time of every record in seconds (TEMPO x 0.001), held once for all series.
  THeldArray<double> time;
  // The y of every record for each series of the chart, in chart order; format 1 and formats
  // above 2 plot only the first 12, the others stay empty. Values beyond the range of a float
  // are held at its largest.
  std::array<THeldArray<float>, kSeries> values;
  // The min/max pyramid of each series' values (empty for the series without values).
  std::array<TMinMaxPyramid, kSeries> pyramids;
  // Where the times stop running in order: TTraceReduction::InOrderStretches(time), one entry
  // for a trace recorded in one go.
  std::vector<uint32_t> stretches;
  // Point k of series s.
  TTracePoint Point(int s, size_t k) const { return {time[k], values[s][k]}; }
  // How many series the chart keeps: 12 with format 1, else 15.
  int SeriesCount() const { return format == 1 ? kSeriesFormat1 : kSeries; }
};
