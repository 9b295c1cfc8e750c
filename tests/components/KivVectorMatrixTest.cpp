/*
 * Tests how TKivVector and TKivMatrix turn their shape and indexes into serial calls to the
 * simulated ECU held by the LinkTest fixture, and what they keep when a call fails. Most tests set
 * the data length and dimensions, attach the fixture's connection, then run one action through
 * OpsOf and compare the call log, either the full call text or only the operation names from Op.
 * Other tests cover running without a connection, INI keys and round trips, and the notices sent
 * to registered controls when a matrix changes shape.
 */
#include <gtest/gtest.h>

#include "IniFile.h"
#include "KivMatrix.h"
#include "KivTestSupport.h"
#include "KivVector.h"

using KivArrayLink = LinkTest;

namespace {

// Clearing the log first means the returned exchanges are only those the action made, not those of
// earlier loads.
std::vector<std::string> OpsOf(SimulatedEcu& ecu, const std::function<void()>& action) {
  ecu.ClearCalls();
  action();
  return Exchanges(ecu);
}

// find gives npos for a call with no '(', and substr then keeps the whole text.
std::string Op(const std::string& call) { return call.substr(0, call.find('(')); }

// The shape of a map: 12 x 12 cells of two bytes.
void MapShape(TKivMatrix& m) {
  // 12 x 12 gives 144 cells, which is the size of the zeros array written as "every cell" further
  // down.
  m.SetDataLength(2);
  m.SetRowDimension(12);
  m.SetColumnDimension(12);
}

}  // namespace

TEST_F(KivArrayLink, VectorTransfersByType) {
  // A row of the 12x12 map 0x20E, a column of it, and the whole vector 0x20C.
  TKivVector row(nullptr, 0x0E, 3);
  row.SetDataLength(2);
  row.SetArrayDimension(12);
  row.SetConnection(&conn);
  EXPECT_EQ(row.Type(), vtMatrixRow);
  EXPECT_EQ(
      OpsOf(*ecu, [&] { row.Load(); }),
      (std::vector<std::string>{"ReadRow(0xC20E, 3, " + std::to_string(ecu->Stored(0x20E, 36)) + ") -> 1"}));
  // Row 3 of a 12-column map starts at stored index 3 * 12 = 36, so cell 5 of that row is index
  // 41.
  EXPECT_EQ(row.RawValues()[0], ecu->Stored(0x20E, 36));
  EXPECT_TRUE(OpsOf(*ecu, [&] { row.Download(); })[0].starts_with("WriteRow(0xC30E, 3, "));
  EXPECT_EQ(OpsOf(*ecu, [&] { row.SetData(900.0, 5u); }),
            (std::vector<std::string>{"WriteCell(0xC30E, 3, 5, 900) -> 1"}));
  EXPECT_EQ(ecu->Stored(0x20E, 41), 900);

  // A row index of -1 with column 2 makes a column of the map, and loading it takes one ReadCell
  // per row.
  TKivVector col(nullptr, 0x0E, -1, 2);
  col.SetDataLength(2);
  col.SetArrayDimension(12);
  col.SetConnection(&conn);
  EXPECT_EQ(col.Type(), vtMatrixCol);
  auto reads = OpsOf(*ecu, [&] { col.Load(); });
  ASSERT_EQ(reads.size(), 12u);
  EXPECT_TRUE(reads[4].starts_with("ReadCell(0xC30E, 4, 2, "));
  EXPECT_EQ(OpsOf(*ecu, [&] { col.SetData(901.0, 4u); }),
            (std::vector<std::string>{"WriteCell(0xC30E, 4, 2, 901) -> 1"}));

  TKivVector whole(nullptr, 0x0C);
  whole.SetDataLength(2);
  whole.SetArrayDimension(12);
  whole.SetConnection(&conn);
  std::vector<double> v(12);
  ASSERT_TRUE(whole.GetData(v.data()));
  // The simulated vector holds 500 * (index + 1), as its first value of 500 and the INI test's
  // values show, so element 11 is 6000.
  EXPECT_EQ(v[11], 6000);
  EXPECT_EQ(OpsOf(*ecu, [&] { whole.SetData(7100.0, 11u); }),
            (std::vector<std::string>{"WriteElement(0xC30C, 11, 7100) -> 1"}));
  v[0] = 400;
  auto writes = OpsOf(*ecu, [&] { whole.SetData(v.data()); });
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(Op(writes[0]), "WriteArray");
  EXPECT_EQ(ecu->StoredValues(0x20C)[0], 400);
  double one = -1;
  // Index 12 is past the end of the 12 elements, so the read fails and still sets the output to 0.
  EXPECT_FALSE(whole.GetData(&one, 12u));
  EXPECT_EQ(one, 0.0);
}

TEST_F(KivArrayLink, VectorByAddressGoesElementByElement) {
  TKivVector v(nullptr, 0x21);
  v.SetDataLength(2);
  v.SetArrayDimension(3);
  v.ByAddress = true;
  v.Address = 0x40;
  v.SetConnection(&conn);
  const int raws[3] = {1, 2, 3};
  EXPECT_EQ(
      OpsOf(*ecu, [&] { v.SetDataInEcu(raws); }),
      (std::vector<std::string>{"WriteAtAddress(0x3321, 64, 1) -> 1", "WriteAtAddress(0x3321, 66, 2) -> 1",
                                "WriteAtAddress(0x3321, 68, 3) -> 1"}));
  // Loading by address also takes one exchange per element.
  EXPECT_EQ(OpsOf(*ecu, [&] { v.Load(); }).size(), 3u);
  EXPECT_EQ(v.RawValues(), (std::vector<int>{1, 2, 3}));
}

TEST_F(KivArrayLink, VectorFailuresKeepTheHeldValues) {
  TKivVector v(nullptr, 0x0C);
  v.SetDataLength(2);
  v.SetArrayDimension(12);
  v.SetConnection(&conn);
  std::vector<std::pair<int, bool>> errors;
  v.OnError = [&](TKivSerialData*, int code, bool w) { errors.push_back({code, w}); };
  ASSERT_TRUE(v.Load());
  const std::vector<int> held = v.RawValues();
  ecu->SetAbsent(0x20C);
  std::vector<double> out(12);
  v.SetDataValid(false);  // held values that are current are not read again
  EXPECT_FALSE(v.GetData(out.data()));
  EXPECT_EQ(v.RawValues(), held);
  double one = 0;
  EXPECT_FALSE(v.GetData(&one, 1u));
  // The failed single read still hands back the held element.
  EXPECT_EQ(one, held[1]);
  ecu->SetAbsent(0x20C, false);
  ecu->SetWriteRefused(0x20C);
  EXPECT_FALSE(v.SetData(1.0, 0u));
  EXPECT_FALSE(v.SetData(out.data()));
  EXPECT_EQ(v.RawValues(), held);
  // One event comes from each of the two failed reads and two refused writes. The first is marked
  // as a read (false), and the last is a write refused with code 2.
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0].second, false);
  EXPECT_EQ(errors[3], std::make_pair(2, true));
}

TEST(KivVector, WithoutALinkReadsFailAndWritesAreKept) {
  TKivVector v(nullptr, 0x0C);
  v.SetArrayDimension(2);
  std::vector<std::pair<int, bool>> errors;
  v.OnError = [&](TKivSerialData*, int code, bool w) { errors.push_back({code, w}); };
  EXPECT_FALSE(v.Load());  // no connection: false without an event
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(v.SetData(5.0, 1u));
  EXPECT_EQ(v.RawValues()[1], 5);
  TKivConnection missing;
  missing.SetDllName("NoSuchSerialLibrary");
  v.SetConnection(&missing);
  EXPECT_FALSE(v.Load());
  EXPECT_TRUE(v.SetData(6.0, 0u));
  const int raws[2] = {8, 9};
  EXPECT_TRUE(v.SetDataInEcu(raws));
  EXPECT_EQ(v.RawValues(), (std::vector<int>{8, 9}));
  // After the first Load, every event is code -1: reads are marked false and writes true. The
  // writes still return true and keep their values.
  EXPECT_EQ(errors, (std::vector<std::pair<int, bool>>{{-1, true}, {-1, false}, {-1, true}, {-1, true}}));
}

TEST(KivVector, DimensionTypeAndDefaults) {
  TKivVector v(nullptr, 0x0C);
  EXPECT_EQ(v.SerialWord(), 0x110C);  // count bits follow the dimension from the start
  v.SetArrayDimension(300);
  // 300 reads back as 44, which is 300 - 256, and the serial word's count bits hold the same 44.
  // Setting 0 or 256 afterwards leaves it at 44.
  EXPECT_EQ(v.ArrayDimension(), 44);
  EXPECT_EQ(v.SerialWord() >> 12 & 0xFF, 44);
  v.SetArrayDimension(0);
  v.SetArrayDimension(256);
  EXPECT_EQ(v.ArrayDimension(), 44);
  v.SetRowIndex(2);
  // A row index is ignored until the vector is typed as a matrix row, and typing it as a column
  // sets the row index back to -1.
  EXPECT_EQ(v.RowIndex(), -1);
  v.SetVectorType(vtMatrixRow);
  v.SetRowIndex(2);
  EXPECT_EQ(v.RowIndex(), 2);
  v.SetVectorType(vtMatrixCol);
  EXPECT_EQ(v.RowIndex(), -1);
  EXPECT_EQ(v.ColIndex(), 0);
  v.SetDefValue(3, 7.5);
  v.SetDefValue(44, 1);
  EXPECT_EQ(v.GetDefValue(3), 7.5);
  // Index 44 is past the 44 elements, so its default is not stored and reads 0.
  EXPECT_EQ(v.GetDefValue(44), 0.0);
  EXPECT_TRUE(v.ResetDefault(false));
  // A default of 7.5 becomes a raw value of 7.
  EXPECT_EQ(v.RawValues()[3], 7);
  v.SetArrayDimension(4);
  EXPECT_EQ(v.GetDefValue(3), 0.0);  // a new dimension clears the defaults
}

TEST_F(KivArrayLink, VectorIniReadKeepsHeldValuesForMissingKeys) {
  TKivVector v(nullptr, 0x0C);
  v.SetDataLength(2);
  v.SetArrayDimension(12);
  v.SetConnection(&conn);
  v.FileSection = "Giri";
  v.FileKeyName = "G";
  ASSERT_TRUE(v.Load());
  IniFile ini;
  ini.WriteString("Giri", "G0", "450");
  ini.WriteString("Giri", "G3", "x");
  ini.WriteString("Giri", "G11", "6100");
  auto writes = OpsOf(*ecu, [&] { EXPECT_TRUE(v.ReadFromFile(&ini)); });
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(Op(writes[0]), "WriteArray");
  // G0 and G11 replace their elements. "x" in G3 does not take, so the held 2000 stays. All twelve
  // go out in one WriteArray.
  EXPECT_EQ(ecu->StoredValues(0x20C),
            (std::vector<int32_t>{450, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 5500, 6100}));

  IniFile out;
  ASSERT_TRUE(v.WriteToFile(&out));
  EXPECT_EQ(out.ReadString("Giri", "G11", ""), "6100");
  v.SetVectorType(vtMatrixRow);
  v.SetRowIndex(2);
  out.SetText("");
  v.WriteToFile(&out);
  // For a row the key carries the row index and then the element index, so element 11 of row 2 is
  // "G2_11". For column 1 it is "G11_1".
  EXPECT_TRUE(out.ValueExists("Giri", "G2_11"));
  v.SetVectorType(vtMatrixCol);
  v.SetColIndex(1);
  v.WriteToFile(&out);
  EXPECT_TRUE(out.ValueExists("Giri", "G11_1"));
}

TEST_F(KivArrayLink, MatrixReadsByShape) {
  struct Case {
    int rows, cols;
    int code;
    std::vector<std::string> ops;  // operation names, and the first call in full
    std::string first;
  } cases[] = {
      {1, 12, 0x0C, std::vector<std::string>(1, "ReadVariable"), "ReadVariable(0xC30C, 500) -> 1"},
      {12, 1, 0x0E, std::vector<std::string>(12, "ReadRow"), "ReadRow(0x120E, 0, "},
      {12, 12, 0x0E, std::vector<std::string>(12, "ReadRow"), "ReadRow(0xC30E, 0, "},
      {1, 1, 0x13, std::vector<std::string>(1, "ReadVariable"), "ReadVariable(0x1213, 6500) -> 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols));
    TKivMatrix m(nullptr, c.code);
    m.SetDataLength(2);
    m.SetRowDimension(c.rows);
    m.SetColumnDimension(c.cols);
    m.SetConnection(&conn);
    // In the whole serial words, 0xC30E >> 12 is 12, the column count of the map.
    auto calls = OpsOf(*ecu, [&] { EXPECT_TRUE(m.Load()); });
    std::vector<std::string> ops;
    for (const auto& call : calls) ops.push_back(Op(call));
    EXPECT_EQ(ops, c.ops);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].substr(0, c.first.size()), c.first);
  }
}

TEST_F(KivArrayLink, MatrixWritesByShape) {
  TKivMatrix table(nullptr, 0x0E);
  MapShape(table);
  table.SetConnection(&conn);
  ASSERT_TRUE(table.Load());
  // Download of the full map sends one WriteRow per row, so there are 12 calls.
  auto all = OpsOf(*ecu, [&] { table.Download(); });
  ASSERT_EQ(all.size(), 12u);
  EXPECT_EQ(Op(all[11]), "WriteRow");
  std::vector<double> row(12, 1000);
  EXPECT_EQ(Op(OpsOf(*ecu, [&] { EXPECT_TRUE(table.SetData(row.data(), 2)); }).at(0)), "WriteRow");
  // Row 2 starts at stored index 2 * 12 = 24, and its last cell is 24 + 11.
  EXPECT_EQ(ecu->Stored(0x20E, 24 + 11), 1000);
  EXPECT_EQ(OpsOf(*ecu, [&] { table.SetData(1234.0, 2, 3); }),
            (std::vector<std::string>{"WriteCell(0xC30E, 2, 3, 1234) -> 1"}));
  double cell = 0;
  EXPECT_TRUE(table.GetData(&cell, 2, 3));
  EXPECT_EQ(cell, 1234);
  // Row 12 and column 12 are both outside the 12 x 12 shape, so the read and the write each fail.
  EXPECT_FALSE(table.GetData(&cell, 12, 0));
  EXPECT_FALSE(table.SetData(1.0, 0, 12));

  TKivMatrix line(nullptr, 0x0C);
  line.SetDataLength(2);
  line.SetColumnDimension(12);
  line.SetConnection(&conn);
  std::vector<double> values(12, 700);
  // A single-row matrix writes like a whole vector: a WriteArray for the row and a WriteElement
  // for one cell.
  EXPECT_EQ(Op(OpsOf(*ecu, [&] { line.SetData(values.data(), 0); }).at(0)), "WriteArray");
  EXPECT_EQ(OpsOf(*ecu, [&] { line.SetData(800.0, 0, 4); }),
            (std::vector<std::string>{"WriteElement(0xC30C, 4, 800) -> 1"}));

  TKivMatrix column(nullptr, 0x0C);
  column.SetDataLength(2);
  column.SetRowDimension(3);
  column.SetConnection(&conn);
  // A 3 x 1 column is written one element at a time. Nothing was loaded, so each value is 0.
  auto colWrites = OpsOf(*ecu, [&] { column.Download(); });
  EXPECT_EQ(colWrites,
            (std::vector<std::string>{"WriteElement(0x130C, 0, 0) -> 1", "WriteElement(0x130C, 1, 0) -> 1",
                                      "WriteElement(0x130C, 2, 0) -> 1"}));

  TKivMatrix single(nullptr, 0x21);
  single.SetConnection(&conn);
  // A 1 x 1 matrix writes as a single variable.
  EXPECT_EQ(OpsOf(*ecu, [&] { single.SetData(5.0, 0, 0); }),
            (std::vector<std::string>{"WriteVariable(0x1121, 5) -> 1"}));
}

// A write of every value leaves the held values current; one of some elements (a row, a cell,
// an element) leaves the rest to be read again from the ECU.
TEST_F(KivArrayLink, OnlyAWriteOfEveryValueMakesTheHeldValuesCurrent) {
  TKivMatrix table(nullptr, 0x0E);
  MapShape(table);
  table.SetConnection(&conn);
  TKivVector vector(nullptr, 0x0C);
  vector.SetDataLength(2);
  vector.SetArrayDimension(12);
  vector.SetConnection(&conn);
  const std::vector<int> zeros(144);
  std::vector<double> row(12, 1000);
  const struct {
    const char* name;
    TKivSerialData& data;
    std::function<bool()> write;
    bool current;
  } cases[] = {
      {"every cell", table, [&] { return table.SetDataInEcu(zeros.data()); }, true},
      {"one row", table, [&] { return table.SetData(row.data(), 2); }, false},
      {"one cell", table, [&] { return table.SetData(1234.0, 2, 3); }, false},
      {"every element", vector, [&] { return vector.SetDataInEcu(zeros.data()); }, true},
      {"one element", vector, [&] { return vector.SetData(900.0, 5u); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case loads first so the held values start current, and only the write decides whether
    // they stay current.
    ASSERT_TRUE(c.data.Load());
    ASSERT_TRUE(c.write());
    EXPECT_EQ(c.data.DataValid(), c.current);
  }
}

TEST_F(KivArrayLink, MatrixCellByAddress) {
  TKivMatrix m(nullptr, 0x21);
  MapShape(m);
  m.ByAddress = true;
  m.Address = 0x100;
  m.SetConnection(&conn);
  EXPECT_EQ(OpsOf(*ecu, [&] { m.SetData(77.0, 2, 3); }),
            (std::vector<std::string>{"WriteAtAddress(0xC321, 310, 77) -> 1"}));  // 0x136
}

TEST(KivMatrix, ShapeChangesAreToldToTheControls) {
  TKivMatrix m(nullptr, 0x0E);
  MessageProbe grid;
  m.AddNotificationList(&grid);
  EXPECT_EQ(m.Type(), mtSingle);
  m.SetMatrixType(mtMatrix);
  // Turning a single value into a matrix gives 5 columns by 4 rows. The notice carries columns in
  // wParam and rows in lParam, and the count bits follow the 5 columns.
  EXPECT_EQ(m.ColCount(), 5);
  EXPECT_EQ(m.RowCount(), 4);
  ASSERT_EQ(grid.Count(WM_CHANGEDATADIM), 1);
  EXPECT_EQ(grid.received[0].wParam, 5);
  EXPECT_EQ(grid.received[0].lParam, 4);
  EXPECT_EQ(m.SerialWord() >> 12 & 0xFF, 5);
  m.SetMatrixType(mtVector);
  EXPECT_EQ(m.RowCount(), 1);
  m.SetColumnDimension(0);
  m.SetRowDimension(-3);
  // Of the column count of 0 and the row count of -3, the test expects only one more notice in
  // total.
  EXPECT_EQ(grid.Count(WM_CHANGEDATADIM), 2);
  m.SetRowDimension(3);
  // Three rows on a one-row vector make it a matrix again, with its own notice.
  EXPECT_EQ(m.Type(), mtMatrix);
  EXPECT_EQ(grid.Count(WM_CHANGEDATADIM), 3);
  m.SetDefValue(2, 4, 9);
  EXPECT_EQ(m.GetDefValue(2, 4), 9);
  // A cell whose default was never set reads 0.
  EXPECT_EQ(m.GetDefValue(3, 0), 0);
}

TEST(KivMatrix, WithoutAConnectionRowAndCellWritesAreKeptSilently) {
  TKivMatrix m(nullptr, 0x0E);
  m.SetRowDimension(2);
  m.SetColumnDimension(2);
  int errors = 0;
  m.OnError = [&](TKivSerialData*, int, bool) { ++errors; };
  // Without a connection the matrix keeps the cell and reports no error. With a connection that
  // cannot open, the write fails, the cell keeps 3 and one error is reported.
  EXPECT_TRUE(m.SetData(3.0, 1, 1));
  EXPECT_EQ(m.RawCell(1, 1), 3);
  EXPECT_EQ(errors, 0);
  TKivConnection missing;
  missing.SetDllName("NoSuchSerialLibrary");
  m.SetConnection(&missing);
  EXPECT_FALSE(m.SetData(4.0, 1, 1));
  EXPECT_EQ(m.RawCell(1, 1), 3);
  EXPECT_EQ(errors, 1);
}

TEST(KivMatrix, IniKeysByShapeAndRoundTrip) {
  struct Case {
    int rows, cols;
    const char* key;
  } cases[] = {{1, 1, "M"}, {1, 3, "M2"}, {3, 1, "M2"}, {3, 4, "M2_3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    TKivMatrix m(nullptr, 0x0E);
    m.SetRowDimension(c.rows);
    m.SetColumnDimension(c.cols);
    m.FileSection = "Mappa";
    m.FileKeyName = "M";
    for (int r = 0; r < c.rows; ++r)
      for (int col = 0; col < c.cols; ++col) m.SetData(r * 10.0 + col, r, col);
    IniFile ini;
    ASSERT_TRUE(m.WriteToFile(&ini));
    // Each cell holds row * 10 + column, so the last key of 3 x 4 holds 2 * 10 + 3 = 23.
    const int last = (c.rows - 1) * 10 + c.cols - 1;
    EXPECT_EQ(ini.ReadString("Mappa", c.key, ""), std::to_string(last));
    TKivMatrix back(nullptr, 0x0E);
    back.SetRowDimension(c.rows);
    back.SetColumnDimension(c.cols);
    back.FileSection = "Mappa";
    back.FileKeyName = "M";
    back.OldReadFileMode = true;
    ASSERT_TRUE(back.ReadFromFile(&ini));
    EXPECT_EQ(back.RawValues(), m.RawValues());
  }
}
