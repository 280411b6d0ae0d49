#include "app/state/ProjectStore.hpp"

#include "app/state/ProjectHistoryFile.hpp"

#include <algorithm>
#include <utility>

namespace tovrane::app {

namespace {

// Far beyond any real history (thousands of conversions with all their
// warnings), and still readable in one piece.
constexpr std::size_t maxFileBytes = std::size_t(128) << 20;
// How often a save that found the lock taken is tried again.
constexpr std::chrono::seconds retryInterval(1);

// Keeps the first of the record's warnings that take `allowance` bytes at
// most, measured as the history file lists them: as ".tovrane/warnings.json"
// does, each of a warning's five lines indented by four more blanks. The
// others count as left out. Returns the bytes kept.
std::size_t keepWarnings(ProjectRecord& record, std::size_t allowance) {
  constexpr std::size_t deeper = 5 * 4;
  std::size_t used = 0;
  auto kept = record.warnings.begin();
  for (; kept != record.warnings.end(); ++kept) {
    const std::size_t size = listedSize(*kept) + deeper;
    if (size > allowance - used) {
      break;
    }
    used += size;
  }
  record.warningsLeftOut += static_cast<int>(record.warnings.end() - kept);
  record.warnings.erase(kept, record.warnings.end());
  return used;
}

// The history's budget of warnings, given out newest first; once it cuts
// a record short, the older ones give up all of theirs.
void keepWarningsWithinBudget(std::vector<ProjectRecord>& records) {
  std::size_t left = ProjectStore::historyWarningBytes;
  for (ProjectRecord& record : records) {
    const std::size_t listed = record.warnings.size();
    const bool lastShare = left < ProjectStore::maxWarningBytes;
    left -= keepWarnings(record, std::min(left, ProjectStore::maxWarningBytes));
    if (lastShare && record.warnings.size() < listed) {
      left = 0;
    }
  }
}

// Why some entries of a history could not be read, after the file's name.
std::string unreadableEntries(const ProjectHistory& history) {
  if (history.unreadable == 1) {
    return "enthält einen Eintrag, der sich nicht lesen lässt (" + history.firstProblem + ")";
  }
  return "enthält " + std::to_string(history.unreadable) + " Einträge, die sich nicht lesen lassen (zuerst " +
         history.firstProblem + ")";
}

// What readProblem says: the file and why it was not read whole, what is
// shown of it (when the store is being made) and what became of it.
QString readProblemText(const std::filesystem::path& path, const std::string& reason,
                        std::optional<std::size_t> shown, const QString& keeping) {
  QString text = QStringLiteral("„%1“ %2.").arg(QString::fromStdString(path.string()), QString::fromStdString(reason));
  if (shown == std::size_t(0)) {
    text += QStringLiteral(" Der Verlauf beginnt deshalb leer.");
  } else if (shown == std::size_t(1)) {
    text += QStringLiteral(" Der übrige Eintrag wird angezeigt.");
  } else if (shown) {
    text += QStringLiteral(" Die übrigen %1 Einträge werden angezeigt.").arg(*shown);
  }
  return keeping.isEmpty() ? text : text + QLatin1Char(' ') + keeping;
}

const ProjectRecord* findRecord(const std::vector<ProjectRecord>& records, const QUuid& id) {
  const auto found = std::find_if(records.begin(), records.end(),
                                  [&id](const ProjectRecord& record) { return record.id == id; });
  return found == records.end() ? nullptr : &*found;
}

// The file's list with what `mine` changed against `base` applied: records
// removed since are dropped, changed ones replaced, new ones put first in
// their order. What another instance wrote meanwhile stays, its removals
// too: a changed record that is no longer in the file is not put back.
std::vector<ProjectRecord> merged(const std::vector<ProjectRecord>& base, const std::vector<ProjectRecord>& mine,
                                  std::vector<ProjectRecord> file) {
  std::erase_if(file, [&](const ProjectRecord& record) {
    return findRecord(base, record.id) != nullptr && findRecord(mine, record.id) == nullptr;
  });
  std::vector<ProjectRecord> added;
  for (const ProjectRecord& record : mine) {
    const ProjectRecord* before = findRecord(base, record.id);
    if (before != nullptr && *before == record) {
      continue;
    }
    bool replaced = false;
    for (ProjectRecord& stored : file) {
      if (stored.id == record.id) {
        stored = record;
        replaced = true;
      }
    }
    if (!replaced && before == nullptr) {
      added.push_back(record);
    }
  }
  file.insert(file.begin(), added.begin(), added.end());
  return file;
}

}  // namespace

ProjectStore::ProjectStore(Clock& clock, UuidSource& uuids, QObject* parent)
    : QObject(parent), clock_(clock), uuids_(uuids), file_(QStringLiteral("projekte.json"), maxFileBytes) {
  retry_.setSingleShot(true);
  retry_.setInterval(retryInterval);
  connect(&retry_, &QTimer::timeout, this, [this] { trySave(std::chrono::milliseconds::zero()); });
  {
    // The lock only to clear what interrupted saves left and to keep a
    // damaged file aside; the file reads whole without it, so the window
    // never waits for another instance.
    const StoreFile::Lock lock(file_, std::chrono::milliseconds::zero());
    projects_ = readFile().value_or(std::vector<ProjectRecord>());
    saved_ = projects_;
    if (file_.damage()) {
      const std::string reason = *file_.damage();
      if (!lock.busy()) {
        try {
          keepAside(projects_.size());
          // What was read from it is no longer in the file.
          saved_.clear();
        } catch (const StoreError&) {
          // It stays where it is; the next save moves it, or fails.
        }
      }
      if (file_.damage()) {
        readProblem_ = readProblemText(file_.path(), reason, projects_.size(),
                                       QStringLiteral("Die Datei wird beim nächsten Speichern beiseitegelegt, nicht "
                                                      "überschrieben."));
      }
    }
  }
  // What was read from a file moved aside is written anew.
  if (saved_ != projects_) {
    save();
  }
}

std::optional<std::vector<ProjectRecord>> ProjectStore::readFile() {
  std::optional<ProjectHistory> history = file_.read(decodeProjectHistory);
  if (!history) {
    return std::nullopt;
  }
  if (history->unreadable > 0) {
    file_.markDamaged(unreadableEntries(*history));
  }
  return std::move(history->records);
}

void ProjectStore::keepAside(std::optional<std::size_t> shown) {
  const std::string reason = *file_.damage();
  const std::optional<std::filesystem::path> kept = file_.moveAside();
  readProblem_ = readProblemText(
      file_.path(), reason, shown,
      kept ? QStringLiteral("Die Datei liegt unverändert unter „%1“.").arg(QString::fromStdString(kept->string()))
           : QString());
}

void ProjectStore::setProjects(std::vector<ProjectRecord> projects) {
  if (projects == projects_) {
    return;
  }
  projects_ = std::move(projects);
  emit projectsChanged();
}

ProjectRecord ProjectStore::add(const ConversionResult& result, const std::filesystem::path& input,
                                std::optional<int> placeholders) {
  ProjectRecord record{
      .id = uuids_.next(),
      .name = QString::fromStdString(result.appName),
      .inputPath = QString::fromStdString(input.string()),
      .outputPath = QString::fromStdString(result.outputDirectory.string()),
      .date = clock_.now(),
      .swiftFiles = result.swiftFiles,
      .swiftLines = result.swiftLines,
      .kotlinFiles = result.kotlinFiles,
      .coverage = result.coverage,
      .unsupported = result.unsupportedCount,
      .placeholders = placeholders,
      .images = result.images,
      .colors = result.colors,
      .warnings = result.warnings,
      .ai = std::nullopt,
  };
  keepWarnings(record, maxWarningBytes);
  projects_.insert(projects_.begin(), record);
  emit projectsChanged();
  save();
  return record;
}

void ProjectStore::updateAI(const QUuid& id, const ProjectRecord::AIRecord& ai) {
  const auto found = std::find_if(projects_.begin(), projects_.end(),
                                  [&id](const ProjectRecord& record) { return record.id == id; });
  if (found == projects_.end()) {
    return;
  }
  if (found->ai != ai) {
    found->ai = ai;
    emit projectsChanged();
  }
  save();
}

void ProjectStore::remove(const QUuid& id) {
  if (std::erase_if(projects_, [&id](const ProjectRecord& record) { return record.id == id; }) > 0) {
    emit projectsChanged();
  }
  save();
}

std::optional<ProjectRecord> ProjectStore::project(const std::optional<QUuid>& id) const {
  const ProjectRecord* found = id ? findRecord(projects_, *id) : nullptr;
  if (found == nullptr) {
    return std::nullopt;
  }
  return *found;
}

std::vector<ProjectRecord> ProjectStore::writeMerged(std::chrono::milliseconds wait, bool& keptAside) {
  const StoreFile::Lock lock(file_, wait);
  if (lock.busy()) {
    throw StoreBusy(file_.path());
  }
  std::optional<std::vector<ProjectRecord>> file = readFile();
  // A file of which nothing could be read holds nothing to merge with: what
  // this store last knew stands for it. A missing one was emptied.
  if (!file) {
    file = file_.damage() ? saved_ : std::vector<ProjectRecord>();
  }
  if (file_.damage()) {
    keepAside(std::nullopt);
    keptAside = true;
  }
  std::vector<ProjectRecord> records = merged(saved_, projects_, std::move(*file));
  keepWarningsWithinBudget(records);
  const std::optional<std::string> text = encodeProjectHistory(records);
  if (!text) {
    throw StoreError(file_.path(), "Ein Eintrag enthält eine Zahl, die sich nicht speichern lässt");
  }
  file_.write(*text, 0644);
  return records;
}

void ProjectStore::save() {
  // While a retry is due the lock is known to be taken: no wait on top.
  trySave(retry_.isActive() ? std::chrono::milliseconds::zero() : StoreFile::saveWait);
}

bool ProjectStore::saveUnsaved(std::chrono::milliseconds wait) { return !saveError_ || trySave(wait); }

bool ProjectStore::trySave(std::chrono::milliseconds wait) {
  bool keptAside = false;
  std::optional<std::vector<ProjectRecord>> records;
  try {
    records = writeMerged(wait, keptAside);
  } catch (const StoreBusy& error) {
    failed(QString::fromStdString(error.what()),
           QStringLiteral("Die Einträge bleiben in der App erhalten und werden gespeichert, sobald er frei ist."));
    retry_.start();
  } catch (const StoreError& error) {
    failed(QString::fromStdString(error.what()),
           QStringLiteral("Die Einträge bleiben in der App erhalten und werden bei der nächsten Änderung erneut "
                          "gespeichert."));
  }
  // Announced with the lock given back: whoever listens may use the stores in turn.
  if (keptAside) {
    emit readProblemFound(*readProblem_);
  }
  if (!records) {
    return false;
  }
  retry_.stop();
  saved_ = *records;
  saveError_.reset();
  setProjects(std::move(*records));
  return true;
}

void ProjectStore::failed(const QString& reason, const QString& outcome) {
  if (saveError_ != reason) {
    saveError_ = reason;
    emit saveFailed(reason + QLatin1Char(' ') + outcome);
  }
}

long long ProjectStore::totalLines() const {
  long long sum = 0;
  for (const ProjectRecord& record : projects_) {
    sum += record.swiftLines;
  }
  return sum;
}

long long ProjectStore::totalFiles() const {
  long long sum = 0;
  for (const ProjectRecord& record : projects_) {
    sum += record.kotlinFiles;
  }
  return sum;
}

double ProjectStore::averageCoverage() const {
  if (projects_.empty()) {
    return 0;
  }
  double sum = 0;
  for (const ProjectRecord& record : projects_) {
    sum += record.effectiveCoverage();
  }
  return sum / static_cast<double>(projects_.size());
}

long long ProjectStore::aiFixed() const {
  long long sum = 0;
  for (const ProjectRecord& record : projects_) {
    sum += record.aiSolved();
  }
  return sum;
}

int ProjectStore::compiledCount() const {
  return static_cast<int>(std::count_if(projects_.begin(), projects_.end(), [](const ProjectRecord& record) {
    return record.ai && record.ai->compiled == true;
  }));
}

}  // namespace tovrane::app
