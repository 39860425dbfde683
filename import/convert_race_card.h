// Converts the race card \TAVI\WORK\JRA#DEN1.DAT (584-byte race records of up
// to 18 runner entries) into \TAVI\WORK\UMA1.DAT: one 267-byte Uma1Record
// line per runner with the race's class code and the runner's complete line
// of UMA.DAT, then deletes JRA#DEN1.DAT. A race's runners end at its first
// entry whose horse identifier is eight spaces.
//
// A runner whose horse identifier is in no line of UMA.DAT is written with
// that identifier followed by spaces in place of the 167 bytes of horse data.
//
// Errors: 53 when UMA.DAT or JRA#DEN1.DAT is missing (UMA1.DAT is opened
// only after both); 62 when the race card's length is not a multiple of 584
// (the lines written so far stay, JRA#DEN1.DAT is kept).
#pragma once

#include "common/runtime.h"

namespace tavi {

void convertRaceCard(Runtime& rt);

}  // namespace tavi
