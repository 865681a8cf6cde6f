/*
 * Sets a TVArori chart up as the main window's and puts data points, date labels and fit bands on
 * it. SetUpMainChart is called first on a fresh chart; ShowPointsOnChart then adds the points and
 * fits both primary axes around them, and ShowXAsDates switches the x labels between numbers and
 * dates. ShowBand adds a confidence fill, painted by the chart's before-render callback, and
 * prediction lines as ordinary items; HideBand removes only the fill.
 */
#include "app_core/chart_setup.h"

#include "app_core/data_axes.h"

namespace {

// The confidence area's fill and outline; the prediction lines use the darker green.
constexpr platform::TColor kConfidenceFill = platform::RGB(204, 236, 204);
constexpr platform::TColor kPredictionLine = platform::RGB(96, 168, 96);

}  // namespace

void SetUpMainChart(TVArori& c) {
  c.BeginLoading();
  c.SetAllocSize(1000);
  c.SetAutoRedraw(true);
  c.SetMarginRight(16);
  c.SetMarginTop(20);
  c.SetMarginBottom(40);
  platform::Font font;
  font.Name = "Microsoft Sans Serif";
  font.Height = 17;
  c.SetFont(font);
  c.SetGridStyle(gsDotLines);
  c.SetGridColor(platform::clSilver);
  c.SetDataColor(platform::clGreen);
  c.SetClassDefault(0);
  c.SetIsometric(false);
  c.SetMouseAction(maPan);
  c.SetMouseCursorFixed(false);
  // Every cross-hair, 1 to kNumCrossHairs, is off.
  for (int i = 1; i <= TVArori::kNumCrossHairs; ++i) c.CrossHair(i).SetMode(chOff);
  c.SetShadowStyle(ssFlying);
  c.SetShadowColor(platform::clGray);
  c.SetShadowBakColor(platform::clSilver);
  c.SetCaptionPosY(-16);
  c.SetCaptionAlignment(taCenter);
  platform::Font scaleFont;
  scaleFont.Name = "MS Sans Serif";
  scaleFont.Height = 13;
  for (TScaleProps* p :
       {static_cast<TScaleProps*>(&c.Scale1X()), static_cast<TScaleProps*>(&c.Scale1Y())}) {
    // Both primary scales start at 0 to 10 with numeric labels until points set their ranges.
    p->SetRangeLow(0);
    p->SetRangeHigh(10);
    p->SetMinTicks(kChartMinTicks);
    p->SetMinRange(kChartMinRange);
    p->SetDecPlaces(-2);
    p->SetLabelType(ftNum);
    p->SetLogarithmic(false);
    p->SetShortTicks(false);
    p->SetVisible(true);
    p->SetColorScale(platform::clBlack);
    p->SetFont(scaleFont);
    p->SetCaption("");
  }
  c.Scale1X().SetScaleLocation(slBottom);
  c.Scale1Y().SetScaleLocation(slLeft);
  // Scales 2 to 4 on each axis stay hidden.
  for (int n = 2; n <= 4; ++n) {
    for (TScaleProps* p :
         {static_cast<TScaleProps*>(&c.ScaleX(n)), static_cast<TScaleProps*>(&c.ScaleY(n))}) {
      p->SetVisible(false);
      p->SetMinTicks(3);
      p->SetShortTicks(true);
    }
  }
  c.Loaded();
}

void ShowPointsOnChart(TVArori& c, std::span<const DataPoint> points, std::span<const double> dy) {
  // The ranges come from the points and their dy, so error bars fit inside the axes.
  const DataAxes axes = AxesAround(points, dy);
  // The bars first: the marks are drawn over them, and stay the list's last items for the
  // curve's removal.
  const int before = c.ItemCount();
  if (!dy.empty()) c.AddErrorBars(points, dy, kPointMark);
  try {
    c.AddMarks(points, kPointMark);
  } catch (...) {
    while (c.ItemCount() > before) c.DropLastItem();
    throw;
  }
  c.Scale1X().SetRangeLow(axes.X.Low);
  c.Scale1X().SetRangeHigh(axes.X.High);
  c.Scale1Y().SetRangeLow(axes.Y.Low);
  c.Scale1Y().SetRangeHigh(axes.Y.High);
}

void ShowXAsDates(TScaleProps& x, const DatedX& dates) {
  // Undated x: plain numbers with date origin 0.
  if (!dates.Dated()) {
    x.SetLabelType(ftNum);
    x.SetDateOrigin(0);
    return;
  }
  // Dated x: day, month and four-digit year, separated by '.', counted from the dates' origin.
  TDTLabel format;
  format.SetDateSeparator('.');
  format.SetMonthName(false);
  format.SetDateOrder(doDDMMYY);
  format.SetYearLength(ylYYYY);
  format.SetTimeFormat(tfHHMMSS);
  format.SetDateForTime(dtOnePerDay);
  x.DateFormat().Assign(format);
  x.SetDateOrigin(double(dates.origin));
  x.SetLabelType(ftDateTime);
}

void CopyXLabels(TScaleProps& to, const TScaleProps& from) {
  // Copies only the label settings; the ranges stay.
  to.DateFormat().Assign(from.DateFormat());
  to.SetDateOrigin(from.DateOrigin());
  to.SetLabelType(from.LabelType());
}

void ShowBand(TVArori& chart, const std::vector<SampledBand>& band) {
  // Runs of samples where both bounds exist (a reciprocal model's band has none near its pole).
  const auto runs = [&band](auto low, auto high) {
    // Half-open index runs [i, j): samples 0 to 9 with a bound missing at 4 and 5 give [0, 4) and
    // [6, 10).
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t i = 0; i < band.size();) {
      if (!(band[i].band.*low) || !(band[i].band.*high)) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < band.size() && band[j].band.*low && band[j].band.*high) ++j;
      out.push_back({i, j});
      i = j;
    }
    return out;
  };
  const auto confidence = runs(&BandValues::confidenceLow, &BandValues::confidenceHigh);
  // The band is captured by value, so the callback outlives the caller's vector; the fill is
  // painted before the data, so marks and curve lie on top.
  chart.OnBeforeRenderData = [band, confidence](TVArori& c, platform::Canvas& canvas, int top,
                                                int left) {
    canvas.GetBrush().Color = kConfidenceFill;
    canvas.GetBrush().Style = platform::bsSolid;
    canvas.GetPen().Color = kConfidenceFill;
    canvas.GetPen().Style = platform::psSolid;
    canvas.GetPen().Mode = platform::pmCopy;
    canvas.GetPen().Width = 1;
    for (const auto& [from, to] : confidence) {
      std::vector<platform::TPoint> outline;
      const auto add = [&](double x, double y) {
        int px = 0, py = 0;
        c.WorldToPixel(1, x, y, px, py);
        // World to pixel on scale pair 1, shifted by the render's left and top offsets.
        outline.push_back({px - left, py - top});
      };
      for (std::size_t i = from; i < to; ++i) add(band[i].x, *band[i].band.confidenceHigh);
      // The outline goes along the upper bound left to right and back along the lower bound, one
      // closed polygon per run.
      for (std::size_t i = to; i-- > from;) add(band[i].x, *band[i].band.confidenceLow);
      canvas.Polygon(outline);
    }
  };
  const platform::TColor color = chart.DataColor();
  chart.SetDataColor(kPredictionLine);
  for (auto bound : {&BandValues::predictionLow, &BandValues::predictionHigh})
    for (const auto& [from, to] : runs(&BandValues::predictionLow, &BandValues::predictionHigh))
      for (std::size_t i = from; i < to; ++i) {
        // Each run starts with a move point, so a gap near a pole is not bridged; the lower bound
        // is added first, then the upper.
        if (i == from)
          chart.AddMovePoint(band[i].x, *(band[i].band.*bound));
        else
          chart.AddLinePoint(band[i].x, *(band[i].band.*bound));
      }
  // The data colour is restored for the marks and curves added later.
  chart.SetDataColor(color);
}

void HideBand(TVArori& chart) {
  // Only the confidence fill goes; the prediction lines stay among the chart's items.
  chart.OnBeforeRenderData = nullptr;
}
