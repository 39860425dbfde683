// Converts the JRA-VAN horse file \TAVI\WORK\JRA#UMAJ.DAT (1825-byte
// records) into \TAVI\WORK\UMA.DAT, one 167-byte UmaRecord line per horse
// with the first three of its five past races, and deletes JRA#UMAJ.DAT.
// Fields are copied byte for byte, never validated.
//
// Errors: 53 when JRA#UMAJ.DAT is missing (UMA.DAT is not touched, as it is
// opened second); 62 when the file's length is not a multiple of 1825 (the
// lines written so far stay, JRA#UMAJ.DAT is kept).
#pragma once

#include "common/runtime.h"

namespace tavi {

void convertHorseFile(Runtime& rt);

}  // namespace tavi
