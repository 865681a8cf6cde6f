/*
 * Paints the chart: a full paint draws the frame (window fill, shadow, caption, scales) into the
 * frame picture, the data area (plain fill, image or band, grid, display list) into the data
 * picture, places the data picture at the margins, adds crosshairs and copies the result to the
 * screen. PaintTo draws the same layers onto any canvas, with the data clipped to its area.
 * RenderItems walks the display list once, keeping the pen and brush it last set and batching
 * lines into polylines. Runs of identical marks or error bars on linear layers go to StampRun and
 * GatherBars, which share stamped_ and barCoverage_ with it. DrawFrame has to run before
 * RenderItems because it computes the mapping_ that item placement reads.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "chart/data_marks.h"
#include "chart/pixel_math.h"
#include "chart/varori.h"

using platform::Canvas;
using platform::TColor;
using platform::TPoint;

namespace {

// Used only by DrawCrossHair, on line ends before the dx, dy offset is added.
Wide Limit(Wide v) {
  return LimitPixel(v);
}

// The most points one Polyline call takes; when a batch is full it is drawn, and the next batch
// starts at its last point, so the line goes on unbroken.
constexpr int kMaxBatch = 200;
// How far around the data area mark positions are remembered for runs of identical marks: as
// far as any mark shape reaches with a thin pen, so marks cut by the border are drawn once too.
constexpr int kStampMargin = 64;

// Upper bound on grid values per axis in GridValues and on pixels drawn by the gsPoints grid.
constexpr int kMaxGridLines = 1000;

// Decade and rounded mantissa of a positive value; log10 values within 1e-14 of an integer
// count as that integer.
void DecadeOf(double v, double& decade, double& mantissa) {
  double l = std::log10(v);
  // Snapping keeps exact powers of ten in their own decade: log10(1000) can come out just below 3,
  // and without it the decade would be 100 and the mantissa 10.
  if (std::fabs(l - std::round(l)) < 1e-14) l = std::round(l);
  const double m = std::floor(l);
  decade = std::pow(10.0, m);
  // For v = 340 the decade is 100 and the mantissa 3.
  mantissa = std::round(v / decade);
}

// The values at which grid lines are drawn along one axis, in ascending order and below the
// upper end `hi`. `ticks` is the scale's tick list of the last render.
std::vector<double> GridValues(double lo, double hi, double step, bool logarithmic,
                               const std::vector<double>& ticks) {
  std::vector<double> values;
  // An empty or reversed range, or a NaN end, gives no lines.
  if (!(lo < hi)) return values;
  // Ticks are numbered from 1; any number past the list gives hi, which ends the loop below
  // because values must stay under hi.
  auto tick = [&](int k) { return k >= 1 && k <= int(ticks.size()) ? ticks[k - 1] : hi; };
  double v;
  // On a logarithmic axis a negative step picks a pattern: -1 gives decades, -2 the 1-2-5 series,
  // and any other negative value each mantissa step.
  if (logarithmic && step < 0) {
    // The logarithmic patterns need a positive lower end; a lo of 0 or below yields no lines.
    if (!(lo > 0)) return values;
    double decade, t;
    DecadeOf(lo, decade, t);
    if (step == -1) {
      double l = std::log10(lo);
      if (std::fabs(l - std::round(l)) < 1e-14) l = std::round(l);
      // The first power of ten at or above lo: lo = 3 starts at 10, lo = 100 at 100.
      v = std::pow(10.0, std::ceil(l));
    } else if (step == -2) {
      // The first of 2, 5 or 10 times the decade at or above the mantissa: lo = 3 has mantissa 3,
      // so the grid starts at 5.
      v = decade * (t <= 2 ? 2 : t <= 5 ? 5 : 10);
    } else {
      // lo = 3 starts at 3 and then steps 4, 5, …, 9, 10, 20, 30.
      v = decade * t;
    }
  } else if (step == 0) {
    // Step 0 follows the scale's own ticks; with no ticks the grid is a single line at lo.
    v = ticks.empty() ? lo : ticks.front();
  } else if (step > 0) {
    // The first multiple of step at or above lo: lo = 0.3 with step 0.25 gives 0.5, then 0.75 and
    // 1.0.
    v = std::ceil(lo / step) * step;
  } else {
    // Other negative steps on a linear axis start at lo itself and advance by the step's
    // magnitude.
    v = lo;
  }
  // k is the tick number of the next value when ticks are followed; tick 1 was taken above.
  for (int k = 2; values.size() < std::size_t(kMaxGridLines) && v < hi; ++k) {
    values.push_back(v);
    double next;
    if (logarithmic && step < 0) {
      double decade, t;
      DecadeOf(v, decade, t);
      // Decades go up by a factor of 10. In the 1-2-5 series a 2 goes to 5 by ×2.5, and 1 and 5
      // double, giving 5, 10, 20, 50, 100. Otherwise the mantissa rises by one, and 9 turns into
      // the next decade's 1.
      if (step == -1)
        next = v * 10;
      else if (step == -2)
        next = v * (t == 2 ? 2.5 : 2);
      else
        next = decade * (t + 1);
    } else if (step == 0) {
      next = tick(k);
    } else {
      next = v + std::fabs(step);
    }
    if (!(next > v)) break;  // no progress: the rest would repeat the same line
    v = next;
  }
  return values;
}

// One bar by itself: the line from top to bottom and a cap across each end, end pixels included.
void DrawErrorBar(Canvas& c, Wide x, Wide top, Wide bottom, int cap) {
  // Coordinates stay Wide until the canvas call and are clamped to int only there.
  const auto line = [&c](Wide x1, Wide y1, Wide x2, Wide y2) {
    c.MoveTo(ClampInt(x1), ClampInt(y1));
    c.LineTo(ClampInt(x2), ClampInt(y2));
  };
  // LineTo leaves out its end pixel, so each line ends one past its last pixel: a cap of 3 at x =
  // 10 covers 7 to 13.
  line(x, top, x, bottom + 1);
  line(x - cap, top, x + cap + 1, top);
  line(x - cap, bottom, x + cap + 1, bottom);
}

std::vector<double> TickList(const TScale& scale) {
  // A negative tick count gives an empty list; TickPos counts from 1.
  std::vector<double> ticks(std::size_t(std::max(scale.NumTicks(), 0)));
  for (int i = 0; i < int(ticks.size()); ++i) ticks[i] = scale.TickPos(i + 1);
  return ticks;
}

}  // namespace

// ---- full paint

void TVArori::Paint() {
  // Nothing is painted while hidden, loading, held, or without a host.
  if (!Visible() || loading_ || holdPaint_ || !Host()) return;
  MatchPictureRatio();
  // DrawFrame also sizes the frame picture, computes the mapping and renders the scales, so it
  // must come before the items, which read mapping_.
  DrawFrame(framePicture_->GetCanvas());
  // The data picture is drawn at its own origin and only then placed at the margins (ml_, mt_) of
  // the frame.
  PaintDataBackground(dataPicture_->GetCanvas(), 0, 0);
  RenderItems(dataPicture_->GetCanvas(), 0, 0, false, false);
  framePicture_->GetCanvas().Draw(ml_, mt_, *dataPicture_);
  // Crosshairs are added to the frame picture on its way to the screen.
  CopyToScreen(0, 0, GetCanvas(), *framePicture_);
}

void TVArori::PaintTo(Canvas& target) {
  // The scales draw where they are told; for this picture, onto the target.
  const auto retarget = [this](Canvas* canvas) {
    for (auto* scales : {&xScales_, &yScales_})
      for (auto& s : *scales) s->SetRenderTarget(canvas, 0, 0);
  };
  // The scales draw onto the target for the frame, then are pointed back at the frame picture that
  // Paint uses.
  retarget(&target);
  DrawFrame(target);
  retarget(&framePicture_->GetCanvas());
  // Here the data is drawn offset by the margins, and the clip keeps lines and marks that reach
  // past the data area off the frame.
  const platform::TRect data{ml_, mt_, ClampInt(Wide(ml_) + DataAreaWidth()),
                             ClampInt(Wide(mt_) + DataAreaHeight())};
  target.SetClipRect(&data);
  PaintDataBackground(target, ml_, mt_);
  RenderItems(target, ml_, mt_, false, false);
  // The clip is cleared so later drawing on the target is not cut.
  target.SetClipRect(nullptr);
}

// The pictures are composed at the screen's device resolution, whatever it is at this moment:
// copying them there is then pixel for pixel.
void TVArori::MatchPictureRatio() {
  const double ratio = GetCanvas().PixelRatio();
  framePicture_->SetPixelRatio(ratio);
  dataPicture_->SetPixelRatio(ratio);
}

void TVArori::DrawFrame(Canvas& c) {
  const Wide W = Width();
  const Wide H = Height();
  framePicture_->SetSize(Width(), Height());
  c.GetPen().Style = platform::psSolid;
  c.GetPen().Mode = platform::pmCopy;
  c.GetPen().Width = 1;
  c.GetBrush().Style = platform::bsSolid;
  c.GetBrush().Color = windColor_;
  c.GetPen().Color = windColor_;
  // The whole control is filled with the window colour, with a pen of the same colour so no
  // outline shows.
  c.Rectangle(0, 0, Width(), Height());

  if (sw_ > 0) {
    // s is the shadow width; the chart body takes the control less s on the right and at the
    // bottom.
    const int w = Width(), h = Height(), s = sw_;
    c.GetBrush().Color = shadowBakColor_;
    c.GetPen().Color = shadowBakColor_;
    // The two corners the shadow leaves free, top right and bottom left, take the shadow
    // background colour.
    c.Rectangle(w - s, 0, w, s);
    c.Rectangle(0, h - s, s, h);
    c.GetBrush().Color = shadowColor_;
    // A flying shadow starts its strips s - 1 in and is outlined in its own colour; a box shadow
    // starts at the control edge and gets a black outline.
    const int e = shadowStyle_ == ssFlying ? s - 1 : 0;
    c.GetPen().Color = shadowStyle_ == ssFlying ? shadowColor_ : platform::clBlack;
    const TPoint bottom[] = {{e, h - s}, {s - 1, h - 1}, {w - 1, h - 1}, {w - s, h - s}};
    const TPoint right[] = {{w - s, h - s}, {w - 1, h - 1}, {w - 1, s - 1}, {w - s, e}};
    c.Polygon(bottom);
    c.Polygon(right);
    c.GetPen().Color = platform::clBlack;
    // Black outline of the chart body, inside the shadow.
    c.MoveTo(0, 0);
    c.LineTo(w - s, 0);
    c.LineTo(w - s, h - s);
    c.LineTo(0, h - s);
    c.LineTo(0, 0);
  }

  c.GetPen().Color = chartFrameColor_;
  c.GetBrush().Style = platform::bsClear;
  c.SetFont(font_);
  Wide ax = 0, ay = 0;
  switch (captionAnchorHoriz_) {
    case cahControlLeft:
      ax = 0;
      break;
    case cahChartLeft:
      ax = ml_;
      break;
    case cahChartCenter:
      // Centre of the data area: with W = 400, ml_ = 40, mr_ = 20 and no shadow, ax = 40 + 340 / 2
      // = 210.
      ax = ml_ + (W - ml_ - mr_ - sw_) / 2;
      break;
    case cahChartRight:
      ax = W - mr_ - sw_;
      break;
    case cahControlRight:
      ax = W;
      break;
  }
  switch (captionAnchorVert_) {
    case cavControlTop:
      ay = 0;
      break;
    case cavChartTop:
      ay = mt_;
      break;
    case cavChartCenter:
      ay = mt_ + (H - mt_ - mb_ - sw_) / 2;
      break;
    case cavChartBottom:
      ay = H - mb_;
      break;
    case cavControlBottom:
      ay = H;
      break;
  }
  if (!caption_.empty()) {
    const Wide tw = c.TextWidth(caption_);
    // captionPosX_ and captionPosY_ offset the anchor; the alignment then moves the text left by
    // its whole or half width, so the anchor becomes its right end or its centre.
    Wide x = ax + captionPosX_;
    if (captionAlignment_ == taRightJustify) x -= tw;
    if (captionAlignment_ == taCenter) x -= tw / 2;
    c.TextOut(ClampInt(x), ClampInt(ay + captionPosY_), caption_);
  }
  c.GetBrush().Style = platform::bsSolid;

  // The mapping has to be current before the scales render and before any item is placed.
  ComputeMapping();
  for (auto& s : xScales_) s->RenderNow();
  for (auto& s : yScales_) s->RenderNow();
  if (OnScalesRendered) OnScalesRendered(*this, c, 0, 0);
}

// ---- data area background

void TVArori::PaintDataBackground(Canvas& c, int left, int top) {
  // The data picture is sized here in both Paint and PaintTo, so pw and ph always match the data
  // area.
  dataPicture_->SetSize(DataAreaWidth(), DataAreaHeight());
  const int pw = dataPicture_->Width();
  const int ph = dataPicture_->Height();
  c.GetPen().Style = platform::psSolid;
  c.GetPen().Mode = platform::pmCopy;
  c.GetBrush().Style = platform::bsSolid;
  c.GetBrush().Color = chartColor_;
  c.GetPen().Color = chartFrameColor_;
  const int right = ClampInt(Wide(left) + pw);
  const int bottom = ClampInt(Wide(top) + ph);

  if (!bakGndImg_.Name().empty()) {
    // An image is loaded only when its name has changed; a failed load clears the remembered name
    // and drops the image's name.
    if (loadedImageName_ != bakGndImg_.Name()) {
      if (auxPicture_->LoadFromFile(bakGndImg_.Name())) {
        loadedImageName_ = bakGndImg_.Name();
      } else {
        loadedImageName_.clear();
        bakGndImg_.DropName();
      }
    }
  }
  if (bakGndImg_.Name().empty()) {
    c.Rectangle(left, top, right, bottom);
    // Without an image, an optional band is painted over the plain fill, its corners mapped
    // through layer 1; if either corner has no place, nothing more is drawn.
    if (bakGndImg_.AreaMode() == bamNone) return;
    Wide x1, y1, x2, y2;
    if (!MapPoint(1, bakGndImg_.AreaLeft(), bakGndImg_.AreaTop(), x1, y1) ||
        !MapPoint(1, bakGndImg_.AreaRight(), bakGndImg_.AreaBottom(), x2, y2))
      return;
    const TPoint a = ToCanvas(x1, y1, left, top);
    const TPoint b = ToCanvas(x2, y2, left, top);
    c.GetPen().Color = bakGndImg_.AreaColor();
    c.GetBrush().Color = bakGndImg_.AreaColor();
    switch (bakGndImg_.AreaMode()) {
      // a is the mapped (AreaLeft, AreaTop) corner and b the mapped (AreaRight, AreaBottom)
      // corner; each one-sided mode runs from that edge out to the data area's border.
      case bamLeft:
        c.Rectangle(left, top, a.X, bottom);
        break;
      case bamRight:
        c.Rectangle(b.X, top, right, bottom);
        break;
      case bamTop:
        c.Rectangle(left, top, right, a.Y);
        break;
      case bamBottom:
        c.Rectangle(left, b.Y, right, bottom);
        break;
      case bamVStripe:
        c.Rectangle(a.X, top, b.X, bottom);
        break;
      case bamHStripe:
        c.Rectangle(left, a.Y, right, b.Y);
        break;
      case bamRect:
        c.Rectangle(a.X, a.Y, b.X, b.Y);
        break;
      case bamNone:
        break;
    }
    return;
  }
  switch (bakGndImg_.FillMode()) {
    case bfSimple:
      c.Rectangle(left, top, right, bottom);
      c.Draw(left, top, *auxPicture_);
      break;
    case bfStretch:
      c.StretchDraw({left, top, right, bottom}, *auxPicture_);
      break;
    case bfTile: {
      const int iw = auxPicture_->Width();
      const int ih = auxPicture_->Height();
      // An image with no width or height would never advance the tile loops.
      if (iw <= 0 || ih <= 0) break;
      for (Wide y = top; y < bottom; y += ih)
        for (Wide x = left; x < right; x += iw) c.Draw(int(x), int(y), *auxPicture_);
      break;
    }
  }
}

// ---- grid and display list

void TVArori::DrawGrid(Canvas& c, int left, int top) {
  const TScaleProps& sx = ScaleX(activeLayer_);
  const TScaleProps& sy = ScaleY(activeLayer_);
  c.GetBrush().Color = chartColor_;
  // The ranges are ordered so that a reversed axis still gives ascending grid values.
  const double xs = std::min(sx.RangeLow(), sx.RangeHigh());
  const double xe = std::max(sx.RangeLow(), sx.RangeHigh());
  const double ys = std::min(sy.RangeLow(), sy.RangeHigh());
  const double ye = std::max(sy.RangeLow(), sy.RangeHigh());
  const std::vector<double> xv =
      GridValues(xs, xe, gridDx_, sx.Logarithmic(), TickList(XScale(activeLayer_)));
  const std::vector<double> yv =
      GridValues(ys, ye, gridDy_, sy.Logarithmic(), TickList(YScale(activeLayer_)));

  c.GetPen().Color = gridColor_;
  const bool dotted =
      gridStyle_ == gsVertDotLines || gridStyle_ == gsHorizDotLines || gridStyle_ == gsDotLines;
  c.GetPen().Style = dotted ? platform::psDot : platform::psSolid;
  auto line = [&](double x1, double y1, double x2, double y2) {
    Wide px1, py1, px2, py2;
    if (!MapPoint(activeLayer_, x1, y1, px1, py1) || !MapPoint(activeLayer_, x2, y2, px2, py2))
      return;
    const TPoint a = ToCanvas(px1, py1, left, top);
    const TPoint b = ToCanvas(px2, py2, left, top);
    c.MoveTo(a.X, a.Y);
    c.LineTo(b.X, b.Y);
  };
  const bool vertical = gridStyle_ == gsVertLines || gridStyle_ == gsVertDotLines ||
                        gridStyle_ == gsLines || gridStyle_ == gsDotLines;
  const bool horizontal = gridStyle_ == gsHorizLines || gridStyle_ == gsHorizDotLines ||
                          gridStyle_ == gsLines || gridStyle_ == gsDotLines;
  // Each line spans the other axis's whole range and is skipped if either end has no pixel.
  if (vertical)
    for (double x : xv) line(x, sy.RangeLow(), x, sy.RangeHigh());
  if (horizontal)
    for (double y : yv) line(sx.RangeLow(), y, sx.RangeHigh(), y);
  if (gridStyle_ == gsPoints) {
    int drawn = 0;
    for (double x : xv) {
      for (double y : yv) {
        // drawn keeps counting across rows, so once the cap is reached each later row stops at its
        // first point.
        if (drawn++ >= kMaxGridLines) break;
        Wide px, py;
        if (!MapPoint(activeLayer_, x, y, px, py)) continue;
        const TPoint p = ToCanvas(px, py, left, top);
        c.SetPixel(p.X, p.Y, gridColor_);
      }
    }
  }
  c.GetPen().Style = platform::psSolid;
}

void TVArori::RenderItems(Canvas& c, int left, int top, bool monochrome, bool noGrid) {
  {
    // The colours are saved around the handler so its changes don't carry into the grid and the
    // items.
    const TColor brush = c.GetBrush().Color;
    const TColor pen = c.GetPen().Color;
    if (OnBeforeRenderData)
      OnBeforeRenderData(*this, c, ClampInt(Wide(mt_) - top), ClampInt(Wide(ml_) - left));
    c.GetBrush().Color = brush;
    c.GetPen().Color = pen;
  }
  // The grid is drawn first so the data lies over it; gsNone and noGrid leave it out.
  if (gridStyle_ != gsNone && !noGrid) DrawGrid(c, left, top);

  // width, color, style and fill mirror the pen and brush as last set, so an item changes them
  // only when its look differs.
  int width = lineWidth_;
  c.GetPen().Width = width;
  // penPos is where the next line starts; it follows moves and the last point of each drawn batch.
  TPoint penPos{left, top};
  c.MoveTo(left, top);
  TColor color = chartColor_;
  std::uint8_t style = platform::psSolid;
  TColor fill = chartColor_;
  c.GetPen().Color = color;
  c.GetPen().Style = platform::psSolid;
  c.GetBrush().Color = fill;

  // Within a run of identical marks each position is stamped once (StampedPositions).
  const Wide areaW = DataAreaWidth(), areaH = DataAreaHeight();
  // Positions are remembered only inside the data area widened by kStampMargin on each side.
  stamped_.Track(ClampInt(Wide(left) - kStampMargin), ClampInt(Wide(top) - kStampMargin),
                 ClampInt(left + areaW + kStampMargin), ClampInt(top + areaH + kStampMargin));
  // Holds the look of the open mark run; repeatable says whether a position already stamped in the
  // run may be skipped.
  struct MarkRun {
    bool open = false;
    bool repeatable = false;
    TColor color = 0;
    std::uint8_t style = 0, markType = 0;
    std::int32_t width = 0;
  } run;

  std::vector<TPoint> batch;
  batch.reserve(kMaxBatch);
  auto flush = [&] {
    if (batch.empty()) return;
    c.Polyline(batch);
    // The next batch starts from this point, so consecutive batches join.
    penPos = batch.back();
    batch.clear();
  };

  // Error bars of one look that follow each other: gathered and drawn when something else comes.
  barCoverage_.Track(left, top, ClampInt(left + areaW), ClampInt(top + areaH));
  struct BarRun {
    bool open = false;
    bool gathered = false;
    TColor color = 0;
    std::uint8_t style = 0, markType = 0;
    std::int32_t width = 0;
    Wide minPixels = 0;  // a bar over fewer pixels lies under its mark
    int cap = 0;
  } bars;
  auto flushBars = [&] {
    if (!bars.open) return;
    bars.open = false;
    // Gathered bars are drawn together when their run ends; bars that were not gathered were drawn
    // as they came.
    if (bars.gathered) barCoverage_.Draw(c, bars.cap);
  };

  // Layers with two linear axes map their points inline, which matters with a million marks.
  std::array<bool, kNumLayers + 1> linear{};
  std::array<FastPixels, kNumLayers + 1> fast;
  // Index 0 is unused; layers count from 1.
  for (int n = 1; n <= kNumLayers; ++n) {
    const LayerMapping& m = mapping_[n - 1];
    linear[n] = !xProps_[n - 1]->Logarithmic() && !yProps_[n - 1]->Logarithmic();
    fast[n] = FastPixels(m.FactorX, m.OffsetX, m.FactorY, m.OffsetY);
  }

  // The pixel of (x, y) in an item's layer; false for a point without a place (NaN).
  const auto place = [&](const ChartItem& item, double x, double y, Wide& px, Wide& py) {
    if (linear[item.Layer]) {
      // NaN coordinates are refused before either mapping is tried.
      if (std::isnan(x) || std::isnan(y)) return false;
      int fx, fy;
      // When the fast mapping can't place a point, ToPixel maps it with the same factors and
      // offsets.
      if (fast[item.Layer].Map(x, y, fx, fy)) {
        px = fx;
        py = fy;
      } else {
        const LayerMapping& m = mapping_[item.Layer - 1];
        px = ToPixel(m.FactorX, m.OffsetX, x);
        py = ToPixel(m.FactorY, m.OffsetY, y);
      }
      return true;
    }
    // Layers with a logarithmic axis go through the general MapPoint.
    return MapPoint(item.Layer, x, y, px, py);
  };

  const ChartItem* const end = List().end();
  for (const ChartItem* it = List().begin(); it != end; ++it) {
    const ChartItem& item = *it;
    if (!classShown_[item.ClassNumber]) continue;
    // Items with a layer outside 1..kNumLayers are skipped, which also keeps the linear and fast
    // lookups in range.
    if (item.Layer < 1 || item.Layer > kNumLayers || !layerShown_[item.Layer]) continue;
    if (item.Kind == ikErrorBar) {
      Wide px, py, qx, qy;
      // A bar needs both of its ends placed; otherwise it is dropped without ending the current
      // bar run.
      if (!place(item, item.X, item.Y, px, py) || !place(item, item.X, item.YHigh, qx, qy))
        continue;
      const TColor itemColor = monochrome ? platform::clBlack : item.Color;
      // A change of colour, pen style, width or mark type closes the bar run, draws pending lines,
      // closes the mark run and sets the pen for the new run.
      if (!bars.open || bars.color != itemColor || bars.style != item.PenStyle ||
          bars.width != item.LineWidth || bars.markType != item.MarkType) {
        flushBars();
        flush();
        run.open = false;
        color = itemColor;
        c.GetPen().Color = color;
        style = item.PenStyle;
        c.GetPen().Style = platform::TPenStyle(style);
        width = item.LineWidth;
        c.GetPen().Width = width;
        // Caps as wide as the mark: the bar reads as its mark's, and crowded bars stay apart.
        const platform::TRect mark = MarkBounds(c, item.MarkType);
        // Bars are gathered only with a copy-mode solid pen at most 1 pixel wide, a cap within
        // BarCoverage::kMaxCap, and coverage ready; otherwise each bar is drawn directly. A mark 7
        // wide gives a cap of 3.
        bars = {true,
                c.GetPen().Mode == platform::pmCopy && style == platform::psSolid && width <= 1 &&
                    mark.Width() / 2 <= BarCoverage::kMaxCap && barCoverage_.Ready(),
                itemColor,
                item.PenStyle,
                item.MarkType,
                item.LineWidth,
                Wide(mark.Height()),
                mark.Width() / 2};
      }
      const TPoint a = ToCanvas(px, py, left, top), b = ToCanvas(qx, qy, left, top);
      const int y1 = std::min(a.Y, b.Y), y2 = std::max(a.Y, b.Y);
      // Bars shorter than the mark are left out: with a mark 7 pixels high, a bar from y 100 to
      // 104 spans 5 pixels and is not drawn.
      if (Wide(y2) - y1 + 1 >= bars.minPixels) {
        if (bars.gathered)
          barCoverage_.Add(a.X, y1, y2);
        else
          DrawErrorBar(c, a.X, y1, y2, bars.cap);
      }
      if (bars.gathered && linear[item.Layer])
        it = GatherBars(it, end, fast[item.Layer], left, top, bars.minPixels);
      continue;
    }
    // Items of any other kind are ignored.
    if (item.Kind != ikMove && item.Kind != ikLine && item.Kind != ikMark) continue;
    // A point without a place is not drawn; the pen stays where it was.
    Wide px, py;
    if (!place(item, item.X, item.Y, px, py)) continue;
    // Any other drawn item ends the bar run, so gathered bars come out before it.
    flushBars();
    const TColor itemColor = monochrome ? platform::clBlack : item.Color;
    // A width change ends the batch, since one Polyline uses one pen.
    if (item.LineWidth != width) {
      flush();
      width = item.LineWidth;
      c.GetPen().Width = width;
    }
    const TPoint p = ToCanvas(px, py, left, top);
    switch (item.Kind) {
      case ikMove:
        // A move ends the polyline and the mark run; the next line starts here.
        flush();
        run.open = false;
        penPos = p;
        c.MoveTo(p.X, p.Y);
        break;
      case ikLine:
        // A change of colour, pen style or fill ends the batch before the pen and brush change.
        if (itemColor != color || item.PenStyle != style || item.FillColor != fill) {
          flush();
          color = itemColor;
          style = item.PenStyle;
          fill = item.FillColor;
          c.GetPen().Color = color;
          c.GetPen().Style = platform::TPenStyle(style);
          c.GetBrush().Color = fill;
        }
        // A line ends the mark run, so marks after it start a new run with EndRun.
        run.open = false;
        // A new batch starts from penPos, so it joins the previous line or move.
        if (batch.empty()) batch.push_back(penPos);
        batch.push_back(p);
        if (int(batch.size()) >= kMaxBatch) flush();
        break;
      case ikMark:
        // Pending lines are drawn first so they keep their place in the list's order.
        flush();
        if (itemColor != color) {
          color = itemColor;
          c.GetPen().Color = color;
        }
        if (item.PenStyle != style) {
          style = item.PenStyle;
          c.GetPen().Style = platform::TPenStyle(style);
        }
        if (!run.open || run.color != itemColor || run.style != item.PenStyle ||
            run.width != item.LineWidth || run.markType != item.MarkType) {
          stamped_.EndRun();
          // Text marks paint a background beside the glyph: not one colour, so drawn every time.
          const bool oneColour = c.GetPen().Mode == platform::pmCopy && item.MarkType < 52;
          run = {true, oneColour, itemColor, item.PenStyle, item.MarkType, item.LineWidth};
        }
        // A repeatable mark is skipped when its position was already stamped in this run.
        if (!run.repeatable || !stamped_.TestAndSet(p.X, p.Y)) DrawMark(c, item.MarkType, p.X, p.Y);
        // StampRun draws the identical marks that follow on a linear layer and returns the last
        // one it took.
        if (run.repeatable && linear[item.Layer])
          it = StampRun(c, it, end, fast[item.Layer], left, top);
        break;
    }
  }
  // Pending bars and lines are drawn before the pen width is reset.
  flushBars();
  flush();
  c.GetPen().Width = 1;

  if (OnDataRendered)
    OnDataRendered(*this, c, ClampInt(Wide(mt_) - top), ClampInt(Wide(ml_) - left));

  // r and b are the data area's right and bottom edges, from the control size less margins and
  // shadow; the frame is drawn last so it lies over data at the border.
  const int r = ClampInt(Wide(left) + Width() - ml_ - mr_ - sw_);
  const int b = ClampInt(Wide(top) + Height() - mt_ - mb_ - sw_);
  c.GetPen().Color = chartFrameColor_;
  c.GetPen().Style = platform::psSolid;
  c.MoveTo(left, top);
  c.LineTo(r, top);
  c.LineTo(r, b);
  c.LineTo(left, b);
  c.LineTo(left, top);
}

namespace {

// Whether b continues a's run: the same kind, layer, class and look.
bool SameRun(const ChartItem& a, const ChartItem& b) {
  // Colour is compared as stored, not as monochrome turns it; equal class and layer carry over the
  // visibility checks the general loop made for the first item.
  return b.Kind == a.Kind && b.Layer == a.Layer && b.ClassNumber == a.ClassNumber &&
         b.Color == a.Color && b.PenStyle == a.PenStyle && b.LineWidth == a.LineWidth &&
         b.MarkType == a.MarkType;
}

}  // namespace

// The marks after `first` that look, lie and belong like it, as far as the double mapping
// places them: each drawn where no mark of the run is yet. The loop of a million marks, kept
// free of everything the general one checks per item. Returns the last mark it took.
const ChartItem* TVArori::StampRun(Canvas& c, const ChartItem* first, const ChartItem* end,
                                   const FastPixels& fast, int left, int top) {
  const ChartItem& a = *first;
  const ChartItem* it = first;
  // The scan starts after first, which the caller has already drawn.
  for (const ChartItem* next = first + 1; next != end; ++next) {
    const ChartItem& b = *next;
    if (!SameRun(a, b)) break;
    int px, py;
    // A point the fast mapping can't place ends the run; the general loop takes it from there with
    // its fallback.
    if (!fast.Map(b.X, b.Y, px, py)) break;
    const TPoint p = ToCanvas(px, py, left, top);
    if (!stamped_.TestAndSet(p.X, p.Y)) DrawMark(c, b.MarkType, p.X, p.Y);
    it = next;
  }
  return it;
}

// The bars after `first` that look, lie and belong like it, as far as the double mapping places
// them: gathered in a loop kept free of the general one's checks, as StampRun takes marks.
// Returns the last bar it took.
const ChartItem* TVArori::GatherBars(const ChartItem* first, const ChartItem* end,
                                     const FastPixels& fast, int left, int top, Wide minPixels) {
  const ChartItem& a = *first;
  const ChartItem* it = first;
  for (const ChartItem* next = first + 1; next != end; ++next) {
    const ChartItem& b = *next;
    if (!SameRun(a, b)) break;
    int px, py, qx, qy;
    // A bar either of whose ends the fast mapping can't place ends the run, as in StampRun.
    if (!fast.Map(b.X, b.Y, px, py) || !fast.Map(b.X, b.YHigh, qx, qy)) break;
    const TPoint p = ToCanvas(px, py, left, top), q = ToCanvas(qx, qy, left, top);
    const int y1 = std::min(p.Y, q.Y), y2 = std::max(p.Y, q.Y);
    // The same minimum length as in the general loop applies here.
    if (Wide(y2) - y1 + 1 >= minPixels) barCoverage_.Add(p.X, y1, y2);
    it = next;
  }
  return it;
}

// ---- screen and crosshairs

void TVArori::CopyToScreen(int x, int y, Canvas& target, platform::Bitmap& picture) {
  // Crosshairs are drawn onto the picture itself, shifted by -x, -y, and the picture's pen is
  // restored afterwards.
  const bool any = std::any_of(crossHairs_.begin(), crossHairs_.end(),
                               [](const TCrossHair& ch) { return ch.Mode() != chOff; });
  if (any) {
    Canvas& pc = picture.GetCanvas();
    const platform::Pen saved = pc.GetPen();
    for (const TCrossHair& ch : crossHairs_)
      if (ch.Mode() != chOff) DrawCrossHair(pc, ch, -x, -y);
    pc.SetPen(saved);
  }
  target.Draw(x, y, picture);
}

void TVArori::DrawCrossHair(Canvas& c, const TCrossHair& ch, int dx, int dy) {
  c.GetPen().Color = ch.Color();
  c.GetPen().Width = ch.LineWid();
  c.GetPen().Style = ch.LineType();
  c.GetBrush().Color = chartColor_;
  Wide px, py;
  if (!MapPoint(ch.Layer(), ch.PosX(), ch.PosY(), px, py)) return;
  // h is half the line width; lines keep this far from the frame so a thick line doesn't cover it,
  // and a crosshair within that band is not drawn.
  const Wide h = ch.LineWid() / 2;
  const Wide right = DataRight();
  const Wide bottom = DataBottom();
  auto line = [&](Wide x1, Wide y1, Wide x2, Wide y2) {
    c.MoveTo(ClampInt(Limit(x1) + dx), ClampInt(Limit(y1) + dy));
    c.LineTo(ClampInt(Limit(x2) + dx), ClampInt(Limit(y2) + dy));
  };
  const TCrossHMode mode = ch.Mode();
  // Each line is drawn only when strictly inside the data area, offset by h from its borders.
  if ((mode == chHoriz || mode == chBoth) && mt_ + h < py && py < bottom - h)
    line(ml_ + h + 1, py, right - h, py);
  if ((mode == chVert || mode == chBoth) && ml_ + h < px && px < right - h)
    line(px, mt_ + h + 1, px, bottom - h);
  if (mode == chBox) {
    // Box mode draws a plus reaching about 10 pixels each way, and a 5 by 5 square around the
    // point with its right and bottom exclusive.
    line(px - 10, py, px + 10, py);
    line(px, py - 10, px, py + 10);
    c.Rectangle(ClampInt(Limit(px - 2) + dx), ClampInt(Limit(py - 2) + dy),
                ClampInt(Limit(px + 3) + dx), ClampInt(Limit(py + 3) + dy));
  }
}
