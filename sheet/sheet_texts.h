// The fixed texts of the prediction sheet that a code selects: the meeting
// header's course, year, meeting, day, month and date texts, the grade text
// and the surface mark. A code selects by exact comparison; a code that
// matches no row gives the empty text (four spaces for the grade).
#pragma once

#include <string_view>

#include "common/numbers.h"

namespace tavi {

Text courseNameText(std::string_view courseCode);  // "01".."10": "札幌 " (5 bytes)
Text yearText(std::string_view year);              // "94".."99": "９５ 年 " (8)
Text meetingNumberText(std::string_view meeting);  // "1".."9": "１ 回" (5)
Text meetingDayText(std::string_view day);         // "1".."8": " １ 日目" (8)
Text monthText(std::string_view month);            // "01".."12": "   １ 月 " (9)
Text dateText(std::string_view day);               // "01".."31": "  １ 日（　）" (13)
Text gradeText(std::string_view gradeCode);        // "A".."C": "Ｇ１"; else 4 spaces
Text surfaceMark(std::string_view trackCode);      // up to "22": "芝", else "ダ"

/// The meeting header line from the first record's head: course name, year,
/// meeting number, day, month and date texts and the program's mark.
Text meetingHeaderLine(std::string_view uma3Head);

}  // namespace tavi
