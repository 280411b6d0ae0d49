#include "app/platform/Dialogs.hpp"
#include "app/platform/OpenError.hpp"
#include "app/state/Brand.hpp"
#include "tests/app/AppTest.hpp"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <map>
#include <optional>

using namespace tovrane::app;

namespace {
// Asks the confirmation of clearing the history over a window; once it is
// active, `answer` looks at it and answers. Sets `answered` when it could.
bool askToClear(const std::function<void(QMessageBox&)>& answer, bool& answered) {
  QWidget window;
  window.resize(600, 400);
  window.show();
  QTimer::singleShot(0, &window, [&answer, &answered] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    if (QTest::qWaitForWindowActive(box, test::patienceMs)) {
      answered = true;
      answer(*box);
    }
    // A dialog still open here was not answered (or a check failed): closed, so the test goes on.
    if (box->isVisible()) box->reject();
  });
  WidgetDialogs dialogs;
  return dialogs.confirm(&window, QStringLiteral("Gesamten Verlauf löschen?"),
                         QStringLiteral("Die erzeugten Android-Projekte bleiben erhalten."), QStringLiteral("Löschen"));
}

// How many lines text takes in font where lines are width wide, broken between words as a label breaks them.
int linesTaken(const QString& text, const QFont& font, int width) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  int lines = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    ++lines;
  }
  layout.endLayout();
  return lines;
}

QPushButton* button(const QMessageBox& box, const QString& text) {
  for (QAbstractButton* each : box.buttons()) {
    if (each->text() == text) return qobject_cast<QPushButton*>(each);
  }
  return nullptr;
}
}  // namespace

// A confirmation of something that destroys: the question in the dialog
// itself, the destructive button marked, and every key keeps things as they are.
class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void keysKeepWhatADestructiveConfirmationWouldDestroy_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
  }
  void keysKeepWhatADestructiveConfirmationWouldDestroy() {
    QFETCH(int, key);
    bool answered = false;
    const bool confirmed = askToClear([key](QMessageBox& box) {
      QPushButton* keep = button(box, QStringLiteral("Abbrechen"));
      QPushButton* destroy = button(box, QStringLiteral("Löschen"));
      QVERIFY(keep && destroy);
      QCOMPARE(box.defaultButton(), keep);
      QVERIFY(!destroy->isDefault());
      // The question stands in the dialog, not only in a title bar that a Linux desktop may not draw.
      QVERIFY(box.text().contains(QStringLiteral("Gesamten Verlauf löschen?")));
      QCOMPARE(box.informativeText(), QStringLiteral("Die erzeugten Android-Projekte bleiben erhalten."));
      // The destructive button in the Swift colour.
      QCOMPARE(destroy->palette().color(QPalette::ButtonText).rgb(), Brand::swift().rgb());
      if (QTest::currentDataTag() == QByteArray("Return")) {
        test::capture(&box, QStringLiteral("confirm-clear-history"));
      }
      // The key goes where the user's would: to the button with the focus.
      QVERIFY(QApplication::focusWidget());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    }, answered);
    QVERIFY(answered);
    QVERIFY(!confirmed);
  }

  // A request that the desktop did not carry out, told in a box: each
  // sentence of the text, and each place it names, stands whole on a line
  // of its own, so that no word is left alone on a line (a path breaks at a
  // hyphen or a blank, and an output folder ends in "-Android").
  void aFailedOpenShowsEachSentenceWhole_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("places");
    const QString project = QStringLiteral("/home/ich/Projekte/Demo-Android");
    const QString deep = QStringLiteral("/home/ich/Projekte/Kunden/Wetterdienst/Version 2/Wetterdienst-Android");
    const QString report = project + QStringLiteral("/TOVRANE_BERICHT.md");
    const QUrl download(QStringLiteral("https://developer.android.com/studio"));
    const struct {
      const char* name;
      OpenError error;
      QStringList places;
    } errors[] = {
        {"folder not shown", OpenError::folderNotShown(project), {project}},
        {"folder deep down not shown", OpenError::folderNotShown(deep), {deep}},
        {"report not opened", OpenError::reportNotOpened(report), {report}},
        {"page not opened", OpenError::pageNotOpened(download), {download.toString()}},
        {"Android Studio not opened", OpenError::studioNotOpened(project, download), {download.toString(), project}},
    };
    for (const auto& [name, error, places] : errors) {
      QTest::newRow(name) << error.title() << error.text() << places;
    }
  }
  void aFailedOpenShowsEachSentenceWhole() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QStringList, places);
    QWidget window;
    window.resize(600, 400);
    window.show();
    WidgetDialogs().warn(&window, title, text);
    auto* box = window.findChild<QMessageBox*>();
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowExposed(box, test::patienceMs));
    QCoreApplication::processEvents();
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    const QString name = QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    test::capture(box, QStringLiteral("open-failed-") + name);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const int width = label->contentsRect().width();
    for (const QString& place : places) QVERIFY(lines.contains(place));
    for (const QString& line : lines) {
      QVERIFY2(linesTaken(line, label->font(), width) <= 1,
               qPrintable(QStringLiteral("wraps at %1: %2").arg(width).arg(line)));
    }
    box->close();
  }

  void onlyTheDestructiveButtonConfirms() {
    bool answered = false;
    QVERIFY(askToClear([](QMessageBox& box) { button(box, QStringLiteral("Löschen"))->click(); }, answered));
    QVERIFY(answered);
  }

  // A box that waits for something to be done: every answer but the button
  // that gives up waits on, keys sent to the box too; Return presses the
  // button with the focus. The box tries again and again and closes by
  // itself once it is done.
  void waitingGoesOnUntilDoneOrGivenUp_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("givesUp");
    const std::pair<const char*, bool> answers[] = {{"Return", false},
                                                    {"Enter", false},
                                                    {"Space", false},
                                                    {"Escape", false},
                                                    {"closing the box", false},
                                                    {"Warten", false},
                                                    {"Return on the focused Warten", false},
                                                    {"Return on the focused giving-up button", true},
                                                    {"Enter on the focused giving-up button", true},
                                                    {"Space on the focused giving-up button", true},
                                                    {"giving up", true}};
    for (const auto& [answer, givesUp] : answers) {
      QTest::newRow(answer) << QString::fromUtf8(answer) << givesUp;
    }
  }
  void waitingGoesOnUntilDoneOrGivenUp() {
    QFETCH(QString, answer);
    QFETCH(bool, givesUp);
    QWidget window;
    window.resize(600, 400);
    window.show();
    bool done = false;
    int asked = 0;
    QStringList seen;
    QTimer::singleShot(0, &window, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (box == nullptr || box->objectName() != QLatin1String("waitingBox")) {
        seen << QStringLiteral("no box");
        done = true;
        return;
      }
      auto* giveUp = box->findChild<QPushButton*>(QStringLiteral("giveUpButton"));
      auto* wait = box->findChild<QPushButton*>(QStringLiteral("waitButton"));
      // The key goes to the button with the focus, as the user's would.
      const auto onFocused = [](QPushButton* button, Qt::Key key) {
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, key);
      };
      const std::map<QString, std::function<void()>> answers{
          {QStringLiteral("Return"), [box] { QTest::keyClick(box, Qt::Key_Return); }},
          {QStringLiteral("Enter"), [box] { QTest::keyClick(box, Qt::Key_Enter); }},
          {QStringLiteral("Space"), [box] { QTest::keyClick(box->focusWidget(), Qt::Key_Space); }},
          {QStringLiteral("Escape"), [box] { QTest::keyClick(box, Qt::Key_Escape); }},
          {QStringLiteral("closing the box"), [box] { box->close(); }},
          {QStringLiteral("Warten"), [wait] { wait->click(); }},
          {QStringLiteral("Return on the focused Warten"), [&] { onFocused(wait, Qt::Key_Return); }},
          {QStringLiteral("Return on the focused giving-up button"), [&] { onFocused(giveUp, Qt::Key_Return); }},
          {QStringLiteral("Enter on the focused giving-up button"), [&] { onFocused(giveUp, Qt::Key_Enter); }},
          {QStringLiteral("Space on the focused giving-up button"), [&] { onFocused(giveUp, Qt::Key_Space); }},
          {QStringLiteral("giving up"), [giveUp] { giveUp->click(); }},
      };
      answers.at(answer)();
      if (box->isVisible()) {
        seen << QStringLiteral("waits");
        // Asked again while it waits; then done.
        const int before = asked;
        QTRY_VERIFY(asked > before + 1);
        done = true;
      }
    });
    const bool waited = WidgetDialogs().waitUntil(&window, QStringLiteral("Verlauf noch nicht gespeichert"),
                                                  QStringLiteral("Der Ordner ist gesperrt."),
                                                  QStringLiteral("Ohne Speichern beenden"),
                                                  [&]() -> std::optional<QString> {
                                                    ++asked;
                                                    if (done) return std::nullopt;
                                                    return QStringLiteral("Der Ordner ist gesperrt.");
                                                  });
    QCOMPARE(seen, givesUp ? QStringList{} : QStringList{"waits"});
    QCOMPARE(waited, !givesUp);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }

  // After each try the box says why the latest one left it waiting, not
  // why it opened.
  void theWaitingBoxShowsTheLatestReason() {
    QWidget window;
    window.resize(600, 400);
    window.show();
    QStringList shown;
    const bool waited = WidgetDialogs().waitUntil(
        &window, QStringLiteral("Verlauf noch nicht gespeichert"), QStringLiteral("Der Ordner ist gesperrt."),
        QStringLiteral("Ohne Speichern beenden"), [&shown]() -> std::optional<QString> {
          QWidget* box = QApplication::activeModalWidget();
          shown << (box != nullptr ? test::labelText(*box, "waitingText") : QStringLiteral("no box"));
          switch (shown.size()) {
            case 1:
              return QStringLiteral("Der Ordner ist noch gesperrt.");
            case 2:
              return QStringLiteral("Die Platte ist voll.");
            default:
              return std::nullopt;
          }
        });
    QVERIFY(waited);
    QCOMPARE(shown, (QStringList{"Der Ordner ist gesperrt.", "Der Ordner ist noch gesperrt.", "Die Platte ist voll."}));
  }
};

TOVRANE_APP_TEST(DialogsTest)
#include "DialogsTest.moc"
