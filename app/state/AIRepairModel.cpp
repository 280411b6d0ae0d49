/*
 * Holds the state of one AI repair of a project for the UI: the chosen back-end, the three API
 * keys, the local models and the progress of a run. Each setter writes its field through assign
 * together with that field's changed signal. The constructor loads keys from the Keychain and tool
 * paths from ToolLookup, then follows ToolLookup's changed signal. start() resets the run fields,
 * saves settings and runs a Repairer on a worker. Events, results, model lists and pull progress
 * come back through postToMain and are applied on the UI thread, and only while the guard still
 * holds the model.
 */
#include "app/state/AIRepairModel.hpp"

#include "app/platform/Platform.hpp"
#include "app/state/Clock.hpp"
#include "app/state/JobCenter.hpp"
#include "app/state/Keychain.hpp"
#include "app/state/MainThread.hpp"
#include "app/state/Observable.hpp"
#include "app/state/StoreFile.hpp"
#include "app/state/ToolLookup.hpp"
#include "app/state/Workers.hpp"
#include "core/support/Text.hpp"

#include <QGuiApplication>
#include <QPointer>

#include <algorithm>

namespace tovrane::app {

namespace {

const char* const startingText = "Startet …";
const char* const startingLocalModelText = "Starte lokales Modell …";
// Shown as the current model whenever the Claude Code back-end runs, since that back-end reports
// no ladder of its own.
const char* const claudeCodeModelText = "Claude-Abo Opus 5.5";
const char* const searchingOllamaText = "Suche Ollama …";
const char* const ollamaMissingText = "Ollama ist nicht installiert (ollama.com).";
const char* const noLocalModelText = "Noch kein lokales Modell geladen.";
const char* const pullFailedText = "Download fehlgeschlagen: ";

// fromStdString reads the bytes as UTF-8, which is how the engine's strings are turned into
// interface text.
QString text(const std::string& value) { return QString::fromStdString(value); }

// A service with nothing stored gives an empty string, so a missing key and an empty key look the
// same to the fields.
QString keyOf(const char* service) { return Keychain::load(QString::fromUtf8(service)).value_or(QString()); }

}  // namespace

// One row per provider: the Keychain service, the key field and its changed signal. The
// constructor, reloadKeys and saveRunSettings loop over these rows, so they treat all three keys
// alike.
const AIRepairModel::KeyRow AIRepairModel::keyRows[3] = {
    {Keychain::openAIService, &AIRepairModel::openAIKey_, &AIRepairModel::openAIKeyChanged},
    {Keychain::anthropicService, &AIRepairModel::anthropicKey_, &AIRepairModel::anthropicKeyChanged},
    {Keychain::geminiService, &AIRepairModel::geminiKey_, &AIRepairModel::geminiKeyChanged},
};

// localState_ starts as the search text and stays that way until loadLocalModels reports Ollama
// missing or lists what it found.
AIRepairModel::AIRepairModel(const JobServices& services, JobCenter& jobs, std::filesystem::path project,
                             QString name, QObject* parent)
    : QObject(parent),
      services_(services),
      jobs_(jobs),
      startedAt_(services.clock.now()),
      preferred_(services.settings.preferredProvider()),
      project_(std::move(project)),
      name_(std::move(name)),
      useLocal_(services.settings.useLocalModel(services.engine.localModelsInstalled())),
      localModel_(services.settings.localModel()),
      localState_(QString::fromUtf8(searchingOllamaText)) {
  // The keys are written directly rather than through setKey, so edited stays false and reloadKeys
  // may still replace them.
  for (const KeyRow& row : keyRows) {
    (this->*row.field).text = keyOf(row.service);
  }
  claudePath_ = services.tools.claudeCode();
  codexPath_ = services.tools.codex();
  toolsKnown_ = services.tools.known();
  // This comes after the two paths are set, because defaultBackend reads them.
  backend_ = defaultBackend();
  connect(&services.tools, &ToolLookup::changed, this, &AIRepairModel::takeToolPaths);
}

// ---- Fields

void AIRepairModel::setBackend(Backend backend) {
  // Once marked as chosen, later tool changes no longer move the back-end through
  // followDefaultBackend.
  backendChosen_ = true;
  assign(this, backend_, backend, &AIRepairModel::backendChanged);
}
void AIRepairModel::setPhase(Phase phase) { assign(this, phase_, std::move(phase), &AIRepairModel::phaseChanged); }
void AIRepairModel::setStatus(QString status) {
  assign(this, status_, std::move(status), &AIRepairModel::statusChanged);
}
void AIRepairModel::setTouchedFiles(QStringList files) {
  assign(this, touchedFiles_, std::move(files), &AIRepairModel::touchedFilesChanged);
}
void AIRepairModel::setCost(double cost) { assign(this, cost_, cost, &AIRepairModel::costChanged); }
void AIRepairModel::setResult(std::optional<AIRepairResult> result) {
  assign(this, result_, std::move(result), &AIRepairModel::resultChanged);
}
void AIRepairModel::setDone(int done) { assign(this, done_, done, &AIRepairModel::doneChanged); }
void AIRepairModel::setTotal(int total) { assign(this, total_, total, &AIRepairModel::totalChanged); }
void AIRepairModel::setCompileRound(int round) {
  assign(this, compileRound_, round, &AIRepairModel::compileRoundChanged);
}
void AIRepairModel::setCompileErrors(std::optional<int> errors) {
  assign(this, compileErrors_, errors, &AIRepairModel::compileErrorsChanged);
}
void AIRepairModel::setStartedAt(QDateTime startedAt) {
  assign(this, startedAt_, std::move(startedAt), &AIRepairModel::startedAtChanged);
}
void AIRepairModel::setAnthropicKey(const QString& key) {
  setKey(&AIRepairModel::anthropicKey_, &AIRepairModel::anthropicKeyChanged, key);
}
void AIRepairModel::setOpenAIKey(const QString& key) {
  setKey(&AIRepairModel::openAIKey_, &AIRepairModel::openAIKeyChanged, key);
}
void AIRepairModel::setGeminiKey(const QString& key) {
  setKey(&AIRepairModel::geminiKey_, &AIRepairModel::geminiKeyChanged, key);
}
// Setting the same text returns early, so it does not mark the key as edited. An edited key is
// skipped by reloadKeys and is written to the Keychain by the next saveRunSettings.
void AIRepairModel::setKey(KeyField AIRepairModel::*field, void (AIRepairModel::*changed)(), const QString& key) {
  KeyField& keyField = this->*field;
  if (keyField.text == key) {
    return;
  }
  keyField.edited = true;
  assign(this, keyField.text, key, changed);
}
void AIRepairModel::setPreferred(AIProvider provider) {
  assign(this, preferred_, provider, &AIRepairModel::preferredChanged);
}
void AIRepairModel::setEscalations(int escalations) {
  assign(this, escalations_, escalations, &AIRepairModel::escalationsChanged);
}
void AIRepairModel::setFilesDone(int filesDone) {
  assign(this, filesDone_, filesDone, &AIRepairModel::filesDoneChanged);
}
void AIRepairModel::setCurrentModel(QString model) {
  assign(this, currentModel_, std::move(model), &AIRepairModel::currentModelChanged);
}
void AIRepairModel::setUseLocal(bool useLocal) { assign(this, useLocal_, useLocal, &AIRepairModel::useLocalChanged); }
void AIRepairModel::setLocalModel(const QString& name) {
  assign(this, localModel_, name, &AIRepairModel::localModelChanged);
}
void AIRepairModel::setLocalModels(std::vector<LocalModel> models) {
  assign(this, localModels_, std::move(models), &AIRepairModel::localModelsChanged);
}
void AIRepairModel::setLocalState(QString state) {
  assign(this, localState_, std::move(state), &AIRepairModel::localStateChanged);
}
void AIRepairModel::setPulling(std::optional<LocalModelPull> pulling) {
  assign(this, pulling_, std::move(pulling), &AIRepairModel::pullingChanged);
}
void AIRepairModel::setClaudePath(std::optional<QString> path) {
  assign(this, claudePath_, std::move(path), &AIRepairModel::claudePathChanged);
}
void AIRepairModel::setCodexPath(std::optional<QString> path) {
  assign(this, codexPath_, std::move(path), &AIRepairModel::codexPathChanged);
}

// ---- Settings

Backend AIRepairModel::defaultBackend() const {
  return services_.settings.defaultBackend(claudePath_.has_value(), codexPath_.has_value());
}

// Used when tool paths change. It does nothing after the user picked a back-end or started a run.
void AIRepairModel::followDefaultBackend() {
  if (!backendChosen_) {
    assign(this, backend_, defaultBackend(), &AIRepairModel::backendChanged);
  }
}

// Slot for ToolLookup::changed. It takes fresh paths and the known flag, then may move an unchosen
// back-end to the new default.
void AIRepairModel::takeToolPaths() {
  setClaudePath(services_.tools.claudeCode());
  setCodexPath(services_.tools.codex());
  assign(this, toolsKnown_, services_.tools.known(), &AIRepairModel::toolsKnownChanged);
  followDefaultBackend();
}

// Only keys the user has not edited are refreshed, so typed but unsaved text survives a reload.
void AIRepairModel::reloadKeys() {
  for (const KeyRow& row : keyRows) {
    if (!(this->*row.field).edited) {
      assign(this, (this->*row.field).text, keyOf(row.service), row.changed);
    }
  }
}

// With a result, resolved placeholders are the total minus those remaining, but never fewer than
// done. Example: done 7, total 10, remaining 2 gives max(7, 8) = 8. Without a result it is done.
int AIRepairModel::resolved() const {
  return result_ ? std::max(done_, total_ - result_->remainingPlaceholders) : done_;
}

// Codex and Claude Code need only their tool path. The API back-end needs at least one rung in the
// ladder built from the current keys and local model.
bool AIRepairModel::canStart() const {
  switch (backend_) {
    case Backend::codex:
      return codexPath_.has_value();
    case Backend::claudeCode:
      return claudePath_.has_value();
    case Backend::api:
      break;
  }
  return !services_.engine.ladder(apiOptions()).empty();
}

AIRepairOptions AIRepairModel::apiOptions() const {
  // A pasted key may bring blanks or a line break along, which no request may carry.
  const std::map<AIProvider, std::string> keys{{AIProvider::gemini, geminiKey_.text.trimmed().toStdString()},
                                               {AIProvider::claude, anthropicKey_.text.trimmed().toStdString()},
                                               {AIProvider::openAI, openAIKey_.text.trimmed().toStdString()}};
  std::optional<std::string> localModel;
  // A local model goes into the options only when local use is on and a name is chosen; otherwise
  // the ladder has no local rung.
  if (useLocal_ && !localModel_.isEmpty()) {
    localModel = localModel_.toStdString();
  }
  AIRepairOptions options = services_.engine.makeRepairOptions(keys, preferred_, localModel);
  options.knowledge.baseURL = services_.engine.fixesServiceURL();
  options.knowledge.share = services_.settings.shareFixes();
  options.knowledge.useExamples = true;
  return options;
}

// ---- Runs

void AIRepairModel::resetRunFields() {
  // The phase last, so the job appears with its first status.
  setStatus(QString::fromUtf8(startingText));
  setTouchedFiles({});
  setCost(0);
  setResult(std::nullopt);
  setDone(0);
  setTotal(0);
  setCompileRound(0);
  setCompileErrors(std::nullopt);
  setStartedAt(services_.clock.now());
  setEscalations(0);
  setFilesDone(0);
  setCurrentModel(QString());
  setPhase(repair_phase::Running{});
}

// Storing the back-end also marks it chosen. For Codex and Claude Code it returns at once, leaving
// keys, provider and local-model settings untouched.
void AIRepairModel::saveRunSettings() {
  Settings& settings = services_.settings;
  backendChosen_ = true;
  settings.setDefaultBackend(backend_);
  if (backend_ != Backend::api) {
    return;
  }
  // A key that cannot be saved is used all the same; it stays edited, so the next start saves it again.
  std::optional<QString> failure;
  for (const KeyRow& row : keyRows) {
    KeyField& field = this->*row.field;
    if (!field.edited) {
      continue;
    }
    try {
      Keychain::save(field.text, QString::fromUtf8(row.service));
      field.edited = false;
    } catch (const StoreBusy& error) {
      // The other keys would wait for the same lock in vain.
      failure = QString::fromStdString(error.what());
      break;
    } catch (const StoreError& error) {
      // Other store errors let the loop go on, so later keys are still tried; failure keeps the
      // message of the last one that failed.
      failure = QString::fromStdString(error.what());
    }
  }
  if (failure) {
    emit keysNotSaved(*failure + QStringLiteral(" Die Reparatur nutzt die Schlüssel trotzdem; sie werden beim "
                                                "nächsten Start erneut gespeichert."));
  }
  // These settings are stored even when some key could not be saved.
  settings.setPreferredProvider(preferred_);
  settings.setUseLocalModel(useLocal_);
  settings.setLocalModel(localModel_);
}

void AIRepairModel::start() {
  // Raising run_ first makes every event or result still queued from an earlier run fail its run_
  // == run check, so it is dropped.
  const int run = ++run_;
  resetRunFields();
  saveRunSettings();
  // The options take the keys from the fields, whether or not saveRunSettings managed to store
  // them.
  const AIRepairOptions options = apiOptions();
  const Backend backend = backend_;

  // The worker never touches the model: `model` is used only inside posts,
  // which run on the UI thread, while the guard holds and the run is the latest.
  const QPointer<QObject> guard(this);
  AIRepairModel* model = this;
  RepairEvents events = [guard, model, run](const AIRepairEvent& event) {
    postToMain(guard, [model, run, event] {
      if (model->run_ == run) {
        model->handle(event);
      }
    });
  };
  Engine& engine = services_.engine;
  std::shared_ptr<Repairer> runner;
  bool startLocalModels = false;
  // The Codex runner is kept in codexRunner_ and both ladder runners in apiRunner_; cancel() asks
  // both slots.
  if (backend == Backend::codex && codexPath_) {
    runner = engine.codexRepairer(project_, codexPath_->toStdString(), options.knowledge, std::move(events));
    codexRunner_ = runner;
  } else if (backend == Backend::claudeCode && claudePath_) {
    // Claude Code gets options with no keys, no preferred provider and no local model. It gets
    // only its path and the knowledge settings of the API options.
    AIRepairOptions claudeCode = engine.makeRepairOptions({}, std::nullopt, std::nullopt);
    claudeCode.claudeCodePath = claudePath_->toStdString();
    claudeCode.knowledge = options.knowledge;
    runner = engine.ladderRepairer(project_, claudeCode, std::move(events));
    apiRunner_ = runner;
    setCurrentModel(QString::fromUtf8(claudeCodeModelText));
  } else {
    // The API ladder, also for a back-end whose tool was not found.
    if (options.localModel) {
      setStatus(QString::fromUtf8(startingLocalModelText));
      startLocalModels = true;
    }
    runner = engine.ladderRepairer(project_, options, std::move(events));
    apiRunner_ = runner;
    const std::vector<ModelTier> ladder = engine.ladder(options);
    // The ladder's first rung is shown as the current model until an Escalated event names a
    // stronger one.
    setCurrentModel(ladder.empty() ? QString() : text(ladder.front().label()));
  }

  // The worker holds the runner through its shared pointer and the engine by reference. Only the
  // posted closures touch the model.
  services_.workers.run([guard, model, run, runner, startLocalModels, backend, &engine] {
    if (startLocalModels) {
      try {
        // Whether it came up does not matter: the local rung then fails like any other.
        engine.ensureLocalModelsRunning();
      } catch (const std::exception&) {
      }
    }
    std::optional<AIRepairResult> result;
    std::optional<QString> failure;
    try {
      result = runner->run();
    } catch (const EngineError& error) {
      // A cancelled run leaves both result and failure empty, which finished() turns into Idle.
      if (error.kind() != EngineError::Kind::cancelled) {
        failure = QString::fromStdString(error.what());
      }
    } catch (const std::exception& error) {
      failure = QString::fromStdString(error.what());
    }
    postToMain(guard, [model, run, backend, result = std::move(result), failure = std::move(failure)] {
      if (model->run_ == run) {
        model->finished(backend, result, failure);
      }
    });
  });
}

// Cancelling only asks the runners; the run still ends through finished() with whatever the worker
// got back.
void AIRepairModel::cancel() {
  for (const std::shared_ptr<Repairer>& runner : {codexRunner_, apiRunner_}) {
    if (runner) {
      runner->cancel();
    }
  }
}

// Applies one event of the run; one operator per case of AIRepairEvent.
struct AIRepairModel::EventApplier {
  AIRepairModel& model;

  void operator()(const repair_event::Status& event) const { model.setStatus(text(event.text)); }
  void operator()(const repair_event::FileStarted& event) const {
    const QString file = text(event.file);
    // A file is listed once, at its first start, so the list keeps the order in which files were
    // first worked on.
    if (!model.touchedFiles_.contains(file)) {
      model.setTouchedFiles(model.touchedFiles_ + QStringList{file});
    }
  }
  void operator()(const repair_event::FileFinished&) const { model.setFilesDone(model.filesDone_ + 1); }
  void operator()(const repair_event::CompileRound& event) const {
    model.setCompileRound(event.round);
    model.setCompileErrors(event.errors);
    // Example: round 2 with 3 errors shows "Build 2: 3 Kompilierfehler", and round 2 with 0 errors
    // shows "Build 2: kompiliert ohne Fehler".
    const QString round = QStringLiteral("Build %1: ").arg(event.round);
    model.setStatus(event.errors != 0 ? round + QStringLiteral("%1 Kompilierfehler").arg(event.errors)
                                      : round + QStringLiteral("kompiliert ohne Fehler"));
  }
  // Usage events change nothing here; the shown cost comes only from Cost events and the final
  // result.
  void operator()(const repair_event::Usage&) const {}
  void operator()(const repair_event::Cost& event) const { model.setCost(event.usd); }
  void operator()(const repair_event::Escalated& event) const {
    model.setEscalations(model.escalations_ + 1);
    model.setCurrentModel(text(event.to));
    model.setStatus(text(event.file) + QStringLiteral(" → stärkeres Modell (") + text(event.to) +
                    QStringLiteral(")"));
  }
  void operator()(const repair_event::Progress& event) const {
    model.setDone(event.done);
    // The total never shrinks: after a total of 10, an event with total 8 keeps 10.
    model.setTotal(std::max(model.total_, event.total));
  }
};

void AIRepairModel::handle(const AIRepairEvent& event) { std::visit(EventApplier{*this}, event); }

void AIRepairModel::finished(Backend backend, std::optional<AIRepairResult> result, std::optional<QString> failure) {
  if (failure) {
    setPhase(repair_phase::Failed{*failure});
    return;
  }
  if (!result) {
    // Cancelled before a result existed: no failure, nothing recorded.
    setPhase(repair_phase::Idle{});
    return;
  }
  // The cost is read before the result is moved into result_. From then on only result_ is used.
  const double cost = result->costUSD;
  setResult(std::move(result));
  setCost(cost);
  setPhase(repair_phase::Done{});
  // The finish action gets the stored result, the back-end the run used and the resolved count
  // computed above.
  if (const FinishAction finish = onFinish_) {
    finish(*result_, backend, resolved());
  }
  // This model no longer counts, being done.
  services_.platform.setDockBadge(static_cast<int>(jobs_.running().size()));
  // Attention is asked for only while the application is in the background. The window comes from
  // firstWindow, or null when none is set.
  if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
    services_.platform.requestAttention(services_.firstWindow ? services_.firstWindow() : nullptr);
  }
}

// ---- Local models

void AIRepairModel::loadLocalModels() {
  // Without Ollama the state says so and no worker is started.
  if (!services_.engine.localModelsInstalled()) {
    setLocalState(QString::fromUtf8(ollamaMissingText));
    return;
  }
  const QPointer<QObject> guard(this);
  AIRepairModel* model = this;
  services_.workers.run([guard, model, &engine = services_.engine] {
    std::vector<LocalModel> models;
    try {
      // A runtime that fails to answer leaves the vector empty, so the user sees the no-model text
      // instead of an error.
      models = engine.installedLocalModels();
    } catch (const std::exception&) {
      // A runtime that does not answer lists nothing.
    }
    postToMain(guard, [model, models = std::move(models)]() mutable { model->listedLocalModels(std::move(models)); });
  });
}

// The chosen name stays if it is listed. Otherwise the first name containing "coder" is chosen,
// then the first model, then nothing. Example: chosen "mistral" with ["llama3", "qwen-coder"]
// gives "qwen-coder".
void AIRepairModel::listedLocalModels(std::vector<LocalModel> models) {
  setLocalModels(std::move(models));
  const auto begin = localModels_.begin();
  const auto end = localModels_.end();
  const std::string chosen = localModel_.toStdString();
  if (std::none_of(begin, end, [&chosen](const LocalModel& model) { return model.name == chosen; })) {
    auto pick = std::find_if(begin, end, [](const LocalModel& model) {
      return model.name.find("coder") != std::string::npos;
    });
    if (pick == end) {
      pick = begin;
    }
    setLocalModel(pick != end ? text(pick->name) : QString());
  }
  // text::counted chooses the singular or plural wording by the number of models.
  setLocalState(localModels_.empty() ? QString::fromUtf8(noLocalModelText)
                                     : text(tovrane::text::counted(static_cast<long long>(localModels_.size()),
                                                                   "lokales Modell", "lokale Modelle")));
}

// The pull shows fraction 0 at once. The worker then posts each progress report, clears the pull
// on failure with the error as state, and on success selects the model and lists models again.
void AIRepairModel::pull(const QString& name) {
  setPulling(LocalModelPull{name, 0});
  const QPointer<QObject> guard(this);
  AIRepairModel* model = this;
  services_.workers.run([guard, model, name, &engine = services_.engine] {
    try {
      // The callback takes guard and name by reference. That holds because it runs only inside
      // pullLocalModel, while the worker's closure still owns both.
      engine.pullLocalModel(name.toStdString(), [&guard, model, &name](double fraction, const std::string&) {
        postToMain(guard, [model, pulling = LocalModelPull{name, fraction}] { model->setPulling(pulling); });
      });
    } catch (const std::exception& error) {
      postToMain(guard, [model, failure = QString::fromStdString(error.what())] {
        model->setPulling(std::nullopt);
        model->setLocalState(QString::fromUtf8(pullFailedText) + failure);
      });
      return;
    }
    postToMain(guard, [model, name] {
      model->setPulling(std::nullopt);
      model->setLocalModel(name);
      // The list is reloaded so the new model appears. Because it is already chosen,
      // listedLocalModels keeps it.
      model->loadLocalModels();
    });
  });
}

}  // namespace tovrane::app
