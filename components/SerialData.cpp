/*
 * Converts between the raw ECU integer and the user value with one of three methods: the formula
 * (A·r + B)/(C·r + D), exact lookup in a two-column table, or the formula followed by
 * interpolation along the table. Each method has an inverse for writing. Reads and writes go
 * through ReadThroughLink, WriteThroughLink and TransferToEcu, which hold the connection's lock
 * while the link is used and then raise the matching events. dataValid_ is the state these paths
 * share: Load, the mask and length setters and every write clear it, and a successful read sets
 * it. A partial mask makes ConvertValueToEcu reload the item silently before it merges the new
 * bits with the held ones.
 */
#include "SerialData.h"

#include <QWidget>
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

#include "DecimalText.h"
#include "IniFile.h"
#include "KivNumber.h"
#include "PrivateMessage.h"

// NaN gives 0 and out-of-range values saturate. For example 3e9 gives INT_MAX and -2.7 gives -2.
int TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(std::trunc(v));
}

int RoundAwayToInt(double v) { return TruncToInt(v >= 0 ? v + 0.5 : v - 0.5); }

bool IsKivSerialData(const QObject* c) { return dynamic_cast<const TKivSerialData*>(c) != nullptr; }

TKivSerialData::TKivSerialData(QObject* owner, int code, SerialDataType kind)
    : QObject(owner), serialDataType_(kind), serialCode_(code), serialWord_(code & 0xFF) {}

TKivSerialData::~TKivSerialData() {
  // Each external coefficient that still exists drops this object from its list, because
  // SetExtCoeff added it there.
  DeleteConversionTable();
  for (auto& ext : extCoeffs_)
    if (ext) ext->RemoveNotificationList(this);
}

// ---- conversions ----

int TKivSerialData::MaskedRaw(int raw) const {
  // The bits are not shifted down, and sign extension uses bit 7 or bit 15 of the item's width.
  // With mask 0x0F, raw 0xAB gives 0x0B. A signed 1-byte item with a full mask turns 0xF0 into
  // -16.
  int r = raw & dataMask_;
  if (signed_) r = dataLength_ == 2 ? static_cast<int16_t>(r) : static_cast<int8_t>(r);
  return r;
}

int TKivSerialData::RawFromBytes(const uint8_t* p) const {
  // Bytes 0x34, 0x12 give 0x1234. No mask is applied here, because ConvertValueToUser masks the
  // value afterwards.
  int r = dataLength_ == 2 ? (p[0] | (p[1] << 8)) : p[0];
  if (signed_) r = dataLength_ == 2 ? static_cast<int16_t>(r) : static_cast<int8_t>(r);
  return r;
}

double TKivSerialData::GetUserValueFromPacket(const char* p) {
  return ConvertValueToUser(RawFromBytes(reinterpret_cast<const uint8_t*>(p)));
}

bool TKivSerialData::Formula(double r, double a, double b, double c, double d, double* v) const {
  // With A=2, B=1, C=0, D=1 and r=10 the result is 21. The default coefficients 1, 0, 0, 1 give
  // the identity.
  const double den = c * r + d;
  if (den == 0) return false;
  *v = (a * r + b) / den;
  return true;
}

// Requires at least two entries, which both callers check first. The result lies in 1..n-1: the
// first row past x in the column's direction, and descending columns (last <= first) use x <
// col[i]. For col {0,10,20}: x=15 gives 2, x=25 runs off the end and gives 2 (the last segment
// extrapolates), and x=-5 gives 1.
int TKivSerialData::SegmentIndex(const std::vector<double>& col, double x) {
  const int n = static_cast<int>(col.size());
  int i = 1;
  if (col[n - 1] <= col[0]) {
    while (i < n && x < col[i]) ++i;
  } else {
    while (i < n && col[i] < x) ++i;
  }
  return i == n ? n - 1 : i;
}

double TKivSerialData::ConvertValueToUser(int raw) {
  // The property coefficients are used as they are except in the two formula modes, where external
  // coefficients may replace them.
  double a = CoeffA, b = CoeffB, c = CoeffC, d = CoeffD;
  if (transformation_ == ttFormula || transformation_ == ttNonLinearTabled)
    GetFormulaCoefficients(&a, &b, &c, &d);
  const int r = MaskedRaw(raw);
  double v = r;
  switch (transformation_) {
    case ttNone:
      break;
    case ttFormula:
      if (!Formula(r, a, b, c, d, &v)) return kZeroDenominatorValue;
      break;
    case ttTabled: {
      bool found = false;
      // Needs an exact match in the ECU column. The loop does not stop at a match, so with
      // duplicate rows the last one wins. An empty table finds nothing.
      for (size_t i = 0; i < tableEcu_.size(); ++i)
        if (tableEcu_[i] == r) {
          v = tableUser_[i];
          found = true;
        }
      if (!found) return kNoTableValue;
      break;
    }
    case ttNonLinearTabled: {
      // Interpolation needs a segment: a table of fewer than two rows is no usable table.
      if (!hasTable_ || tableEcu_.size() < 2) return kNoTableValue;
      double f = 0;
      if (!Formula(r, a, b, c, d, &f)) return kZeroDenominatorValue;
      const int i = SegmentIndex(tableEcu_, f);
      // Linear interpolation between rows i-1 and i, which extrapolates past either end. ECU
      // {0,100}, user {0,50}, f=40 gives i=1 and v = 50 - 60·50/100 = 20. Equal ECU entries take
      // the upper row's user value.
      const double de = tableEcu_[i] - tableEcu_[i - 1];
      v = de == 0 ? tableUser_[i]
                  : tableUser_[i] - (tableEcu_[i] - f) * (tableUser_[i] - tableUser_[i - 1]) / de;
      break;
    }
  }
  // Rounds to the nearest multiple of precision, and ties go up. With precision 0.5: 1.2 gives
  // 1.0, while 1.3 and 1.25 give 1.5.
  if (precision_ != 0) {
    const double lo = std::floor(v / precision_) * precision_;
    const double hi = std::ceil(v / precision_) * precision_;
    v = (v - lo < hi - v) ? lo : hi;
  }
  return v;
}

int TKivSerialData::ConvertValueToEcu(double value, int* current) {
  double a = CoeffA, b = CoeffB, c = CoeffC, d = CoeffD;
  if (transformation_ == ttFormula || transformation_ == ttNonLinearTabled)
    GetFormulaCoefficients(&a, &b, &c, &d);
  // Limits apply only when at least one of them is non-zero; min = max = 0 means no limits.
  if (!DisableLimits && (valueMin_ != 0 || valueMax_ != 0)) {
    if (value > valueMax_)
      value = valueMax_;
    else if (value < valueMin_)
      value = valueMin_;
  }
  // Solves v = (a·r + b)/(c·r + d) for r, then rounds. With a=2, b=1, c=0, d=1 and v=21 this gives
  // (1 - 21)/(0 - 2) = 10.
  auto fromFormula = [&](double x, int* raw) {
    const double den = x * c - a;
    if (den == 0) return false;
    *raw = RoundAwayToInt((b - x * d) / den);
    return true;
  };
  int raw = 0;
  switch (transformation_) {
    case ttNone:
      // Truncates without rounding: 3.7 gives 3.
      raw = TruncToInt(value);
      break;
    case ttFormula:
      if (!fromFormula(value, &raw)) return kZeroDenominatorRaw;
      break;
    case ttTabled: {
      if (!hasTable_) return kNoTableRaw;
      // Exact double equality on the user column. std::find stops at the first match, unlike the
      // last-match rule of the reading direction.
      auto it = std::find(tableUser_.begin(), tableUser_.end(), value);
      if (it == tableUser_.end()) return kNoTableRaw;
      raw = RoundAwayToInt(tableEcu_[it - tableUser_.begin()]);
      break;
    }
    case ttNonLinearTabled: {
      if (!hasTable_ || tableUser_.size() < 2) return kNoTableRaw;
      // Interpolates along the user column to an ECU-side value f, then inverts the formula on f.
      const int i = SegmentIndex(tableUser_, value);
      const double du = tableUser_[i] - tableUser_[i - 1];
      const double f = du == 0
                           ? tableEcu_[i]
                           : tableEcu_[i] - (tableUser_[i] - value) * (tableEcu_[i] - tableEcu_[i - 1]) / du;
      if (!fromFormula(f, &raw)) return kZeroDenominatorRaw;
      break;
    }
  }
  // A partial mask reloads the item first. If the reload succeeds, the bits outside the mask come
  // from *current as it stands afterwards; otherwise only the masked bits are kept. The new raw
  // must already sit in the mask's position. Mask 0x0F, *current 0xA5 and raw 0x03 give 0xA3.
  if (current && PartialMask()) {
    if (LoadSilently())
      raw = (*current & ~dataMask_) | (raw & dataMask_);
    else
      raw &= dataMask_;
  }
  return raw;
}

void TKivSerialData::GetFormulaCoefficients(double* a, double* b, double* c, double* d) {
  double* out[4] = {a, b, c, d};
  const double coeffs[4] = {CoeffA, CoeffB, CoeffC, CoeffD};
  for (int i = 0; i < 4; ++i) {
    double x = coeffs[i];
    // An external coefficient counts only when it is a TKivNumber. Its transformation applies only
    // when Transform returns 0; otherwise the untransformed external value is used.
    if (auto* ext = dynamic_cast<TKivNumber*>(extCoeffs_[i].data())) {
      x = ext->GetDouble();
      double t = 0;
      if (transformations_[i] && transformations_[i]->Transform(x, &t) == 0) x = t;
    }
    *out[i] = x;
  }
}

// ---- conversion table ----

void TKivSerialData::SetConversionTable(const double* ecu, const double* user, int count) {
  DeleteConversionTable();
  // A negative count gives an empty table that still counts as present (hasTable_ true). Both
  // arrays must hold count values.
  count = std::max(count, 0);
  tableEcu_.assign(ecu, ecu + count);
  tableUser_.assign(user, user + count);
  hasTable_ = true;
}

void TKivSerialData::DeleteConversionTable() {
  tableEcu_.clear();
  tableUser_.clear();
  hasTable_ = false;
}

double TKivSerialData::GetEcuTableValue(int i) const {
  // Without a table, or with an index out of range, the result is 0.0.
  return hasTable_ && i >= 0 && i < ConversionTableCount() ? tableEcu_[i] : 0.0;
}

void TKivSerialData::SetEcuTableValue(int i, double v) {
  if (hasTable_ && i >= 0 && i < ConversionTableCount()) tableEcu_[i] = v;
}

double TKivSerialData::GetUserTableValue(int i) const {
  return hasTable_ && i >= 0 && i < ConversionTableCount() ? tableUser_[i] : 0.0;
}

void TKivSerialData::SetUserTableValue(int i, double v) {
  if (hasTable_ && i >= 0 && i < ConversionTableCount()) tableUser_[i] = v;
}

// ---- notification ----

void TKivSerialData::AddNotificationList(QObject* c) {
  // Null entries and duplicates are ignored.
  if (!c) return;
  for (const auto& p : notificationList_)
    if (p == c) return;
  notificationList_.emplace_back(c);
}

void TKivSerialData::RemoveNotificationList(QObject* c) {
  // Also prunes entries whose object has been destroyed.
  std::erase_if(notificationList_, [c](const QPointer<QObject>& p) { return p == c || !p; });
}

void TKivSerialData::NotifyData(unsigned msg, intptr_t wParam, intptr_t lParam) {
  if (!NotifyEnabled) return;
  // A handler may add or remove entries: walk a copy; entries gone meanwhile are skipped.
  const std::vector<QPointer<QObject>> entries = notificationList_;
  for (const auto& entry : entries) {
    if (!entry) continue;
    // Widgets receive the message; data objects pass it on to their own lists. This is how a
    // change of an external coefficient reaches the controls bound to the data objects that use
    // it.
    if (auto* w = qobject_cast<QWidget*>(entry.data()))
      SendPrivateMessage(w, msg, wParam, lParam);
    else if (auto* data = dynamic_cast<TKivSerialData*>(entry.data()))
      data->NotifyData(msg, wParam, lParam);
  }
}

// ---- events ----

void TKivSerialData::DoGetData() {
  // The handler runs before the bound controls are told, so they show whatever the handler left.
  if (OnGetData) OnGetData(this);
  NotifyChanged();
}

void TKivSerialData::DoSetData() {
  if (OnSetData) OnSetData(this);
  NotifyChanged();
}

void TKivSerialData::DoBeforeGetData() {
  if (BeforeGetData) BeforeGetData(this);
}

void TKivSerialData::DoBeforeSetData() {
  if (BeforeSetData) BeforeSetData(this);
}

void TKivSerialData::DoError(bool writing) {
  if (!OnError) return;
  int errorCode = -1;
  // Without a loaded library the code stays -1. The link's last error is read under the
  // connection's lock.
  if (connection_ && connection_->LoadDll()) {
    TLinkGuard guard(*connection_);
    errorCode = connection_->LinkObject()->GetLastErrorCode();
  }
  OnError(this, errorCode, writing);
}

void TKivSerialData::ReportError(int errorCode, bool writing) {
  if (OnError) OnError(this, errorCode, writing);
}

bool TKivSerialData::Load() {
  // Clearing the flag forces Reload to read instead of returning the held data.
  dataValid_ = false;
  return Reload();
}

bool TKivSerialData::LoadSilently() {
  // Notifications are switched back on unconditionally, not restored to their earlier setting.
  NotifyEnabled = false;
  const bool ok = Load();
  NotifyEnabled = true;
  return ok;
}

void TKivSerialData::Loaded() {
  loading_ = false;
  // Makes the held value the default without sending it to the ECU.
  ResetDefault(false);
}

// ---- transfer patterns ----

bool TKivSerialData::LinkReady() { return connection_ && connection_->LoadDll(); }

bool TKivSerialData::ReadThroughLink(NoLink mode, const std::function<bool(TSerialLink&)>& transfer) {
  // Current data return true without any event. With no connection the result depends on mode
  // alone and no error is reported.
  if (dataValid_) return true;
  if (!connection_) return mode == NoLink::ReadsTrue;
  if (!connection_->LoadDll()) {
    if (mode == NoLink::ReadsTrue) return true;
    DoError(false);
    return false;
  }
  DoBeforeGetData();
  bool ok = true;
  TSerialLink* link = connection_->LinkObject();
  // When the link is closed, the held data count as valid and the get-event fires without any
  // transfer.
  if (link->IsLinkOpen() == 0) {
    dataValid_ = true;
  } else {
    TLinkGuard guard(*connection_);
    ok = transfer(*link);
    dataValid_ = ok;
  }
  if (ok)
    DoGetData();
  else
    DoError(false);
  return ok;
}

bool TKivSerialData::WriteThroughLink(const std::function<bool(TSerialLink&)>& transfer,
                                      const std::function<void()>& store) {
  // Without a usable link the value is still stored locally and the error reported, yet the call
  // returns true.
  dataValid_ = false;
  if (!LinkReady()) {
    store();
    DoError(true);
    return true;
  }
  return TransferToEcu(transfer, store, true);
}

bool TKivSerialData::TransferToEcu(const std::function<bool(TSerialLink&)>& transfer,
                                   const std::function<void()>& store, bool wholeItem) {
  DoBeforeSetData();
  bool ok = false;
  {
    // The lock is scoped, so it is released before store() and the events run.
    TLinkGuard guard(*connection_);
    ok = transfer(*connection_->LinkObject());
    // A partial write leaves dataValid_ as it was.
    if (wholeItem) dataValid_ = ok;
  }
  if (!ok) {
    DoError(true);
    return false;
  }
  store();
  DoSetData();
  return true;
}

// ---- setters ----

void TKivSerialData::SetSerialCode(int v) {
  if (v < 0) return;
  // Negative codes are ignored. The low byte becomes the code and the word's low byte.
  serialCode_ = v & 0xFF;
  SetWordBits(0xFF, serialCode_);
}

void TKivSerialData::SetDataMask(int v) {
  v &= FullMask();
  if (v == dataMask_) return;
  if (v != 0) {
    // Accepts only one contiguous run of 1 bits. 0x3C shifts to 0xF, and 0xF & 0x10 is 0, so it is
    // accepted. 0x5 stays 5, and 5 & 6 is 4, so it is refused. A refused mask leaves everything
    // unchanged.
    const unsigned u = static_cast<unsigned>(v) >> std::countr_zero(static_cast<unsigned>(v));
    if ((u & (u + 1)) != 0) return;  // more than one run of 1 bits
  }
  AllocateMemory();
  dataMask_ = v;
  dataValid_ = false;
}

void TKivSerialData::SetDataLength(int v) {
  // Only lengths 1 and 2 are accepted. The mask resets to the full width, and word bit 0x200 marks
  // two bytes.
  if ((v != 1 && v != 2) || v == dataLength_) return;
  AllocateMemory();
  dataLength_ = v;
  dataMask_ = FullMask();
  SetWordBits(0x200, v == 2 ? 0x200 : 0);
  dataValid_ = false;
}

void TKivSerialData::SetDataSigned(bool b) {
  signed_ = b;
  // Word bit 0x400 marks a signed item.
  SetWordBits(0x400, b ? 0x400 : 0);
}

void TKivSerialData::SetPrecision(double p) {
  // Negative precision is ignored; 0 turns rounding off.
  if (p >= 0) precision_ = p;
}

void TKivSerialData::SetMinValue(double v) {
  // The minimum may not exceed the maximum, except while loading_, when a stored layout can set
  // them in either order.
  if (loading_ || v <= valueMax_) valueMin_ = v;
}

void TKivSerialData::SetMaxValue(double v) {
  if (loading_ || v >= valueMin_) valueMax_ = v;
}

TBaseTransformation* TKivSerialData::GetCoeffTransformation(int index) const {
  return index >= 1 && index <= 4 ? transformations_[index - 1].data() : nullptr;
}

void TKivSerialData::SetCoeffTransformation(int index, TBaseTransformation* t) {
  if (index < 1 || index > 4) return;
  transformations_[index - 1] = t;
  // A non-null transformation causes an immediate re-read with the new coefficient.
  if (t) Load();
}

TKivSerialData* TKivSerialData::GetExtCoeff(int index) const {
  return index >= 1 && index <= 4 ? extCoeffs_[index - 1].data() : nullptr;
}

void TKivSerialData::SetExtCoeff(int index, TKivSerialData* n) {
  if (index < 1 || index > 4) return;
  // Refuses this object and anything that is not a TKivNumber; null clears the slot.
  if (n && (n == this || !dynamic_cast<TKivNumber*>(n))) return;
  QPointer<TKivSerialData>& slot = extCoeffs_[index - 1];
  TKivSerialData* old = slot.data();
  slot = n;
  // The same number may fill several slots, so the old one leaves the list only when no slot
  // refers to it any more.
  if (old && std::none_of(std::begin(extCoeffs_), std::end(extCoeffs_),
                          [old](const QPointer<TKivSerialData>& e) { return e == old; }))
    old->RemoveNotificationList(this);
  if (n) n->AddNotificationList(this);
}

// ---- INI files ----

std::optional<bool> TKivSerialData::IniGuard() const {
  if (FileSection.isEmpty() && FileKeyName.isEmpty()) return true;
  if (FileSection.isEmpty() || FileKeyName.isEmpty()) return false;
  return std::nullopt;
}

std::optional<double> TKivSerialData::ReadIniFloat(const IniFile& ini, const std::string& key) const {
  const auto text = ini.ReadValue(Section(), key);
  if (!text) return std::nullopt;
  // Numbers are parsed with '.' as the separator, matching WriteIniFloat.
  return DecimalText::Parse(*text, '.');
}

std::optional<int> TKivSerialData::ReadIniInteger(const IniFile& ini, const std::string& key) const {
  const auto text = ini.ReadValue(Section(), key);
  if (!text) return std::nullopt;
  return IniFile::ParseInteger(*text);
}

void TKivSerialData::WriteIniFloat(IniFile& ini, const std::string& key, double v) const {
  ini.WriteString(Section(), key, DecimalText::Format(v, '.'));
}
