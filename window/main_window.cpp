/*
 * Builds the single Qt window around a QWebEngineView whose main frame may only load local files
 * or about: URLs. The constructor publishes a PageBridge as sorvaniBridge on the page's
 * QWebChannel and injects qwebchannel.js with the bridge script into every new document, and each
 * load start resets the bridge so it holds messages until the new page registers. buildMenu fills
 * the menu bar from Options and runs item clicks on the TaskGroup; in debug mode a Debug toggle
 * docks developer tools at the right and widens the window by kDevToolsWidth while they show.
 */
#include "window/main_window.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "window/page_bridge.h"

namespace window {
namespace {

// Pixels added to the window's width while the developer tools show, and taken off again when they
// close.
constexpr int kDevToolsWidth = 700;

// The window shows the program's own pages only: the messaging object must never be handed
// to a page from elsewhere, so the main frame does not leave the local files.
class LocalPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        // Only main-frame loads are checked; frames inside the page may load anything.
        return !isMainFrame || url.isLocalFile() || url.scheme() == QLatin1String("about");
    }
};

// Gives an empty string when the resource cannot be opened, and that part of the injected script
// is then missing.
QString readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace

MainWindow::MainWindow(const Options& options, const WindowOptions& windowOptions, std::shared_ptr<Window> handle,
                       QWebEngineProfile* profile, TaskGroup& tasks)
    : tasks_(tasks) {
    setWindowTitle(QString::fromStdString(options.appName));
    const QIcon icon(QString::fromStdString(options.appIconDefaultPath));
    if (!icon.isNull()) setWindowIcon(icon);

    // The window palette and the page take the same color, so no other color shows before the page
    // paints.
    const QColor background(QString::fromStdString(windowOptions.backgroundColor));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, background);
    setPalette(palette);

    view_ = new QWebEngineView(this);
    // The page is a child of the view and is destroyed with it.
    auto* page = new LocalPage(profile, view_);
    page->setBackgroundColor(background);
    view_->setPage(page);
    setCentralWidget(view_);
    connect(page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        // Empty titles are ignored, so the application name stays until a page sets a title of its
        // own.
        if (!title.isEmpty()) setWindowTitle(title);
    });

    bridge_ = new PageBridge(std::move(handle), windowOptions.onMessage, tasks, this);
    auto* channel = new QWebChannel(page);
    channel->registerObject(QStringLiteral("sorvaniBridge"), bridge_);
    page->setWebChannel(channel);
    // Every load start marks the bridge unregistered, so messages are held until the new document
    // calls handlerRegistered.
    connect(page, &QWebEnginePage::loadStarted, bridge_, &PageBridge::pageReloading);

    QWebEngineScript script;
    script.setName(QStringLiteral("sorvani-shell"));
    script.setSourceCode(readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + QLatin1Char('\n') +
                         readResource(QStringLiteral(":/sorvani/bridge.js")));
    // Injected before the page's own scripts run, in the page's own world so they share objects,
    // and only into the main frame.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);

    buildMenu(options);

    resize(windowOptions.width, windowOptions.height);
    // A fixed size stops the user from resizing the window.
    if (!windowOptions.resizable) setFixedSize(windowOptions.width, windowOptions.height);
    if (windowOptions.center) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // frameGeometry includes the window frame, so the whole window is centred on the
            // primary screen's available area; without a screen the window is not moved.
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

MainWindow::~MainWindow() = default;

void MainWindow::loadHomePage(const QString& file) { view_->setUrl(QUrl::fromLocalFile(file)); }

void MainWindow::buildMenu(const Options& options) {
    bool first = true;
    for (const MenuItem& top : options.menu) {
        QMenu* menu = menuBar()->addMenu(QString::fromStdString(top.label));
        for (const MenuItem& item : top.subMenu) {
            // A "close" role item closes the window with the platform's Close shortcut; its label
            // defaults to the translated "Close".
            if (item.role == "close") {
                QAction* close = menu->addAction(item.label.empty() ? tr("Close") : QString::fromStdString(item.label));
                close->setShortcut(QKeySequence::Close);
                connect(close, &QAction::triggered, this, &QWidget::close);
                continue;
            }
            QAction* action = menu->addAction(QString::fromStdString(item.label));
            if (item.onClick) {
                // Clicks run the item's callback on the TaskGroup, off the GUI thread; run's
                // result is not checked.
                connect(action, &QAction::triggered, this, [this, onClick = item.onClick] { tasks_.run(onClick); });
            }
        }
        // The Debug toggle goes only into the first top-level menu, under a separator, with
        // Ctrl+D.
        if (first && options.debug) {
            menu->addSeparator();
            QAction* debug = menu->addAction(tr("Debug"));
            debug->setCheckable(true);
            debug->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
            connect(debug, &QAction::toggled, this, &MainWindow::toggleDevTools);
        }
        first = false;
    }
}

void MainWindow::toggleDevTools(bool on) {
    if (on) {
        // The dock is made once and reused, while a fresh tools view is made on each switch-on.
        if (devToolsDock_ == nullptr) {
            devToolsDock_ = new QDockWidget(tr("Developer tools"), this);
            devToolsDock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
            addDockWidget(Qt::RightDockWidgetArea, devToolsDock_);
        }
        devToolsView_ = new QWebEngineView(devToolsDock_);
        devToolsDock_->setWidget(devToolsView_);
        view_->page()->setDevToolsPage(devToolsView_->page());
        devToolsDock_->show();
        resize(width() + kDevToolsWidth, height());
        // A new dock takes only its small size hint and the page would keep the added width:
        // the tools get the added width, less the separator, and the page its old width. The
        // layout keeps a dock's size when the window grows, whichever of the two lands first.
        const int separator = style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
        resizeDocks({devToolsDock_}, {kDevToolsWidth - separator}, Qt::Horizontal);
        return;
    }
    // Switching off before the tools were ever shown does nothing.
    if (devToolsDock_ == nullptr) return;
    view_->page()->setDevToolsPage(nullptr);
    devToolsDock_->hide();
    devToolsDock_->setWidget(nullptr);
    delete devToolsView_;
    devToolsView_ = nullptr;
    // Takes back the width added when the tools were shown.
    resize(width() - kDevToolsWidth, height());
}

}  // namespace window
