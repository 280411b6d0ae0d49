/*
 * Builds the app's left column: a header with the logo and title, a list of navigation rows drawn
 * by a custom delegate from SidebarModel, and a bottom area with the update banner, the guide
 * button and the version line. The list selection and Navigation's page are kept in step both
 * ways: rowChosen sends a chosen row's page to Navigation, and showNavigation marks the row for
 * the current page whenever the page changes or the model resets. Right-clicking a project row
 * opens a menu to reveal it, drop it from the list, or move its output folder to the trash. The
 * event filter sends page keys to the page scroller and keeps right clicks from selecting rows.
 */
#include "app/window/Sidebar.hpp"

#include "app/platform/Platform.hpp"
#include "app/platform/PlatformTexts.hpp"
#include "app/state/Brand.hpp"
#include "app/state/JobCenter.hpp"
#include "app/state/Updater.hpp"
#include "app/window/AppServices.hpp"
#include "app/window/Controls.hpp"
#include "app/window/FocusOrder.hpp"
#include "app/window/Look.hpp"
#include "app/window/Page.hpp"
#include "app/window/PageComponents.hpp"
#include "app/window/SidebarModel.hpp"
#include "app/window/UpdateBanner.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace tovrane::app {

namespace fs = std::filesystem;

// True only for a non-empty path that exists; symlink_status means a dangling link still counts as
// present, and the error_code overload turns a failed lookup into false instead of an exception.
bool outputExists(const ProjectRecord& record) {
  std::error_code error;
  return !record.outputPath.isEmpty() &&
         fs::exists(fs::symlink_status(fs::path(record.outputPath.toStdString()), error));
}

// A job counts as running on the project only when its project path, as a string, equals the
// record's output path exactly; no normalisation is done.
bool jobRunsOn(const JobCenter& jobs, const ProjectRecord& record) {
  const std::string folder = record.outputPath.toStdString();
  return std::any_of(jobs.running().begin(), jobs.running().end(),
                     [&folder](const JobCenter::Job& job) { return job.project.string() == folder; });
}

namespace {

// These heights feed sizeHint: 28 for page and project rows, 26 for section headers, 10 for the
// empty gap items.
constexpr int rowHeight = 28;
constexpr int headerHeight = 26;
constexpr int gapHeight = 10;
constexpr int symbolSize = 16;
// Rows are inset from the column's edges; their text starts after the symbol.
constexpr int rowInset = 8;
constexpr int rowPadding = 8;

// darker(104) divides the paper colour's value by 1.04, so the column is about 4% darker than the
// page behind it.
QColor sidebarColour() { return Brand::paper().darker(104); }

// Draws the rows: a rounded accent fill behind the chosen one, the symbol
// in the accent colour (white when chosen), the text, and the count badge.
class SidebarDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Width always follows the view; header rows are checked first, so a header is never taken for a
  // gap even if it carries no flags.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.data(SidebarModel::HeaderRole).toBool()) {
      return {option.rect.width(), headerHeight};
    }
    // An item with no flags at all is a gap spacer; every other item gets the full row height.
    return {option.rect.width(), index.flags() == Qt::NoItemFlags ? gapHeight : rowHeight};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Each row is inset 8 px on both sides and 1 px top and bottom, so the fills of neighbouring
    // rows never touch.
    const QRect row = option.rect.adjusted(rowInset, 1, -rowInset, -1);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (index.data(SidebarModel::HeaderRole).toBool()) {
      painter->setFont(semiboldFont(TextStyle::subheadline));
      painter->setPen(secondaryText());
      // Header text sits on the bottom edge, lifted 3 px, so it reads as a label for the rows
      // below it.
      painter->drawText(row.adjusted(rowPadding, 0, -rowPadding, -3), Qt::AlignLeft | Qt::AlignBottom, text);
      painter->restore();
      return;
    }
    // An item with empty text is a gap and draws nothing, not even a selection fill.
    if (text.isEmpty()) {
      painter->restore();
      return;
    }
    const bool chosen = option.state & QStyle::State_Selected;
    if (chosen) {
      painter->setPen(Qt::NoPen);
      painter->setBrush(Brand::droidDeep());
      painter->drawRoundedRect(QRectF(row), 6, 6);
    } else if (option.state & QStyle::State_HasFocus && option.state & QStyle::State_Active) {
      painter->setPen(QPen(withAlpha(Brand::droidDeep(), 0.6), 1.5));
      painter->setBrush(Qt::NoBrush);
      painter->drawRoundedRect(QRectF(row).adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    }
    const QColor textColour = chosen ? QColor(Qt::white) : Brand::ink();
    int x = row.left() + rowPadding;
    const QPixmap symbol = iconPixmap(index.data(SidebarModel::SymbolRole).toString(), symbolSize,
                                      chosen ? QColor(Qt::white) : Brand::droidDeep(), painter->device()->devicePixelRatioF());
    // The symbol is centred vertically, then moved down 1 px.
    painter->drawPixmap(x, row.center().y() - symbolSize / 2 + 1, symbol);
    // Text begins 24 px after the symbol's left edge: 16 for the symbol and an 8 px gap.
    x += symbolSize + 8;

    int right = row.right() - rowPadding;
    const int badge = index.data(SidebarModel::BadgeRole).toInt();
    if (badge > 0) {
      const QString count = QString::number(badge);
      const QFont badgeFont = semiboldFont(TextStyle::caption);
      // The capsule is never narrower than 18 px: a count whose text advance is 4 px gives 4 + 12
      // = 16, which is raised to 18, while an advance of 10 gives 22.
      const int width = std::max(18, QFontMetrics(badgeFont).horizontalAdvance(count) + 12);
      // The capsule is 16 px tall, centred on the row, with its right edge 1 px past the padded
      // right edge.
      const QRectF capsule(right - width + 1, row.center().y() - 8 + 1, width, 16);
      painter->setPen(Qt::NoPen);
      painter->setBrush(chosen ? withAlpha(Qt::white, 0.25) : withAlpha(Brand::ink(), 0.08));
      painter->drawRoundedRect(capsule, 8, 8);
      painter->setFont(badgeFont);
      painter->setPen(chosen ? QColor(Qt::white) : secondaryText());
      painter->drawText(capsule, Qt::AlignCenter, count);
      // The label's right edge then stops 6 px short of the badge, so long names are elided before
      // they reach it.
      right = static_cast<int>(capsule.left()) - 6;
    }
    painter->setFont(option.font);
    painter->setPen(textColour);
    const QRect textBox(x, row.top(), right - x, row.height());
    painter->drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(text, Qt::ElideRight, textBox.width()));
    painter->restore();
  }
};

QWidget* header(QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(16, 8, 16, 8);
  layout->setSpacing(8);
  auto* logo = new LogoMark(row);
  logo->setFixedSize(24, 24);
  layout->addWidget(logo);
  auto* title = new QLabel(row);
  title->setObjectName(QStringLiteral("sidebarTitle"));
  title->setTextFormat(Qt::RichText);
  // The brand colour is inserted as its #rrggbb name, so the title stays in the brand colour even
  // if the palette changes.
  title->setText(QStringLiteral("Tovrane<span style=\"color:%1\">Android</span>").arg(Brand::droidDeep().name()));
  title->setFont(heavyFont(16));
  layout->addWidget(title);
  layout->addStretch();
  return row;
}

}  // namespace

Sidebar::Sidebar(const AppServices& services, Navigation& navigation, Actions actions, QWidget* parent)
    : QWidget(parent),
      services_(services),
      navigation_(navigation),
      actions_(std::move(actions)),
      model_(new SidebarModel(services.store, this)),
      list_(new QListView(this)) {
  setObjectName(QStringLiteral("sidebar"));
  // The column fills with the sidebar colour through its palette; the list viewport below stops
  // filling its own background so that colour shows through.
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, sidebarColour());
  setPalette(palette);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(header(this));

  list_->setObjectName(QStringLiteral("sidebarList"));
  list_->setAccessibleName(QStringLiteral("Navigation"));
  list_->setModel(model_);
  list_->setItemDelegate(new SidebarDelegate(list_));
  list_->setFrameShape(QFrame::NoFrame);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->viewport()->setAutoFillBackground(false);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The filter is installed twice because key presses reach the list itself while mouse presses
  // reach its viewport.
  list_->installEventFilter(this);
  list_->viewport()->installEventFilter(this);
  column->addWidget(list_, 1);

  auto* bottom = new QVBoxLayout;
  bottom->setContentsMargins(14, 14, 14, 14);
  bottom->setSpacing(8);
  auto* banner = new UpdateBanner(services.updater, services.dialogs, this);
  bottom->addWidget(banner);
  auto* guide = new QToolButton(this);
  guide->setObjectName(QStringLiteral("guideButton"));
  guide->setText(QStringLiteral("Anleitung"));
  guide->setAccessibleName(guide->text());
  guide->setIcon(icon(QStringLiteral("questionmark.circle"), secondaryText()));
  guide->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  guide->setAutoRaise(true);
  guide->setCursor(Qt::PointingHandCursor);
  QPalette quiet = guide->palette();
  quiet.setColor(QPalette::ButtonText, secondaryText());
  guide->setPalette(quiet);
  connect(guide, &QToolButton::clicked, this, [this] { actions_.showGuide(); });
  bottom->addWidget(guide, 0, Qt::AlignLeft);
  QLabel* version = plainLabel(QStringLiteral("Version %1 (%2)")
                                   .arg(Updater::currentVersion(), QString::number(Updater::currentBuild())),
                               app::font(TextStyle::caption2), tertiaryText(), this);
  version->setObjectName(QStringLiteral("versionLine"));
  bottom->addWidget(version);
  column->addLayout(bottom);

  // The banner remakes its buttons when the updater's state changes (its own
  // handler runs first); they take Tab between the list and "Anleitung".
  const auto chainBanner = [this, banner, guide] { QWidget::setTabOrder(chainAfter(list_, banner), guide); };
  connect(&services.updater, &Updater::stateChanged, this, chainBanner);
  connect(&services.updater, &Updater::releaseChanged, this, chainBanner);
  // Run once now so the tab order is right before the updater emits anything.
  chainBanner();

  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &Sidebar::rowChosen);
  connect(&navigation_, &Navigation::pageChanged, this, &Sidebar::showNavigation);
  // A model reset drops the selection, so the current page's row is marked again.
  connect(model_, &QAbstractItemModel::modelReset, this, &Sidebar::showNavigation);
  connect(list_, &QListView::customContextMenuRequested, this, [this](const QPoint& position) {
    // A click below the last row yields an invalid index; a menu opens only when the model returns
    // a record for that row.
    const std::optional<ProjectRecord> record = model_->recordAt(list_->indexAt(position).row());
    if (record) {
      QMenu* menu = recentMenu(*record);
      // A fresh menu is built for each request and is deleted once it closes.
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->popup(list_->viewport()->mapToGlobal(position));
    }
  });
  showNavigation();
}

bool Sidebar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    // These keys scroll the whole page through actions_ instead of moving the list selection;
    // returning true consumes the key.
    static constexpr std::pair<int, QAbstractSlider::SliderAction> pageKeys[] = {
        {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub},
        {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd},
        {Qt::Key_Home, QAbstractSlider::SliderToMinimum},
        {Qt::Key_End, QAbstractSlider::SliderToMaximum},
    };
    const int key = static_cast<QKeyEvent*>(event)->key();
    for (const auto& [pageKey, action] : pageKeys) {
      if (key == pageKey) {
        actions_.scrollPage(action);
        return true;
      }
    }
  }
  if (watched == list_->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        // The menu request follows the press on its own; a selection would open the page first.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
          return true;
        }
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// A page with no row in the sidebar leaves no row marked.
void Sidebar::showNavigation() {
  const std::optional<int> row = model_->rowOf(navigation_.page());
  if (!row) {
    list_->clearSelection();
    return;
  }
  const QModelIndex index = model_->index(*row);
  // ClearAndSelect sets both the current index and the selection, which fires selectionChanged and
  // so rowChosen.
  list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void Sidebar::rowChosen() {
  const QModelIndexList chosen = list_->selectionModel()->selectedIndexes();
  if (chosen.isEmpty()) {
    // Nothing deselects the page: a row that was only unmarked comes back.
    if (model_->rowOf(navigation_.page())) {
      showNavigation();
    }
    return;
  }
  // Only the first selected index counts, and rows with no page, such as headers and gaps, leave
  // Navigation unchanged.
  if (const std::optional<Page> page = model_->pageAt(chosen.constFirst().row())) {
    navigation_.setPage(*page);
  }
}

QMenu* Sidebar::recentMenu(const ProjectRecord& record) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("recentMenu"));
  const bool present = outputExists(record);
  // The reveal action's text passes through platformText, so it can be worded for the running
  // platform.
  QAction* reveal = menu->addAction(platformText(QStringLiteral("Im Finder zeigen")));
  reveal->setObjectName(QStringLiteral("revealAction"));
  // Revealing is offered only while the output folder or link still exists.
  reveal->setEnabled(present);
  // The path is captured by value because the menu and its actions outlive this call and the
  // record reference.
  connect(reveal, &QAction::triggered, this, [this, path = record.outputPath] {
    // tellIfNotOpened is handed the reveal's result and the sidebar as parent for any dialog it
    // shows.
    tellIfNotOpened(services_.dialogs, this, services_.platform.reveal(path));
  });
  menu->addSeparator();
  QAction* remove = menu->addAction(QStringLiteral("Aus Liste entfernen"));
  remove->setObjectName(QStringLiteral("removeAction"));
  // The second argument of remove is false here and true for the trash action; the record is
  // copied into each lambda for the menu's lifetime.
  connect(remove, &QAction::triggered, this, [this, record] { actions_.remove(record, false); });
  QAction* trash = addDestructiveAction(menu, QStringLiteral("Entfernen und Android-Ordner in den Papierkorb"));
  trash->setObjectName(QStringLiteral("trashAction"));
  // A running repair or device run keeps its project.
  trash->setEnabled(present && !jobRunsOn(services_.jobs, record));
  connect(trash, &QAction::triggered, this, [this, record] { actions_.remove(record, true); });
  return menu;
}

}  // namespace tovrane::app
