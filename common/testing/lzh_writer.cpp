/*
 * Builds level 0 LHA archives in memory, packing member data as -lh5- where that makes it smaller.
 * The compressor replaces repeated byte strings with references into the last 8 KiB and collects
 * the results as tokens. Each block of tokens gets its own Huffman codes, whose lengths are
 * written before the tokens because the decoder rebuilds the codes from them. One bit writer runs
 * through all blocks, so a block can start in the middle of a byte and only the end of the stream
 * is padded.
 */
#include "common/testing/lzh_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <queue>
#include <stdexcept>

namespace tavi {

namespace {

// ---- -lh5- parameters -------------------------------------------------------
constexpr int kWindowBits = 13;  // 8 KiB dictionary
constexpr int kWindowSize = 1 << kWindowBits;
constexpr int kMaxMatch = 256;
constexpr int kMinMatch = 3;
// Symbols 0..255 are literal bytes and 256..509 stand for the 254 match lengths 3..256.
constexpr int kLiteralCodes = 256 + kMaxMatch - kMinMatch + 1;  // 510
// One symbol for each bit length, 0..13, that a match position can have.
constexpr int kPositionCodes = kWindowBits + 1;                 // 14
constexpr int kTempCodes = 19;                                  // 3 run codes + lengths 1..16
constexpr int kLiteralCountBits = 9;
constexpr int kTempCountBits = 5;
constexpr int kPositionCountBits = 4;
constexpr int kMaxCodeLength = 16;
// Has to fit the 16-bit token count at the start of a block.
constexpr std::size_t kBlockCodes = 16384;  // literal/length codes per block
constexpr int kHashBits = 15;
// Limits the candidates tried at each position, trading some compression for speed on repetitive
// data.
constexpr int kMaxChain = 48;
constexpr int kMaxInsertLength = 32;

// Collects bits and appends each full byte to `out`, which must outlive the writer. Fewer than 8
// bits are pending between calls, so flush() is needed to get the last ones out.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  /// Appends the low `count` (0..16) bits of `value`, most significant first.
  void put(int count, unsigned value) {
    if (count == 0) return;
    // Bits already written stay above the lowest `filled_` bits and are masked off when a byte is
    // taken out.
    buffer_ = (buffer_ << count) | (value & ((1u << count) - 1));
    filled_ += count;
    while (filled_ >= 8) {
      filled_ -= 8;
      out_.push_back(static_cast<char>((buffer_ >> filled_) & 0xFF));
    }
  }
  void flush() {
    // Fills the last byte with zero bits: with 3 pending, 5 are added.
    if (filled_ > 0) put(8 - filled_, 0);
  }

 private:
  std::string& out_;
  uint64_t buffer_ = 0;
  int filled_ = 0;
};

// Both vectors are indexed by symbol. Length 0 means that put() writes nothing for the symbol.
struct Code {
  std::vector<int> length;
  std::vector<unsigned> bits;
};

// Huffman code lengths for `freq`, limited to 16 bits, with the canonical
// codes that the decoder rebuilds from the lengths alone (shorter codes
// first, equal lengths in symbol order). Symbols of frequency 0 get length 0.
Code buildCode(const std::vector<uint32_t>& freq) {
  const int n = static_cast<int>(freq.size());
  Code code{std::vector<int>(n, 0), std::vector<unsigned>(n, 0)};
  std::vector<int> used;
  for (int i = 0; i < n; ++i)
    if (freq[i] > 0) used.push_back(i);
  if (used.size() < 2) return code;  // the caller writes the one-symbol form

  // Plain Huffman depths.
  struct Node {
    uint64_t weight;
    int id;
  };
  // The order is reversed because a priority_queue keeps its largest element on top. Ties go to
  // the lower id, so equal input gives equal output.
  auto greater = [](const Node& a, const Node& b) {
    return a.weight != b.weight ? a.weight > b.weight : a.id > b.id;
  };
  std::priority_queue<Node, std::vector<Node>, decltype(greater)> heap(greater);
  // m leaves need m - 1 inner nodes, so the ids stay below 2m. The root keeps -1, which ends the
  // climb below.
  std::vector<int> parent(2 * used.size(), -1);
  for (std::size_t i = 0; i < used.size(); ++i)
    heap.push(Node{freq[static_cast<std::size_t>(used[i])], static_cast<int>(i)});
  int next = static_cast<int>(used.size());
  while (heap.size() > 1) {
    Node a = heap.top();
    heap.pop();
    Node b = heap.top();
    heap.pop();
    parent[static_cast<std::size_t>(a.id)] = next;
    parent[static_cast<std::size_t>(b.id)] = next;
    heap.push(Node{a.weight + b.weight, next++});
  }
  std::array<int, 64> lengthCount{};
  std::vector<int> depth(used.size());
  for (std::size_t i = 0; i < used.size(); ++i) {
    int d = 0;
    for (int p = static_cast<int>(i); parent[static_cast<std::size_t>(p)] >= 0;
         p = parent[static_cast<std::size_t>(p)])
      ++d;
    depth[i] = d;
    // Depths over 16 are counted as 16, which can leave more codes than 16 bits have room for.
    ++lengthCount[static_cast<std::size_t>(std::min(d, kMaxCodeLength))];
  }
  // Too long codes: shorten to 16 bits and move leaves down until the
  // lengths form a complete code again.
  unsigned long total = 0;
  // Adds up the code space used, in units of one 16-bit code. A complete code gives 65536: lengths
  // 1, 2, 2 give 32768 + 16384 + 16384.
  for (int len = 1; len <= kMaxCodeLength; ++len)
    total += static_cast<unsigned long>(lengthCount[static_cast<std::size_t>(len)])
             << (kMaxCodeLength - len);
  // Each pass drops one 16-bit leaf and splits a shorter leaf into two that are one bit longer.
  // The split keeps the space used and makes up for the dropped leaf, so the number of symbols
  // stays the same and `total` falls by exactly 1.
  while (total > (1ul << kMaxCodeLength)) {
    --lengthCount[kMaxCodeLength];
    for (int len = kMaxCodeLength - 1; len > 0; --len) {
      if (lengthCount[static_cast<std::size_t>(len)] != 0) {
        --lengthCount[static_cast<std::size_t>(len)];
        lengthCount[static_cast<std::size_t>(len + 1)] += 2;
        break;
      }
    }
    --total;
  }
  // Most frequent symbols get the shortest lengths.
  std::vector<int> order(used.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // `order` holds indexes into `used`. The stable sort keeps symbols of equal frequency in symbol
  // order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return freq[static_cast<std::size_t>(used[static_cast<std::size_t>(a)])] >
           freq[static_cast<std::size_t>(used[static_cast<std::size_t>(b)])];
  });
  std::size_t k = 0;
  for (int len = 1; len <= kMaxCodeLength; ++len)
    for (int c = 0; c < lengthCount[static_cast<std::size_t>(len)]; ++c)
      code.length[static_cast<std::size_t>(used[static_cast<std::size_t>(order[k++])])] = len;

  // The first code of each length follows from the counts of the shorter ones. For lengths 1, 2,
  // 2, start[1] is 0 and start[2] is (0 + 1) << 1 = 2, giving the codes 0, 10 and 11. The extra
  // element takes the write to start[17].
  std::array<unsigned, kMaxCodeLength + 2> start{};
  std::array<int, kMaxCodeLength + 1> count{};
  for (int len : code.length)
    if (len > 0) ++count[static_cast<std::size_t>(len)];
  for (int len = 1; len <= kMaxCodeLength; ++len)
    start[static_cast<std::size_t>(len + 1)] =
        (start[static_cast<std::size_t>(len)] +
         static_cast<unsigned>(count[static_cast<std::size_t>(len)]))
        << 1;
  for (int i = 0; i < n; ++i)
    if (code.length[static_cast<std::size_t>(i)] > 0)
      code.bits[static_cast<std::size_t>(i)] =
          start[static_cast<std::size_t>(code.length[static_cast<std::size_t>(i)])]++;
  return code;
}

// Gives 0 when no symbol occurs, as for the positions of a block without matches.
int singleSymbol(const std::vector<uint32_t>& freq) {
  for (std::size_t i = 0; i < freq.size(); ++i)
    if (freq[i] > 0) return static_cast<int>(i);
  return 0;
}

// Separates the blocks that need a full table from the one-symbol form, at the same limit of two
// symbols as buildCode().
int distinctSymbols(const std::vector<uint32_t>& freq) {
  return static_cast<int>(
      std::count_if(freq.begin(), freq.end(), [](uint32_t f) { return f > 0; }));
}

// Writes the lengths of a temp or position code: count, then each length in
// 3 bits (7 and more as a unary run), with the two-bit zero skip after the
// third length when `special` is 3.
void writeShortLengths(BitWriter& bits, const std::vector<int>& length, int countBits,
                       int special) {
  // Trailing zero lengths are left out; the count written next tells the decoder where to stop.
  int n = static_cast<int>(length.size());
  while (n > 0 && length[static_cast<std::size_t>(n - 1)] == 0) --n;
  bits.put(countBits, static_cast<unsigned>(n));
  int i = 0;
  while (i < n) {
    const int k = length[static_cast<std::size_t>(i++)];
    // Length 6 is written as 110, 7 as 1110 and 8 as 11110: from 7 on, each further length adds a
    // one bit.
    if (k <= 6)
      bits.put(3, static_cast<unsigned>(k));
    else
      bits.put(k - 3, (1u << (k - 3)) - 2);
    // Up to three zero lengths at indexes 3..5 are replaced by their number in two bits. With
    // `special` -1 this never happens, since `i` is at least 1 here.
    if (i == special) {
      while (i < 6 && length[static_cast<std::size_t>(i)] == 0) ++i;
      bits.put(2, static_cast<unsigned>((i - 3) & 3));
    }
  }
}

// Runs of zero lengths in the literal code and what temp symbols they take.
template <typename Emit>
void walkLiteralLengths(const std::vector<int>& length, Emit emit) {
  // sendBlock() walks the lengths twice, first to count the temp symbols and then to write them,
  // so both passes must emit the same sequence.
  int n = kLiteralCodes;
  while (n > 0 && length[static_cast<std::size_t>(n - 1)] == 0) --n;
  int i = 0;
  while (i < n) {
    const int k = length[static_cast<std::size_t>(i++)];
    if (k != 0) {
      // Temp symbols 0..2 stand for zero lengths, so real lengths are moved up by 2; length 16
      // becomes 18, the last symbol.
      emit(k + 2, 0, 0);
      continue;
    }
    int run = 1;
    while (i < n && length[static_cast<std::size_t>(i)] == 0) {
      ++i;
      ++run;
    }
    // One or two zeros are written singly, and 3..18 as symbol 1 with run - 3 in 4 bits. Symbol 2
    // starts at 20, so a run of 19 is split into 1 + 18. The longest run, 509, gives 489 and fits
    // in 9 bits.
    if (run <= 2) {
      for (int r = 0; r < run; ++r) emit(0, 0, 0);
    } else if (run <= 18) {
      emit(1, 4, static_cast<unsigned>(run - 3));
    } else if (run == 19) {
      emit(0, 0, 0);
      emit(1, 4, 15);
    } else {
      emit(2, kLiteralCountBits, static_cast<unsigned>(run - 20));
    }
  }
}

// Must agree with the end that walkLiteralLengths() finds, because the decoder reads exactly this
// many lengths.
int literalCount(const std::vector<int>& length) {
  int n = kLiteralCodes;
  while (n > 0 && length[static_cast<std::size_t>(n - 1)] == 0) --n;
  return n;
}

// Gives 0 for 0, 1 for 1 and 3 for 5.
int bitLength(unsigned value) {
  int c = 0;
  while (value != 0) {
    value >>= 1;
    ++c;
  }
  return c;
}

// `position` has no meaning for a literal and is set to 0.
struct Token {
  uint16_t symbol;    // literal byte, or 256 + length - 3
  uint16_t position;  // distance - 1 for a match
};

// Writes the token count, the temp, literal and position tables, and then the tokens, the order in
// which a decoder needs them.
void sendBlock(BitWriter& bits, const std::vector<Token>& tokens) {
  std::vector<uint32_t> literalFreq(kLiteralCodes, 0), positionFreq(kPositionCodes, 0);
  for (const Token& t : tokens) {
    ++literalFreq[t.symbol];
    // Only matches carry a position, so literals must not add to these counts.
    if (t.symbol >= 256) ++positionFreq[static_cast<std::size_t>(bitLength(t.position))];
  }
  bits.put(16, static_cast<unsigned>(tokens.size()));

  Code literal = buildCode(literalFreq);
  if (distinctSymbols(literalFreq) >= 2) {
    std::vector<uint32_t> tempFreq(kTempCodes, 0);
    walkLiteralLengths(literal.length, [&](int symbol, int, unsigned) {
      ++tempFreq[static_cast<std::size_t>(symbol)];
    });
    Code temp = buildCode(tempFreq);
    if (distinctSymbols(tempFreq) >= 2) {
      writeShortLengths(bits, temp.length, kTempCountBits, 3);
    } else {
      // A count of 0 announces the one-symbol form: the symbol follows, and its later uses take no
      // bits.
      bits.put(kTempCountBits, 0);
      bits.put(kTempCountBits, static_cast<unsigned>(singleSymbol(tempFreq)));
    }
    bits.put(kLiteralCountBits, static_cast<unsigned>(literalCount(literal.length)));
    walkLiteralLengths(literal.length, [&](int symbol, int extraBits, unsigned extra) {
      bits.put(temp.length[static_cast<std::size_t>(symbol)],
               temp.bits[static_cast<std::size_t>(symbol)]);
      if (extraBits > 0) bits.put(extraBits, extra);
    });
  } else {
    // With a single literal symbol no lengths are sent, so the temp table is an empty one-symbol
    // form too. A block holding one literal takes 16 + 10 + 18 + 8 = 52 bits, and 7 bytes once
    // flushed.
    bits.put(kTempCountBits, 0);
    bits.put(kTempCountBits, 0);
    bits.put(kLiteralCountBits, 0);
    bits.put(kLiteralCountBits, static_cast<unsigned>(singleSymbol(literalFreq)));
  }

  Code position = buildCode(positionFreq);
  if (distinctSymbols(positionFreq) >= 2) {
    writeShortLengths(bits, position.length, kPositionCountBits, -1);
  } else {
    bits.put(kPositionCountBits, 0);
    bits.put(kPositionCountBits, static_cast<unsigned>(singleSymbol(positionFreq)));
  }

  for (const Token& t : tokens) {
    bits.put(literal.length[t.symbol], literal.bits[t.symbol]);
    if (t.symbol < 256) continue;
    const int c = bitLength(t.position);
    bits.put(position.length[static_cast<std::size_t>(c)],
             position.bits[static_cast<std::size_t>(c)]);
    // The symbol already implies the top bit, so only the bits below it follow. Position 5 (binary
    // 101) has symbol 3 and the extra bits 01.
    if (c > 1) bits.put(c - 1, t.position & ((1u << (c - 1)) - 1));
  }
}

void putLe(std::string& out, unsigned value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

// Takes the longest match found at each position, without checking whether starting one byte later
// would do better. Empty data gives an empty string.
std::string compressLh5(std::string_view data) {
  std::string out;
  BitWriter bits(out);
  const int size = static_cast<int>(data.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  // `head` holds the latest position for each hash, and `previous` links each position to the one
  // before it with the same hash; -1 ends a chain.
  std::vector<int> head(1u << kHashBits, -1);
  std::vector<int> previous(static_cast<std::size_t>(size), -1);
  auto hashAt = [&](int i) {
    // Reads three bytes, so callers must make sure that i + 3 <= size.
    const unsigned h = (static_cast<unsigned>(bytes[i]) << 10) ^
                       (static_cast<unsigned>(bytes[i + 1]) << 5) ^ bytes[i + 2];
    return h & ((1u << kHashBits) - 1);
  };
  auto insert = [&](int i) {
    if (i + kMinMatch > size) return;
    const unsigned h = hashAt(i);
    previous[static_cast<std::size_t>(i)] = head[h];
    head[h] = i;
  };

  std::vector<Token> tokens;
  tokens.reserve(kBlockCodes);
  int i = 0;
  while (i < size) {
    int bestLength = 0, bestPosition = 0;
    if (i + kMinMatch <= size) {
      const int limit = std::min(kMaxMatch, size - i);
      int chain = kMaxChain;
      // The chain runs from the nearest candidate to older ones, so the first one outside the
      // window ends the search. The largest distance is 8191, stored as 8190, which needs 13 bits.
      for (int candidate = head[hashAt(i)];
           candidate >= 0 && i - candidate < kWindowSize && chain-- > 0;
           candidate = previous[static_cast<std::size_t>(candidate)]) {
        // A longer match must also agree at this byte, so most candidates fail quickly. The index
        // stays inside the data because the search stops once bestLength reaches `limit`.
        if (bytes[candidate + bestLength] != bytes[i + bestLength]) continue;
        int length = 0;
        while (length < limit && bytes[candidate + length] == bytes[i + length]) ++length;
        // Only a strictly longer match replaces the best one, so equal lengths keep the nearer
        // position.
        if (length > bestLength) {
          bestLength = length;
          bestPosition = i - candidate - 1;
          if (length == limit) break;
        }
      }
    }
    // Different bytes can share a hash, so a candidate may match for fewer than three bytes; a
    // literal is written then.
    if (bestLength >= kMinMatch) {
      tokens.push_back(Token{static_cast<uint16_t>(256 + bestLength - kMinMatch),
                             static_cast<uint16_t>(bestPosition)});
      // Long matches are runs of filler: indexing every position of them
      // costs time and finds nothing better.
      if (bestLength <= kMaxInsertLength) {
        for (int k = 0; k < bestLength; ++k) insert(i + k);
      } else {
        // The last three positions are indexed as well, so that later data can match strings that
        // begin at the end of the run.
        insert(i);
        for (int k = bestLength - 3; k < bestLength; ++k) insert(i + k);
      }
      i += bestLength;
    } else {
      tokens.push_back(Token{bytes[i], 0});
      insert(i);
      ++i;
    }
    // Only the tokens start afresh; the hash chains remain, so a match may reach back into an
    // earlier block.
    if (tokens.size() == kBlockCodes) {
      sendBlock(bits, tokens);
      tokens.clear();
    }
  }
  if (!tokens.empty()) sendBlock(bits, tokens);
  bits.flush();
  return out;
}

std::string lzhArchive(const std::vector<LzhMember>& members, LzhMethod method) {
  std::string out;
  for (const LzhMember& member : members) {
    // The header size is stored in one byte. The fixed fields take 22 bytes, so a 200-byte name
    // gives 222, below the limit of 255.
    if (member.name.empty() || member.name.size() > 200)
      throw std::invalid_argument("LZH member name must be 1 to 200 bytes");
    std::string packed;
    if (method == LzhMethod::kLh5 && !member.data.empty()) packed = compressLh5(member.data);
    // Data that does not shrink is stored unchanged as -lh0-, even when -lh5- was asked for.
    const bool compressed = !packed.empty() && packed.size() < member.data.size();
    const char* methodId = compressed ? "-lh5-" : "-lh0-";
    const std::string& body = compressed ? packed : member.data;

    // Seconds are left at 0: 13:30 becomes 26624 + 960 = 27584.
    const unsigned dosTime =
        static_cast<unsigned>((member.time.hour << 11) | (member.time.minute << 5));
    // Years count from 1980: 2 January 1995 becomes 7680 + 32 + 2 = 7714.
    const unsigned dosDate = static_cast<unsigned>(((member.time.year - 1980) << 9) |
                                                   (member.time.month << 5) | member.time.day);
    std::string header;  // from the method id to the CRC
    header += methodId;
    putLe(header, static_cast<unsigned>(body.size()), 4);
    putLe(header, static_cast<unsigned>(member.data.size()), 4);
    putLe(header, dosTime, 2);
    putLe(header, dosDate, 2);
    header.push_back(0x20);  // archive attribute
    header.push_back(0x00);  // header level 0
    header.push_back(static_cast<char>(member.name.size()));
    header += member.name;
    // Taken over the unpacked data, so it checks the result of decompression.
    putLe(header, lhaCrc16(member.data), 2);

    unsigned checksum = 0;
    for (char c : header) checksum += static_cast<unsigned char>(c);
    // The size and checksum bytes come before the header and are included in neither value.
    out.push_back(static_cast<char>(header.size()));
    out.push_back(static_cast<char>(checksum & 0xFF));
    out += header;
    out += body;
  }
  // A header size of 0 marks the end of the archive, so an archive without members is this one
  // byte.
  out.push_back('\0');
  return out;
}

void writeLzhArchive(const std::string& path, const std::vector<LzhMember>& members,
                     LzhMethod method) {
  const std::string bytes = lzhArchive(members, method);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the check, so that an error in writing out buffered bytes is also reported; a
  // failed open throws here too.
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace tavi
