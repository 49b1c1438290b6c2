#pragma once
// The one window: the page view, the menu, and the docked developer tools of debug mode.

#include <QMainWindow>

#include <memory>

#include "window/start.h"

class QDockWidget;
class QWebEngineProfile;
class QWebEngineView;

namespace window {

class PageBridge;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(const Options& options, const WindowOptions& windowOptions, std::shared_ptr<Window> handle,
               QWebEngineProfile* profile, TaskGroup& tasks);
    ~MainWindow() override;

    void loadHomePage(const QString& file);

private:
    void buildMenu(const Options& options);
    void toggleDevTools(bool on);

    TaskGroup& tasks_;
    QWebEngineView* view_ = nullptr;
    PageBridge* bridge_ = nullptr;
    QDockWidget* devToolsDock_ = nullptr;
    QWebEngineView* devToolsView_ = nullptr;
};

}  // namespace window
