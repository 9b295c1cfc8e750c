/*
 * Holds an array-valued serial data item as raw ECU integers, with a default user value for each
 * cell; the base class converts between user and raw form. A read reloads every cell, backs it up
 * first and restores the backup on failure. A write converts every cell first and stops at a
 * sentinel raw value. Masked items merge the new bits into the cells as loaded. In ini files each
 * element has its own key and is stored as a user value or as a raw integer, as StoreUserValue
 * decides.
 */
#include "KivArrayData.h"

#include "IniFile.h"

namespace {
// Raw results that mark a value with no raw form; every write path refuses them or, for defaults,
// keeps the held cell.
bool IsSentinel(int raw) { return raw == kNoTableRaw || raw == kZeroDenominatorRaw; }
}  // namespace

TKivArrayData::TKivArrayData(QObject* owner, int code, SerialDataType kind)
    : TKivSerialData(owner, code, kind) {}

void TKivArrayData::AllocateMemory() {
  // Both vectors are sized from Cells() and zero-filled.
  raw_.assign(static_cast<size_t>(Cells()), 0);
  default_.assign(static_cast<size_t>(Cells()), 0.0);
}

void TKivArrayData::DeallocateMemory() {
  raw_.clear();
  default_.clear();
}

void TKivArrayData::RestoreBackup() {
  // A backup whose size differs from the current cells is dropped without being copied.
  if (backup_ && backup_->size() == raw_.size()) raw_ = *backup_;
  backup_.reset();
}

void TKivArrayData::Download() { SetDataInEcu(raw_.data()); }

bool TKivArrayData::GetData(double* values) {
  BackupData();
  const bool ok = Reload();
  if (ok)
    DiscardBackup();
  else
    RestoreBackup();
  // values is filled even when the reload fails, from the restored cells; it must hold raw_.size()
  // entries.
  for (size_t i = 0; i < raw_.size(); ++i) values[i] = ConvertValueToUser(raw_[i]);
  return ok;
}

bool TKivArrayData::ReloadOne(int i, double* value) {
  const int saved = raw_[i];
  const bool ok = Reload();
  // On failure only cell i is put back; the other cells keep whatever Reload left.
  if (!ok) raw_[i] = saved;
  *value = ConvertValueToUser(raw_[i]);
  return ok;
}

bool TKivArrayData::ConvertAll(const double* values, std::vector<int>& raws) {
  raws.resize(raw_.size());
  for (size_t i = 0; i < raw_.size(); ++i) {
    raws[i] = ConvertValueToEcu(values[i], &raw_[i]);
    // The first sentinel stops the conversion before anything is sent: the error is reported and a
    // change is notified.
    if (IsSentinel(raws[i])) {
      ReportError(-1, true);
      NotifyChanged();
      return false;
    }
  }
  return true;
}

bool TKivArrayData::SetData(const double* values) {
  if (ReadOnly()) return false;
  std::vector<int> raws;
  if (!ConvertAll(values, raws)) return false;
  return SetDataInEcu(raws.data());
}

bool TKivArrayData::SetEcuData(const int* raws) {
  if (ReadOnly()) return false;
  if (!PartialMask()) return SetDataInEcu(raws);
  if (!LoadSilently()) return false;
  std::vector<int> merged(raw_.size());
  // Bits outside the mask come from the cells as loaded, bits inside from the new value: mask
  // 0x0F, held 0xA5, new 0x3C gives 0xA0 | 0x0C = 0xAC.
  for (size_t i = 0; i < raw_.size(); ++i) merged[i] = (raw_[i] & ~DataMask()) | (raws[i] & DataMask());
  return SetDataInEcu(merged.data());
}

bool TKivArrayData::WriteSome(const std::vector<int>& cells, const double* values, bool vectorStyle,
                              const std::function<bool(TSerialLink&, const std::vector<int>&)>& transfer) {
  std::vector<int> raws(cells.size());
  for (size_t k = 0; k < cells.size(); ++k) {
    raws[k] = ConvertValueToEcu(values[k], &raw_[cells[k]]);
    if (IsSentinel(raws[k])) {
      ReportError(-1, true);
      NotifyChanged();
      return false;
    }
  }
  auto store = [&] {
    for (size_t k = 0; k < cells.size(); ++k) raw_[cells[k]] = raws[k];
  };
  SetDataValid(false);
  // With no connection or a DLL that fails to load: vectorStyle stores the cells, reports and
  // returns true. With no connection at all the cells are stored silently and it returns true. A
  // connection whose DLL fails stores nothing, reports and returns false.
  if (!Connection() || !Connection()->LoadDll()) {
    if (vectorStyle || !Connection()) store();
    if (vectorStyle || Connection()) DoError(true);
    return vectorStyle || !Connection();
  }
  // The cells change only through store, which goes to TransferToEcu instead of running here.
  return TransferToEcu([&](TSerialLink& link) { return transfer(link, raws); }, store, false);
}

bool TKivArrayData::ResetDefault(bool toEcu) {
  std::vector<int> raws(raw_.size());
  for (size_t i = 0; i < raw_.size(); ++i) {
    raws[i] = ConvertValueToEcu(default_[i], &raw_[i]);
    // A default with no raw form keeps the element as held.
    if (IsSentinel(raws[i])) raws[i] = raw_[i];
  }
  // The defaults are held before any write, so a failed write with toEcu leaves them held without
  // a notification.
  raw_ = raws;
  const bool ok = toEcu ? SetDataInEcu(raw_.data()) : true;
  if (ok) NotifyChanged();
  return ok;
}

bool TKivArrayData::WriteToFile(IniFile* ini) {
  if (auto done = IniGuard()) return *done;
  for (int i = 0; i < CellCount(); ++i)
    WriteIniFloat(*ini, ElementKey(i), StoreUserValue ? ConvertValueToUser(raw_[i]) : raw_[i]);
  return true;
}

bool TKivArrayData::ReadFromFile(IniFile* ini) {
  if (auto done = IniGuard()) return *done;
  std::vector<int> copy = raw_;
  // Bounded by both CellCount and the cell vector, so a file never writes past the cells.
  for (int i = 0; i < CellCount() && i < static_cast<int>(raw_.size()); ++i) {
    const std::string key = ElementKey(i);
    if (!ini->ValueExists(Section(), key)) continue;
    if (!StoreUserValue) {
      const auto v = ReadIniInteger(*ini, key);
      if (!v) continue;
      // A masked raw integer merges into the held cells only when these are valid or load
      // silently; otherwise the whole integer replaces the cell.
      if (PartialMask() && (DataValid() || LoadSilently()))
        copy[i] = (raw_[i] & ~DataMask()) | (*v & DataMask());
      else
        copy[i] = *v;
    } else {
      const auto v = ReadIniFloat(*ini, key);
      if (!v) continue;
      const int r = ConvertValueToEcu(*v, &raw_[i]);
      if (!IsSentinel(r)) copy[i] = r;
    }
  }
  // Values read in this mode stay in memory and are not written to the ECU.
  if (OldReadFileMode) {
    raw_ = copy;
    NotifyChanged();
    return true;
  }
  const bool ok = SetEcuData(copy.data());
  // A refused or failed write still notifies a change.
  if (!ok) NotifyChanged();
  return ok;
}
