#pragma once
// Road-mapping points spread over the map plane, no three on one line, so that a map can be
// fitted through them.
#include "AcquisitionStore.h"

// Adds the first `count` (at most 5) of the points to store; `shift` raises every injection
// time, for a fit that gives another map.
inline void AddSpreadPoints(TDatiMappati& store, int count = 5, int shift = 0) {
  const int rpm[] = {900, 1800, 3000, 4200, 2500};
  const double map[] = {0.4, 1.5, 2.6, 3.8, 3.0};
  for (int i = 0; i < count && i < 5; ++i) store.Add(rpm[i], map[i], 2000 + 700 * i + shift, 0);
}
