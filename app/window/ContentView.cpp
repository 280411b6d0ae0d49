/*
 * ContentView puts a sidebar and a detail area side by side in a splitter and keeps exactly one
 * page widget in the detail area. route() builds that page whenever the navigation's page changes
 * or the project store reports a change. It compares the page, and whether its project record
 * exists, with the last shown Route, and builds nothing when they match. The sidebar gets three
 * callbacks: remove a project, open the guide, and scroll the current page. The guide is a single
 * window that opens on the first show unless settings say it was seen, and it is marked seen when
 * done.
 */
#include "app/window/ContentView.hpp"

#include "app/cards/GuideView.hpp"
#include "app/platform/Platform.hpp"
#include "app/state/Brand.hpp"
#include "app/state/JobCenter.hpp"
#include "app/state/ProjectStore.hpp"
#include "app/state/Settings.hpp"
#include "app/window/AppServices.hpp"
#include "app/window/FocusOrder.hpp"
#include "app/window/Look.hpp"
#include "app/window/PageLayout.hpp"
#include "app/window/Pages.hpp"
#include "app/window/Sidebar.hpp"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace tovrane::app {

ContentView::ContentView(const AppServices& services, QWidget* parent)
    : QWidget(parent), services_(services) {
  setObjectName(QStringLiteral("contentView"));
  // The third callback passes the sidebar's scroll actions on to the current page's vertical
  // scroll bar; when ScrollingPage::of finds no scroll area for the page, the action is dropped.
  sidebar_ = new Sidebar(services_, navigation_,
                         {[this](const ProjectRecord& record, bool trash) { remove(record, trash); },
                          [this] { showGuide(); },
                          [this](QAbstractSlider::SliderAction action) {
                            if (QScrollArea* scrolling = ScrollingPage::of(page_)) {
                              scrolling->verticalScrollBar()->triggerAction(action);
                            }
                          }});
  sidebar_->setMinimumWidth(200);

  detail_ = new QWidget;
  detail_->setObjectName(QStringLiteral("detailArea"));
  // Without auto-fill the palette's Window colour would not be painted behind the pages.
  detail_->setAutoFillBackground(true);
  QPalette palette = detail_->palette();
  palette.setColor(QPalette::Window, Brand::paper());
  palette.setColor(QPalette::WindowText, Brand::ink());
  detail_->setPalette(palette);
  auto* detailLayout = new QVBoxLayout(detail_);
  detailLayout->setContentsMargins(0, 0, 0, 0);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName(QStringLiteral("contentSplitter"));
  // Neither pane can be dragged to zero width; the sidebar stops at its 200 minimum.
  splitter->setChildrenCollapsible(false);
  splitter->setHandleWidth(1);
  splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background: %1; }")
                              .arg(withAlpha(Brand::ink(), 0.1).name(QColor::HexArgb)));
  splitter->addWidget(sidebar_);
  splitter->addWidget(detail_);
  // Only the detail pane takes the extra width when the window is resized, so the sidebar keeps
  // its width.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({220, 760});
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);

  connect(&navigation_, &Navigation::pageChanged, this, &ContentView::route);
  // Store changes route too, so an open project page whose record vanishes turns into the "not
  // found" placeholder, and one whose record returns gets its real page back.
  connect(&services_.store, &ProjectStore::projectsChanged, this, &ContentView::route);
  route();
}

void ContentView::route() {
  const Page& page = navigation_.page();
  const std::optional<ProjectRecord> record =
      page.kind == Page::Kind::project ? services_.store.project(page.id) : std::nullopt;
  // The Route holds the page and whether its record exists, not the record's contents, so an edit
  // to the shown project leaves its page and that page's state in place.
  const Route next{page, record.has_value()};
  if (shown_ == next) {
    return;
  }
  shown_ = next;
  const PageContext context{services_, navigation_, [this] { showGuide(); }};
  QWidget* made = nullptr;
  switch (page.kind) {
    case Page::Kind::project:
      made = record ? makeProjectPage(context, *record)
                    : new PagePlaceholder(QStringLiteral("questionmark.folder"), QStringLiteral("Projekt nicht gefunden"));
      break;
    case Page::Kind::overview:
      made = makeOverviewPage(context);
      break;
    case Page::Kind::convert:
      made = makeConvertPage(context);
      break;
    case Page::Kind::projects:
      made = makeProjectsPage(context);
      break;
    case Page::Kind::settings:
      made = makeSettingsPage(context);
      break;
  }
  if (page_ != nullptr) {
    // The old page may be the sender of the change (a page navigating): it
    // leaves at once and goes once its event is over.
    page_->hide();
    page_->setParent(nullptr);
    page_->deleteLater();
  }
  page_ = made;
  detail_->layout()->addWidget(page_);
  // A layout would show it only on the next turn of the event loop.
  page_->show();
  // Each new page is a new widget, so it must be chained into the tab order again after the
  // predecessor.
  if (tabPredecessor_ != nullptr) {
    chainAfter(tabPredecessor_, page_);
  }
}

void ContentView::setTabPredecessor(QWidget* predecessor) {
  tabPredecessor_ = predecessor;
  chainAfter(tabPredecessor_, page_);
}

void ContentView::remove(const ProjectRecord& record, bool trash) {
  // The output folder goes to the trash only when asked for, when it exists, and when no job runs
  // on it; the record is removed from the store in every case.
  if (trash && outputExists(record) && !jobRunsOn(services_.jobs, record)) {
    services_.platform.moveToTrash(record.outputPath);
  }
  // Navigating away first means the store's change finds the projects page already shown and
  // rebuilds nothing, instead of showing "not found" for the removed project.
  if (navigation_.page() == Page::project(record.id)) {
    navigation_.setPage(Page::projects());
  }
  services_.store.remove(record.id);
}

// The folder is matched against each record's output path by exact string form, and the first
// match wins; with no match nothing happens.
void ContentView::openJobProject(const std::filesystem::path& folder) {
  const std::string wanted = folder.string();
  for (const ProjectRecord& record : services_.store.projects()) {
    if (record.outputPath.toStdString() == wanted) {
      navigation_.setPage(Page::project(record.id));
      return;
    }
  }
}

void ContentView::showGuide() {
  if (guide_ != nullptr) {
    guide_->raise();
    guide_->activateWindow();
    return;
  }
  // guideDone is handed to the guide as its callback, so it may run inside one of the guide's own
  // events; it therefore hides the guide and waits for deleteLater.
  guide_ = new GuideView([this] { guideDone(); }, window());
  guide_->show();
}

void ContentView::guideDone() {
  guide_->hide();
  guide_->deleteLater();
  guide_ = nullptr;
  services_.settings.setGuideSeen(true);
}

void ContentView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (appeared_) {
    return;
  }
  appeared_ = true;
  // Once the window is on screen, so that the guide opens over it.
  QTimer::singleShot(0, this, [this] {
    if (!services_.settings.guideSeen()) {
      showGuide();
    }
  });
}

}  // namespace tovrane::app
