#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/canvas.h"

// An error bar drawn with a thin solid pen in copy mode sets each of its pixels to the pen
// colour, so a run of bars of one look leaves the union of their pixels, in any order. The union
// is gathered here as bits and drawn as the longest segments of each column (the bars' lines)
// and of each row (their caps): a million bars cost a pass over the area instead of three
// million lines. Each segment is drawn as the bars would draw it (lines upright, caps across), so
// the picture is theirs at any device ratio and as shapes too.
//
// A bar sets bits in one column only: its line's rows, and the rows of its two caps' centres,
// interleaved by 64 rows so that a bar touches one or two cache lines. The caps are spread across
// their width when drawn. Only the tracked area (the data area, where the picture is clipped) is
// kept, with kMaxCap columns either side for caps that reach into it. An area of more than
// kMaxTracked positions, or one whose table cannot be allocated, is not tracked; the caller then
// draws each bar.
class BarCoverage {
 public:
  // 2^27 positions, tables of 32 MB: far beyond any screen.
  static constexpr std::size_t kMaxTracked = std::size_t(1) << 27;
  // The widest cap gathered, as pixels from the bar's line to the cap's end.
  static constexpr int kMaxCap = 64;

  // Tracks [left, right) x [top, bottom) and forgets what was gathered. The tables are made when
  // the first bars come (Ready), so that a chart without bars has none.
  void Track(int left, int top, int right, int bottom);
  // Whether bars can be gathered: the tables are there or made now. False for an empty, an absurd
  // or an unallocatable area.
  bool Ready();

  // A bar in column x from row `top` to row `bottom` (both drawn, top <= bottom); its caps lie
  // across both end rows.
  void Add(int x, int top, int bottom) {
    // Branches kept few and predictable: a million bars come through here per picture.
    const long long c = static_cast<long long>(x) - left_ + kMaxCap;
    const long long t = static_cast<long long>(top) - top_;
    const long long b = static_cast<long long>(bottom) - top_;
    if (c < 0 || c >= columns_ || b < 0 || t >= height_) return;
    std::uint64_t* words = &table_[std::size_t(c) * columnWords_];
    if (c >= kMaxCap && c < kMaxCap + width_)
      SetLine(words, int(std::max(t, 0LL)), int(std::min(b, height_ - 1LL)));
    if (t >= 0) words[2 * (t >> 6) + 1] |= std::uint64_t(1) << (t & 63);
    if (b < height_) words[2 * (b >> 6) + 1] |= std::uint64_t(1) << (b & 63);
    touched_.first = std::min(touched_.first, int(c));
    touched_.last = std::max(touched_.last, int(c));
  }

  // Draws what was gathered with the canvas's pen, each cap from x - cap to x + cap (cap at most
  // kMaxCap), and forgets it.
  void Draw(platform::Canvas& canvas, int cap);

 private:
  // The table's columns or the rows touched since the last drawing: empty while first > last.
  struct Span {
    int first = std::numeric_limits<int>::max(), last = -1;
  };

  // The line's bits first..last (both included) of a column. Most lines lie in one or two blocks
  // of 64 rows, which take no branch.
  static void SetLine(std::uint64_t* words, int first, int last) {
    const int a = first >> 6, b = last >> 6;
    const std::uint64_t low = ~std::uint64_t(0) << (first & 63);
    const std::uint64_t high = ~std::uint64_t(0) >> (63 - (last & 63));
    const std::uint64_t apart = std::uint64_t(0) - std::uint64_t(a != b);
    words[2 * a] |= low & (high | apart);
    words[2 * b] |= high & (low | apart);
    for (int i = a + 1; i < b; ++i) words[2 * i] = ~std::uint64_t(0);
  }

  // Per column, per 64 rows: the line's bits, then the caps' centres.
  std::vector<std::uint64_t> table_;
  // The caps spread by row, while drawing.
  std::vector<std::uint64_t> rows_;
  std::size_t columnWords_ = 0, rowWords_ = 0;
  long long columns_ = 0;
  Span touched_;
  int left_ = 0, top_ = 0;
  int width_ = 0, height_ = 0;  // of the tables
  int trackedWidth_ = 0, trackedHeight_ = 0;
};
