// The program's QApplication, which keeps exceptions from crossing the event loop: each is reported once.
#pragma once

#include <QApplication>

namespace relogio::app {

/// The application object. Exceptions must not cross Qt's event loop: whatever a handler raises is
/// caught here and shown once by the general error report, and the program goes on.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace relogio::app
