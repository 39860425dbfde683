// The interactive calculator for one speed index: a standard time, a
// finishing time, a distance and a track correction typed at the keyboard
// give the index of that performance, unrounded.
#pragma once

#include "common/runtime.h"

namespace tavi {

/// A time typed as minutes, two digits of seconds and tenths (1345 is
/// 1:34.5) in tenths of a second: below 1000 as typed, below 2000 minus 400,
/// from 2000 on minus 800.
double typedTimeInTenths(double typed);

/// (standard - finishing) x factor + 80 + correction, the factor 1.5 up to
/// 1200 m, 1.0 below 2000 m, 0.5 from 2000 m; both times as typed.
double calculatorIndex(double standard, double finishing, double distance, double correction);

/// Repeats calculations until 999 is typed at any prompt.
void indexCalculator(Runtime& rt);

}  // namespace tavi
