// The program's QApplication and its one catch around every event.
#include "Application.h"

#include "Dialogs.h"
#include "GeneralErrorReport.h"
#include "KeloComponent.h"

namespace relogio::app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // The controls catch what their handlers raise and hand it to the same report.
    kelo::setEventErrorReport([](const Error& error) { reportGeneralError(error); });
}

Application::~Application() {
    kelo::setEventErrorReport({});
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        reportGeneralError(error);
    }
    return false;
}

} // namespace relogio::app
