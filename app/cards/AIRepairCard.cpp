#include "app/cards/AIRepairCard.hpp"

#include "app/cards/AIRepairViews.hpp"
#include "app/state/Brand.hpp"
#include "app/window/Controls.hpp"
#include "app/window/Formats.hpp"
#include "app/window/Labels.hpp"
#include "app/window/Look.hpp"
#include "app/window/PageLayout.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tovrane::app {

namespace {
constexpr int cardPadding = 18;
constexpr double cardRadius = 16;
constexpr double borderWidth = 1.5;

// The reasons a run that solved nothing gives in its log: the first few
// lines, and how many more the report holds.
constexpr int reasonsShown = 3;

QString reasonsText(const std::vector<std::string>& log) {
  QStringList lines;
  for (std::size_t index = 0; index < log.size() && index < reasonsShown; ++index) {
    lines.append(QString::fromStdString(log[index]));
  }
  if (log.size() > reasonsShown) {
    const auto more = static_cast<qint64>(log.size() - reasonsShown);
    lines.append(QStringLiteral("… und ") + counted(more, "weiterer Hinweis", "weitere Hinweise") +
                 QStringLiteral(" im Bericht."));
  }
  return lines.join(QLatin1Char('\n'));
}

// An icon beside a text that wraps, the icon as tall as the text's line.
QWidget* outcomeRow(const QString& name, const QString& symbol, const QString& text, const QFont& font,
                    const QColor& colour, QWidget* parent) {
  QLabel* label = plainLabel(text, font, colour);
  label->setObjectName(name);
  label->setWordWrap(true);
  QLabel* mark = symbolLabel(symbol, QFontMetrics(font).height(), colour, parent);
  // Named, as the page header's symbol, for those who check which mark stands.
  mark->setProperty("symbol", symbol);
  return symbolRow(mark, label);
}

// "Modell wählen …": back to the setup, every setting kept.
QPushButton* chooseModelButton(std::function<void()> choose, QWidget* parent) {
  QPushButton* button = borderedButton(QStringLiteral("Modell wählen …"), QStringLiteral("chooseModelButton"), parent);
  button->setIcon(icon(QStringLiteral("slider.horizontal.3"), Brand::ink()));
  QObject::connect(button, &QPushButton::clicked, parent, std::move(choose));
  return button;
}

// Done: what the run solved (with the reasons when it solved nothing), the
// compile outcome, the open placeholders with the cost, and the ways on. A
// success mark stands only for what succeeded: places solved, a project
// that compiles, or a run that had nothing to solve. A build that failed
// without Kotlin errors (no network for Gradle, a missing SDK platform)
// leaves no error to count: the run's last status line says why.
class DoneView : public AIRepairView {
 public:
  DoneView(const AIRepairModel& model, std::function<void()> again, std::function<void()> choose, QWidget* parent)
      : AIRepairView(parent) {
    const AIRepairResult& result = *model.result();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const QFont body = app::font(TextStyle::body);
    const bool hadPlaces = model.total() > 0;
    const int solved = model.resolved();
    QString reasons;
    if (hadPlaces && solved > 0) {
      column->addWidget(outcomeRow(QStringLiteral("repairSolved"), QStringLiteral("checkmark.circle"),
                                   QStringLiteral("%1 von ").arg(solved) +
                                       counted(model.total(), "Stelle", "Stellen") + QStringLiteral(" gelöst."),
                                   body, Brand::droidDeep(), this));
    } else if (hadPlaces) {
      column->addWidget(outcomeRow(QStringLiteral("repairSolved"), QStringLiteral("exclamationmark.circle.fill"),
                                   QStringLiteral("Keine Stelle gelöst."), body, Brand::swift(), this));
      reasons = reasonsText(result.log);
      if (!reasons.isEmpty()) {
        column->addWidget(selectableLine(QStringLiteral("repairReasons"), reasons, Brand::swift()));
      }
    }

    QString symbol = QStringLiteral("checkmark.circle");
    QString text = QStringLiteral("Fertig. (Android Studio fehlt, daher keine Kompilierprüfung.)");
    QColor colour = Brand::ink();
    QFont textFont = body;
    if (result.compiled == true) {
      symbol = QStringLiteral("checkmark.seal.fill");
      text = QStringLiteral("Das Projekt kompiliert – bereit für Android Studio.");
      colour = Brand::droidDeep();
      textFont = app::font(TextStyle::headline);
    } else if (result.compiled == false) {
      symbol = QStringLiteral("exclamationmark.circle.fill");
      text = QString::number(result.remainingErrors) +
             QStringLiteral(" Kompilierfehler übrig – nochmal starten oder in Android Studio ansehen.");
      colour = Brand::swift();
    } else if (hadPlaces) {
      // The line above tells what the run did; this one only what it could not check.
      symbol = QStringLiteral("exclamationmark.triangle");
      text = QStringLiteral("Android Studio fehlt, daher keine Kompilierprüfung.");
      colour = secondaryText();
    }
    column->addWidget(
        outcomeRow(QStringLiteral("repairOutcome"), symbol, text, textFont, colour, this));
    const QString& lastStatus = model.status();
    if (result.compiled == false && result.remainingErrors == 0 && !lastStatus.isEmpty() &&
        !reasons.contains(lastStatus)) {
      column->addWidget(selectableLine(QStringLiteral("repairLastStatus"), lastStatus, Brand::swift()));
    }

    QString open = QStringLiteral("Offene Platzhalter: ") + QString::number(result.remainingPlaceholders);
    if (result.costUSD > 0) {
      open += QStringLiteral(" · Kosten ") + costEstimate(result.costUSD);
    }
    QLabel* placeholders = plainLabel(open, app::font(TextStyle::callout), secondaryText());
    placeholders->setObjectName(QStringLiteral("repairPlaceholders"));
    column->addWidget(placeholders);

    auto* buttons = new QHBoxLayout;
    QPushButton* runAgain =
        borderedButton(QStringLiteral("Nochmal durchlaufen lassen"), QStringLiteral("runAgainButton"), this);
    connect(runAgain, &QPushButton::clicked, this, std::move(again));
    setMainControl(runAgain);
    buttons->addWidget(runAgain);
    buttons->addWidget(chooseModelButton(std::move(choose), this));
    buttons->addStretch();
    column->addLayout(buttons);
  }
  void sync() override {}

 private:
  // A text from the run (a model's or a tool's words), shown as it came and selectable.
  static QLabel* selectableLine(const QString& name, const QString& text, const QColor& colour) {
    QLabel* line = plainLabel(text, app::font(TextStyle::callout), colour);
    line->setObjectName(name);
    line->setWordWrap(true);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return line;
  }
};

// Failed: the message as it came; trying again with the same settings
// (while a start can run), or back to the setup.
class FailedView : public AIRepairView {
 public:
  FailedView(const AIRepairModel& model, const QString& message, std::function<void()> again,
             std::function<void()> choose, QWidget* parent)
      : AIRepairView(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    QLabel* text = plainLabel(message, app::font(TextStyle::body), Brand::swift());
    text->setObjectName(QStringLiteral("repairFailure"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(
        symbolRow(symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), TextStyle::body, Brand::swift()), text));
    auto* buttons = new QHBoxLayout;
    retry_ = borderedButton(QStringLiteral("Nochmal versuchen"), QStringLiteral("retryButton"), this);
    connect(retry_, &QPushButton::clicked, this, std::move(again));
    buttons->addWidget(retry_);
    choose_ = chooseModelButton(std::move(choose), this);
    buttons->addWidget(choose_);
    buttons->addStretch();
    column->addLayout(buttons);
  }
  void sync() override {
    retry_->setEnabled(model_.canStart());
    setMainControl(retry_->isEnabled() ? retry_ : choose_);
  }

 private:
  const AIRepairModel& model_;
  QPushButton* retry_;
  QPushButton* choose_;
};
}  // namespace

AIRepairCard::AIRepairCard(AIRepairModel& model, const Services& services, int placeholders,
                           AIRepairModel::FinishAction onFinish, QWidget* parent)
    : QWidget(parent),
      model_(model),
      services_(services),
      placeholders_(placeholders),
      onFinish_(std::move(onFinish)),
      title_(plainLabel(QString(), app::font(TextStyle::headline), Brand::ink())) {
  setObjectName(QStringLiteral("aiRepairCard"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
  column->setSpacing(14);

  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  header->addWidget(symbolLabel(QStringLiteral("wand.and.stars"), TextStyle::title2, Brand::swift(), this), 0,
                    Qt::AlignVCenter);
  auto* heading = new QVBoxLayout;
  heading->setSpacing(2);
  title_->setObjectName(QStringLiteral("repairTitle"));
  heading->addWidget(title_);
  subtitle_ = plainLabel(QString(), app::font(TextStyle::callout), secondaryText(), this);
  subtitle_->setObjectName(QStringLiteral("repairSubtitle"));
  subtitle_->setWordWrap(true);
  heading->addWidget(subtitle_);
  header->addLayout(heading, 1);
  column->addLayout(header);

  for (auto signal :
       {&AIRepairModel::backendChanged, &AIRepairModel::phaseChanged, &AIRepairModel::statusChanged,
        &AIRepairModel::touchedFilesChanged, &AIRepairModel::costChanged, &AIRepairModel::resultChanged,
        &AIRepairModel::doneChanged, &AIRepairModel::totalChanged, &AIRepairModel::compileRoundChanged,
        &AIRepairModel::compileErrorsChanged, &AIRepairModel::startedAtChanged, &AIRepairModel::anthropicKeyChanged,
        &AIRepairModel::openAIKeyChanged, &AIRepairModel::geminiKeyChanged, &AIRepairModel::preferredChanged,
        &AIRepairModel::escalationsChanged, &AIRepairModel::filesDoneChanged, &AIRepairModel::currentModelChanged,
        &AIRepairModel::useLocalChanged, &AIRepairModel::localModelChanged, &AIRepairModel::localModelsChanged,
        &AIRepairModel::localStateChanged, &AIRepairModel::pullingChanged, &AIRepairModel::claudePathChanged,
        &AIRepairModel::codexPathChanged, &AIRepairModel::toolsKnownChanged}) {
    connect(&model_, signal, this, &AIRepairCard::refresh);
  }
  refresh();
}

QString AIRepairCard::title() const { return title_->text(); }

QWidget* AIRepairCard::view() const { return view_; }

void AIRepairCard::setPlaceholders(int placeholders) {
  if (placeholders != placeholders_) {
    placeholders_ = placeholders;
    refresh();
  }
}

void AIRepairCard::setPlacesOutOfReach(int places) {
  if (places != outOfReach_) {
    outOfReach_ = places;
    refresh();
  }
}

void AIRepairCard::start() {
  model_.setOnFinish(onFinish_);
  // Whatever the start passes through on its way (a done view that goes
  // while its result is cleared), the running view ends up with the focus.
  focusRunningView_ = true;
  model_.start();
  focusRunningView_ = false;
}

void AIRepairCard::refresh() {
  const RepairPhase& phase = model_.phase();
  const bool done = std::holds_alternative<repair_phase::Done>(phase);
  // With no place left the card still mends compile errors: it counts no places then.
  title_->setText(done || placeholders_ <= 0
                      ? QStringLiteral("KI-Reparatur")
                      : QStringLiteral("Restliche ") + counted(placeholders_, "Stelle", "Stellen") +
                            QStringLiteral(" mit KI lösen"));
  // A run sends no file to a model when no open place is within its reach:
  // it builds the project and mends what does not compile, and says so first.
  subtitle_->setText(
      placeholders_ <= 0 && outOfReach_ > 0
          ? (outOfReach_ == 1 ? QStringLiteral("Die offene Stelle liegt")
                              : QStringLiteral("Die ") + QString::number(outOfReach_) +
                                    QStringLiteral(" offenen Stellen liegen")) +
                QStringLiteral(" in Code, den die KI nicht bearbeitet (in der generierten Activity oder einem "
                               "Unterordner des Pakets). Ein Lauf baut das Projekt und behebt nur, was nicht "
                               "kompiliert.")
          : QStringLiteral("Ein lokales oder Cloud-Modell ergänzt die offenen Stellen anhand deines Swift-Codes und "
                           "baut, bis das Projekt kompiliert."));
  // Only the done view depends on the result (a run sets it just before it turns done).
  const bool hasResult = done && model_.result().has_value();
  if (shownPhase_ == phase && shownResult_ == hasResult) {
    if (view_ != nullptr) {
      view_->sync();
    }
    return;
  }
  shownPhase_ = phase;
  shownResult_ = hasResult;
  // The focus in the old view goes to the new one's main control, and a
  // start from the card always puts it on the running view's: the next key
  // stays in the card. The window's focus widget, not the application's:
  // it is kept while the window is not active.
  const QWidget* focus = window()->focusWidget();
  const bool takeFocus = (view_ != nullptr && focus != nullptr && view_->isAncestorOf(focus)) ||
                         (focusRunningView_ && std::holds_alternative<repair_phase::Running>(phase));
  // The old view may hold the button whose click led here: it leaves the
  // card at once and is deleted once the click is over.
  if (view_ != nullptr) {
    view_->hide();
    view_->setParent(nullptr);
    view_->deleteLater();
    view_ = nullptr;
  }
  const auto toSetup = [this] { model_.setPhase(repair_phase::Idle{}); };
  if (std::holds_alternative<repair_phase::Idle>(phase)) {
    view_ = new AIRepairSetupView(model_, services_, [this] { start(); });
  } else if (std::holds_alternative<repair_phase::Running>(phase)) {
    view_ = new AIRepairRunningView(model_, services_, *this);
  } else if (done && hasResult) {
    view_ = new DoneView(model_, [this] { start(); }, toSetup, nullptr);
  } else if (const auto* failed = std::get_if<repair_phase::Failed>(&phase)) {
    view_ = new FailedView(model_, failed->text, [this] { start(); }, toSetup, nullptr);
  }
  if (view_ != nullptr) {
    view_->sync();
    layout()->addWidget(view_);
    // A layout shows a widget added to a visible parent only on the next turn of the event loop.
    if (isVisible()) {
      view_->show();
    }
    if (takeFocus && view_->mainControl() != nullptr) {
      view_->mainControl()->setFocus(Qt::OtherFocusReason);
      // The card changed its height under the user's eyes: it stays in view, header first.
      scrollIntoView(this);
    }
  }
}

void AIRepairCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds(rect());
  QPainterPath shape;
  shape.addRoundedRect(bounds, cardRadius, cardRadius);
  painter.fillPath(shape, withAlpha(Qt::white, 0.7));
  // The border lies inside the outline.
  const double inset = borderWidth / 2;
  painter.setPen(QPen(withAlpha(Brand::swift(), 0.35), borderWidth));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), cardRadius - inset, cardRadius - inset);
}

double AIRepairCard::fraction(int done, int total, int placeholders) {
  const int denominator = std::max(total, placeholders);
  if (denominator <= 0) {
    return 0;
  }
  return std::min(1.0, static_cast<double>(done) / denominator);
}

QString AIRepairCard::elapsed(qint64 seconds) {
  return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

std::array<PhaseChip::State, 3> AIRepairCard::chipStates(double fraction, int compileRound,
                                                         std::optional<int> compileErrors) {
  using State = PhaseChip::State;
  const State fill = fraction >= 1 || compileRound >= 1 ? State::done : State::active;
  const State compile = compileErrors == 0 ? State::done : compileRound > 0 ? State::active : State::pending;
  return {fill, compile, State::pending};
}

QString AIRepairCard::lastFiles(const QStringList& touchedFiles) {
  QStringList latest;
  for (qsizetype index = touchedFiles.size() - 1; index >= 0 && latest.size() < 6; --index) {
    latest.append(touchedFiles[index]);
  }
  return QStringLiteral("Zuletzt bearbeitet: ") + latest.join(QStringLiteral(" · "));
}

}  // namespace tovrane::app
