#include "app/platform/Dialogs.hpp"

#include "app/window/Controls.hpp"

#include <QAbstractFileIconProvider>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace tovrane::app {

namespace {

// The columns of Qt's file list.
constexpr int nameColumn = 0;
constexpr int sizeColumn = 1;
constexpr int typeColumn = 2;
constexpr int dateColumn = 3;

// Qt's file list writes sizes and dates in the machine's formats
// (QLocale::system()), whatever language the application speaks: on an
// English machine "12/11/25 8:23 PM" amid German texts. Here they follow
// the application's locale, German.
class InterfaceFormats final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role == Qt::DisplayRole && files != nullptr && index.isValid()) {
      const QModelIndex source = mapToSource(index);
      if (index.column() == dateColumn) {
        return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
      }
      if (index.column() == sizeColumn && !files->isDir(source)) {
        return QLocale().formattedDataSize(files->size(source));
      }
    }
    return QIdentityProxyModel::data(index, role);
  }
};

// The least width of a box's text.
constexpr int leastTextWidth = 440;

// How wide a message box's text must be for each of its lines to stand
// whole: a path breaks at a hyphen or a blank, and an output folder ends
// in "-Android". No wider than the box may grow on the screen, which
// QMessageBox keeps to the whole width of a small screen, else 480 less
// and at most 1000, less room for the icon and the margins: a longer line
// wraps.
int wholeLinesWidth(const QLabel& label, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    widest = std::max(widest, label.fontMetrics().horizontalAdvance(line) + 1);
  }
  const int screenWidth = label.screen() != nullptr ? label.screen()->availableGeometry().width() : 0;
  const int boxWidth = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
  return std::clamp(widest, leastTextWidth, std::max(leastTextWidth, boxWidth - 160));
}

// A box that only its own buttons end: Escape and closing it keep it open.
class WaitingBox final : public QDialog {
 public:
  using QDialog::QDialog;
  void reject() override {}
};

// Qt sizes the type and date columns for English samples ("mp3Folder",
// "10/29/81 02:02PM"), which cut the German "Verzeichnis" and the column
// titles: here each is as wide as its title and the widest German entry a
// folder list shows (a folder's or a drive's type, a date).
void fitGermanColumns(QFileDialog& dialog, QTreeView& list) {
  QHeaderView& header = *list.header();
  const QFontMetrics metrics(list.font());
  // An item's text keeps this margin on either side (Qt's item views).
  const int margins = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
  const auto widest = [&metrics](const QStringList& texts) {
    int width = 0;
    for (const QString& text : texts) width = std::max(width, metrics.horizontalAdvance(text));
    return width;
  };
  const QAbstractFileIconProvider& types = *dialog.iconProvider();
  const int entries[][2] = {
      {typeColumn, widest({types.type(QFileInfo(QDir::tempPath())), types.type(QFileInfo(QDir::rootPath()))})},
      {dateColumn,
       widest({QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)), QLocale::ShortFormat)})}};
  for (const auto& [column, entry] : entries) {
    const int fitting = std::max(header.sectionSizeHint(column), entry + margins);
    header.resizeSection(column, std::max(header.sectionSize(column), fitting));
  }
  header.setStretchLastSection(false);
}

// The name column takes the room the other columns leave, which keeps them
// in view, but never less than a readable name: in a narrow dialog the list
// scrolls sideways instead of cutting every name to "…".
class NameColumnFit final : public QObject {
 public:
  explicit NameColumnFit(QTreeView& list) : QObject(&list), list_(list) {
    list.viewport()->installEventFilter(this);
    fit();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      fit();
    }
    return false;
  }

 private:
  // About twenty characters beside the folder symbol.
  static constexpr int readableCharacters = 20;

  void fit() {
    QHeaderView& header = *list_.header();
    int others = 0;
    for (int column = 0; column < header.count(); ++column) {
      if (column != nameColumn && !header.isSectionHidden(column)) {
        others += header.sectionSize(column);
      }
    }
    const QStyle& style = *list_.style();
    const int readable = QFontMetrics(list_.font()).averageCharWidth() * readableCharacters +
                         style.pixelMetric(QStyle::PM_SmallIconSize, nullptr, &list_) +
                         4 * (style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list_) + 1);
    header.resizeSection(nameColumn, std::max(readable, list_.viewport()->width() - others));
  }

  QTreeView& list_;
};

}  // namespace

std::optional<QString> WidgetDialogs::pickFolder(QWidget* parent, const QString& title) {
  QFileDialog dialog(parent, title);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  // Qt's own dialog only: a native one formats with the desktop's settings.
  if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    // A new model resets the columns that the dialog sized and restored.
    const QByteArray columns = list->header()->saveState();
    dialog.setProxyModel(new InterfaceFormats(&dialog));
    list->header()->restoreState(columns);
    fitGermanColumns(dialog, *list);
    new NameColumnFit(*list);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog.selectedFiles().constFirst();
}

bool WidgetDialogs::confirm(QWidget* parent, const QString& title, const QString& text,
                            const QString& confirmLabel) {
  // The question stands in the dialog too: a Linux desktop may show the
  // title bar small or not at all.
  QMessageBox box(QMessageBox::Warning, title, QString(), QMessageBox::NoButton, parent);
  box.setTextFormat(Qt::RichText);
  box.setText(QStringLiteral("<b>") + title.toHtmlEscaped() + QStringLiteral("</b>"));
  box.setInformativeText(text);
  QPushButton* accept = destructiveButton(confirmLabel, QStringLiteral("confirmButton"));
  box.addButton(accept, QMessageBox::DestructiveRole);
  QPushButton* keep = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
  keep->setObjectName(QStringLiteral("keepButton"));
  // Return, Space and Esc keep what the other button would destroy: only a
  // deliberate click (or Tab to it first) goes on.
  box.setDefaultButton(keep);
  box.setEscapeButton(keep);
  box.exec();
  return box.clickedButton() == accept;
}

void WidgetDialogs::warn(QWidget* parent, const QString& title, const QString& text) {
  // Not exec(): the failure may come from work in the background, which must not wait for the user.
  auto* box = new QMessageBox(QMessageBox::Warning, title, QString(), QMessageBox::Ok, parent);
  // As in a confirmation, the title stands in the box too.
  box->setTextFormat(Qt::RichText);
  box->setText(QStringLiteral("<b>") + title.toHtmlEscaped() + QStringLiteral("</b>"));
  box->setInformativeText(text);
  // What the text names (a file, a folder, an address) can be copied, and
  // has room to stand whole on a line of its own.
  if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
    informative->setTextInteractionFlags(Qt::TextSelectableByMouse);
    informative->setMinimumWidth(wholeLinesWidth(*informative, text));
  }
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

bool WidgetDialogs::waitUntil(QWidget* parent, const QString& title, const QString& text, const QString& giveUpLabel,
                              const std::function<std::optional<QString>()>& again) {
  WaitingBox box(parent);
  box.setObjectName(QStringLiteral("waitingBox"));
  box.setWindowTitle(title);
  box.setModal(true);

  auto* icon = new QLabel(&box);
  const int iconSize = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
  icon->setPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, &box).pixmap(iconSize));
  icon->setAlignment(Qt::AlignTop);
  // As in a confirmation, the state stands in the box itself too.
  auto* heading = new QLabel(title, &box);
  heading->setObjectName(QStringLiteral("waitingTitle"));
  heading->setTextFormat(Qt::PlainText);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  auto* body = new QLabel(text, &box);
  body->setObjectName(QStringLiteral("waitingText"));
  body->setTextFormat(Qt::PlainText);
  body->setWordWrap(true);
  body->setMinimumWidth(leastTextWidth);

  QPushButton* giveUp = destructiveButton(giveUpLabel, QStringLiteral("giveUpButton"), &box);
  auto* wait = new QPushButton(QStringLiteral("Warten"), &box);
  wait->setObjectName(QStringLiteral("waitButton"));
  wait->setAccessibleName(wait->text());
  // Return, Space, Escape and closing the box go on waiting: only a
  // deliberate click, or Tab to it first, gives up. Return presses the
  // button with the focus, as everywhere.
  wait->setDefault(true);
  wait->setFocus();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(giveUp);
  buttons->addWidget(wait);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(8);
  texts->addWidget(heading);
  texts->addWidget(body);
  texts->addSpacing(8);
  texts->addLayout(buttons);
  auto* layout = new QHBoxLayout(&box);
  layout->setSpacing(16);
  layout->addWidget(icon, 0, Qt::AlignTop);
  layout->addLayout(texts, 1);

  constexpr int gaveUp = QDialog::Accepted + 1;
  QObject::connect(giveUp, &QPushButton::clicked, &box, [&box] { box.done(gaveUp); });
  QTimer retry;
  retry.setInterval(retryInterval);
  QObject::connect(&retry, &QTimer::timeout, &box, [&box, &again, body] {
    if (const std::optional<QString> why = again()) {
      body->setText(*why);
    } else {
      box.accept();
    }
  });
  retry.start();
  return box.exec() == QDialog::Accepted;
}

}  // namespace tovrane::app
