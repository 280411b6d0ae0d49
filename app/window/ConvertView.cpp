/*
 * ConvertView runs one conversion through a ConversionModel it owns and shows one view per phase
 * in phaseArea_. The Idle phase shows a DropZone, Running a RunningView with step and progress,
 * Failed a failure view with a retry button, and Finished a spinner. Every phaseChanged replaces
 * the view, except that Running following Running updates the existing RunningView in place, so
 * its logo animation keeps going. On Finished, finish() adds a project record to the store, may
 * ask the platform to open the output, resets the model and navigates to the new project's page.
 * FolderBadge and SwingingLogo paint from a double they hold by reference, which the owning view's
 * animation writes before calling update().
 */
#include "app/window/ConvertView.hpp"

#include "app/cards/ProgressBar.hpp"
#include "app/platform/Dialogs.hpp"
#include "app/platform/Platform.hpp"
#include "app/state/Brand.hpp"
#include "app/state/ConversionModel.hpp"
#include "app/state/ProjectStore.hpp"
#include "app/state/Settings.hpp"
#include "app/window/Animations.hpp"
#include "app/window/Controls.hpp"
#include "app/window/LineLimitedLabel.hpp"
#include "app/window/Look.hpp"
#include "app/window/Page.hpp"
#include "app/window/PageComponents.hpp"
#include "app/window/Spinner.hpp"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tovrane::app {

namespace {
namespace fs = std::filesystem;
using conversion_phase::Failed;
using conversion_phase::Finished;
using conversion_phase::Idle;
using conversion_phase::Running;

// The folder badge: 120 × 92, radius 22, turned by −6°; room for it at 1.12.
constexpr QSizeF badgeSize(120, 92);
constexpr double badgeRadius = 22;
constexpr double badgeTurn = -6;
constexpr double targetedScale = 1.12;
// Worked room for the badge: 120×92 at 1.12 is 134.4×103, and turned by 6° its bounds are about
// 144×117, which fits in 150×125.
constexpr QSize badgeRoom(150, 125);
constexpr int folderSymbol = 54;

// The zone: radius 28, dashes of 12 with gaps of 9 inside its edge.
constexpr double zoneRadius = 28;
// These are in pixels; paintEvent divides them by the pen width, so at width 2.5 the pattern
// becomes 4.8 and 3.6 line widths.
constexpr double dash = 12;
constexpr double gap = 9;

// The logo: a square and a circle of 80, each 10 off the middle at rest and
// 40 when spread; the square turns from +6° to −12°.
constexpr double logoShape = 80;
constexpr double logoRestOffset = 10;
constexpr double logoSpreadOffset = 40;
constexpr double logoRestTurn = 6;
constexpr double logoSpreadTurn = -12;
constexpr int swingMilliseconds = 1100;
constexpr int barMaximumWidth = 420;
constexpr int messageMaximumWidth = 480;

QLabel* centred(QLabel* label) {
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QFont titleFont() { return heavyFont(30); }

// A row that gives widget all the width up to maximumWidth and centres it.
QHBoxLayout* centredUpTo(QWidget* widget, int maximumWidth) {
  widget->setMaximumWidth(maximumWidth);
  // Expanding lets the widget take the row's width up to maximumWidth while its vertical policy
  // stays as it was; the stretches on both sides take what is left, which centres it.
  widget->setSizePolicy(QSizePolicy::Expanding, widget->sizePolicy().verticalPolicy());
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(widget, 1);
  row->addStretch();
  return row;
}

// Paints a turned, rounded square with a folder symbol, scaled by the double it refers to; it
// reads that value at each paint, so its owner changes the value and then calls update().
class FolderBadge : public QWidget {
 public:
  FolderBadge(const double& scale, QWidget* parent) : QWidget(parent), scale_(scale) {
    setFixedSize(badgeRoom);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The order of translate, scale and rotate makes the badge grow and turn about the widget's
    // centre.
    painter.translate(QRectF(rect()).center());
    painter.scale(scale_, scale_);
    painter.rotate(badgeTurn);
    const QRectF badge(-badgeSize.width() / 2, -badgeSize.height() / 2, badgeSize.width(), badgeSize.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Brand::swift());
    painter.drawRoundedRect(badge, badgeRadius, badgeRadius);
    // The pixmap's ratio includes the scale, so the symbol stays sharp when the badge is drawn at
    // 1.12.
    const qreal ratio = devicePixelRatioF() * scale_;
    const QPixmap folder = iconPixmap(QStringLiteral("folder.fill"), folderSymbol, Brand::ink(), ratio);
    painter.drawPixmap(QRectF(-folderSymbol / 2.0, -folderSymbol / 2.0, folderSymbol, folderSymbol), folder,
                       QRectF(folder.rect()));
  }

 private:
  const double& scale_;
};

// Paints a square and a circle whose spacing and turn follow the spread value it refers to, from 0
// (rest) to 1 (spread).
class SwingingLogo : public QWidget {
 public:
  SwingingLogo(const double& spread, QWidget* parent) : QWidget(parent), spread_(spread) {
    // Fully spread the two shapes span 160, and the turned square a little more.
    setFixedSize(190, 110);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF middle = QRectF(rect()).center();
    // Linear between rest and spread: at spread 0.5 the offset is 10 + 30 × 0.5 = 25 and the turn
    // is 6 − 18 × 0.5 = −3°.
    const double offset = logoRestOffset + (logoSpreadOffset - logoRestOffset) * spread_;
    const double turn = logoRestTurn + (logoSpreadTurn - logoRestTurn) * spread_;
    const QRectF shape(-logoShape / 2, -logoShape / 2, logoShape, logoShape);
    painter.save();
    painter.translate(middle + QPointF(-offset, 0));
    painter.rotate(turn);
    painter.setBrush(Brand::swift());
    painter.drawRoundedRect(shape, 20, 20);
    // Restoring drops the square's translation and turn, so the circle is placed from the
    // untransformed middle.
    painter.restore();
    painter.translate(middle + QPointF(offset, 0));
    painter.setBrush(Brand::droid());
    painter.drawEllipse(shape);
  }

 private:
  const double& spread_;
};

// Builds the failure view as a centred column of icon, title, message and retry button. The view
// is the connection's context, so the retry callback stops firing once the view is deleted.
QWidget* failureView(const QString& message, QWidget* parent, const std::function<void()>& retry) {
  auto* view = new QWidget(parent);
  view->setObjectName(QStringLiteral("failureView"));
  auto* column = new QVBoxLayout(view);
  column->setSpacing(16);
  column->addStretch();
  column->addWidget(centred(symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 48, Brand::swift(), view)));
  QFont bold = app::font(TextStyle::title);
  bold.setBold(true);
  column->addWidget(centred(plainLabel(QStringLiteral("Das hat nicht geklappt"), bold, Brand::ink(), view)));
  QLabel* text = centred(plainLabel(message, app::font(TextStyle::title3), secondaryText(), view));
  text->setObjectName(QStringLiteral("failureMessage"));
  text->setWordWrap(true);
  column->addLayout(centredUpTo(text, messageMaximumWidth));
  QPushButton* again = prominentButton(QStringLiteral("Nochmal versuchen"), QStringLiteral("retry"), view);
  QObject::connect(again, &QPushButton::clicked, view, retry);
  column->addWidget(again, 0, Qt::AlignHCenter);
  column->addStretch();
  return view;
}

}  // namespace

DropZone::DropZone(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("dropZone"));
  setAccessibleName(QStringLiteral("Projektordner hier reinziehen"));
  setAcceptDrops(true);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(22);
  column->addStretch();
  // The badge refers to badgeScale_, which the spring below writes.
  badge_ = new FolderBadge(badgeScale_, this);
  column->addWidget(badge_, 0, Qt::AlignHCenter);
  title_ = centred(plainLabel(QStringLiteral("Projektordner hier reinziehen"), titleFont(), Brand::ink(), this));
  title_->setObjectName(QStringLiteral("dropTitle"));
  column->addWidget(title_);
  QLabel* hint = centred(plainLabel(QStringLiteral("Den Ordner, in dem deine .xcodeproj liegt."),
                                    app::font(TextStyle::title3), secondaryText(), this));
  hint->setWordWrap(true);
  column->addWidget(hint);
  QPushButton* choose = prominentButton(QStringLiteral("Ordner auswählen …"), QStringLiteral("chooseFolder"), this);
  connect(choose, &QPushButton::clicked, this, &DropZone::chooseFolder);
  column->addWidget(choose, 0, Qt::AlignHCenter);
  column->addStretch();

  spring_ = new SpringAnimation(0.35, 0.6, this);
  // Each spring value becomes the badge's scale and repaints only the badge.
  connect(spring_, &QVariantAnimation::valueChanged, this, [this](const QVariant& scale) {
    badgeScale_ = scale.toDouble();
    badge_->update();
  });
}

void DropZone::setTargeted(bool targeted) {
  // A repeated call with the same state returns early, so the spring is not restarted on every
  // drag event.
  if (targeted == targeted_) {
    return;
  }
  targeted_ = targeted;
  // The title, the fill and the border switch at once; only the badge moves.
  title_->setText(targeted ? QStringLiteral("Loslassen!") : QStringLiteral("Projektordner hier reinziehen"));
  update();
  // Stopping and starting from the current scale lets a reversal in mid-flight carry on from where
  // the badge is instead of jumping.
  spring_->stop();
  spring_->setStartValue(badgeScale_);
  spring_->setEndValue(targeted ? targetedScale : 1.0);
  startAnimation(spring_);
}

void DropZone::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags that carry at least one URL are accepted; since other drags are not accepted, the
  // zone does not light up for them and they cannot be dropped here.
  if (event->mimeData()->hasUrls() && !event->mimeData()->urls().isEmpty()) {
    event->acceptProposedAction();
    setTargeted(true);
  }
}

void DropZone::dragLeaveEvent(QDragLeaveEvent*) { setTargeted(false); }

void DropZone::dropEvent(QDropEvent* event) {
  setTargeted(false);
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // Only the first URL is passed on; any others in the drop are ignored.
  emit dropped(urls.first());
}

void DropZone::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double width = targeted_ ? 4 : 2.5;
  // Insetting by half the pen width keeps the whole stroke inside the widget.
  const QRectF outline = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
  QPainterPath zone;
  zone.addRoundedRect(QRectF(rect()), zoneRadius, zoneRadius);
  painter.fillPath(zone, targeted_ ? withAlpha(Brand::droid(), 0.12) : withAlpha(Qt::white, 0.4));
  QPen border(targeted_ ? Brand::droid() : withAlpha(Brand::ink(), 0.25), width);
  // A pen's dash pattern counts in line widths.
  border.setDashPattern({dash / width, gap / width});
  painter.setPen(border);
  painter.setBrush(Qt::NoBrush);
  // The border's radius shrinks by half its width, so its outer edge follows the fill's corner: 28
  // − 2 = 26 when targeted.
  painter.drawRoundedRect(outline, zoneRadius - width / 2, zoneRadius - width / 2);
}

RunningView::RunningView(Platform& platform, const QString& step, double progress, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("runningView"));
  auto* column = new QVBoxLayout(this);
  column->setSpacing(26);
  column->addStretch();
  logo_ = new SwingingLogo(spread_, this);
  column->addWidget(logo_, 0, Qt::AlignHCenter);
  column->addWidget(centred(plainLabel(QStringLiteral("Wird umgewandelt …"), titleFont(), Brand::ink(), this)));
  bar_ = new ProgressBar(platform, this);
  bar_->setObjectName(QStringLiteral("runningProgress"));
  bar_->setTint(Brand::droid());
  bar_->setActive(false);
  column->addLayout(centredUpTo(bar_, barMaximumWidth));
  step_ = new LineLimitedLabel(QStringLiteral("runningStep"), QString(), monospacedFont(TextStyle::callout),
                               secondaryText(), 1, this);
  step_->setAlignment(Qt::AlignCenter);
  column->addWidget(step_);
  column->addStretch();
  // The label and the bar take the initial step and progress before the view is first shown.
  setStep(step, progress);

  swing_ = new ReversingAnimation(this);
  swing_->setStartValue(0.0);
  swing_->setEndValue(1.0);
  swing_->setDuration(swingMilliseconds);
  swing_->setEasingCurve(QEasingCurve::InOutSine);
  // A loop count of −1 repeats the swing for as long as the animation runs.
  swing_->setLoopCount(-1);
  connect(swing_, &QVariantAnimation::valueChanged, this, [this](const QVariant& spread) {
    spread_ = spread.toDouble();
    logo_->update();
  });
}

void RunningView::setStep(const QString& step, double progress) {
  step_->setFullText(step);
  bar_->setValue(progress);
}

QString RunningView::step() const { return step_->fullText(); }

double RunningView::progress() const { return bar_->value(); }

void RunningView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The swing starts once, when the view first shows, and lasts while it lives.
  if (!swinging_) {
    swinging_ = true;
    startAnimation(swing_);
  }
}

// The model is created here and lives with the view; the other services are held by reference.
ConvertView::ConvertView(ProjectStore& store, Navigation& navigation, Engine& engine, Workers& workers,
                         Settings& settings, OutputReservations& reservations, Dialogs& dialogs, Platform& platform,
                         QWidget* parent)
    : QWidget(parent),
      store_(store),
      navigation_(navigation),
      settings_(settings),
      dialogs_(dialogs),
      platform_(platform),
      model_(std::make_unique<ConversionModel>(engine, workers, settings, reservations)) {
  setObjectName(QStringLiteral("convertView"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(28, 28, 28, 28);
  column->setSpacing(20);
  column->addWidget(new PageHeader(QStringLiteral("Neue Umwandlung"),
                                   QStringLiteral("Aus deinem Xcode-Projekt wird ein Android-Studio-Projekt.")));
  phaseArea_ = new QWidget(this);
  phaseArea_->setObjectName(QStringLiteral("phaseArea"));
  auto* area = new QVBoxLayout(phaseArea_);
  area->setContentsMargins(0, 0, 0, 0);
  column->addWidget(phaseArea_, 1);
  // The current phase is shown before connecting, so the view starts with a phase view already in
  // place.
  showPhase();
  connect(model_.get(), &ConversionModel::phaseChanged, this, [this] {
    showPhase();
    // finish() runs after showPhase, so the spinner view is in place while the record is made.
    if (std::holds_alternative<Finished>(model_->phase())) {
      finish();
    }
  });
}

ConvertView::~ConvertView() = default;

// A Running phase over an existing RunningView only updates its step and progress; every other
// case builds a new view and replaces the old one.
void ConvertView::showPhase() {
  const ConversionModel::Phase& phase = model_->phase();
  if (const auto* running = std::get_if<Running>(&phase)) {
    if (auto* view = qobject_cast<RunningView*>(phaseView_)) {
      view->setStep(running->step, running->progress);
      return;
    }
  }
  QWidget* view;
  if (const auto* running = std::get_if<Running>(&phase)) {
    view = new RunningView(platform_, running->step, running->progress, phaseArea_);
  } else if (const auto* failed = std::get_if<Failed>(&phase)) {
    // Retry resets the model, which leads back to the idle drop zone.
    view = failureView(failed->message, phaseArea_, [this] { model_->reset(); });
  } else if (std::holds_alternative<Idle>(phase)) {
    auto* zone = new DropZone(phaseArea_);
    connect(zone, &DropZone::dropped, this, &ConvertView::start);
    connect(zone, &DropZone::chooseFolder, this, &ConvertView::chooseFolder);
    view = zone;
  } else {
    // Finished: shown only until the record is made (or for good when the
    // model holds no result, which it never does).
    view = new QWidget(phaseArea_);
    view->setObjectName(QStringLiteral("finishing"));
    auto* centre = new QVBoxLayout(view);
    centre->addWidget(new Spinner(20, view), 0, Qt::AlignCenter);
  }
  if (phaseView_ != nullptr) {
    // The old view may be the sender of this change (a button, a drop): it goes once its event is over.
    phaseView_->hide();
    phaseView_->deleteLater();
  }
  phaseView_ = view;
  phaseArea_->layout()->addWidget(view);
  view->show();
}

void ConvertView::start(const QUrl& item) {
  // A URL that names no local item (a web address, say) is no folder here
  // either; the model refuses it with its folder text.
  model_->start(item.isLocalFile() ? fs::path(item.toLocalFile().toStdString()) : fs::path());
}

void ConvertView::chooseFolder() {
  // When no folder is picked, the dialog yields nothing and no conversion starts.
  if (const std::optional<QString> folder = dialogs_.pickFolder(this, QStringLiteral("Projektordner auswählen"))) {
    model_->start(fs::path(folder->toStdString()));
  }
}

void ConvertView::finish() {
  const std::optional<ConversionResult>& result = model_->result();
  const std::optional<fs::path>& input = model_->lastInput();
  // Without a result or an input no record is made, and the finishing spinner stays.
  if (!result || !input) {
    return;
  }
  const ProjectRecord record = store_.add(*result, *input, model_->placeholders());
  if (settings_.openStudioAfter()) {
    tellIfNotOpened(dialogs_, this,
                    platform_.openInAndroidStudio(QString::fromStdString(result->outputDirectory.string())));
  }
  // The model goes back to its idle phase before the navigation to the new project's page.
  model_->reset();
  navigation_.setPage(Page::project(record.id));
}

}  // namespace tovrane::app
