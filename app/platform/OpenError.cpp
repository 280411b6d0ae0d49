#include "app/platform/OpenError.hpp"

#include "app/platform/Dialogs.hpp"
#include "app/platform/PlatformTexts.hpp"

#include <QWidget>

namespace tovrane::app {

namespace {
// Each sentence on a line of its own, short enough for the box, so that
// the box breaks none and leaves no word alone on a line; where the thing
// lies on one more, so that the user can copy it whole.
QString findItAt(const QString& sentences, const QString& pronoun, const QString& where) {
  return sentences + QStringLiteral("\nDu findest ") + pronoun + QStringLiteral(" unter:\n") + where;
}
}  // namespace

OpenError OpenError::folderNotShown(const QString& folder) {
  return {QStringLiteral("Ordner nicht gezeigt"),
          findItAt(platformText(QStringLiteral("Der Ordner ließ sich nicht im Finder zeigen.")), QStringLiteral("ihn"),
                   folder)};
}

OpenError OpenError::reportNotOpened(const QString& report) {
  return {QStringLiteral("Bericht nicht geöffnet"),
          findItAt(QStringLiteral("Der Bericht ließ sich nicht öffnen."), QStringLiteral("ihn"), report)};
}

OpenError OpenError::pageNotOpened(const QUrl& page) {
  return {QStringLiteral("Seite nicht geöffnet"),
          findItAt(QStringLiteral("Die Seite ließ sich nicht im Browser öffnen."), QStringLiteral("sie"),
                   page.toString())};
}

OpenError OpenError::studioNotOpened(const QString& folder, const QUrl& downloadPage) {
  return {QStringLiteral("Android Studio nicht geöffnet"),
          findItAt(QStringLiteral("Android Studio ließ sich nicht starten.\nSeine Download-Seite ließ sich auch nicht "
                                  "öffnen."),
                   QStringLiteral("sie"), downloadPage.toString()) +
              QStringLiteral("\n\nDas Android-Projekt zum Öffnen in Android Studio liegt unter:\n") + folder};
}

void tellIfNotOpened(Dialogs& dialogs, QWidget* parent, const std::optional<OpenError>& failure) {
  if (failure) {
    dialogs.warn(parent != nullptr ? parent->window() : nullptr, failure->title(), failure->text());
  }
}

}  // namespace tovrane::app
