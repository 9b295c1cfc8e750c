#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "SmallDisk.h"
#include "TraceFile.h"
#include "TraceReaderRule.h"
#include "TraceRecorder.h"

namespace {

const QString kStart = QString::fromUtf8("luned\u00EC 1 gennaio 2024 08:30:00");

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString GoldenPath(const char* name) {
  return QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("golden/") + name);
}

// Three ticks of a warm engine on gas, with a bank-2 side.
std::vector<TTraceRecord> SampleRecords() {
  std::vector<TTraceRecord> out;
  for (int i = 0; i < 3; ++i) {
    TTraceRecord r;
    r.rpm = 850 + 600 * i;
    r.map = 1.18 + 0.35 * i;
    r.cumulo = i * 4;
    r.tps = 0.55 + 0.2 * i;
    r.lambda = i == 1 ? 0.1 : 0.82;
    r.gasInjection = 3.236 + 0.004 * i;
    r.correction = -7 + 9 * i;
    r.petrolInjection = 2.9 + i * 0.004;
    r.petrolCorrection = i == 2 ? 0 : -45 + 60 * i;
    r.flag1 = 0x33;
    r.enrichment = i * 0.004;
    r.pressure = i == 0 ? 0 : 1.08 + 0.01 * i;
    r.temperatureRaw = 128 + i;
    r.level = 200;
    r.lambda2 = 0.78;
    r.correction2 = 25 - 30 * i;
    r.injection2 = 3.252;
    out.push_back(r);
  }
  return out;
}

QString Record(QTemporaryDir& dir, int format) {
  TTraceRecorder rec(dir.path());
  EXPECT_TRUE(rec.Start(format, kStart, 5000));
  uint32_t tick = 5000;
  for (const auto& r : SampleRecords()) {
    rec.Append(tick, r);
    tick += 170;
  }
  EXPECT_TRUE(rec.Stop());
  return rec.TempPath();
}

}  // namespace

// Both formats against their golden files, and the chart's reader accepts them.
TEST(TraceRecorder, GoldenFilesOfBothFormats) {
  for (int format : {1, 2}) {
    SCOPED_TRACE(format);
    QTemporaryDir dir;
    const QByteArray written = ReadAll(Record(dir, format));
    const QByteArray golden = ReadAll(GoldenPath(format == 1 ? "trace_format1.txt" : "trace_format2.txt"));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(written, golden);
    const auto check = trace_rule::Check(written);
    EXPECT_TRUE(check.accepted);
    EXPECT_EQ(check.format, format);
    EXPECT_EQ(check.records, 3);
    // Every line ends in CR LF, and the last record has no line end.
    EXPECT_EQ(written.count("\r\n"), 4);
    EXPECT_EQ(written.count('\n'), 4);
    EXPECT_FALSE(written.endsWith('\n'));
    // TEMPO counts from the start tick.
    EXPECT_TRUE(written.contains("\r\n0\t850\t"));
    EXPECT_TRUE(written.contains("\r\n340\t2050\t"));
  }
}

TEST(TraceRecorder, TheReaderRejectsWhatItCannotScan) {
  // The rule itself: a decimal where an integer belongs, an empty line, a bad first line. One
  // line end after the last record is taken.
  const QByteArray good = TTraceRecorder::HeaderLines(1, kStart) +
                          TTraceRecorder::RecordLine(0, SampleRecords()[0], 1);
  EXPECT_TRUE(trace_rule::Check(good).accepted);
  EXPECT_TRUE(trace_rule::Check(good + "\r\n").accepted);
  EXPECT_FALSE(trace_rule::Check(good + "\r\n\r\n").accepted);
  QByteArray decimals = good;
  decimals.replace("\t-45\t", "\t-45.25\t");  // COR.BNZ with decimals stops the scan
  EXPECT_FALSE(trace_rule::Check(decimals).accepted);
  QByteArray notAvailable = good;
  notAvailable.replace("\t-45\t", "\tn.d.\t");
  EXPECT_FALSE(trace_rule::Check(notAvailable).accepted);
  EXPECT_FALSE(trace_rule::Check("Versione 1\r\nTEMPO").accepted);
}

TEST(TraceRecorder, StoppedAtOnceHoldsOnlyTheHeader) {
  QTemporaryDir dir;
  TTraceRecorder rec(dir.path());
  ASSERT_TRUE(rec.Start(1, kStart, 0));
  EXPECT_TRUE(rec.IsRecording());
  EXPECT_TRUE(rec.Stop());
  EXPECT_FALSE(rec.IsRecording());
  const QByteArray bytes = ReadAll(rec.TempPath());
  EXPECT_EQ(bytes, TTraceRecorder::HeaderLines(1, kStart));
  EXPECT_TRUE(bytes.endsWith("TEMP.\tLIVELLO"));
  const auto check = trace_rule::Check(bytes);
  EXPECT_TRUE(check.accepted);
  EXPECT_EQ(check.records, 0);
}

// Every record is in the file as soon as it is appended, long before the stop: a crash or a kill
// loses at most the record being written.
TEST(TraceRecorder, RecordsAreInTheFileAsTheyAreTaken) {
  QTemporaryDir dir;
  TTraceRecorder rec(dir.path());
  ASSERT_TRUE(rec.Start(1, kStart, 0));
  for (uint32_t n = 1; n <= 3; ++n) {
    rec.Append(n * 170, TTraceRecord{});
    EXPECT_EQ(trace_rule::Check(ReadAll(rec.TempPath())).records, static_cast<int>(n));
  }
  rec.Stop();
}

// A disk that fills up during a recording takes its records only whole: the file is cut back to
// the last whole record and nothing more is written, not even once there is room again. Stop
// reports the failure, and the saved trace opens with every record the disk took. A disk too
// full for the header starts no recording and leaves no file.
TEST(TraceRecorder, AFullDiskKeepsEveryWholeRecordAndNothingAfterIt) {
  SmallDisk disk(256);
  SKIP_WITHOUT_SMALL_DISK(disk);
  QTemporaryDir saved;
  const std::vector<TTraceRecord> samples = SampleRecords();
  for (int format : {1, 2}) {
    SCOPED_TRACE(format);
    TTraceRecorder rec(disk.Path());
    ASSERT_TRUE(rec.Start(format, kStart, 0));
    disk.Fill();
    QByteArray all = TTraceRecorder::HeaderLines(format, kStart);
    std::vector<qsizetype> recordEnds{all.size()};
    for (uint32_t n = 1; n <= 400; ++n) {
      rec.Append(n * 170, samples[n % 3]);
      all += TTraceRecorder::RecordLine(n * 170, samples[n % 3], format);
      recordEnds.push_back(all.size());
    }
    disk.Free();
    rec.Append(401 * 170, samples[0]);
    EXPECT_FALSE(rec.Stop());
    const QByteArray written = ReadAll(rec.TempPath());
    // The header and the first records, up to the end of one: the room the file already had.
    const auto end = std::find(recordEnds.begin(), recordEnds.end(), written.size());
    ASSERT_NE(end, recordEnds.end()) << "the file ends inside a record: " << written.right(40).toStdString();
    const int whole = static_cast<int>(end - recordEnds.begin());
    EXPECT_GT(whole, 0);
    EXPECT_LT(whole, 400);
    EXPECT_EQ(written, all.left(written.size()));

    const QString target = QDir(saved.path()).filePath(QStringLiteral("piena%1.txt").arg(format));
    ASSERT_EQ(rec.SaveAs(target), TTraceRecorder::SaveResult::Saved);
    const TTraceFile trace = TTraceFile::Read(target);
    ASSERT_EQ(trace.status, TTraceFile::Status::Ok);
    EXPECT_EQ(trace.records, whole);
    EXPECT_DOUBLE_EQ(trace.time[whole - 1], whole * 0.17);
    EXPECT_FLOAT_EQ(trace.values[0][whole - 1], samples[whole % 3].rpm * 0.001f);
  }

  disk.Fill();
  TTraceRecorder rec(disk.Path());
  EXPECT_FALSE(rec.Start(2, kStart, 0));
  EXPECT_FALSE(rec.IsRecording());
  EXPECT_TRUE(rec.TempPath().isEmpty());
  EXPECT_TRUE(TTraceRecorder::UnsavedRecordings(disk.Path()).isEmpty());
  disk.Free();
  EXPECT_TRUE(rec.Start(2, kStart, 0));
  EXPECT_TRUE(rec.Stop());
}

// The temporary files of recordings live in a folder of their own inside the acquisitions; at
// start-up the ones an earlier run left are listed, the newest first and by number when as new,
// and nothing else is.
TEST(TraceRecorder, UnsavedRecordingsAreTheTemporaryFilesLeft) {
  QTemporaryDir dir;
  const QString folder = TTraceRecorder::TempFolderFor(dir.path());
  EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
  EXPECT_TRUE(TTraceRecorder::UnsavedRecordings(folder).isEmpty());    // no folder yet
  ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath("__acqtmp3.txt")));  // a folder, not a recording
  const QDateTime now = QDateTime::currentDateTime();
  const std::pair<const char*, int> files[] = {{"__acqtmp10.txt", -60}, {"__acqtmp0.txt", -60},
                                               {"__acqtmp2.txt", -120}, {"__acqtmp9.txt", -30},
                                               {"prova.txt", 0},        {"__acqtmp1.dma", 0}};
  for (const auto& [name, age] : files) {
    QFile f(QDir(folder).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.setFileTime(now.addSecs(age), QFileDevice::FileModificationTime));
  }
  QStringList want;
  for (const char* name : {"__acqtmp9.txt", "__acqtmp0.txt", "__acqtmp10.txt", "__acqtmp2.txt"})
    want << QDir(folder).filePath(name);
  EXPECT_EQ(TTraceRecorder::UnsavedRecordings(folder), want);
}

TEST(TraceRecorder, TempoWrapsLikeTheTickCounter) {
  const QByteArray line = TTraceRecorder::RecordLine(0u - 0xFFFFFF00u + 0x100u, TTraceRecord{}, 1);
  EXPECT_TRUE(line.startsWith("\r\n512\t0\t0\t")) << line.constData();
}

TEST(TraceRecorder, TakesTheFirstFreeTemporaryName) {
  QTemporaryDir dir;
  for (const char* taken : {"__acqtmp0.txt", "__acqtmp1.txt", "__acqtmp3.txt"}) {
    QFile f(QDir(dir.path()).filePath(taken));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep");
  }
  TTraceRecorder rec(dir.path());
  ASSERT_TRUE(rec.Start(2, kStart, 0));
  EXPECT_EQ(QFileInfo(rec.TempPath()).fileName(), "__acqtmp2.txt");
  rec.Stop();
  // The files already there are untouched.
  EXPECT_EQ(ReadAll(QDir(dir.path()).filePath("__acqtmp1.txt")), "keep");
  TTraceRecorder second(dir.path());
  ASSERT_TRUE(second.Start(1, kStart, 0));
  EXPECT_EQ(QFileInfo(second.TempPath()).fileName(), "__acqtmp4.txt");
  second.Stop();
}

TEST(TraceRecorder, AFolderThatTakesNoFileIsReported) {
  QTemporaryDir dir;
  // A missing folder is made; one whose parent is a file cannot be.
  TTraceRecorder made(QDir(dir.path()).filePath("missing/folder"));
  EXPECT_TRUE(made.Start(1, kStart, 0));
  EXPECT_EQ(made.TempPath(), QDir(dir.path()).filePath("missing/folder/__acqtmp0.txt"));
  made.Stop();
  QFile file(QDir(dir.path()).filePath("file"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  TTraceRecorder rec(QDir(dir.path()).filePath("file/folder"));
  EXPECT_FALSE(rec.Start(1, kStart, 0));
  EXPECT_FALSE(rec.IsRecording());
  rec.Append(10, TTraceRecord{});  // nothing to write to, nothing happens
  EXPECT_TRUE(rec.TempPath().isEmpty());
}

TEST(TraceRecorder, SaveCancelAndTargetsThatCannotBeReplaced) {
  QTemporaryDir dir;
  const QDir d(dir.path());
  const QByteArray trace = ReadAll(Record(dir, 1));

  {  // A new name: moved, the temporary file is gone.
    TTraceRecorder rec(dir.path());
    rec.Start(1, kStart, 0);
    rec.Stop();
    const QString temp = rec.TempPath();
    EXPECT_EQ(rec.SaveAs(d.filePath("nuova.txt")), TTraceRecorder::SaveResult::Saved);
    EXPECT_FALSE(QFile::exists(temp));
    EXPECT_EQ(ReadAll(d.filePath("nuova.txt")), TTraceRecorder::HeaderLines(1, kStart));
  }
  {  // An existing file is replaced by the whole new trace.
    QFile old(d.filePath("vecchia.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old trace that is much longer than the new one ..............................");
    old.close();
    TTraceRecorder rec(dir.path());
    rec.Start(1, kStart, 0);
    rec.Stop();
    EXPECT_EQ(rec.SaveAs(d.filePath("vecchia.txt")), TTraceRecorder::SaveResult::Saved);
    EXPECT_EQ(ReadAll(d.filePath("vecchia.txt")), TTraceRecorder::HeaderLines(1, kStart));
  }
  {  // A target that cannot be replaced (a folder of that name) stays, and so does the trace.
    ASSERT_TRUE(d.mkpath("occupato.txt"));
    ASSERT_TRUE(QFile(d.filePath("occupato.txt/inside")).open(QIODevice::WriteOnly));
    TTraceRecorder rec(dir.path());
    rec.Start(1, kStart, 0);
    rec.Append(170, SampleRecords()[0]);
    rec.Stop();
    const QByteArray kept = ReadAll(rec.TempPath());
    EXPECT_EQ(rec.SaveAs(d.filePath("occupato.txt")), TTraceRecorder::SaveResult::NotReplaced);
    EXPECT_TRUE(QFileInfo(d.filePath("occupato.txt/inside")).exists());
    EXPECT_EQ(ReadAll(rec.TempPath()), kept);
    // A name in a folder that does not exist is not written; the trace is still kept.
    EXPECT_EQ(rec.SaveAs(d.filePath("nessuna/cartella.txt")), TTraceRecorder::SaveResult::NotWritten);
    EXPECT_EQ(ReadAll(rec.TempPath()), kept);
    // The user then picks another name.
    EXPECT_EQ(rec.SaveAs(d.filePath("altra.txt")), TTraceRecorder::SaveResult::Saved);
    EXPECT_EQ(ReadAll(d.filePath("altra.txt")), kept);
  }
  {  // The temporary file itself chosen as the name (through another spelling of its path): the
     // trace is already there and stays.
    TTraceRecorder rec(dir.path());
    rec.Start(1, kStart, 0);
    rec.Append(170, SampleRecords()[0]);
    rec.Stop();
    const QByteArray kept = ReadAll(rec.TempPath());
    const QString sameFile = d.filePath("./" + QFileInfo(rec.TempPath()).fileName());
    EXPECT_EQ(rec.SaveAs(sameFile), TTraceRecorder::SaveResult::Saved);
    EXPECT_EQ(ReadAll(rec.TempPath()), kept);
  }
  {  // Cancel: the temporary file is deleted.
    TTraceRecorder rec(dir.path());
    rec.Start(2, kStart, 0);
    rec.Stop();
    const QString temp = rec.TempPath();
    ASSERT_TRUE(QFile::exists(temp));
    rec.Discard();
    EXPECT_FALSE(QFile::exists(temp));
  }
  EXPECT_FALSE(trace.isEmpty());
}
