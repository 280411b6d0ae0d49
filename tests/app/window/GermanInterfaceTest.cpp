#include "app/window/GermanInterface.hpp"

#include "app/platform/Dialogs.hpp"
#include "tests/app/AppTest.hpp"

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QScopeGuard>
#include <QStyle>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>

#include <sys/time.h>

#include <functional>
#include <memory>

using namespace tovrane::app;

// Qt's own dialogs, as the application starts on a machine set to English.
class GermanInterfaceTest : public QObject {
  Q_OBJECT

 private slots:
  void standardDialogsSpeakGerman() {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The translations go with the test; the other tests see Qt as it comes.
    std::unique_ptr<QTranslator> translations(useGermanInterface(*qApp));
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    QVERIFY2(translations, "Qt's German translations are missing: scripts/setup installs them");
    QCOMPARE(QLocale().language(), QLocale::German);

    QMessageBox box(QMessageBox::Question, QStringLiteral("Frage"), QStringLiteral("Text"),
                    QMessageBox::Yes | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
  }

  // The folder dialog of "Ordner auswählen …" and "Wählen …": German words,
  // German dates whatever the machine's own formats (CTest runs this once
  // more as on an American English machine), and columns wide enough for them.
  void folderDialogSpeaksGerman() {
    lookAtFolderDialog([](QFileDialog& dialog, QTreeView& list, const QModelIndex& entry) {
      const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      QVERIFY(buttons);
      QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("&Auswählen"));
      QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
      QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("Suchen in:"));
      QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text(), QStringLiteral("Verzeichnis:"));
      QCOMPARE(entry.siblingAtColumn(2).data().toString(), QStringLiteral("Verzeichnis"));
      QCOMPARE(entry.siblingAtColumn(3).data().toString(), QStringLiteral("11.12.25 20:23"));
      // Neither an entry nor a column title is cut ("Ver…nis", "Änderungsdatu"), and the
      // dialog opens showing every column.
      const QHeaderView* header = list.header();
      QVERIFY(header->length() <= list.viewport()->width());
      for (const int column : {2, 3}) {
        const QString text = entry.siblingAtColumn(column).data().toString();
        QVERIFY2(textWidth(list, text) <= header->sectionSize(column), qPrintable(text));
        QVERIFY2(header->sectionSizeHint(column) <= header->sectionSize(column),
                 qPrintable(header->model()->headerData(column, Qt::Horizontal).toString()));
      }
      test::capture(&dialog, QStringLiteral("folder-dialog"));
    });
  }

  // Made narrow, the dialog keeps names readable and lets the list scroll
  // sideways to the other columns; made wide again, it shows every column.
  void narrowFolderDialogScrollsInsteadOfCuttingNames() {
    lookAtFolderDialog([](QFileDialog& dialog, QTreeView& list, const QModelIndex& entry) {
      const QHeaderView* header = list.header();
      const QScrollBar* sideways = list.horizontalScrollBar();
      const int icon = list.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &list);
      const int name = icon + textWidth(list, entry.data().toString());
      // The window manager, where there is one, sizes the dialog and lays it out in its own time.
      for (const int width : {470, 360}) {
        dialog.resize(width, dialog.height());
        QTRY_COMPARE(dialog.width(), std::max(width, dialog.minimumSizeHint().width()));
        QTRY_VERIFY(header->length() > list.viewport()->width());
        QVERIFY2(name <= header->sectionSize(0), qPrintable(QString::number(width)));
        QTRY_VERIFY(sideways->isVisible());
        if (width == 470) test::capture(&dialog, QStringLiteral("folder-dialog-narrow"));
      }
      dialog.resize(900, dialog.height());
      QTRY_COMPARE(header->length(), list.viewport()->width());
      QTRY_VERIFY(!sideways->isVisible());
      QVERIFY(name <= header->sectionSize(0));
    });
  }

 private:
  // The width a text needs in one of list's cells, margins included.
  static int textWidth(const QTreeView& list, const QString& text) {
    const int margins = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
    return QFontMetrics(list.font()).horizontalAdvance(text) + margins;
  }

  // Opens the folder dialog in German on a home folder that holds one
  // folder, "Geändert am Abend", changed on 11 December 2025 at 20:23, and
  // has look at it with the list and that folder's entry; then cancels it.
  static void lookAtFolderDialog(const std::function<void(QFileDialog&, QTreeView&, const QModelIndex&)>& look) {
    std::unique_ptr<QTranslator> translations(useGermanInterface(*qApp));
    QVERIFY2(translations, "Qt's German translations are missing: scripts/setup installs them");
    const QString home = test::temporaryHome();
    const QString folder = home + QStringLiteral("/Geändert am Abend");
    QVERIFY(QDir().mkpath(folder));
    const auto changed = static_cast<time_t>(QDateTime(QDate(2025, 12, 11), QTime(20, 23)).toSecsSinceEpoch());
    const timeval times[2] = {{changed, 0}, {changed, 0}};
    QCOMPARE(::utimes(QFile::encodeName(folder).constData(), times), 0);

    bool looked = false;
    QTimer::singleShot(0, qApp, [&looked, &home, &look] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      // Closed whatever a check finds, so the test goes on.
      const auto close = qScopeGuard([dialog] { dialog->reject(); });
      dialog->setDirectory(home);
      QVERIFY(QTest::qWaitForWindowExposed(dialog, test::patienceMs));
      auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
      QVERIFY(list);
      // Qt's file system model lists the folder on a thread of its own.
      const auto row = [list] {
        const QModelIndex root = list->rootIndex();
        for (int each = 0; each < list->model()->rowCount(root); ++each) {
          if (list->model()->index(each, 0, root).data().toString() == QStringLiteral("Geändert am Abend")) {
            return list->model()->index(each, 0, root);
          }
        }
        return QModelIndex();
      };
      QTRY_VERIFY(row().isValid());
      look(*dialog, *list, row());
      looked = !QTest::currentTestFailed();
    });
    WidgetDialogs dialogs;
    QCOMPARE(dialogs.pickFolder(nullptr, QStringLiteral("Ordner für Android-Projekte")), std::nullopt);
    QVERIFY(looked);
  }
};

TOVRANE_APP_TEST(GermanInterfaceTest)
#include "GermanInterfaceTest.moc"
