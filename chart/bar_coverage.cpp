#include "chart/bar_coverage.h"

#include <bit>
#include <new>

namespace {

// Calls segment(first, last) for each run of set bits in the words words[0], words[stride], ...
// (count of them), and clears those words.
template <class Segment>
void TakeRuns(std::uint64_t* words, std::size_t count, std::size_t stride, const Segment& segment) {
  long long start = -1;
  for (std::size_t k = 0; k < count; ++k) {
    std::uint64_t& word = words[k * stride];
    std::uint64_t w = word;
    if (w == 0 && start < 0) continue;
    word = 0;
    const long long base = static_cast<long long>(k) * 64;
    for (;;) {
      if (start < 0) {
        if (w == 0) break;
        const int b = std::countr_zero(w);
        start = base + b;
        // The bits below the run count as set, so that the first clear one ends it.
        w |= (std::uint64_t(1) << b) - 1;
      }
      if (w == ~std::uint64_t(0)) break;  // the run goes on in the next word
      const int z = std::countr_one(w);
      segment(start, base + z - 1);
      start = -1;
      w &= ~std::uint64_t(0) << z;
    }
  }
  if (start >= 0) segment(start, static_cast<long long>(count) * 64 - 1);
}

// Bits first..last (both included) of a row.
void SetBits(std::uint64_t* words, long long first, long long last) {
  const long long a = first >> 6, b = last >> 6;
  if (a == b) {
    words[a] |= (~std::uint64_t(0) << (first & 63)) & (~std::uint64_t(0) >> (63 - (last & 63)));
    return;
  }
  words[a] |= ~std::uint64_t(0) << (first & 63);
  for (long long i = a + 1; i < b; ++i) words[i] = ~std::uint64_t(0);
  words[b] |= ~std::uint64_t(0) >> (63 - (last & 63));
}

}  // namespace

void BarCoverage::Track(int left, int top, int right, int bottom) {
  // Wide: the difference of two ints may not fit one.
  const long long w = std::max(static_cast<long long>(right) - left, 0LL);
  const long long h = std::max(static_cast<long long>(bottom) - top, 0LL);
  trackedWidth_ = int(std::min<long long>(w, std::numeric_limits<int>::max()));
  trackedHeight_ = int(std::min<long long>(h, std::numeric_limits<int>::max()));
  if ((std::size_t(trackedWidth_) + 2 * kMaxCap) * std::size_t(trackedHeight_) > kMaxTracked)
    trackedWidth_ = trackedHeight_ = 0;
  left_ = left;
  top_ = top;
  // Whatever a run left behind (an error while drawing) is dropped.
  if (touched_.last >= 0) {
    std::fill(table_.begin(), table_.end(), 0);
    std::fill(rows_.begin(), rows_.end(), 0);
    touched_ = {};
  }
}

bool BarCoverage::Ready() {
  if (trackedWidth_ == 0 || trackedHeight_ == 0) return false;
  if (trackedWidth_ == width_ && trackedHeight_ == height_) return true;
  try {
    const long long columns = trackedWidth_ + 2LL * kMaxCap;
    const std::size_t columnWords = 2 * ((std::size_t(trackedHeight_) + 63) / 64);
    const std::size_t rowWords = (std::size_t(trackedWidth_) + 63) / 64;
    std::vector<std::uint64_t> table(std::size_t(columns) * columnWords, 0);
    std::vector<std::uint64_t> rows(std::size_t(trackedHeight_) * rowWords, 0);
    table_.swap(table);
    rows_.swap(rows);
    columnWords_ = columnWords;
    rowWords_ = rowWords;
    columns_ = columns;
    width_ = trackedWidth_;
    height_ = trackedHeight_;
    touched_ = {};
    return true;
  } catch (const std::bad_alloc&) {
    // Untracked: the caller draws each bar, which gives the same picture.
    std::vector<std::uint64_t>().swap(table_);
    std::vector<std::uint64_t>().swap(rows_);
    columns_ = 0;
    width_ = height_ = 0;
    return false;
  }
}

void BarCoverage::Draw(platform::Canvas& canvas, int cap) {
  // The end pixel of a line is left out: each segment is drawn one step beyond its last pixel.
  const long long left = left_, top = top_;
  const std::size_t blocks = columnWords_ / 2;
  Span rows;
  for (int c = touched_.first; c <= touched_.last; ++c) {
    std::uint64_t* words = &table_[std::size_t(c) * columnWords_];
    const long long x = c - kMaxCap;  // in the area
    TakeRuns(words, blocks, 2, [&](long long first, long long last) {
      canvas.MoveTo(int(left + x), int(top + first));
      canvas.LineTo(int(left + x), int(top + last + 1));
    });
    // Each cap across its width, in its row.
    const long long from = std::max(x - cap, 0LL), to = std::min<long long>(x + cap, width_ - 1);
    TakeRuns(words + 1, blocks, 2, [&](long long first, long long last) {
      if (from > to) return;
      for (long long r = first; r <= last; ++r)
        SetBits(&rows_[std::size_t(r) * rowWords_], from, to);
      rows.first = std::min(rows.first, int(first));
      rows.last = std::max(rows.last, int(last));
    });
  }
  for (int r = rows.first; r <= rows.last; ++r) {
    const int y = int(top + r);
    TakeRuns(&rows_[std::size_t(r) * rowWords_], rowWords_, 1,
             [&](long long first, long long last) {
               canvas.MoveTo(int(left + first), y);
               canvas.LineTo(int(left + last + 1), y);
             });
  }
  touched_ = {};
}
