/*
 * Turns the project history into a JSON array of records and back, with dates as seconds from the
 * reference date and ids as bare upper-case UUIDs. Encoding yields nullopt for the whole list when
 * any coverage or cost is not finite. Decoding yields nullopt only when the text is no JSON array;
 * an entry that fails to read is skipped and counted, keeping the first error text, so the
 * remaining entries survive. The readers enforce ranges and forms, and a leading note among the
 * warnings becomes warningsLeftOut.
 */
#include "app/state/ProjectHistoryFile.hpp"

#include "core/support/Json.hpp"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tovrane::app {

namespace {

// 2001-01-01T00:00:00Z in milliseconds since 1970.
constexpr qint64 referenceMSecs = 978307200000;
// Far beyond any real date, and small enough that milliseconds fit in 64 bits.
constexpr double maxReferenceSeconds = 1e14;

// Thrown out of toJson to abandon the whole encoding; only encodeProjectHistory catches it.
class NotWritable {};

double writableNumber(double value) {
  if (!std::isfinite(value)) {
    throw NotWritable();
  }
  return value;
}

// Fractional seconds: a date 1500 ms after the reference gives 1.5.
double referenceSeconds(const QDateTime& date) {
  return static_cast<double>(date.toMSecsSinceEpoch() - referenceMSecs) / 1000;
}

QDateTime readDate(const json::Reader& reader) {
  const double seconds = reader.number();
  // The negated test also refuses NaN, which fails every comparison. At the bound, 1e14 seconds
  // are 1e17 ms, well inside 64 bits, so llround cannot overflow.
  if (!(std::fabs(seconds) < maxReferenceSeconds)) {
    reader.fail("Datum außerhalb des Kalenders");
  }
  // Rounds to the nearest millisecond: 1.0004 s becomes 1000 ms after the reference.
  return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000) + referenceMSecs, Qt::UTC);
}

int readCount(const json::Reader& reader) {
  const long long value = reader.integer();
  // Out-of-range values are refused rather than narrowed.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    reader.fail("Zahl zu groß");
  }
  return static_cast<int>(value);
}

int readNonNegative(const json::Reader& reader) {
  const int value = readCount(reader);
  if (value < 0) {
    reader.fail("negative Zahl");
  }
  return value;
}

QString readText(const json::Reader& reader) { return QString::fromStdString(reader.string()); }

QUuid readId(const json::Reader& reader) {
  const QString text = readText(reader);
  const QUuid id = QUuid::fromString(text);
  // fromString also takes braces; only the bare 36-character form is ours.
  if (text.size() != 36 || id.toString(QUuid::WithoutBraces).compare(text, Qt::CaseInsensitive) != 0) {
    reader.fail("keine UUID");
  }
  return id;
}

json::OrderedJson toJson(const ProjectRecord::AIRecord& ai) {
  json::OrderedJson object = json::OrderedJson::object();
  object["date"] = referenceSeconds(ai.date);
  object["backend"] = ai.backend.toStdString();
  object["fixed"] = ai.fixed;
  object["remaining"] = ai.remaining;
  // An unknown compile outcome is left out; on reading, an absent key gives nullopt.
  if (ai.compiled) {
    object["compiled"] = *ai.compiled;
  }
  object["remainingErrors"] = ai.remainingErrors;
  object["costUSD"] = writableNumber(ai.costUSD);
  return object;
}

json::OrderedJson toJson(const ProjectRecord& record) {
  json::OrderedJson warnings = json::OrderedJson::array();
  for (const ConversionWarning& warning : record.warnings) {
    warnings.push_back(tovrane::toJson(warning));
  }
  json::OrderedJson object = json::OrderedJson::object();
  object["id"] = record.id.toString(QUuid::WithoutBraces).toUpper().toStdString();
  object["name"] = record.name.toStdString();
  object["inputPath"] = record.inputPath.toStdString();
  object["outputPath"] = record.outputPath.toStdString();
  object["date"] = referenceSeconds(record.date);
  object["swiftFiles"] = record.swiftFiles;
  object["swiftLines"] = record.swiftLines;
  object["kotlinFiles"] = record.kotlinFiles;
  object["coverage"] = writableNumber(record.coverage);
  object["unsupported"] = record.unsupported;
  if (record.placeholders) {
    object["placeholders"] = *record.placeholders;
  }
  object["images"] = record.images;
  object["colors"] = record.colors;
  object["warnings"] = std::move(warnings);
  // Written only when positive; on reading, its absence falls back to the count taken from a note.
  if (record.warningsLeftOut > 0) {
    object["warningsLeftOut"] = record.warningsLeftOut;
  }
  if (record.ai) {
    object["ai"] = toJson(*record.ai);
  }
  return object;
}

ProjectRecord::AIRecord readAIRecord(const json::Reader& reader) {
  const std::optional<json::Reader> compiled = reader.optional("compiled");
  return ProjectRecord::AIRecord{
      .date = readDate(reader.at("date")),
      .backend = readText(reader.at("backend")),
      .fixed = readCount(reader.at("fixed")),
      .remaining = readCount(reader.at("remaining")),
      .compiled = compiled ? std::optional<bool>(compiled->boolean()) : std::nullopt,
      .remainingErrors = readCount(reader.at("remainingErrors")),
      .costUSD = reader.at("costUSD").number(),
  };
}

ConversionWarning readWarning(const json::Reader& reader) {
  const std::optional<json::Reader> source = reader.optional("source");
  return ConversionWarning{.file = reader.at("file").string(),
                           .message = reader.at("message").string(),
                           .source = source ? source->string() : std::string()};
}

// Earlier versions counted the warnings they left out in a first warning;
// that count is warningsLeftOut now, and the note goes.
const QRegularExpression& earlierNote() {
  static const QRegularExpression note(
      QStringLiteral("^Der Verlauf enthält nur die ersten (\\d+) von (\\d+) Hinweisen"));
  return note;
}

int takeEarlierNote(std::vector<ConversionWarning>& warnings) {
  // Only the first warning can be such a note.
  if (warnings.empty() || warnings.front().file.str() != ".tovrane/warnings.json") {
    return 0;
  }
  const QRegularExpressionMatch note = earlierNote().match(QString::fromStdString(warnings.front().message));
  if (!note.hasMatch()) {
    return 0;
  }
  warnings.erase(warnings.begin());
  // The note's second number is the total. With a total of 80 and 50 warnings left after the note
  // is erased, 30 were left out; max keeps the result from going negative.
  return std::max(0, note.captured(2).toInt() - static_cast<int>(warnings.size()));
}

ProjectRecord readRecord(const json::Reader& reader) {
  const std::optional<json::Reader> warningsReader = reader.optional("warnings");
  std::vector<ConversionWarning> warnings;
  // An absent warnings key gives an empty list; a bad warning fails the whole entry.
  for (std::size_t index = 0; warningsReader && index < warningsReader->array().size(); ++index) {
    warnings.push_back(readWarning(warningsReader->at(index)));
  }
  // Runs before warningsLeftOut is read: a stored warningsLeftOut overrides the noted count, but
  // the note is removed either way.
  const int noted = takeEarlierNote(warnings);
  const std::optional<json::Reader> leftOut = reader.optional("warningsLeftOut");
  const std::optional<json::Reader> ai = reader.optional("ai");
  const std::optional<json::Reader> placeholders = reader.optional("placeholders");
  return ProjectRecord{
      .id = readId(reader.at("id")),
      .name = readText(reader.at("name")),
      .inputPath = readText(reader.at("inputPath")),
      .outputPath = readText(reader.at("outputPath")),
      .date = readDate(reader.at("date")),
      .swiftFiles = readCount(reader.at("swiftFiles")),
      .swiftLines = readCount(reader.at("swiftLines")),
      .kotlinFiles = readCount(reader.at("kotlinFiles")),
      .coverage = reader.at("coverage").number(),
      .unsupported = readCount(reader.at("unsupported")),
      .placeholders = placeholders ? std::optional(readCount(*placeholders)) : std::nullopt,
      .images = readCount(reader.at("images")),
      .colors = readCount(reader.at("colors")),
      .warnings = std::move(warnings),
      .warningsLeftOut = leftOut ? readNonNegative(*leftOut) : noted,
      .ai = ai ? std::optional(readAIRecord(*ai)) : std::nullopt,
  };
}

}  // namespace

std::optional<std::string> encodeProjectHistory(const std::vector<ProjectRecord>& records) {
  json::OrderedJson array = json::OrderedJson::array();
  // A single record that cannot be written yields nullopt for the whole list.
  try {
    for (const ProjectRecord& record : records) {
      array.push_back(toJson(record));
    }
  } catch (const NotWritable&) {
    return std::nullopt;
  }
  return json::dumpPretty(array);
}

std::optional<ProjectHistory> decodeProjectHistory(std::string_view text) {
  const std::optional<json::Json> document = json::tryParse(text);
  if (!document || !document->is_array()) {
    return std::nullopt;
  }
  ProjectHistory history;
  for (std::size_t index = 0; index < document->size(); ++index) {
    try {
      // Entries are labelled from 1 in error texts, so the first is "Eintrag 1".
      history.records.push_back(readRecord(json::Reader((*document)[index], "Eintrag " + std::to_string(index + 1))));
    } catch (const json::ReadError& error) {
      // The post-increment records the text of the first failure only, while still counting every
      // failure.
      if (history.unreadable++ == 0) {
        history.firstProblem = error.what();
      }
    }
  }
  return history;
}

}  // namespace tovrane::app
