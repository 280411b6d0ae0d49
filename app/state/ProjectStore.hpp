#pragma once
// The history of finished conversions, newest first, kept in "projekte.json"
// in the application's folder, and the statistics derived from it.
//
// One store serves the whole process: every window and page shares it, so a
// change made in one shows in all. It lives on the UI thread. The file is
// read when the store is made. Every change is saved at once, as a merge
// under the folder's lock: what this store added, changed or removed since
// its last save is applied to the file as it is now, so records another
// instance of the application saved meanwhile stay (and appear here); a
// record another instance removed stays removed, also when this store
// changed it. A file that could not be read gives an empty history and is
// moved aside before the first save replaces it. A failed save leaves the
// list in memory as it is, is announced once with saveFailed, and the next
// change saves everything not yet written.
//
// The UI thread never waits long for another instance: a save waits for
// the folder's lock StoreFile::saveWait at most. When the lock stays taken,
// that is announced, and the store tries again every second without
// waiting, until the changes are written; quitting tries once more
// (saveUnsaved).
#include "app/state/Clock.hpp"
#include "app/state/ProjectRecord.hpp"
#include "app/state/StoreFile.hpp"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

namespace tovrane::app {

class ProjectStore : public QObject {
  Q_OBJECT

 public:
  ProjectStore(Clock& clock, UuidSource& uuids, QObject* parent = nullptr);

  const std::vector<ProjectRecord>& projects() const { return projects_; }
  // Replaces the list without saving (clearing the history is followed by save()).
  void setProjects(std::vector<ProjectRecord> projects);

  // What a record keeps of its conversion's warnings, in about the bytes
  // they take in the history file. The output folder's ".tovrane/warnings.json" lists them all; the
  // history, read whole at every start, stays far below its file's cap.
  static constexpr std::size_t maxWarningBytes = std::size_t(1) << 20;

  // A new record for a finished conversion of the folder `input`, put first
  // and saved; placeholders: those in the Kotlin it generated. The record
  // lists the warnings in order while they take maxWarningBytes at most,
  // after one that says how many of how many it lists.
  ProjectRecord add(const ConversionResult& result, const std::filesystem::path& input,
                    std::optional<int> placeholders = std::nullopt);
  // Replaces the AI record of the record `id` and saves; nothing when no record has that id.
  void updateAI(const QUuid& id, const ProjectRecord::AIRecord& ai);
  // Removes every record `id` and saves, also when none matched.
  void remove(const QUuid& id);
  // The first record `id`; nullopt for no id or no such record.
  std::optional<ProjectRecord> project(const std::optional<QUuid>& id) const;

  // Merges the changes since the last save into the file (see above).
  void save();
  // Writes what failed to save so far, waiting at most `wait` for the
  // folder's lock (before the application ends). True when nothing is left
  // unsaved.
  bool saveUnsaved(std::chrono::milliseconds wait);
  // The text of the last save's failure; nullopt when it succeeded.
  const std::optional<QString>& saveError() const { return saveError_; }

  // Sum of Swift lines.
  long long totalLines() const;
  // Sum of Kotlin files written.
  long long totalFiles() const;
  // Mean effective coverage; 0 for an empty history.
  double averageCoverage() const;
  // Sum of what the repairs solved (ProjectRecord::aiSolved); may be negative.
  long long aiFixed() const;
  // Records whose AI record says the project compiled.
  int compiledCount() const;

 signals:
  // The list changed (not emitted when it was set to an equal list).
  void projectsChanged();
  // A save failed (German, naming the file); not announced again while
  // further saves fail the same way.
  void saveFailed(const QString& message);

 private:
  // Under the folder's lock, waited for at most `wait`: the file's list
  // with this store's changes, written. Throws StoreError (StoreBusy).
  std::vector<ProjectRecord> writeMerged(std::chrono::milliseconds wait);
  // save() with that wait; false when it failed.
  bool trySave(std::chrono::milliseconds wait);
  void failed(const QString& message);

  Clock& clock_;
  UuidSource& uuids_;
  StoreFile file_;
  std::vector<ProjectRecord> projects_;
  // The list as this store last read or wrote it: what it changed since is
  // the difference to projects_.
  std::vector<ProjectRecord> saved_;
  std::optional<QString> saveError_;
  // Runs while the lock was busy at the last save: the next try.
  QTimer retry_;
};

}  // namespace tovrane::app
