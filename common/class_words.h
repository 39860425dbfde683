// The words users know for the class codes of the class table (A1 to D4,
// TAVIFMT.DOC): the condition of the race, such as "未勝利" for B3 and
// "1500万下" for D3. The letter of the code stays beside them for the age
// group, which race names count as the race card of their year does. Pages
// and tables show the words beside the code; files that scripts read keep
// the code alone.
#pragma once

#include <string>
#include <string_view>

namespace tavi {

/// The words of a class code, UTF-8; empty for any text that is not a code
/// of the table (two spaces, "A8", ...).
std::string_view classWords(std::string_view classCode);

/// "B3 未勝利", or the code alone when it has no words.
std::string classCodeAndWords(std::string_view classCode);

}  // namespace tavi
