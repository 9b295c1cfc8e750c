// The trace reader on any bytes, checked against the reference reader of the tests: the same
// verdict, and when accepted the same format and values.
#include <algorithm>

#include "FuzzInput.h"
#include "TraceFile.h"
#include "TraceReaderRule.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = FuzzBytes(data, size);
  const TTraceFile trace = TTraceFile::Parse(bytes);
  if (trace.status == TTraceFile::Status::Ok && trace.SeriesCount() > TTraceFile::kSeries) std::abort();
  const trace_rule::Trace want = trace_rule::Reference(bytes);
  if ((trace.status == TTraceFile::Status::Ok) != want.accepted) std::abort();
  if (!want.accepted) return 0;
  if (trace.format != want.format || trace.time.size() != want.time.size() ||
      !std::equal(trace.time.begin(), trace.time.end(), want.time.begin()))
    std::abort();
  for (int s = 0; s < TTraceFile::kSeries; ++s)
    if (trace.values[s].size() != want.values[s].size() ||
        !std::equal(trace.values[s].begin(), trace.values[s].end(), want.values[s].begin()))
      std::abort();
  return 0;
}
