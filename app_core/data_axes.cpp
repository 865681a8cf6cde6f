#include "app_core/data_axes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

DataAxes AxesAround(std::span<const DataPoint> points, std::span<const double> dy) {
  if (points.empty()) return {};
  if (!dy.empty() && dy.size() != points.size())
    throw std::invalid_argument("AxesAround: one dy per point is needed");
  double xLow = points[0].x, xHigh = xLow, yLow = points[0].y, yHigh = yLow;
  for (const DataPoint& p : points) {
    xLow = std::min(xLow, p.x);
    xHigh = std::max(xHigh, p.x);
    yLow = std::min(yLow, p.y);
    yHigh = std::max(yHigh, p.y);
  }
  // The bars' ends as the chart has them (y - dy and y + dy). A dy that gives no bar (0, NaN)
  // and an end beyond the doubles are passed over: the axes stay finite.
  for (std::size_t i = 0; i < dy.size(); ++i) {
    if (!(dy[i] > 0)) continue;
    const double low = points[i].y - dy[i], high = points[i].y + dy[i];
    if (std::isfinite(low)) yLow = std::min(yLow, low);
    if (std::isfinite(high)) yHigh = std::max(yHigh, high);
  }
  return {RoundRangeAround(xLow, xHigh, kChartMinTicks, kChartMinRange),
          RoundRangeAround(yLow, yHigh, kChartMinTicks, kChartMinRange)};
}
