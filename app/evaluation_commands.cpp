/*
 * Feeds the main window's three evaluation windows: statistics, residuals and model comparison.
 * Each window is created on its first show, wired to its callbacks, and then refreshed by
 * UpdateEvaluation, which updates only the windows that are visible. The analysis of the shown
 * model is cached in analysis_, keyed by level and band flag, and the points are copied once into
 * storePoints_. ForgetShownModel and PointsChanged clear these caches. The comparison runs on
 * comparisonThread_ with its own copy of the points, and its result is posted back to the window's
 * thread, where it is dropped if comparisonGeneration_ has moved on.
 */
#include <vector>

#include "app/evaluation_windows.h"
#include "app/frm_main.h"
#include "app_core/chart_setup.h"
#include "app_core/curve_sampling.h"
#include "app_core/fit_analysis.h"
#include "app_core/fit_report.h"
#include "app_core/model_comparison.h"
#include "platform/qt/scroll_bar.h"
#include "platform/qt/speed_button.h"
#include "platform/qt/spin_edit.h"

namespace {

// Copies the first NumPoints rows of table columns 1 and 2 as x and y.
std::vector<DataPoint> PointsOf(const TRovavAza& store) {
  const std::size_t n = std::size_t(store.NumPoints());
  const auto& table = store.PointTable();
  std::vector<DataPoint> points(n);
  for (std::size_t i = 0; i < n; ++i) points[i] = {table.Column(1)[i], table.Column(2)[i]};
  return points;
}

}  // namespace

void TFrmMain::ShowStatisticsWindow() {
  if (!Statistik) {
    Statistik = new StatisticsWindow(this);
    Statistik->OnLevelChanged = [this] {
      // The bands follow the report's level.
      if (BaenderZeigen1->isChecked()) ToggleBands();
      UpdateEvaluation();
    };
  }
  Statistik->ShowAndRaise();
  UpdateEvaluation();
}

void TFrmMain::ShowResidualWindow() {
  if (!Residuen) {
    Residuen = new ResidualWindow(this);
    // The main chart's zoom and pan are hooked only once the residual window exists.
    // FollowMainChartX itself skips a hidden window.
    VArori1.OnZoomPan = [this](TVArori&) { FollowMainChartX(); };
  }
  Residuen->ShowAndRaise();
  UpdateEvaluation();
}

void TFrmMain::FollowMainChartX() {
  if (Residuen && Residuen->isVisible()) {
    // Labels are copied before the range is followed, the same order DrawPictureOf uses.
    CopyXLabels(Residuen->Chart.Scale1X(), VArori1.Scale1X());
    Residuen->FollowX(VArori1.Scale1X().RangeLow(), VArori1.Scale1X().RangeHigh());
  }
}

void TFrmMain::ShowComparisonWindow() {
  if (!Vergleich) {
    Vergleich = new ComparisonWindow(this);
    Vergleich->OnChoose = [this](const ModelChoice& model) { ShowChosenModel(model); };
  }
  Vergleich->ShowAndRaise();
  UpdateEvaluation();
}

void TFrmMain::ForgetShownModel() {
  shownModel_.reset();
  analysis_.reset();
}

const std::vector<DataPoint>& TFrmMain::StorePoints() {
  // The copy is rebuilt when the point count differs, and the analysis goes with it because it was
  // made from the old points. An equal count with changed points is caught only because
  // PointsChanged clears storePoints_.
  if (storePoints_.size() != std::size_t(Stats1.NumPoints())) {
    analysis_.reset();
    storePoints_ = PointsOf(Stats1);
  }
  return storePoints_;
}

const FitAnalysis& TFrmMain::ShownAnalysisAt(double level, bool band, const ModelFit* known) {
  // A cached analysis is reused when the level matches, and when it has bands if bands are asked
  // for. For example, one made at (0.95, band) serves (0.95, no band), but one made at (0.95, no
  // band) is redone for (0.95, band). shownModel_ must be set, since it is dereferenced; callers
  // check ShownModel first.
  if (!analysis_ || analysis_->level != level || (band && !analysis_->band)) {
    analysis_.reset();
    const std::vector<DataPoint>& points = StorePoints();
    const CurveSampling samples(VArori1.Scale1X().RangeLow(), VArori1.Scale1X().RangeHigh());
    analysis_ = ShownAnalysis{AnalyseFit(Stats1, points, *shownModel_, level,
                                         shownModel_->Choice().mergeTies, samples, band, known),
                              level, band};
    analysis_->analysis.report.dates = dates_;
  }
  return analysis_->analysis;
}

// Each section catches std::exception and shows its message in its window, so nothing escapes the
// noexcept.
void TFrmMain::UpdateEvaluation() noexcept {
  const bool statistics = Statistik && Statistik->isVisible();
  const bool residuals = Residuen && Residuen->isVisible();
  // The comparison runs only while its window is visible and the points have changed since the
  // last run.
  const bool comparison = Vergleich && Vergleich->isVisible() && comparisonStale_;
  if (statistics) {
    std::string text = kNoResultText;
    if (const std::optional<ModelRow> row = ShownModel()) {
      try {
        text = ResultText(ShownAnalysisAt(Statistik->Level(), false).report);
      } catch (const std::exception& e) {
        text = row->Name() + ": " + e.what();
      }
    }
    Statistik->SetText(text);
  }
  if (residuals) {
    FollowMainChartX();
    std::string message = kNoResultText;
    if (const std::optional<ModelRow> row = ShownModel()) {
      try {
        const FitAnalysis& a = ShownAnalysisAt(EvaluationLevel(), false);
        // Twice the mean leverage: the spline's parameters are its trace.
        const double p = a.report.spline ? a.report.trace : a.report.parameterCount;
        // For example, 4 parameters and 20 points give a limit of 2*4/20 = 0.4.
        const double limit = 2 * p / a.report.n;
        // The limit rounded for reading: the colours compare the exact value.
        Residuen->SetResiduals(a, limit,
                               "Residuen y − ŷ von " + row->Name() +
                                   " über x; rot: Hebelwert über 2p/n = " +
                                   QString::number(limit, 'g', 3).toStdString());
        message.clear();
      } catch (const std::exception& e) {
        message = row->Name() + ": " + e.what();
      }
    }
    if (!message.empty()) Residuen->SetMessage(message);
  }
  if (comparison) {
    // The stale flag is cleared and the generation raised before the thread starts, so the result
    // of any run still going is dropped when it arrives.
    comparisonStale_ = false;
    ++comparisonGeneration_;
    const std::vector<DataPoint>& points = StorePoints();
    // With fewer than three points only the message is shown, and no thread is started.
    if (points.size() < 3) {
      Vergleich->SetMessage("Für den Vergleich sind mindestens drei Punkte nötig.");
    } else {
      try {
        Vergleich->SetMessage("Die Modelle werden verglichen \u2026");
        StartComparison(points);
      } catch (const std::exception& e) {
        Vergleich->SetMessage(e.what());
      }
    }
  }
}

void TFrmMain::StartComparison(std::vector<DataPoint> points) {
  // The generation, the merge flag and dy are all taken now on the window's thread, so later
  // changes to the window do not reach a comparison that is already running.
  const int generation = comparisonGeneration_;
  const bool merge = mergeTies_;
  std::vector<double> dy(Stats1.Uncertainties().begin(), Stats1.Uncertainties().end());
  comparisonThread_.start(
      [this, points = std::move(points), dy = std::move(dy), merge, generation] {
        std::vector<ModelComparison> rows;
        std::string error;
        try {
          // A store of its own: the window's keeps its spline, and the two threads share nothing.
          TRovavAza store;
          store.AddPoints(points, dy);
          rows = CompareModels(store, points, merge);
        } catch (const std::exception& e) {
          error = e.what();
        }
        // With this as context and a queued connection, the lambda runs later on the window's
        // thread. Qt drops it if the window is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, rows = std::move(rows), error, generation, weighted = !dy.empty()]() mutable {
              // Rows of points that changed meanwhile are dropped: a later comparison runs.
              if (generation != comparisonGeneration_ || !Vergleich) return;
              if (error.empty())
                Vergleich->SetRows(std::move(rows), weighted);
              else
                Vergleich->SetMessage(error);
            },
            Qt::QueuedConnection);
      });
}

double TFrmMain::EvaluationLevel() const {
  // Returns 0.95 while the statistics window has never been created.
  return Statistik ? Statistik->Level() : 0.95;
}

void TFrmMain::ToggleBands() {
  // The row is read before RemoveFittedCurve, because RemoveFittedCurve calls ForgetShownModel,
  // which resets shownModel_.
  const std::optional<ModelRow> row = ShownModel();
  RemoveFittedCurve();
  if (row) {
    ShowFittedModel(*row);
  } else {
    VArori1.ShowItems();
  }
}

void TFrmMain::ShowChosenModel(const ModelChoice& model) {
  for (const auto& [button, kind] : FitButtons())
    if (kind == model.kind) button->click();
  if (model.kind == ModelKind::Polynomial) {
    SEPolyOrder->SetValue(model.order);
    BButPolynomial->click();
  }
  if (model.kind == ModelKind::Spline) {
    // The slider holds the factor times 1000, truncated: 0.25 gives 250 and 0.2345 gives 234.
    SBarSmoothSpline->SetPosition(int(model.factor * 1000));
    BButSpline->click();
  }
}
