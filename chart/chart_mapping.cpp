/*
 * Turns each layer's axis ranges into a linear pixel mapping (factor times value plus offset, on
 * the logarithm for logarithmic axes) and maps points both ways with it. A range change goes
 * through WriteLayerAxis into the props; ApplyScaleProps copies them onto the drawn scales and
 * ComputeMapping rebuilds the factors. SetLayerRangeJoined carries a layer's new range to every
 * layer it controls, under a paint hold.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/pixel_math.h"
#include "chart/varori.h"
#include "chart/varori_error.h"

namespace {

using LD = long double;

// Factor and offset that put `low` on pixel `first` and `high` on pixel `last`.
void AxisMapping(LD low, LD high, bool logarithmic, Wide first, Wide last, LD& factor, LD& offset) {
  // Logarithmic ends are mapped as their logarithms; the negated test also throws for NaN bounds.
  if (logarithmic) {
    if (!(low > 0) || !(high > 0))
      throw EKovixVAroriError("Logarithmic axis must not be negative.");
    low = std::log(low);
    high = std::log(high);
  }
  // Example: low 0, high 10, first 50, last 649 give factor 59.9 and offset 50, so 0 lands on
  // pixel 50 and 10 on 649.
  factor = LD(last - first) / (high - low);
  offset = (LD(first) * high - LD(last) * low) / (high - low);
}

}  // namespace

void TVArori::ComputeMapping() {
  // Returns at once while loading, leaving the last mapping.
  if (loading_) return;
  const Wide w = DataRight() - ml_;
  const Wide h = DataBottom() - mt_;
  for (int n = 1; n <= kNumLayers; ++n) {
    LayerMapping& m = mapping_[n - 1];
    const TScaleProps& x = ScaleX(n);
    const TScaleProps& y = ScaleY(n);
    // With no data width the factor is 0, so every x maps to the widget's middle.
    if (w > 0) {
      AxisMapping(x.RangeLow(), x.RangeHigh(), x.Logarithmic(), ml_, DataRight(), m.FactorX,
                  m.OffsetX);
    } else {
      m.FactorX = 0;
      m.OffsetX = LD(Width()) / 2;
    }
    // Example: DataBottom 559, mt_ 20 and range 0..10 give factor -53.9 and offset 559, so 10
    // lands on row 20.
    if (h > 0) {
      // y grows downward: the high end sits at the top margin.
      AxisMapping(y.RangeLow(), y.RangeHigh(), y.Logarithmic(), DataBottom(), mt_, m.FactorY,
                  m.OffsetY);
    } else {
      m.FactorY = 0;
      m.OffsetY = LD(Height()) / 2;
    }
  }
}

bool TVArori::MapPoint(int layer, double x, double y, Wide& px, Wide& py) const {
  // NaN in either coordinate returns false and leaves px and py unchanged.
  if (std::isnan(x) || std::isnan(y)) return false;
  int ix, iy;
  WorldToPixel(layer, x, y, ix, iy);
  px = ix;
  py = iy;
  return true;
}

void TVArori::WorldToPixel(int layer, double x, double y, int& px, int& py) const {
  layer = std::clamp(layer, 1, kNumLayers);
  const LayerMapping& m = mapping_[layer - 1];
  const TScaleProps& sx = *xProps_[layer - 1];
  const TScaleProps& sy = *yProps_[layer - 1];
  if (!sx.Logarithmic()) {
    px = ToPixel(m.FactorX, m.OffsetX, x);
  } else if (x > TScaleProps::kLogMinimum) {
    px = ToPixel(m.FactorX, m.OffsetX, std::log(LD(x)));
  } else {
    px = sx.RangeHigh() >= sx.RangeLow() ? 0 : Width();
  }
  if (!sy.Logarithmic()) {
    py = ToPixel(m.FactorY, m.OffsetY, y);
  } else if (y > TScaleProps::kLogMinimum) {
    py = ToPixel(m.FactorY, m.OffsetY, std::log(LD(y)));
  } else {
    py = sy.RangeHigh() >= sy.RangeLow() ? Height() : 0;
  }
}

void TVArori::PixelToWorld(int layer, int px, int py, double& x, double& y) const {
  layer = std::clamp(layer, 1, kNumLayers);
  const LayerMapping& m = mapping_[layer - 1];
  // Inverts the affine mapping; exp then undoes logarithmic axes, giving the value itself.
  LD vx = (LD(px) - m.OffsetX) / m.FactorX;
  LD vy = (LD(py) - m.OffsetY) / m.FactorY;
  if (xProps_[layer - 1]->Logarithmic()) vx = std::exp(vx);
  if (yProps_[layer - 1]->Logarithmic()) vy = std::exp(vy);
  x = double(vx);
  y = double(vy);
}

void TVArori::ApplyScaleProps(TScale& scale, const TScaleProps& p) {
  const Wide pos = p.ScalePos();
  const Wide W = Width();
  const Wide H = Height();
  scale.SetScaleType(p.ScaleTypeForChart());
  // Each location sets just the margin that places the scale, from ScalePos, the widget size and
  // that side's margin.
  switch (p.ScaleLocation()) {
    case slTop:
      scale.SetMarginBottom(ClampInt(pos + H - mt_ - 1));
      break;
    case slBottom:
      scale.SetMarginTop(ClampInt(pos + H - mb_ - sw_));
      break;
    case slRight:
      scale.SetMarginLeft(ClampInt(pos + W - mr_ - sw_));
      break;
    case slLeft:
      scale.SetMarginRight(ClampInt(pos + W - ml_ - 1));
      break;
  }
  scale.SetRangeLow(p.RangeLow());
  scale.SetRangeHigh(p.RangeHigh());
  scale.SetVisible(p.Visible());
  scale.SetCaption(p.Caption());
  scale.SetCaptionPosX(p.CaptionPosX());
  scale.SetCaptionPosY(p.CaptionPosY());
  scale.SetCaptionAlignment(p.CaptionAlignment());
  scale.SetCaptionAnchor(p.CaptionAnchor());
  scale.SetColorScale(p.ColorScale());
  scale.SetDecPlaces(p.DecPlaces());
  scale.SetLogarithmic(p.Logarithmic());
  scale.SetLabelType(p.LabelType());
  scale.SetDateOrigin(p.DateOrigin());
  scale.SetShortTicks(p.ShortTicks());
  scale.SetMinTicks(p.MinTicks());
  scale.SetScaleInscript(p.ScaleInscript());
  scale.SetUserTickText(p.UserTickText());
  scale.SetFont(p.Font());
  scale.SetDateFormat(p.DateFormat());
}

void TVArori::ScalePropsChanged() {
  {
    PaintHold hold(*this);
    for (int n = 1; n <= kNumLayers; ++n) {
      ApplyScaleProps(XScale(n), ScaleX(n));
      ApplyScaleProps(YScale(n), ScaleY(n));
    }
    // Ranges are joined only after every scale has its props, so each follows its controller's new
    // range.
    for (int n = 1; n <= kNumLayers; ++n) {
      SetLayerRangeJoined(n, ScaleX(n).RangeLow(), ScaleX(n).RangeHigh(), ScaleY(n).RangeLow(),
                          ScaleY(n).RangeHigh());
    }
  }
  // The hold has its old value back; the full paint does nothing while it is set.
  Repaint();
}

namespace {

// Writes a range as the chart's own change: only with a span of at least MinRange, on a
// logarithmic axis each bound only from the smallest value on, and never a bound that is no
// finite double.
void WriteLayerAxis(TScaleProps& p, long double low, long double high) {
  const double lo = double(low);
  const double hi = double(high);
  if (!std::isfinite(lo) || !std::isfinite(hi)) return;
  // The negated comparison also refuses a NaN span.
  if (!(std::fabs(high - low) >= p.MinRange())) return;
  if (!p.Logarithmic()) {
    p.WriteRange(lo, hi);
    return;
  }
  // Example: on a logarithmic axis a low below kLogMinimum keeps the current low while a valid
  // high is still written.
  p.WriteRange(lo >= TScaleProps::kLogMinimum ? lo : p.RangeLow(),
               hi >= TScaleProps::kLogMinimum ? hi : p.RangeHigh());
}

}  // namespace

void TVArori::SetLayerRange(int layer, long double xLow, long double xHigh, long double yLow,
                            long double yHigh) {
  layer = std::clamp(layer, 1, kNumLayers);
  WriteLayerAxis(ScaleX(layer), xLow, xHigh);
  WriteLayerAxis(ScaleY(layer), yLow, yHigh);
  // Props first, then the drawn scales, then the mapping, which reads the props' ranges.
  ApplyScaleProps(XScale(layer), ScaleX(layer));
  ApplyScaleProps(YScale(layer), ScaleY(layer));
  ComputeMapping();
}

void TVArori::SetLayerRangeJoined(int layer, long double xLow, long double xHigh, long double yLow,
                                  long double yHigh) {
  layer = std::clamp(layer, 1, kNumLayers);
  const bool old = holdPaint_;
  {
    PaintHold hold(*this);
    const TJointLayers& j = *jointLayers_;
    // An axis controlled by another layer keeps its own range: only axes this layer controls take
    // the new values.
    if (j.XControlledBy(layer) != layer) {
      xLow = ScaleX(layer).RangeLow();
      xHigh = ScaleX(layer).RangeHigh();
    }
    if (j.YControlledBy(layer) != layer) {
      yLow = ScaleY(layer).RangeLow();
      yHigh = ScaleY(layer).RangeHigh();
    }
    SetLayerRange(layer, xLow, xHigh, yLow, yHigh);
    // Each other layer whose x or y is controlled by this one takes both ranges from its
    // controllers.
    for (int i = 1; i <= kNumLayers; ++i) {
      if (i == layer) continue;
      const int cx = j.XControlledBy(i);
      const int cy = j.YControlledBy(i);
      if (cx != layer && cy != layer) continue;
      SetLayerRange(i, ScaleX(cx).RangeLow(), ScaleX(cx).RangeHigh(), ScaleY(cy).RangeLow(),
                    ScaleY(cy).RangeHigh());
    }
  }
  EndHold(old);
}

void TVArori::TakeRangeOf(bool horizontal, int layer, int controller) {
  // Copies one axis's range from the controller and keeps the layer's other axis.
  if (horizontal) {
    SetLayerRange(layer, ScaleX(controller).RangeLow(), ScaleX(controller).RangeHigh(),
                  ScaleY(layer).RangeLow(), ScaleY(layer).RangeHigh());
  } else {
    SetLayerRange(layer, ScaleX(layer).RangeLow(), ScaleX(layer).RangeHigh(),
                  ScaleY(controller).RangeLow(), ScaleY(controller).RangeHigh());
  }
}

void TVArori::IsometricAdjust(int layer) {
  TScaleProps& x = ScaleX(layer);
  TScaleProps& y = ScaleY(layer);
  // Keeps the y centre and sets the y span so a y unit covers as many pixels as an x unit, times
  // aspectY_ / aspectX_.
  const LD c = (LD(y.RangeHigh()) + y.RangeLow()) / 2;
  const LD dataH = LD(Height()) - mt_ - mb_ - sw_ + 1;
  const LD dataW = LD(Width()) - ml_ - mr_ - sw_ + 1;
  if (!(dataW > 0)) return;
  // Example: x 0..10, data 600 by 500, aspect 1: d = 10 * 500 / 600 / 2 ≈ 4.17, so y centred on 5
  // becomes 0.83..9.17.
  const LD d = (LD(x.RangeHigh()) - x.RangeLow()) * dataH / dataW * aspectY_ / aspectX_ / 2;
  y.SetRangeHigh(double(c + d));
  y.SetRangeLow(double(c - d));
}
