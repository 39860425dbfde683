// Unpacks the jockey archive \JRA-VAN\KISI.LZH into the work directory,
// converts JRA#KISI.DAT (1065-byte records) into KISYU.DAT (36-byte lines of
// jockey code and name), and rewrites every line of UMA1.DAT into UMA2.DAT
// (295 bytes) with the jockey's name in place of the jockey code: the first
// KISYU.DAT line with the same 4 bytes of code, or 32 spaces when none has
// them. Deletes JRA#KISI.DAT at the end; KISYU.DAT and UMA1.DAT stay. A
// JRA#KISI.DAT already in the work directory is deleted before unpacking, so
// only the archive's jockey file is ever read.
//
// Errors: 53 when KISI.LZH (the context names it), JRA#KISI.DAT (an archive
// without it) or UMA1.DAT is missing;
// 62 when JRA#KISI.DAT is not a multiple of 1065 bytes or UMA1.DAT not a
// multiple of 269 (files written so far stay, JRA#KISI.DAT is kept).
#pragma once

#include "common/runtime.h"

namespace tavi {

void mergeJockeyData(Runtime& rt);

}  // namespace tavi
