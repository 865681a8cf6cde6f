/*
 * Builds the three evaluation windows on one base class. The base restores each window's geometry
 * from QSettings under its own key when constructed and saves it there whenever the window is
 * hidden. The statistics window pairs a level spin box with a read-only, fixed-width report. The
 * comparison window fills a six-column table from ModelComparison rows. The residual window hosts
 * a chart set up like the main one, draws a zero line after the data, and plots residuals split by
 * leverage. User actions reach the main window through OnLevelChanged and OnChoose, each called
 * through DispatchEvent, and the owner pushes content in with SetText, SetRows, SetResiduals and
 * SetMessage.
 */
#include "app/evaluation_windows.h"

#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app_core/chart_setup.h"
#include "app_core/data_axes.h"
#include "format/shortest_text.h"
#include "platform/qt/event_dispatch.h"
#include "platform/qt/host_widget.h"

namespace {

QSettings Settings() {
  // Uses the same organisation and application names as the Settings of file_commands.cpp, so both
  // read and write one store.
  return QSettings(QStringLiteral("ravelon"), QStringLiteral("ravelon"));
}

QString FromStd(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

KeptWindow::KeptWindow(QWidget* parent, const char* key, const QString& title, QSize size)
    : QWidget(parent, Qt::Window), key_(key) {
  setWindowTitle(title);
  resize(size);
  const QByteArray geometry = Settings().value(QString::fromLatin1(key_)).toByteArray();
  // Geometry is restored only if some was stored; otherwise the size passed in stays.
  if (!geometry.isEmpty()) restoreGeometry(geometry);
}

void KeptWindow::ShowAndRaise() {
  show();
  raise();
  activateWindow();
}

void KeptWindow::hideEvent(QHideEvent* event) {
  // Saved on every hide, closing included, so the next window built with this key opens where the
  // last one was.
  Settings().setValue(QString::fromLatin1(key_), saveGeometry());
  QWidget::hideEvent(event);
}

StatisticsWindow::StatisticsWindow(QWidget* parent)
    : KeptWindow(parent, "statisticsWindow", QStringLiteral("Ravelon – Statistik"), {900, 600}) {
  setObjectName(QStringLiteral("Statistik"));
  LevelEdit = new QDoubleSpinBox(this);
  LevelEdit->setObjectName(QStringLiteral("LevelEdit"));
  // Percent from 50 to 99.9, which Level turns into 0.5 to 0.999.
  LevelEdit->setRange(50, 99.9);
  LevelEdit->setDecimals(1);
  LevelEdit->setSingleStep(1);
  LevelEdit->setSuffix(QStringLiteral(" %"));
  LevelEdit->setValue(95);
  LevelEdit->setAccessibleName(QStringLiteral("Konfidenzniveau"));
  auto* levelLabel = new QLabel(QStringLiteral("Konfidenzniveau:"), this);
  levelLabel->setBuddy(LevelEdit);
  Report = new QPlainTextEdit(this);
  Report->setObjectName(QStringLiteral("Report"));
  Report->setReadOnly(true);
  // Replaced whole at every change: nothing to undo, and no history to build.
  Report->setUndoRedoEnabled(false);
  Report->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Report->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The report's columns line up in a fixed-width font.
  Report->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Report->setAccessibleName(QStringLiteral("Bericht"));
  auto* top = new QHBoxLayout;
  top->addWidget(levelLabel);
  top->addWidget(LevelEdit);
  top->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(Report);
  // Fires on every step and every accepted keystroke, and each change leads to a new analysis
  // through OnLevelChanged.
  connect(LevelEdit, &QDoubleSpinBox::valueChanged, this, [this] {
    platform_qt::DispatchEvent([this] {
      if (OnLevelChanged) OnLevelChanged();
    });
  });
}

double StatisticsWindow::Level() const {
  // For example, 95 gives 0.95.
  return LevelEdit->value() / 100;
}

void StatisticsWindow::SetText(const std::string& text) {
  Report->setPlainText(FromStd(text));
}

std::string StatisticsWindow::Text() const {
  return Report->toPlainText().toStdString();
}

ComparisonWindow::ComparisonWindow(QWidget* parent)
    : KeptWindow(parent, "comparisonWindow", QStringLiteral("Ravelon – Modellvergleich"),
                 {720, 480}) {
  setObjectName(QStringLiteral("Modellvergleich"));
  Message = new QLabel(this);
  Message->setWordWrap(true);
  Table = new QTableWidget(0, 6, this);
  Table->setObjectName(QStringLiteral("Table"));
  Table->setHorizontalHeaderLabels({QStringLiteral("Modell"), QStringLiteral("Anpassungsgrad"),
                                    QStringLiteral("Parameter"), QStringLiteral("RSS"),
                                    QStringLiteral("AIC"), QStringLiteral("Meldung")});
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setSelectionMode(QAbstractItemView::SingleSelection);
  Table->verticalHeader()->setVisible(false);
  Table->horizontalHeader()->setStretchLastSection(true);
  Table->setAccessibleName(QStringLiteral("Modelle"));
  auto* hint = new QLabel(
      QStringLiteral("Doppelklick oder Eingabe auf eine Zeile zeigt das Modell im Hauptfenster."),
      this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Message);
  layout->addWidget(Table);
  layout->addWidget(hint);
  connect(Table, &QTableWidget::itemActivated, this, [this](QTableWidgetItem* item) {
    platform_qt::DispatchEvent([this, item] {
      const std::size_t row = std::size_t(item->row());
      // The row is checked against rows_, so rows cleared by SetMessage and refused rows with an
      // error can't be chosen.
      if (row < rows_.size() && rows_[row].error.empty() && OnChoose) OnChoose(rows_[row].choice);
    });
  });
}

void ComparisonWindow::SetRows(std::vector<ModelComparison> rows, bool weighted) {
  // The header of column 3 is set on every call, so it switches back to RSS for unweighted rows.
  Table->horizontalHeaderItem(3)->setText(weighted ? QStringLiteral("χ²") : QStringLiteral("RSS"));
  rows_ = std::move(rows);
  Message->clear();
  Message->setVisible(false);
  Table->setRowCount(int(rows_.size()));
  constexpr char kNone[] = "\u2013";
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const ModelComparison& c = rows_[i];
    const bool refused = !c.error.empty();
    // Refused rows show a dash in the four number columns and their message in the last. A row
    // without an AIC shows "-inf".
    const std::string cells[] = {c.model,
                                 refused ? kNone : c.fitQuality,
                                 refused ? kNone : ShortestText(c.parameters),
                                 refused ? kNone : ShortestText(c.rss),
                                 refused ? kNone : (c.aic ? ShortestText(*c.aic) : "-inf"),
                                 c.error};
    for (int col = 0; col < 6; ++col) {
      auto* item = new QTableWidgetItem(FromStd(cells[col]));
      if (col >= 1 && col <= 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      Table->setItem(int(i), col, item);
    }
  }
  Table->resizeColumnsToContents();
}

void ComparisonWindow::SetMessage(const std::string& text) {
  // rows_ is cleared together with the table, so a later activation finds no row to choose.
  rows_.clear();
  Table->setRowCount(0);
  Message->setText(FromStd(text));
  Message->setVisible(true);
}

ResidualWindow::ResidualWindow(QWidget* parent)
    : KeptWindow(parent, "residualWindow", QStringLiteral("Ravelon – Residuen"), {820, 420}) {
  setObjectName(QStringLiteral("Residuen"));
  About = new QLabel(this);
  About->setObjectName(QStringLiteral("About"));
  About->setWordWrap(true);
  About->setTextInteractionFlags(Qt::TextSelectableByMouse);
  SetUpMainChart(Chart);
  // x follows the main chart; the user may move the residuals up and down.
  Chart.SetMouseAction(maPanVert);
  // Over the grid, whose line at zero is dotted, and over the marks, as a reference line.
  Chart.OnDataRendered = [](TVArori& c, platform::Canvas& canvas, int top, int left) {
    // World y = 0 is converted at both ends of the x range, and the offsets top and left move it
    // into the canvas's coordinates. The line runs one pixel past x1.
    int x0 = 0, x1 = 0, y = 0;
    c.WorldToPixel(1, c.Scale1X().RangeLow(), 0, x0, y);
    c.WorldToPixel(1, c.Scale1X().RangeHigh(), 0, x1, y);
    canvas.GetPen().Color = platform::clBlack;
    canvas.GetPen().Style = platform::psSolid;
    canvas.GetPen().Mode = platform::pmCopy;
    canvas.GetPen().Width = 1;
    canvas.MoveTo(x0 - left, y - top);
    canvas.LineTo(x1 - left + 1, y - top);
  };
  // The host is created after the chart is configured. Its unique_ptr is destroyed before Chart.
  host_ = std::make_unique<platform_qt::ControlHostWidget>(Chart, this);
  ChartHost = host_.get();
  ChartHost->setObjectName(QStringLiteral("ResidualChart"));
  ChartHost->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  ChartHost->setMinimumSize(200, 120);
  ChartHost->setAccessibleName(QStringLiteral("Residuen"));
  ChartHost->setAccessibleDescription(
      QStringLiteral("Residuals of the fitted model against x, with a zero line"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(About);
  layout->addWidget(ChartHost, 1);
}

// Defined here, where ControlHostWidget is a complete type, as the unique_ptr's destructor needs.
ResidualWindow::~ResidualWindow() = default;

void ResidualWindow::SetResiduals(const FitAnalysis& analysis, double leverageLimit,
                                  const std::string& about) {
  std::vector<DataPoint> plain, high;
  plain.reserve(std::size_t(analysis.report.n));
  // Both start at 0, so the y range always takes in the zero line.
  double low = 0, top = 0;
  analysis.residuals([&](const ResidualRow& r) {
    // Points without a residual are skipped. A point without a leverage value counts as plain.
    if (!r.residual) return;
    const DataPoint p{r.x, *r.residual};
    (r.leverage && *r.leverage > leverageLimit ? high : plain).push_back(p);
    low = std::min(low, p.y);
    top = std::max(top, p.y);
  });
  const AxisRange y = RoundRangeAround(low, top, kChartMinTicks, kChartMinRange);
  {
    const HeldPainting hold(Chart);
    Chart.ClearItems();
    // The colour is set before each AddMarks, once for the plain marks and once for the
    // high-leverage marks.
    Chart.SetDataColor(kPointColor);
    Chart.AddMarks(plain, kPointMark);
    Chart.SetDataColor(kLeverageColor);
    Chart.AddMarks(high, kPointMark);
    Chart.Scale1Y().SetRangeLow(y.Low);
    Chart.Scale1Y().SetRangeHigh(y.High);
  }
  About->setText(FromStd(about));
}

void ResidualWindow::SetMessage(const std::string& text) {
  // The y range is left as it was; only the marks go.
  Chart.ClearItems();
  Chart.ShowItems();
  About->setText(FromStd(text));
}

void ResidualWindow::FollowX(double low, double high) {
  // An unchanged range returns before holding the chart's painting.
  if (Chart.Scale1X().RangeLow() == low && Chart.Scale1X().RangeHigh() == high) return;
  const HeldPainting hold(Chart);
  Chart.Scale1X().SetRangeLow(low);
  Chart.Scale1X().SetRangeHigh(high);
}
