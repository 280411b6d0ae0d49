/*
 * Implements the scripted dialogs, launcher and platform, along with a counting identifier source.
 * Each call first appends a line to its calls list and then answers from queues or flags the test
 * set beforehand, so every call is recorded whatever the answer.
 */
#include "tests/app/fakes/Fakes.hpp"

#include <QWidget>

namespace tovrane::app::test {

QUuid SequentialUuids::next() {
  ++counter_;
  // The counter fills the last six bytes, most significant first: 1 ends in …000000000001, and 256
  // ends in …000000000100.
  return QUuid(0, 0, 0, 0, 0, static_cast<uchar>(counter_ >> 40), static_cast<uchar>(counter_ >> 32),
               static_cast<uchar>(counter_ >> 24), static_cast<uchar>(counter_ >> 16),
               static_cast<uchar>(counter_ >> 8), static_cast<uchar>(counter_));
}

std::optional<QString> FakeDialogs::pickFolder(QWidget*, const QString& title) {
  calls.append(QStringLiteral("pickFolder ") + title);
  if (folders.empty()) {
    return std::nullopt;
  }
  const QString answer = folders.front();
  folders.pop_front();
  // An empty string is consumed like any other answer, so a test can script a cancel between two
  // real picks.
  if (answer.isEmpty()) {
    return std::nullopt;
  }
  return answer;
}

bool FakeDialogs::confirm(QWidget*, const QString& title, const QString& text, const QString& confirmLabel) {
  calls.append(QStringLiteral("confirm ") + title + QStringLiteral(" / ") + confirmLabel);
  questions.append(text);
  // An empty queue answers false, which keeps whatever the confirmation would have destroyed.
  if (confirmations.empty()) {
    return false;
  }
  const bool answer = confirmations.front();
  confirmations.pop_front();
  return answer;
}

void FakeDialogs::warn(QWidget*, const QString& title, const QString& text) {
  warnings.append(title + QStringLiteral(": ") + text);
}

bool FakeDialogs::waitUntil(QWidget* parent, const QString& title, const QString& text, const QString& giveUpLabel,
                            const std::function<std::optional<QString>()>& again) {
  calls.append(QStringLiteral("waitUntil ") + title + QStringLiteral(" / ") + giveUpLabel);
  waitTexts.append(text);
  // With one step queued, it runs the step and tries once; if that try leaves a reason, the reason
  // is appended and the loop ends with false. With no steps, there is a single try.
  do {
    if (!whileWaiting.empty()) {
      const std::function<void()> step = whileWaiting.front();
      whileWaiting.pop_front();
      step();
    }
    // The parent's name and visibility are recorded at each try, so a test can see whether the
    // window was hidden while the box waited.
    waitParents.append(parent == nullptr ? QStringLiteral("none")
                                         : parent->objectName() + (parent->isVisible() ? " shown" : " hidden"));
    const std::optional<QString> why = again();
    if (!why) {
      return true;
    }
    waitTexts.append(*why);
  } while (!whileWaiting.empty());
  return false;
}

bool RecordingLauncher::startDetached(const QString& program, const QStringList& arguments) {
  calls.append((QStringList{QStringLiteral("start"), program} + arguments).join(QLatin1Char(' ')));
  return startSucceeds;
}

bool RecordingLauncher::openUrl(const QUrl& url) {
  calls.append(QStringLiteral("open ") + url.toString());
  return openSucceeds;
}

void FakePlatform::setDockBadge(int count) { calls.append(QStringLiteral("badge %1").arg(count)); }
void FakePlatform::requestAttention(QWidget*) { calls.append(QStringLiteral("attention")); }
std::optional<OpenError> FakePlatform::reveal(const QString& path) {
  calls.append(QStringLiteral("reveal ") + path);
  return opensSucceed ? std::nullopt : std::optional(OpenError::folderNotShown(path));
}
bool FakePlatform::moveToTrash(const QString& path) {
  calls.append(QStringLiteral("trash ") + path);
  return trashSucceeds;
}
std::optional<OpenError> FakePlatform::openInAndroidStudio(const QString& folder) {
  calls.append(QStringLiteral("studio ") + folder);
  return opensSucceed ? std::nullopt
                      : std::optional(OpenError::studioNotOpened(folder, QUrl(QStringLiteral("https://studio.example"))));
}
bool FakePlatform::reduceMotion() {
  calls.append(QStringLiteral("reduceMotion"));
  return reducedMotion;
}
void FakePlatform::setReducedMotion(bool reduced) {
  // Only a real change emits the notice, so setting the same value twice notifies once.
  if (reduced != reducedMotion) {
    reducedMotion = reduced;
    emit reduceMotionChanged(reduced);
  }
}

}  // namespace tovrane::app::test
