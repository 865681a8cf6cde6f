/*
 * TScale is an axis control. UpdateMapping turns the value range and margins into pixelsPerUnit_
 * and pixelOffset_, which ValueToPixel applies, and each setter stores its value and calls
 * RefreshScale. RefreshScale either invalidates (transparent and not embedded) or renders at once.
 * Render gets tick values from BuildTicks through Options, drops clashing labels, and then draws
 * ticks, labels, message, caption and base line. A transparent scale draws directly on its target;
 * any other is composed with its background and frame in an off-screen bitmap at the target's
 * pixel ratio. While loading_ is set, both mapping and rendering are skipped until Loaded.
 */
#include "scale/scale.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "scale/label_thinning.h"
#include "scale/tick_labels.h"

using platform::Canvas;
using platform::TColor;
using platform::TPoint;

namespace {

// What screen canvases report as their resolution.
constexpr int kScreenPixelsPerInch = 96;

// Pixel arithmetic runs wide and is clamped: far-off ticks map to the ends of the int range, and
// margins, offsets and caption positions may be anything an int holds.
using Wide = long long;
// Narrows a wide pixel value to the int range, saturating at both ends.
int ClampPixel(Wide v) {
  return int(std::clamp<Wide>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The bound that replaces one equal to x: x + 1, or where that rounds back to x the next double
// above x (below it for infinity), so that the bounds always differ.
double OtherBound(double x) {
  // Near 1e17, x + 1 rounds back to x, so the next double is taken. For infinity, the step toward
  // 0 gives the largest finite double.
  if (x + 1 != x) return x + 1;
  return std::nextafter(x, x < HUGE_VAL ? HUGE_VAL : 0.0);
}

}  // namespace

TScale::TScale() {
  // Any change to the date format repaints the scale.
  dateFormat_.OnChange = [this] { RefreshScale(); };
  SetBounds(0, 0, 400, 400);
  UpdateMapping();
}

TScale::~TScale() {
  // The callback captures this, so it is cleared before the scale goes away.
  dateFormat_.OnChange = nullptr;
}

// ---- layout properties

void TScale::SetRangeLow(double v) {
  rangeLow_ = v;
  // The bounds are kept distinct so that UpdateMapping never divides by a zero span: with a high
  // of 5, setting the low to 5 moves the high to 6.
  if (v == rangeHigh_) rangeHigh_ = OtherBound(v);
  UpdateMapping();
  RefreshScale();
}

void TScale::SetRangeHigh(double v) {
  rangeHigh_ = v;
  if (v == rangeLow_) rangeLow_ = OtherBound(v);
  UpdateMapping();
  RefreshScale();
}

void TScale::SetMinTicks(int n) {
  // 0 is kept as 0; any other value is clamped to 2..10, so 1 becomes 2 and 15 becomes 10.
  minTicks_ = n == 0 ? 0 : std::clamp(n, 2, 10);
  RefreshScale();
}

void TScale::SetDecPlaces(int n) {
  decPlaces_ = std::clamp(n, -3, 12);
  UpdateMapping();
  RefreshScale();
}

void TScale::SetLogarithmic(bool b) {
  if (!b) {
    logarithmic_ = false;
  } else if (initializing_ ||
             (rangeLow_ >= 1e-100 && rangeHigh_ >= 1e-100 && labelType_ != ftDateTime)) {
    logarithmic_ = true;
  }
  UpdateMapping();
  RefreshScale();
}

void TScale::SetShortTicks(bool b) {
  if (b == shortTicks_) return;
  shortTicks_ = b;
  RefreshScale();
}

void TScale::SetDateOrigin(double day) {
  // Non-finite days and the current origin are ignored.
  if (!std::isfinite(day) || day == dateOrigin_) return;
  dateOrigin_ = day;
  RefreshScale();
}

void TScale::SetLabelType(TFigType t) {
  labelType_ = t;
  if (t == ftDateTime && logarithmic_) {
    // The data must follow the linear ticks: the mapping changes with the mode.
    logarithmic_ = false;
    UpdateMapping();
  }
  // Time labels get 4 decimal places directly, without SetDecPlaces' clamp or a new mapping.
  if (t == ftTime) decPlaces_ = 4;
  RefreshScale();
}

void TScale::SetScaleType(TScaleType t) {
  if (t == scaleType_) return;
  scaleType_ = t;
  UpdateMapping();
  RefreshScale();
}

void TScale::SetMarginTop(int n) {
  marginTop_ = std::max(n, 0);
  UpdateMapping();
  RefreshScale();
}

void TScale::SetMarginBottom(int n) {
  marginBottom_ = std::max(n, 0);
  UpdateMapping();
  RefreshScale();
}

void TScale::SetMarginLeft(int n) {
  marginLeft_ = std::max(n, 0);
  UpdateMapping();
  RefreshScale();
}

void TScale::SetMarginRight(int n) {
  marginRight_ = std::max(n, 0);
  UpdateMapping();
  RefreshScale();
}

// ---- mapping

void TScale::UpdateMapping() {
  // Skipped while loading (Loaded calls it again) and while the bounds are equal.
  if (loading_ || rangeHigh_ == rangeLow_) return;
  using LD = long double;
  const LD L = rangeLow_;
  const LD H = rangeHigh_;
  const bool vertical = IsVerticalScale(scaleType_);
  const int size = vertical ? Height() : Width();
  // u is the index of the last pixel between the margins. For a 400-wide scale without margins and
  // a range of 0 to 100, u = 399, so 0 maps to pixel 0 and 100 to pixel 399.
  const Wide u = vertical ? Wide(Height()) - marginTop_ - marginBottom_ - 1
                          : Wide(Width()) - marginLeft_ - marginRight_ - 1;
  // With no room, every value maps to the middle of the control.
  if (u <= 0) {
    pixelsPerUnit_ = 0;
    pixelOffset_ = size / 2.0;
    return;
  }
  // Horizontal scales run from L at the left margin, vertical ones from H at the top margin.
  const LD start = vertical ? H : L;
  const LD end = vertical ? L : H;
  const int margin = vertical ? marginTop_ : marginLeft_;
  if (!logarithmic_) {
    pixelsPerUnit_ = double(u / (end - start));
    pixelOffset_ = double(margin - start * LD(pixelsPerUnit_));
  } else if (L > 0 && H > 0) {
    pixelsPerUnit_ = double(u / (std::log(end) - std::log(start)));
    pixelOffset_ = double(margin - std::log(start) * LD(pixelsPerUnit_));
  }
}

int TScale::ValueToPixel(double value) const {
  using LD = long double;
  LD p;
  if (!logarithmic_) {
    p = LD(pixelsPerUnit_) * value + pixelOffset_;
  } else if (value > 1e-100) {
    p = std::log(LD(value)) * pixelsPerUnit_ + pixelOffset_;
  } else {
    // Values too small for a logarithm go to pixel 0 or to the full width, depending on the
    // direction of the range.
    p = rangeHigh_ >= rangeLow_ ? 0 : Width();
  }
  if (std::isnan(p)) return 0;
  // Clamped just inside the int range, then rounded to the nearest pixel; NaN maps to 0 above.
  p = std::clamp<LD>(p, -2147483647.0L, 2147483647.0L);
  return int(std::nearbyint(p));
}

double TScale::TickPos(int index) const {
  // Indices are 1-based, and those out of range give 0. The list is the one the last DrawAxis
  // stored.
  if (index < 1 || index > NumTicks()) return 0.0;
  return tickList_[index - 1];
}

// ---- labels and appearance

void TScale::SetUserTickText(const std::string& s) {
  userTickText_ = s;
  RefreshScale();
}

void TScale::SetScaleInscript(const std::string& s) {
  scaleInscript_ = s;
  RefreshScale();
}

void TScale::SetShowBaseLine(bool b) {
  showBaseLine_ = b;
  RefreshScale();
}

void TScale::SetTransparent(bool b) {
  transparent_ = b;
  RefreshScale();
}

void TScale::SetColorScale(TColor c) {
  if (c == colorScale_) return;
  colorScale_ = c;
  RefreshScale();
}

void TScale::SetColorBackGnd(TColor c) {
  if (c == colorBackGnd_) return;
  colorBackGnd_ = c;
  RefreshScale();
}

void TScale::SetFrameStyle(TFrameStyle s) {
  if (s == frameStyle_) return;
  frameStyle_ = s;
  RefreshScale();
}

void TScale::SetColorScheme(TColorScheme s) {
  if (s == colorScheme_) return;
  colorScheme_ = s;
  const TColor line = frameColors_.Line;
  frameColors_ = FrameColorsFor(s);
  frameColors_.Line = line;
  RefreshScale();
}

void TScale::SetCaption(const std::string& s) {
  caption_ = s;
  RefreshScale();
}

void TScale::SetCaptionPosX(int n) {
  captionPosX_ = n;
  RefreshScale();
}

void TScale::SetCaptionPosY(int n) {
  captionPosY_ = n;
  RefreshScale();
}

void TScale::SetCaptionAnchor(TScaleUnitAnchor a) {
  captionAnchor_ = a;
  RefreshScale();
}

void TScale::SetCaptionAlignment(TAlignment a) {
  captionAlignment_ = a;
  RefreshScale();
}

void TScale::SetFont(const platform::Font& f) {
  font_ = f;
  RefreshScale();
}

// ---- rendering control

void TScale::SetRenderTarget(Canvas* canvas, int offsetX, int offsetY) {
  renderTarget_ = canvas;
  // Without a target the offsets are reset, since Render then draws on the scale's own canvas at
  // (0, 0).
  renderOffsetX_ = canvas ? offsetX : 0;
  renderOffsetY_ = canvas ? offsetY : 0;
}

void TScale::SetPaintSuppressed(bool b) {
  // Only clearing the flag repaints; setting it just stops later paints.
  const bool cleared = paintSuppressed_ && !b;
  paintSuppressed_ = b;
  if (cleared) RefreshScale();
}

void TScale::SetEmbedded(bool b) {
  if (b == embedded_) return;
  embedded_ = b;
  RefreshScale();
}

// Draws once even while paint is suppressed, then puts the flag back.
void TScale::RenderNow() {
  const bool saved = paintSuppressed_;
  paintSuppressed_ = false;
  RefreshScale();
  paintSuppressed_ = saved;
}

void TScale::RefreshScale() {
  if (transparent_ && !embedded_) {
    Invalidate();
    return;
  }
  // The host is flushed only after a render onto the scale's own canvas.
  if (Render() && !renderTarget_ && Host()) Host()->FlushHost();
}

void TScale::HostChanged() {
  // A scale that gets a window of its own paints from then on.
  if (Host()) paintSuppressed_ = false;
}

void TScale::Loaded() {
  // loading_ is cleared first so that UpdateMapping runs; initializing_ stays set until the
  // mapping is done.
  loading_ = false;
  UpdateMapping();
  initializing_ = false;
  RefreshScale();
}

// Copies the appearance, the range and its mapping, the labels and the render target from o, then
// refreshes once.
void TScale::Assign(const TScale& o) {
  if (&o == this) return;
  frameStyle_ = o.frameStyle_;
  colorScale_ = o.colorScale_;
  colorBackGnd_ = o.colorBackGnd_;
  frameColors_ = o.frameColors_;
  colorScheme_ = o.colorScheme_;
  OnScaleTickDrawn = o.OnScaleTickDrawn;
  OnBeforeTickLabel = o.OnBeforeTickLabel;
  logarithmic_ = o.logarithmic_;
  pixelsPerUnit_ = o.pixelsPerUnit_;
  pixelOffset_ = o.pixelOffset_;
  rangeLow_ = o.rangeLow_;
  rangeHigh_ = o.rangeHigh_;
  shortTicks_ = o.shortTicks_;
  minTicks_ = o.minTicks_;
  decPlaces_ = o.decPlaces_;
  showBaseLine_ = o.showBaseLine_;
  transparent_ = o.transparent_;
  labelType_ = o.labelType_;
  dateOrigin_ = o.dateOrigin_;
  {
    // One refresh at the end, not one for the date format on its own.
    auto notify = std::move(dateFormat_.OnChange);
    dateFormat_.OnChange = nullptr;
    dateFormat_.Assign(o.dateFormat_);
    dateFormat_.OnChange = std::move(notify);
  }
  marginTop_ = o.marginTop_;
  marginBottom_ = o.marginBottom_;
  marginLeft_ = o.marginLeft_;
  marginRight_ = o.marginRight_;
  captionPosX_ = o.captionPosX_;
  captionPosY_ = o.captionPosY_;
  userTickText_ = o.userTickText_;
  scaleInscript_ = o.scaleInscript_;
  tickList_ = o.tickList_;
  caption_ = o.caption_;
  captionAnchor_ = o.captionAnchor_;
  captionAlignment_ = o.captionAlignment_;
  renderTarget_ = o.renderTarget_;
  renderOffsetX_ = o.renderOffsetX_;
  renderOffsetY_ = o.renderOffsetY_;
  scaleType_ = o.scaleType_;
  paintSuppressed_ = o.paintSuppressed_;
  RefreshScale();
}

// ---- painting

void TScale::Paint() {
  Render();
}

TickOptions TScale::Options() const {
  TickOptions o;
  o.RangeLow = rangeLow_;
  o.RangeHigh = rangeHigh_;
  // A date origin of 0 leaves the range as it is; the sums are taken in long double before
  // narrowing back.
  if (labelType_ == ftDateTime && dateOrigin_ != 0) {
    // Laid out and labelled in day numbers; drawn back at the data's own values (TickPixel).
    o.RangeLow = double(static_cast<long double>(rangeLow_) + dateOrigin_);
    o.RangeHigh = double(static_cast<long double>(rangeHigh_) + dateOrigin_);
  }
  o.MinTicks = minTicks_;
  o.DecPlaces = decPlaces_;
  o.Logarithmic = logarithmic_;
  o.ShortTicks = shortTicks_;
  o.LabelType = labelType_;
  o.Vertical = IsVerticalScale(scaleType_);
  o.UserTickText = userTickText_;
  o.ScaleInscript = scaleInscript_;
  o.DateFormat = dateFormat_.Values();
  return o;
}

// Pixel row (horizontal scales) or column (vertical scales) of the axis line, offset by the render
// offset. For sctXB with height 100 and a bottom margin of 10, it is 89 + dy.
int TScale::AxisPosition(int dx, int dy) const {
  switch (scaleType_) {
    case sctXB:
      return ClampPixel(Wide(dy) + Height() - marginBottom_ - 1);
    case sctXT:
      return ClampPixel(Wide(dy) + marginTop_);
    case sctYL:
      return ClampPixel(Wide(dx) + marginLeft_);
    case sctYR:
      return ClampPixel(Wide(dx) + Width() - marginRight_ - 1);
  }
  return 0;
}

// Returns true only when something was drawn; RefreshScale uses the result to decide on flushing
// the host.
bool TScale::Render() {
  if (!Visible() || loading_ || paintSuppressed_) return false;
  Canvas* target = renderTarget_;
  int dx = renderOffsetX_;
  int dy = renderOffsetY_;
  if (!target) {
    if (!Host()) return false;
    target = &GetCanvas();
    dx = dy = 0;
  }
  target->SetFont(font_);
  if (OnBeforeScaleRendered) OnBeforeScaleRendered(*this, *target);

  // A transparent scale draws directly on the target, with no background and no frame.
  if (transparent_) {
    target->GetPen().Color = colorScale_;
    const int axis = AxisPosition(dx, dy);
    DrawAxis(*target, axis);
    DrawBaseLine(*target, axis);
    if (OnAfterScaleRendered) OnAfterScaleRendered(*this, *target);
    return true;
  }

  // Composed off screen so that the window never shows a half-drawn axis.
  auto bitmap = platform::CreateBitmap(Width(), Height());
  bitmap->SetPixelRatio(target->PixelRatio());
  Canvas& bc = bitmap->GetCanvas();
  bc.SetFont(font_);
  bc.GetPen().Color = colorBackGnd_;
  // Pen and brush share the background colour, so the rectangle's outline is invisible.
  bc.GetBrush().Color = colorBackGnd_;
  bc.GetBrush().Style = platform::bsSolid;
  bc.Rectangle(0, 0, Width(), Height());
  bc.GetPen().Color = colorScale_;
  // Inside the bitmap the axis is placed without the offset, and the offset is applied when the
  // bitmap is drawn on the target.
  const int axis = AxisPosition(0, 0);
  DrawAxis(bc, axis);
  DrawBaseLine(bc, axis);
  if (OnAfterScaleRendered) OnAfterScaleRendered(*this, bc);
  DrawBevelFrame(bc, 0, 0, Width() - 1, Height() - 1, frameStyle_, frameColors_);
  target->Draw(dx, dy, *bitmap);
  return true;
}

// a is the axis position from AxisPosition. tickList_ is rewritten here on each draw, so TickPos
// reports the last rendered ticks.
void TScale::DrawAxis(Canvas& canvas, int a) {
  if (canvas.IsPrinter()) {
    // Sized at the screen's resolution and only then given the printer's: the labels keep their
    // pixel height, in proportion to an axis whose geometry is in pixels too.
    platform::Font f = canvas.GetFont();
    f.PixelsPerInch = kScreenPixelsPerInch;
    f.SetSize(font_.Size());
    f.PixelsPerInch = canvas.PixelsPerInchY();
    canvas.SetFont(f);
  }
  canvas.GetBrush().Style = transparent_ ? platform::bsClear : platform::bsSolid;

  const TickOptions options = Options();
  TickLayout layout = BuildTicks(options);
  const double origin = labelType_ == ftDateTime ? dateOrigin_ : 0;
  // Date-time ticks return from day numbers to data values before they are stored and mapped.
  for (double& v : layout.TickList) v -= origin;
  tickList_ = layout.TickList;
  const auto TickPixel = [this, origin](double v) { return ValueToPixel(v - origin); };

  const bool vertical = IsVerticalScale(scaleType_);
  // Vertical numeric labels share the height of "0"; date/time labels use their own.
  std::optional<int> labelHeight;
  if (vertical && layout.Kind != tlDateTime) labelHeight = canvas.TextHeight("0");
  // Labels that would clash give way before anything is drawn; those dropped are never drawn,
  // so the label event does not see them. Texts are measured as the layout wrote them.
  ThinTickLabels(layout, options, [&](const Tick& t, std::vector<LabelBox>& boxes) {
    AppendLabelBoxes(canvas, t, TickPixel(t.Value), a, labelHeight, boxes);
  });
  // Horizontal linear and all time scales label a long tick before reporting it.
  const bool labelFirst =
      layout.Kind == tlTime || layout.Kind == tlDateTime || (layout.Kind == tlLinear && !vertical);
  for (const Tick& t : layout.Ticks) {
    const int p = TickPixel(t.Value);
    // Minor ticks are 4 long, major ones 7 on horizontal scales and 6 on vertical ones, and
    // vertical logarithmic minors are 6 as well. On sctXB with the axis at 89, a major tick runs
    // from 89 up to 82.
    int length = 4;
    if (t.Major) {
      length = vertical ? 6 : 7;
    } else if (vertical && layout.Kind == tlLogarithmic) {
      length = 6;
    }
    // Inward: up for sctXB, left for sctYR, down or right for the others.
    const int inward = scaleType_ == sctXB || scaleType_ == sctYR ? -length : length;
    const TPoint at = vertical ? TPoint{a, p} : TPoint{p, a};
    TPoint end = at;
    (vertical ? end.X : end.Y) = ClampPixel(Wide(a) + inward);
    canvas.MoveTo(at.X, at.Y);
    canvas.LineTo(end.X, end.Y);
    auto tickDrawn = [&](double value) {
      if (OnScaleTickDrawn) OnScaleTickDrawn(*this, canvas, scaleType_, value - origin, at.X, at.Y);
    };
    if (!t.Major) {
      tickDrawn(t.Value);
    } else if (labelFirst) {
      if (t.Labelled) {
        const int height = DrawLabel(canvas, t, p, a, labelHeight);
        if (!t.DateLine.empty()) DrawDateLine(canvas, t.DateLine, p, a, height);
      }
      // On linear scales the event gets the label's value rather than the tick position.
      tickDrawn(layout.Kind == tlLinear ? t.LabelValue : t.Value);
    } else {
      tickDrawn(t.Value);
      if (t.Labelled) DrawLabel(canvas, t, p, a, labelHeight);
    }
  }
  if (!layout.Message.empty()) DrawMessage(canvas, layout.Message, a);
  if (!caption_.empty()) DrawCaption(canvas, a);
}

// Centres the text on p but keeps it 2 pixels clear of both control edges. With width 400 and a
// text 40 wide, p = 390 gives 358, and p = 10 gives 2.
Wide TScale::HorizontalLabelLeft(Canvas& canvas, const std::string& text, int p) const {
  Wide hw = canvas.TextWidth(text) / 2;
  if (p + hw >= Wide(Width()) - 2) return Width() - 2 * hw - 2;
  hw = std::min(hw, p - Wide(2));
  return p - hw;
}

Wide TScale::VerticalLabelLeft(Canvas& canvas, const std::string& text, int a) const {
  // Labels sit 8 pixels right of the axis on sctYL and end 8 pixels left of it otherwise.
  return scaleType_ == sctYL ? Wide(a) + 8 : Wide(a) - 8 - canvas.TextWidth(text);
}

TScale::TextPlace TScale::LabelPlace(Canvas& canvas, const std::string& text, int p, int a,
                                     int h) const {
  // Vertical labels are centred on the tick; horizontal ones lie 7 pixels below the axis on sctXT
  // and 7 above it otherwise.
  if (IsVerticalScale(scaleType_)) return {VerticalLabelLeft(canvas, text, a), Wide(p) - h / 2};
  const Wide top = scaleType_ == sctXT ? Wide(a) + 7 : Wide(a) - 7 - h;
  return {HorizontalLabelLeft(canvas, text, p), top};
}

TScale::TextPlace TScale::DateLinePlace(Canvas& canvas, const std::string& text, int p, int a,
                                        int labelHeight) const {
  const int h = canvas.TextHeight(text);
  // The date line's top lies one line above the clock label's, which is centred on the tick.
  if (IsVerticalScale(scaleType_))
    return {VerticalLabelLeft(canvas, text, a), Wide(p) - 3 * (h / 2)};
  // One line further from the axis than the clock label.
  const Wide top = scaleType_ == sctXT ? Wide(a) + 7 + h : Wide(a) - 7 - labelHeight - h;
  return {HorizontalLabelLeft(canvas, text, p), top};
}

// Boxes use the tick's own text, before any OnBeforeTickLabel change, because thinning happens
// before drawing.
void TScale::AppendLabelBoxes(Canvas& canvas, const Tick& tick, int p, int a,
                              std::optional<int> labelHeight, std::vector<LabelBox>& boxes) const {
  auto box = [&](const std::string& text, TextPlace at) {
    boxes.push_back(
        {at.Left, at.Top, at.Left + canvas.TextWidth(text), at.Top + canvas.TextHeight(text)});
  };
  const int h = labelHeight ? *labelHeight : canvas.TextHeight(tick.Text);
  if (!tick.Text.empty()) box(tick.Text, LabelPlace(canvas, tick.Text, p, a, h));
  if (!tick.DateLine.empty()) box(tick.DateLine, DateLinePlace(canvas, tick.DateLine, p, a, h));
}

// The handler may rewrite the text or empty it to skip the label. The height is returned so that
// the date line can be stacked past the label.
int TScale::DrawLabel(Canvas& canvas, const Tick& tick, int p, int a,
                      std::optional<int> labelHeight) {
  std::string text = tick.Text;
  if (OnBeforeTickLabel) OnBeforeTickLabel(*this, scaleType_, tick.LabelValue, text);
  const int h = labelHeight ? *labelHeight : canvas.TextHeight(text);
  if (text.empty()) return h;
  const TextPlace at = LabelPlace(canvas, text, p, a, h);
  canvas.TextOut(ClampPixel(at.Left), ClampPixel(at.Top), text);
  return h;
}

void TScale::DrawDateLine(Canvas& canvas, const std::string& text, int p, int a, int labelHeight) {
  const TextPlace at = DateLinePlace(canvas, text, p, a, labelHeight);
  canvas.TextOut(ClampPixel(at.Left), ClampPixel(at.Top), text);
}

// The message is placed at the middle of the range. Horizontal scales show only the first line, 7
// pixels below the axis; vertical ones stack every line from one line above the middle.
void TScale::DrawMessage(Canvas& canvas, const std::vector<std::string>& lines, int a) {
  const Wide m = ValueToPixel((rangeLow_ + rangeHigh_) / 2);
  if (!IsVerticalScale(scaleType_)) {
    const std::string& text = lines.front();
    canvas.TextOut(ClampPixel(m - canvas.TextWidth(text) / 2), ClampPixel(Wide(a) + 7), text);
    return;
  }
  const int h = canvas.TextHeight("T");
  Wide top = m - h;
  for (const std::string& line : lines) {
    const Wide left = scaleType_ == sctYL ? Wide(a) + 2 : Wide(a) - 2 - canvas.TextWidth(line);
    canvas.TextOut(ClampPixel(left), ClampPixel(top), line);
    top += h;
  }
}

// The caption is anchored at the start margin, the centre between the margins, or the far margin,
// then shifted by the caption offsets and aligned against its width. Centred on a 400-wide scale
// without margins and with a 100-wide caption, it starts at 150 + captionPosX_.
void TScale::DrawCaption(Canvas& canvas, int a) {
  const int w = canvas.TextWidth(caption_);
  Wide x;
  Wide y;
  if (IsVerticalScale(scaleType_)) {
    Wide anchor = marginTop_;
    if (captionAnchor_ == uaSclCenter) {
      anchor = marginTop_ + (Wide(Height()) - marginTop_ - marginBottom_) / 2;
    } else if (captionAnchor_ == uaSclBotRgt) {
      anchor = Wide(Height()) - marginBottom_;
    }
    x = Wide(a) + captionPosX_;
    y = anchor + captionPosY_;
  } else {
    Wide anchor = marginLeft_;
    if (captionAnchor_ == uaSclCenter) {
      anchor = marginLeft_ + (Wide(Width()) - marginLeft_ - marginRight_) / 2;
    } else if (captionAnchor_ == uaSclBotRgt) {
      anchor = Wide(Width()) - marginRight_;
    }
    x = anchor + captionPosX_;
    y = Wide(a) + captionPosY_;
  }
  if (captionAlignment_ == taRightJustify) {
    x -= w;
  } else if (captionAlignment_ == taCenter) {
    x -= w / 2;
  }
  canvas.TextOut(ClampPixel(x), ClampPixel(y), caption_);
}

// The line spans from the start margin to the last pixel before the far margin, on the axis.
void TScale::DrawBaseLine(Canvas& canvas, int a) {
  if (!showBaseLine_) return;
  if (IsVerticalScale(scaleType_)) {
    canvas.MoveTo(a, marginTop_);
    canvas.LineTo(a, ClampPixel(Wide(Height()) - marginBottom_ - 1));
  } else {
    canvas.MoveTo(marginLeft_, a);
    canvas.LineTo(ClampPixel(Wide(Width()) - marginRight_ - 1), a);
  }
}
