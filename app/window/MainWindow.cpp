/*
 * Assembles one application window: a ContentView as central widget, a fixed toolbar holding the
 * jobs button, and the file and help menus, all wired to the shared TovraneAndroidApp. The app
 * object backs the menu actions and decides whether the window may close; addMenus can also fill a
 * menu bar that has no window. Tab focus runs from the sidebar through the jobs button into the
 * page, and each focus move is followed by scrolling the page to the focused control.
 */
#include "app/window/MainWindow.hpp"

#include "app/state/Brand.hpp"
#include "app/window/ContentView.hpp"
#include "app/window/FocusOrder.hpp"
#include "app/window/Sidebar.hpp"
#include "app/window/JobsToolbarButton.hpp"
#include "app/window/Look.hpp"
#include "app/window/PageLayout.hpp"
#include "app/window/TovraneAndroidApp.hpp"

#include <QCloseEvent>
#include <QListView>
#include <QMenuBar>
#include <QToolBar>

namespace tovrane::app {

MainWindow::MainWindow(TovraneAndroidApp& app, QWidget* parent) : QMainWindow(parent), app_(app) {
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(QStringLiteral("TovraneAndroid"));
  // Closing deletes the window, so an accepted closeEvent also frees it and everything parented to
  // it.
  setAttribute(Qt::WA_DeleteOnClose);
  setMinimumSize(980, 680);
  // Opens larger than its minimum of 980 × 680.
  resize(1180, 780);
  setUnifiedTitleAndToolBarOnMac(true);

  content_ = new ContentView(app.services(), this);
  setCentralWidget(content_);

  auto* toolbar = new QToolBar(QStringLiteral("Werkzeugleiste"), this);
  toolbar->setObjectName(QStringLiteral("toolbar"));
  toolbar->setMovable(false);
  toolbar->setFloatable(false);
  // With moving, floating, its toggle action and the context menu all off, the user cannot hide or
  // detach the toolbar.
  toolbar->toggleViewAction()->setVisible(false);
  toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
  // Flat on the paper, with a hairline below, as the detail area continues under it.
  toolbar->setStyleSheet(QStringLiteral("QToolBar { background: %1; border: none; border-bottom: 1px solid %2;"
                                        " padding: 4px 8px; spacing: 6px; }")
                             .arg(Brand::paper().name(), withAlpha(Brand::ink(), 0.1).name(QColor::HexArgb)));
  // The expanding spacer takes the free width, pushing the jobs button to the right end.
  auto* spacer = new QWidget(toolbar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  toolbar->addWidget(spacer);
  const AppServices& services = app.services();
  // The button uses the shared jobs and platform services; opening a job's folder from it opens
  // that project in this window's content.
  jobsButton_ = new JobsToolbarButton(services.jobs, services.platform,
                                      [this](const std::filesystem::path& folder) { content_->openJobProject(folder); },
                                      toolbar);
  toolbar->addWidget(jobsButton_);
  addToolBar(Qt::TopToolBarArea, toolbar);
  // Tab goes through the sidebar, then the toolbar, then the page.
  QWidget::setTabOrder(chainAfter(content_->sidebar().list(), &content_->sidebar()), jobsButton_);
  // The page's tab chain continues after the jobs button, completing the order the previous line
  // begins.
  content_->setTabPredecessor(jobsButton_);

  addMenus(*menuBar(), app, this);
}

void MainWindow::addMenus(QMenuBar& bar, TovraneAndroidApp& app, QWidget* window) {
  QMenu* file = bar.addMenu(QStringLiteral("Datei"));
  file->setObjectName(QStringLiteral("fileMenu"));
  // The app is the context object, so this connection lives as long as the app, not the window;
  // Ctrl maps to Command on macOS.
  QAction* newWindow = file->addAction(QStringLiteral("Neues Fenster"), &app, [&app] { app.openWindow(); });
  newWindow->setObjectName(QStringLiteral("newWindowAction"));
  newWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  // Without a window there is nothing to close, so the item is left out; quit and about then
  // receive a null window.
  if (window != nullptr) {
    QAction* close = file->addAction(QStringLiteral("Fenster schließen"), window, [window] { window->close(); });
    close->setObjectName(QStringLiteral("closeWindowAction"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  }
  file->addSeparator();
  QAction* quit = file->addAction(QStringLiteral("Beenden"), &app, [&app, window] { app.quit(window); });
  quit->setObjectName(QStringLiteral("quitAction"));
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  // QuitRole and AboutRole let Qt move these items into the application menu on macOS.
  quit->setMenuRole(QAction::QuitRole);

  QMenu* help = bar.addMenu(QStringLiteral("Hilfe"));
  help->setObjectName(QStringLiteral("helpMenu"));
  QAction* about = help->addAction(QStringLiteral("Über TovraneAndroid"), &app, [&app, window] { app.about(window); });
  about->setObjectName(QStringLiteral("aboutAction"));
  about->setMenuRole(QAction::AboutRole);
  // On macOS this item follows "About" into the application menu.
  QAction* check = help->addAction(QStringLiteral("Nach Updates suchen …"), &app, [&app] { app.checkForUpdates(); });
  check->setObjectName(QStringLiteral("checkForUpdatesAction"));
  check->setMenuRole(QAction::ApplicationSpecificRole);
}

bool MainWindow::focusNextPrevChild(bool next) {
  // If the base class finds no widget to move focus to, nothing is scrolled and the failure is
  // passed on.
  if (!QMainWindow::focusNextPrevChild(next)) {
    return false;
  }
  if (QWidget* focused = focusWidget()) {
    // Only a focused widget inside a ScrollingPage is scrolled into view; focus in the sidebar or
    // toolbar needs none.
    if (ScrollingPage* page = ScrollingPage::around(focused)) {
      page->ensureWidgetVisible(focused);
    }
  }
  return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The app decides; ignoring the event keeps the window open and, despite WA_DeleteOnClose,
  // alive.
  if (app_.mayCloseWindow(this)) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace tovrane::app
