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
// changed it. A failed save leaves the list in memory as it is, is announced
// once with saveFailed, and the next change saves everything not yet
// written.
//
// A file that cannot be read whole is never lost: an entry that cannot be
// read hides no other, the file as it was is moved aside (StoreFile) before
// anything replaces it, and readProblem() says what happened and where it
// went.
//
// The history stays small, so that a change costs little however many
// conversions it holds: a record keeps the first of its conversion's
// warnings within maxWarningBytes, and all records together within
// historyWarningBytes, the newest first; the oldest give theirs up first.
// Every conversion's warnings stay whole in its own ".tovrane/warnings.json".
//
// The UI thread never waits long for another instance: a save waits for
// the folder's lock StoreFile::saveWait at most. When the lock stays taken,
// that is announced, and the store tries again every second without
// waiting, until the changes are written; quitting tries again until they
// are, or the user gives them up (saveUnsaved).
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

  // What one record keeps of its conversion's warnings, and what all
  // records keep together, in about the bytes they take in the history
  // file. The history, read, merged and written whole on the UI thread,
  // stays far below its file's cap.
  static constexpr std::size_t maxWarningBytes = std::size_t(1) << 20;
  static constexpr std::size_t historyWarningBytes = std::size_t(2) << 20;

  // A new record for a finished conversion of the folder `input`, put first
  // and saved; placeholders: those in the Kotlin it generated.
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
  // Why the last save failed (German, naming the file); nullopt when it
  // succeeded.
  const std::optional<QString>& saveError() const { return saveError_; }

  // What could not be read of the history file and where the file was kept
  // (German); nullopt when it was read whole. Found when the store is made,
  // or by a save that finds the file damaged meanwhile (readProblemFound).
  const std::optional<QString>& readProblem() const { return readProblem_; }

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
  // A save failed (German, naming the file, and what becomes of the
  // changes); not announced again while further saves fail the same way.
  void saveFailed(const QString& message);
  // A save found the history file damaged and moved it aside (readProblem()).
  void readProblemFound(const QString& message);

 private:
  // The file's records, marking it damaged when some or all could not be
  // read; nullopt when it is missing or nothing could be read.
  std::optional<std::vector<ProjectRecord>> readFile();
  // Moves the damaged file aside and says so in readProblem_; `shown`: the
  // records read from it, when the store is being made.
  void keepAside(std::optional<std::size_t> shown);
  // Under the folder's lock, waited for at most `wait`: the file's list
  // with this store's changes, written. Throws StoreError (StoreBusy).
  // keptAside: whether a damaged file was moved aside (also on a throw).
  std::vector<ProjectRecord> writeMerged(std::chrono::milliseconds wait, bool& keptAside);
  // save() with that wait; false when it failed.
  bool trySave(std::chrono::milliseconds wait);
  // Keeps the reason of a failed save, announced with its outcome for the changes.
  void failed(const QString& reason, const QString& outcome);

  Clock& clock_;
  UuidSource& uuids_;
  StoreFile file_;
  std::vector<ProjectRecord> projects_;
  // The list as this store last read or wrote it: what it changed since is
  // the difference to projects_.
  std::vector<ProjectRecord> saved_;
  std::optional<QString> saveError_;
  std::optional<QString> readProblem_;
  // Runs while the lock was busy at the last save: the next try.
  QTimer retry_;
};

}  // namespace tovrane::app
